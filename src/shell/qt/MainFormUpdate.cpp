#include "shell/qt/MainFormUpdate.h"

#include "document/TOVKset.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/PlatformTexts.h"
#include "platform/Shell.h"
#include "shell/EbookUpdate.h"
#include "shell/qt/TFErr.h"
#include "shell/qt/TMainForm.h"

#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

namespace fs = std::filesystem;

namespace morvell {

namespace ut = update_texts;

namespace {

// How often the window looks at the worker's counters.
constexpr int kProgressIntervalMs = 150;

TFErr::DownloadOutcome DownloadOnWorker(const QString& address, const QString& target,
                                        const TFErr::Progress& progress, const DownloadSettings& settings) {
    struct Shared {
        DownloadProgress progress;
        DownloadResult result;
    };
    auto shared = std::make_shared<Shared>();
    QEventLoop loop;
    std::thread worker([shared, &loop, a = address.toStdString(), t = target.toStdString(), settings]() {
        shared->result = DownloadToFile(a, t, settings, shared->progress);
        // The loop outlives the worker: it is joined below, after the loop has ended.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    QTimer poll;
    poll.setInterval(kProgressIntervalMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [shared, &progress]() {
        if (!progress(shared->progress.received, shared->progress.expected)) shared->progress.stop = true;
    });
    poll.start();
    loop.exec();
    worker.join();
    const DownloadResult& r = shared->result;
    return {r.status, r.Ok() ? QString() : QString::fromStdString(r.statusText)};
}

} // namespace

TMainFormUpdate::TMainFormUpdate(TMainForm& form) : QObject(&form), m_form(form) {
    setObjectName(QStringLiteral("Update commands"));
    form.Seams().automaticUpdate = [this]() { AutomaticUpdate(); };
    form.Seams().semiAutomaticUpdate = [this]() { SemiAutomaticUpdate(); };
    if (!TFErr::HasDownloader()) InstallDownloader(DefaultSettings());
}

DownloadSettings TMainFormUpdate::DefaultSettings() {
    DownloadSettings settings;
    settings.userAgent = ut::kCrawlerAgent;
    return settings;
}

void TMainFormUpdate::InstallDownloader(DownloadSettings settings) {
    TFErr::SetDownloader([settings](const QString& address, const QString& target, TFErr::Progress progress) {
        return DownloadOnWorker(address, target, progress, settings);
    });
}

void TMainFormUpdate::AutomaticUpdate() {
    TOVKset& document = *m_form.Document();
    const std::string path = document.OVKFileName();
    const std::string link = path.empty() ? std::string() : UpdateLink(document);
    if (link.empty()) return;
    const std::string fileName = fs::path(path).filename().string();
    const std::string address = UpdateAddress(link, fileName);
    const std::string title = CodePage::ToUtf8(document.Header().Title(), document.CharSet());

    m_form.CloseEbook();
    const std::optional<std::string> backup = RenameToBackup(path);
    if (!backup) {
        Msg().Information(ut::kCannotUpdate);
        SemiAutomatic(fileName, address);
        // The ebook is still where it was: the reader shows it again rather than nothing.
        m_form.OpenEbook(path);
        return;
    }

    TFErr report(&m_form);
    const QString caption = QString::fromStdString(ut::kDownloadCaption + title);
    report.SetCaption(caption);
    report.SetHeading(caption);
    report.ShowLoadSaveButtons(false);
    report.SetDownload(QString::fromStdString(address), QString::fromStdString(path));
    if (RunReport)
        RunReport(report);
    else
        report.exec();

    std::string open = path;
    if (!FileExists(path) && std::rename(backup->c_str(), path.c_str()) != 0) {
        Msg().Error(ut::kReinstall);
        open = *backup;
    }
    m_form.OpenEbook(open);
}

void TMainFormUpdate::SemiAutomaticUpdate() {
    TOVKset& document = *m_form.Document();
    const std::string path = document.OVKFileName();
    const std::string link = path.empty() ? std::string() : UpdateLink(document);
    if (link.empty()) return;
    const std::string fileName = fs::path(path).filename().string();
    SemiAutomatic(fileName, UpdateAddress(link, fileName));
}

void TMainFormUpdate::SemiAutomatic(const std::string& fileName, const std::string& address) {
    if (!Msg().Question(SemiAutomaticQuestion(fileName))) return;
    // Only a web address goes to the browser: an ebook cannot make the desktop open a local
    // file or start a program through its update address.
    if (!IsHttpAddress(address)) {
        Msg().Warning(texts::kNotHttpAddress + address);
        return;
    }
    ShellOpenAsync("open", address, [address](int code) { ReportShellError(code, address); });
}

} // namespace morvell
