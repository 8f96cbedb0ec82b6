#pragma once
// The frame set as a component (the reader's `Editor`), with the published defaults; and the
// frame set class the main window makes, which adds nothing.

#include "frames/qt/TOVKCustomFrameSet.h"
#include "frames/qt/FrameSetTexts.h"

namespace morvell {

class TInsiemeCornici : public TOVKCustomFrameSet {
    Q_OBJECT
public:
    explicit TInsiemeCornici(QWidget* parent = nullptr) : TOVKCustomFrameSet(parent) {}
    const char* HintMoveToCreate() const { return m_hint; }
    void SetHintMoveToCreate(const char* hint) { m_hint = hint; }

private:
    const char* m_hint = "";
};

class TOVKframeSet : public TInsiemeCornici {
    Q_OBJECT
public:
    using TInsiemeCornici::TInsiemeCornici;
};

} // namespace morvell
