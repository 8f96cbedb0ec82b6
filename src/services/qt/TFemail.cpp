/*
 * Asks in a modal window for the SMTP server and the sender's e-mail address. The fields are
 * filled from the stored options when the window is shown and written back to them only when OK is
 * pressed.
 */
#include "services/qt/TFemail.h"

#include "lang/qt/TQzLanguager.h"
#include "platform/Options.h"
#include "services/TransferTexts.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace morvell {

namespace tt = transfertext;

namespace {
// The field takes the focus once the window manager has finished showing the window.
constexpr int kFocusDelayMs = 600;
} // namespace

TFemail::TFemail(QWidget* parent) : QDialog(parent) {
    setObjectName("Femail");
    setModal(true);
    setWindowTitle(QString::fromUtf8(tt::kEmailCaption));
    m_smtp = new QLineEdit(this);
    m_smtp->setObjectName("Esmtp");
    m_email = new QLineEdit(this);
    m_email->setObjectName("Email");
    auto* note = new QLabel(QString::fromUtf8(tt::kEmailNote), this);
    note->setObjectName("Lnote");
    note->setWordWrap(true);
    auto* ok = new QPushButton(QString::fromUtf8(tt::kEmailOk), this);
    ok->setObjectName("BOK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TFemail::accept);

    auto* fields = new QFormLayout;
    fields->addRow(QString::fromUtf8(tt::kEmailSmtpLabel), m_smtp);
    fields->addRow(QString::fromUtf8(tt::kEmailAddressLabel), m_email);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(note);
    layout->addWidget(ok, 0, Qt::AlignRight);
    resize(420, 170);
    TQzLanguager::ApplyReaderTable(this);
}

void TFemail::showEvent(QShowEvent* event) {
    // Reloaded at each showing, so text left by an earlier cancel is replaced by the stored
    // values.
    m_smtp->setText(QString::fromStdString(options::ReadOption(tt::kOptSmtp)));
    m_email->setText(QString::fromStdString(options::ReadOption(tt::kOptEmail)));
    QDialog::showEvent(event);
    // With this as context, the focus call is dropped if the window is destroyed first.
    QTimer::singleShot(kFocusDelayMs, this, [this] { m_smtp->setFocus(); });
}

void TFemail::accept() {
    // Surrounding spaces are trimmed before storing; a window closed any other way writes nothing.
    options::WriteOption(tt::kOptSmtp, m_smtp->text().trimmed().toStdString());
    options::WriteOption(tt::kOptEmail, m_email->text().trimmed().toStdString());
    QDialog::accept();
}

// True only when OK accepted the window, by which time the options are already written.
bool TFemail::Ask(QWidget* parent) {
    TFemail window(parent);
    return window.exec() == QDialog::Accepted;
}

} // namespace morvell
