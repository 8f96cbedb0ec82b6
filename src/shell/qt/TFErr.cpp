/*
 * Builds a modal report dialog whose list of text lines can be added to, copied, saved and loaded
 * as UTF-8, and which can also run one download. In download mode, showEvent starts the transfer
 * bar and a single-shot timer. When the timer fires, it raises the window and calls RunDownload.
 * RunDownload uses the process-wide downloader hook when one is set and the bar's own fetcher
 * otherwise, then appends any failure text and the verdict of CheckDownloadedUpdate.
 * m_downloadStarted allows one transfer per SetDownload, and m_downloading makes reject stop the
 * transfer instead of closing.
 */
#include "shell/qt/TFErr.h"

#include "lang/qt/TQzLanguager.h"
#include "platform/UpdateFile.h"
#include "services/qt/TVosk3Comm.h"
#include "services/qt/TVosk3TxRxBar.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

namespace morvell {

namespace {

// A function-local static, so one hook is shared by every TFErr and is built on first use; an
// empty std::function means no hook is set.
TFErr::Downloader& DownloaderHook() {
    static TFErr::Downloader downloader;
    return downloader;
}

// The update download starts this long after the window shows, so the window is painted
// and the user sees what is happening before the transfer begins.
constexpr int kDownloadDelayMs = 600;

} // namespace

TFErr::TFErr(QWidget* parent) : QDialog(parent) {
    setModal(true);
    setObjectName("FErr");
    m_heading = new QLabel(this);
    m_heading->setObjectName("Label1");
    m_heading->setWordWrap(true);
    m_bar = new TVosk3TxRxBar(this);
    m_list = new QListWidget(this);
    m_list->setObjectName("ListBox1");
    // Several lines can be selected, but CopyAll copies every line through Text, not just the
    // selection.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setObjectName("BOK");
    m_ok->setDefault(true);
    m_copy = new QPushButton(tr("Copia"), this);
    m_copy->setObjectName("BCopy");
    m_load = new QPushButton(tr("Carica..."), this);
    m_load->setObjectName("BLoad");
    m_save = new QPushButton(tr("Salva..."), this);
    m_save->setObjectName("BSave");
    // Hidden until the caller uses ShowCopyButton or ShowLoadSaveButtons.
    m_copy->setVisible(false);
    m_load->setVisible(false);
    m_save->setVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_copy);
    buttons->addWidget(m_load);
    buttons->addWidget(m_save);
    // The stretch pushes OK to the right edge, apart from the optional buttons.
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_bar);
    // Stretch factor 1 gives the list all extra height when the dialog grows.
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(520, 360);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_copy, &QPushButton::clicked, this, &TFErr::CopyAll);
    connect(m_load, &QPushButton::clicked, this, &TFErr::OnLoadClicked);
    connect(m_save, &QPushButton::clicked, this, &TFErr::OnSaveClicked);

    // RunDownload stops this timer, so a direct call before the delay leaves no pending timeout
    // behind.
    m_downloadTimer = new QTimer(this);
    m_downloadTimer->setSingleShot(true);
    m_downloadTimer->setInterval(kDownloadDelayMs);
    connect(m_downloadTimer, &QTimer::timeout, this, [this] {
        // The window comes to the front as the download starts.
        raise();
        activateWindow();
        RunDownload();
    });
    TQzLanguager::ApplyReaderTable(this);
}

void TFErr::SetHeading(const QString& heading) { m_heading->setText(heading); }

QString TFErr::Heading() const { return m_heading->text(); }

void TFErr::AddLine(const QString& line) { m_list->addItem(line); }

void TFErr::SetLines(const QStringList& lines) {
    m_list->clear();
    m_list->addItems(lines);
}

QStringList TFErr::Lines() const {
    QStringList out;
    out.reserve(m_list->count());
    for (int i = 0; i < m_list->count(); ++i) out << m_list->item(i)->text();
    return out;
}

void TFErr::Clear() { m_list->clear(); }

void TFErr::ShowCopyButton(bool show) { m_copy->setVisible(show); }

void TFErr::ShowLoadSaveButtons(bool show) {
    m_load->setVisible(show);
    m_save->setVisible(show);
}

// For the lines "a" and "b" this gives "a\nb" with no final line break, unlike SaveToFile, which
// ends every line with one.
QString TFErr::Text() const { return Lines().join('\n'); }

