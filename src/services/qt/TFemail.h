#pragma once
// The e-mail settings window: the user's SMTP server and address, asked for once before the
// first e-mail and kept in the options store ("smtp1", "email1").

#include <QDialog>

class QLineEdit;

namespace morvell {

class TFemail : public QDialog {
    Q_OBJECT
public:
    explicit TFemail(QWidget* parent = nullptr);

    QLineEdit* Esmtp() const { return m_smtp; }
    QLineEdit* Email() const { return m_email; }

    // OK: both settings are written back.
    void accept() override;

    // Shows the window modally; true when the user pressed OK.
    static bool Ask(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_smtp;
    QLineEdit* m_email;
};

} // namespace morvell
