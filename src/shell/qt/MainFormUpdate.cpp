/*
 * Runs the main window's two update commands. Both take the update link from the open ebook and
 * build the address from it and the file name. The automatic one closes the ebook, renames it to a
 * backup, downloads the new file in a TFErr report, then reopens whichever file is left. The
 * semi-automatic one asks the user and hands a web address to the desktop. InstallDownloader sets
 * the download function that TFErr calls.
 */
#include "shell/qt/MainFormUpdate.h"

#include "document/TOVKset.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/PlatformTexts.h"
#include "platform/Shell.h"
#include "services/qt/TVosk3Comm.h"
#include "shell/EbookUpdate.h"
#include "shell/qt/TFErr.h"
#include "shell/qt/TMainForm.h"

#include <QTimer>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace morvell {

namespace ut = update_texts;

namespace {

// How often the window looks at the fetcher's counters.
constexpr int kProgressIntervalMs = 150;

} // namespace

TMainFormUpdate::TMainFormUpdate(TMainForm& form) : QObject(&form), m_form(form) {
    setObjectName(QStringLiteral("Update commands"));
    form.Seams().automaticUpdate = [this]() { AutomaticUpdate(); };
    form.Seams().semiAutomaticUpdate = [this]() { SemiAutomaticUpdate(); };
}

DownloadSettings TMainFormUpdate::DefaultSettings() {
    DownloadSettings settings;
    // Only the user agent is set; every other field keeps DownloadSettings' defaults.
    settings.userAgent = texts::kMorvellAgent;
    return settings;
}

void TMainFormUpdate::InstallDownloader(DownloadSettings settings) {
    // Each download gets its own fetcher and poll timer, and both live only for the call.
    TFErr::SetDownloader([settings](const QString& address, const QString& target, TFErr::Progress progress) {
        TVosk3Comm fetcher;
        fetcher.Limits = settings;
        QTimer poll;
        poll.setInterval(kProgressIntervalMs);
        QObject::connect(&poll, &QTimer::timeout, &fetcher, [&]() {
            // The timer fires only while Download runs an event loop; a false answer from progress
            // stops the fetch.
            if (!progress(fetcher.Received(), fetcher.Expected())) fetcher.Stop();
        });
        poll.start();
        const int status = fetcher.Download(address, target, true);
        // Any 2xx status counts as success; for other statuses, such as 404, the fetcher's status
        // text goes back with the code.
        const bool ok = status >= 200 && status < 300;
        return TFErr::DownloadOutcome(status, ok ? QString() : fetcher.StatusText());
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

    // Closed before the rename, so the reader no longer uses the file that is about to move.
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
    // The target is the old path, so the new file lands where the ebook was.
    report.SetDownload(QString::fromStdString(address), QString::fromStdString(path));
    if (RunReport)
        RunReport(report);
    else
        report.exec();

    std::string open = path;
    // If the download left no file at the path, the backup is moved back. If even that fails, the
    // user is told and the backup itself is opened.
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
    // The call returns at once; a failure is reported later through ReportShellError with the
    // address.
    ShellOpenAsync("open", address, [address](int code) { ReportShellError(code, address); });
}

} // namespace morvell
