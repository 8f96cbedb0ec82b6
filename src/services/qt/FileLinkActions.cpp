/*
 * Carries out on the desktop what a file link or plug-in link asks for. FollowFileLink asks
 * PlanFileLink for an action. It then opens the link's file, saves it, starts a program on it, or
 * shows the file-link window. That window's buttons call back into SaveFileLink and OpenFileLink
 * with the same services. FollowFileLink and FollowPluginLink fill in the defaults first.
 * OpenFileLink and SaveFileLink, called directly, skip any outside step whose function is empty.
 */
#include "services/qt/FileLinkActions.h"

#include "document/TOVKset.h"
#include "objects/SafeStoredName.h"
#include "objects/TOVKoggetto.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"
#include "platform/Shell.h"
#include "services/FileLinkTexts.h"
#include "services/qt/TFFiles.h"

#include <QFileDialog>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <fstream>

namespace morvell {

namespace ft = filelinktext;

namespace {

// Text in the link is in its document's character set; a link with no document is read as
// ISO-8859-1.
std::string CharSetOf(const TOVKoggetto& link) {
    return link.Document() ? link.Document()->CharSet() : std::string("iso-8859-1");
}

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// "Name (*.x)|*.x" filters as the save dialog of Qt writes them: the text before "|".
QString QtFilter(const char* filter) {
    // "Name (*.x)|*.x" gives "Name (*.x)"; without a "|", find yields npos and the whole text is
    // kept.
    const std::string text = filter;
    return Utf8(text.substr(0, text.find('|')));
}

} // namespace

// Fills only the functions that are still empty, so any a caller or test has set are kept.
void FileLinkServices::FillDefaults() {
    if (!chooseSaveName)
        chooseSaveName = [parent = parent](const std::string& name, const std::string& extension) {
            QFileDialog dialog(parent);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setNameFilter(QtFilter(ft::kSaveFilter));
            // The extension arrives with its dot: ".pdf" gives the suffix "pdf", while "" or "."
            // sets none.
            if (extension.size() > 1) dialog.setDefaultSuffix(Utf8(extension.substr(1)));
            dialog.selectFile(Utf8(name));
            // A cancel and an accepted dialog with no file both give "", which SaveFileLink takes
            // as cancelled.
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
            return dialog.selectedFiles().first().toStdString();
        };
    if (!openFile)
        openFile = [](const std::string& path) {
            // Returns before the desktop answers; any error code reaches ReportShellError later,
            // together with the path.
            ShellOpenAsync("open", path, [path](int code) { ReportShellError(code, path); });
        };
    if (!startProgram)
        startProgram = [](const std::vector<std::string>& argv) {
            // argv[0] is the program and the rest are its arguments: {"viewer", "/tmp/a.pdf"}
            // starts viewer with one argument. The program is not waited for.
            if (argv.empty()) return false;
            QStringList args;
            for (std::size_t i = 1; i < argv.size(); ++i) args << Utf8(argv[i]);
            return QProcess::startDetached(Utf8(argv[0]), args);
        };
    // exec runs the window's own event loop, so this returns only after the window has closed.
    if (!showWindow) showWindow = [](TFFiles& window) { return window.exec(); };
    if (!openAddress)
        openAddress = [](const std::string& address) {
            // Whatever the desktop answers is not reported.
            ShellOpenAsync("open", address, [](int) {});
        };
}

void OpenFileLink(TOVKoggetto& link, const FileLinkServices& services) {
    // An extraction that fails has told the user; the open then reports the empty path.
    const std::string path = link.ExtractToFile();
    // With an empty function nothing is opened, though the file has already been extracted.
    if (services.openFile) services.openFile(path);
}

bool SaveFileLink(TOVKoggetto& link, const FileLinkServices& services) {
    const std::string charSet = CharSetOf(link);
    const std::string stored = link.StoredFileName();
    // The suggested name and the extension are both converted from the ebook's character set to
    // UTF-8 before the dialog sees them.
    const std::string name = CodePage::ToUtf8(SafeStoredName(FileNamePart(stored)), charSet);
    const std::string extension = CodePage::ToUtf8(LowerAscii(ExtensionOf(stored)), charSet);
    const std::string target = services.chooseSaveName ? services.chooseSaveName(name, extension) : std::string();
    if (target.empty()) return false;
    std::string bytes;
    std::vector<std::string> problems; // a failed copy is not reported
    link.WriteData(bytes, false, &problems);
    std::error_code ec;
    const std::filesystem::path path(target);
    // Every filesystem step uses the error-code form, so a failed folder, removal or open stays
    // silent and true is still returned.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::remove(path, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return true;
}

FileLinkPlan FollowFileLink(TOVKoggetto& link, FileLinkServices services) {
    // services is a copy, so the defaults filled here never reach the caller's struct.
    services.FillDefaults();
    const FileLinkPlan plan = PlanFileLink(link, services.extensionOptions);
    switch (plan.action) {
    case FileLinkAction::Open:
        OpenFileLink(link, services);
        break;
    case FileLinkAction::Save:
        SaveFileLink(link, services);
        break;
    case FileLinkAction::Program: {
        const std::string path = link.ExtractToFile();
        // The program gets the extracted file's path through ProgramArguments; a failed start is
        // not reported.
        services.startProgram(ProgramArguments(plan.program, path));
        break;
    }
    case FileLinkAction::Window: {
        TFFiles window(services.parent);
        // The link's own file name is shown when it has one, otherwise the plan's stored name;
        // both are shown without folder.
        const std::string shown = !link.FileName().empty() ? link.FileName() : plan.storedName;
        window.SetFileName(Utf8(CodePage::ToUtf8(FileNamePart(shown), CharSetOf(link))));
        // The handlers hold link and services by reference, so they must not outlive this call;
        // the default showWindow is modal and returns only after the window closes.
        window.OnSave = [&] { SaveFileLink(link, services); };
        window.OnRun = [&] { OpenFileLink(link, services); };
        services.showWindow(window);
        break;
    }
    case FileLinkAction::None:
        break;
    }
    return plan;
}

void FollowPluginLink(const TOVKoggetto& link, FileLinkServices services) {
    // A link without data returns before any default is filled.
    if (!link.HasData()) return;
    services.FillDefaults();
    const std::string address = PluginAddress(link.DataBytes());
    // An empty address hands nothing to the desktop.
    if (!address.empty()) services.openAddress(CodePage::ToUtf8(address, CharSetOf(link)));
}

} // namespace morvell
