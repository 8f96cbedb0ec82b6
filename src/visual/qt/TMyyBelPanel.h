#pragma once
// The page's markers: anchors, automatic links, comments, placeholders, hidden fields, dynamic
// list and HTML markers (TMyyBelPanel) and the form start (TMyyInizioForm). In an editable page
// they show their icon; in a read-only page they shrink to a 1 x 12 sliver and stay out of
// sight, except an anchor while anchors are previewed and a comment meant to be shown.

#include "visual/qt/FormControls.h"

#include <QImage>

namespace morvell {

class TMyyBelPanel : public TMyyFormControl {
    Q_OBJECT
public:
    static constexpr int kMarkerSize = 18;

    TMyyBelPanel(TOVKoggetto& object, TOVKpage* page);
    ~TMyyBelPanel() override;

    void ApplyObject() override;
    void Restore() override;
    bool IsHiddenIn(bool readOnly) const override;
    void SetReadOnly(bool readOnly) override;
    void Activate() override;
    bool IsOpaque() const override { return false; }

    // Anchors are shown in read-only pages while this is on (the frame set's anchor preview).
    static void SetAnchorPreview(bool on);
    static bool AnchorPreview();

    // The name of the marker's icon, empty for the markers without one.
    std::string IconName() const;
    bool Anchor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool ShortMarker() const;
    // Whether the marker is drawn in the page's current mode.
    bool Drawn() const;
    void ApplySize();

    QImage m_icon;
    int m_fullWidth = kMarkerSize;
    int m_fullHeight = kMarkerSize;
    bool m_listed = false;
};

// The form start: a marker with its own icon, nothing more.
class TMyyInizioForm : public TMyyBelPanel {
public:
    using TMyyBelPanel::TMyyBelPanel;
};

} // namespace morvell
