#pragma once
// A floating window: a frame set of its own, embedded in the page, that shows another page of
// the same ebook read-only. Links clicked inside it go to the frame set of the page around it.

#include "visual/qt/FormControls.h"

#include <QPointer>

namespace morvell {

class TInsiemeCornici;
class TOVKCustomFrameSet;

// Installs the form controls with floating windows among them. Programs call it once at
// start-up, after the picture and table controls.
void InstallFloatingWindows();

class TMyyFloating : public TMyyFormControl {
    Q_OBJECT
public:
    // Floating windows inside floating windows stop at this depth: a page that shows itself
    // would otherwise nest without end.
    static constexpr int kMaxDepth = 3;

    TMyyFloating(TOVKoggetto& object, TOVKpage* page);
    ~TMyyFloating() override;

    void ApplyObject() override;
    void Restore() override;
    VisualSize SetAvailableWidth(int width) override;

    TInsiemeCornici* InnerFrameSet() const { return m_frameSet; }
    // The frame set of the page the window is on, when there is one.
    TOVKCustomFrameSet* OuterFrameSet() const;
    bool SizesInPercent() const;

private:
    int Depth() const;
    void ApplySettings();
    void ShowPage();

    TInsiemeCornici* m_frameSet = nullptr;
};

} // namespace morvell
