/*
 * Builds the modal window that names a link's file and offers save, open and cancel, letting
 * FollowFileLink react through OnSave and OnRun. Each showing hides the advanced button, centres
 * the window and starts a one-shot timer that raises it once; done stops that timer.
 */
#include "services/qt/TFFiles.h"

#include "controls/TQzTimer.h"
#include "lang/qt/TQzLanguager.h"
#include "services/FileLinkTexts.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace morvell {

namespace ft = filelinktext;

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

} // namespace

TFFiles::TFFiles(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FFiles"));
    setWindowTitle(Utf8(ft::kCaption));
    setModal(true);
    auto* column = new QVBoxLayout(this);
    auto* label1 = new QLabel(Utf8(ft::kLabel1), this);
    label1->setObjectName(QStringLiteral("Label1"));
    m_labelFile = new QLabel(Utf8(ft::kLabelFile), this);
    m_labelFile->setObjectName(QStringLiteral("LabelFile"));
    QFont bold = m_labelFile->font();
    bold.setBold(true);
    m_labelFile->setFont(bold);
    m_labelFile->setTextFormat(Qt::PlainText);
    auto* label2 = new QLabel(Utf8(ft::kLabel2), this);
    label2->setObjectName(QStringLiteral("Label2"));
    column->addWidget(label1);
    column->addWidget(m_labelFile);
    column->addWidget(label2);
    auto* row = new QHBoxLayout;
    m_save = new QPushButton(Utf8(ft::kSave), this);
    m_save->setObjectName(QStringLiteral("Bsalva"));
    // The default button, so Enter saves.
    m_save->setDefault(true);
    m_run = new QPushButton(Utf8(ft::kRun), this);
    m_run->setObjectName(QStringLiteral("Besegui"));
    m_advanced = new QPushButton(Utf8(ft::kAdvanced), this);
    m_advanced->setObjectName(QStringLiteral("Bavanzate"));
    m_cancel = new QPushButton(Utf8(ft::kCancel), this);
    m_cancel->setObjectName(QStringLiteral("BAnnulla"));
    for (QPushButton* b : {m_save, m_run, m_advanced, m_cancel}) row->addWidget(b);
    column->addLayout(row);
    // The handler runs first, while exec is still running; the window then closes accepted, even
    // if no handler is set.
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (OnSave) OnSave();
        accept();
    });
    connect(m_run, &QPushButton::clicked, this, [this] {
        if (OnRun) OnRun();
        accept();
    });
    // Cancel runs neither handler.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    TQzLanguager::ApplyReaderTable(this);
}

TFFiles::~TFFiles() = default;

void TFFiles::SetFileName(const QString& name) { m_labelFile->setText(name); }

void TFFiles::showEvent(QShowEvent* event) {
    m_advanced->hide();
    adjustSize();
    // Centred on the primary screen's free area after adjustSize; with no screen the position is
    // left to the system.
    if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    // Once, a little later: the window manager may have put the reader over it meanwhile.
    m_front = SharedQz100Timer().NewTimer(kFrontDelayMs, [this](TQzSingleTimer& timer) {
        timer.Stop();
        raise();
        activateWindow();
    });
    m_front->SetOneShot(true);
    m_front->Start();
}

void TFFiles::done(int result) {
    // Without this stop, a window closed within kFrontDelayMs would still be raised and activated
    // afterwards.
    if (m_front) m_front->Stop();
    QDialog::done(result);
}

} // namespace morvell