void TFErr::CopyAll() {
    if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setText(Text());
}

bool TFErr::SaveToFile(const QString& path) const {
    QFile file(path);
    // Truncate makes a shorter report fully replace a longer file saved earlier.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QByteArray bytes;
    for (const QString& line : Lines()) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    // False on a short write or a failed flush; an empty list writes an empty file and returns
    // true.
    return file.write(bytes) == bytes.size() && file.flush();
}

bool TFErr::LoadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // A report is a few pages of text; refuse anything absurd rather than fill the list.
    constexpr qint64 kMaxReportBytes = 16 * 1024 * 1024;
    // Checked before readAll, so an oversized file is never read and the list stays as it was.
    if (file.size() > kMaxReportBytes) return false;
    QString text = QString::fromUtf8(file.readAll());
    // CRLF becomes LF, so files with Windows line ends load without a trailing '\r' on each line;
    // a lone '\r' is kept.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split('\n');
    // The final line break ends the last line; it does not start an empty one.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    SetLines(lines);
    return true;
}

void TFErr::OnLoadClicked() {
    QString path =
        QFileDialog::getOpenFileName(this, windowTitle(), QString(), tr("Testo (*.txt);;Tutti (*)"));
    // A cancelled dialog gives an empty path and nothing happens; a failed load is not reported.
    if (!path.isEmpty()) LoadFromFile(path);
}

void TFErr::OnSaveClicked() {
    QString path =
        QFileDialog::getSaveFileName(this, windowTitle(), QString(), tr("Testo (*.txt);;Tutti (*)"));
    if (!path.isEmpty()) SaveToFile(path);
}

// ---- download mode ------------------------------------------------------------------------

void TFErr::SetDownload(const QString& address, const QString& target) {
    m_address = address;
    m_target = target;
    // Resetting the flag lets the next show fetch the new address.
    m_downloadStarted = false;
}

void TFErr::SetDownloader(Downloader downloader) { DownloaderHook() = std::move(downloader); }

bool TFErr::HasDownloader() { return static_cast<bool>(DownloaderHook()); }

void TFErr::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs on every show, but once RunDownload has set m_downloadStarted a later show starts
    // nothing.
    if (InDownloadMode() && !m_downloadStarted) {
        m_bar->Begin(); // the bar shows from the start; the transfer follows after the delay
        m_downloadTimer->start();
    }
}

QPushButton* TFErr::StopButton() const { return m_bar->StopButton(); }

void TFErr::StopDownload() {
    // Has no effect unless a transfer is running.
    if (m_downloading) m_bar->StopClick();
}

void TFErr::reject() {
    // Escape or the close button lands here; during a transfer the window stays open and only the
    // stop is requested.
    if (m_downloading) {
        StopDownload();
        return;
    }
    QDialog::reject();
}

void TFErr::RunDownload() {
    // Without both address and target, or on a second call, nothing runs.
    if (!InDownloadMode() || m_downloadStarted) return;
    m_downloadStarted = true;
    m_downloadTimer->stop();
    m_downloading = true;
    m_ok->setEnabled(false);
    // Status 0 with no text until one of the two branches replaces it.
    DownloadOutcome outcome(0);
    if (const Downloader& download = DownloaderHook()) {
        m_bar->Begin();
        // The callback updates the gauge and answers false once the stop button was pressed, which
        // the hook takes as the request to stop.
        outcome = download(m_address, m_target, [this](long long done, long long total) {
            m_bar->ShowCounts(done, total);
            return !m_bar->StopRequested();
        });
        m_bar->Finish();
    } else {
        const int status = m_bar->Download(m_address, m_target, true);
        // Only 2xx counts as success; a 404 or a stopped transfer (0) adds the fetcher's status
        // text as a line.
        const bool ok = status >= 200 && status < 300;
        outcome = DownloadOutcome(status, ok ? QString() : m_bar->Comm()->StatusText());
    }
    // OK is enabled again only after the transfer returns; the verdict line is added even after a
    // failure or a stop.
    m_downloading = false;
    m_ok->setEnabled(true);
    if (!outcome.text.isEmpty()) AddLine(outcome.text);
    AddLine(QString::fromStdString(CheckDownloadedUpdate(m_target.toStdString(), m_address.toStdString())));
}

} // namespace morvell
