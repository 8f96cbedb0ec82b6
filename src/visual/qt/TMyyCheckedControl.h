#pragma once
// Radio buttons and check boxes, drawn by the control itself: a 12-pixel circle or square, a
// pressed look while the button is down, and the caption to the right. Radio buttons are not
// grouped: checking one leaves the others of the same name as they are.

#include "visual/qt/FormControls.h"

namespace morvell {

class TMyyCheckedControl : public TMyyFormControl {
    Q_OBJECT
public:
    TMyyCheckedControl(TOVKoggetto& object, TOVKpage* page);

    bool Checked() const { return m_checked; }
    void SetChecked(bool checked);
    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    bool Pressed() const { return m_pressed; }

    void ApplyObject() override;
    void Restore() override;
    void ClearValue() override { SetChecked(false); }
    // The element's own value while checked, else nothing.
    std::string GetValue() const override;
    // Checks exactly when the value is "checked" in any case.
    void SetValue(const std::string& value) override;

protected:
    // What a click does: a radio button only checks, a check box toggles.
    virtual void Clicked() = 0;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    virtual void DrawMark(QPainter& painter) const = 0;

private:
    bool m_checked = false;
    bool m_pressed = false;
    QString m_caption;
};

class TMyyRadioButton : public TMyyCheckedControl {
    Q_OBJECT
public:
    TMyyRadioButton(TOVKoggetto& object, TOVKpage* page);

protected:
    void Clicked() override {
        if (!Checked()) SetChecked(true);
    }
    void DrawMark(QPainter& painter) const override;
};

class TMyyCheckBox : public TMyyCheckedControl {
    Q_OBJECT
public:
    TMyyCheckBox(TOVKoggetto& object, TOVKpage* page);

protected:
    void Clicked() override { SetChecked(!Checked()); }
    void DrawMark(QPainter& painter) const override;
};

} // namespace morvell
