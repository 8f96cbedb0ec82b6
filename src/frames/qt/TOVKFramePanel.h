#pragma once
// The panel frames and frame sets share: the look of their frame bars and the switches every
// frame of a layout follows (read-only, animated, frames only, margins). A setter keeps the
// value and hands it on, so a switch set on the frame set reaches every frame and, through
// the frames, every page view.

#include <QWidget>

#include <vector>

namespace morvell {

class TOVKFrame;

class TOVKFramePanel : public QWidget {
    Q_OBJECT
public:
    enum class Bevel { Lowered, Raised };

    explicit TOVKFramePanel(QWidget* parent = nullptr);
    ~TOVKFramePanel() override;

    int BarWidth() const { return m_barWidth; }
    virtual void SetBarWidth(int width);
    bool ReadOnly() const { return m_readOnly; }
    virtual void SetReadOnly(bool readOnly);
    bool Animated() const { return m_animated; }
    virtual void SetAnimated(bool animated);
    bool ShowFramesOnly() const { return m_showFramesOnly; }
    virtual void SetShowFramesOnly(bool on);
    bool MarginFlag() const { return m_marginFlag; }
    virtual void SetMarginFlag(bool on);
    int LineStep() const { return m_lineStep; }
    // Ignored unless positive.
    void SetLineStep(int step);
    Bevel TigerBevel() const { return m_bevel; }
    void SetTigerBevel(Bevel bevel);

    // The frames this panel hands its settings to: the root frame of a frame set, or a
    // frame's children.
    virtual std::vector<TOVKFrame*> SettingTargets() const = 0;

protected:
    // The area no child covers shows the button face inside a black line.
    void paintEvent(QPaintEvent* event) override;

    int m_barWidth = 10;
    int m_lineStep = 10;
    Bevel m_bevel = Bevel::Raised;
    bool m_readOnly = false;
    bool m_animated = true;
    bool m_showFramesOnly = false;
    bool m_marginFlag = false;
};

} // namespace morvell
