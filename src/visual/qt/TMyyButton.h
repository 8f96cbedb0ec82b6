#pragma once
// A form button: a push button with its caption, or a picture stretched to its displayed size.
// A click follows the button's link in a read-only page and then does what the button is for:
// submit its form, bring back the form's stored state, or empty it.

#include "visual/qt/FormControls.h"

#include <QImage>

class QPushButton;

namespace morvell {

class TMyyButton : public TMyyFormControl {
    Q_OBJECT
public:
    TMyyButton(TOVKoggetto& object, TOVKpage* page);

    void ApplyObject() override { Restore(); }
    void Restore() override;
    VisualSize SetAvailableWidth(int width) override;
    void Activate() override { Click(); }
    bool IsOpaque() const override;

    bool PictureButton() const;
    QPushButton* Inner() const { return m_button; }
    // What a click does; the request it builds is handed to SendFormRequest.
    void Click();
    // The request the button's form would make now, without sending it.
    FormRequest Request() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TOVKoggetto* Link() const;
    // The page's embedded objects in text order.
    std::vector<TOVKoggetto*> PageObjects() const;

    QPushButton* m_button;
    QImage m_picture;
};

} // namespace morvell
