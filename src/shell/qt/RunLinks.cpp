#include "shell/qt/RunLinks.h"

#include "document/TOVKset.h"
#include "document/TOVKsetTexts.h"
#include "objects/TOVKoggetto.h"
#include "platform/AsciiText.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Options.h"
#include "platform/Shell.h"
#include "shell/qt/MainFormTexts.h"

#include <QApplication>
#include <QFileDialog>
#include <QProcess>

#include <exception>
#include <filesystem>
#include <fstream>

namespace morvell {

namespace {

namespace fs = std::filesystem;
namespace mt = mainform_texts;

std::string BaseFolder(const RunLinkContext& c) {
    if (c.document && !c.document->OVKFileName().empty())
        return fs::absolute(fs::path(c.document->OVKFileName())).parent_path().string();
    return c.programFolder;
}

// The CD folder put into a "cddrive:" path, asking for it the first time; a stored folder that
// has gone is forgotten, so that the next link asks again.
std::optional<std::string> ResolveCd(const RunLinkContext& c, const std::string& path) {
    if (!c.document) return std::nullopt;
    const std::string resolved = c.document->ResolveCdFolder(path, true);
    const std::string stored = options::ReadKey(texts::kCdDriveKey, texts::kCdDriveValue);
    if (stored.empty() || stored == options::kNotFound) return std::nullopt;
    if (!FolderExists(stored)) {
        options::WriteKey(texts::kCdDriveKey, texts::kCdDriveValue, "");
        return std::nullopt;
    }
    return resolved;
}

void OpenAndReport(const std::string& file) {
    ShellOpenAsync("open", file, [file](int code) { ReportShellError(code, file); });
}

std::string DefaultSaveName(QWidget* parent, const std::string& suggested) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromUtf8(mt::kSaveFilter));
    dialog.selectFile(QString::fromStdString(suggested));
    // The folder must exist and an existing file is only replaced after asking.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toStdString();
}

void Save(const std::string& source, const RunLinkContext& c) {
    if (!FileExists(source)) {
        Msg().Error(mt::kSaveReadError + source);
        return;
    }
    const std::string suggested = fs::path(source).filename().string();
    const std::string target = c.chooseSaveName ? c.chooseSaveName(suggested) : DefaultSaveName(c.parent, suggested);
    if (target.empty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // Saving a file onto itself leaves it as it is.
    if (LowerAscii(target) == LowerAscii(source)) return;
    std::error_code ec;
    if (fs::exists(target, ec) && !fs::remove(target, ec)) {
        Msg().Error(mt::kCannotDelete + target);
        return;
    }
    CopyFile(source, target);
    if (!FileExists(target) && !CopyFile(source, target)) Msg().Error(mt::kSaveWriteError + target + mt::kSaveWriteErrorEnd);
}

// A private temporary file called `name` holding `bytes`; empty when it cannot be written.
std::string TemporaryFile(const RunLinkContext& c, const std::string& name, const std::string& bytes) {
    if (!c.document) return {};
    const std::string path = c.document->UniqueTempName(name);
    if (path.empty()) return {};
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    out.close();
    return out ? path : std::string();
}

bool StartDetached(const std::string& program, const std::string& argument) {
    return QProcess::startDetached(QString::fromStdString(program), {QString::fromStdString(argument)});
}

void ProgramLink(const LinkText& link, const RunLinkContext& c) {
    const bool dump = link.kind == LinkKind::Dump;
    const std::string data = dump ? (c.currentText ? c.currentText() : std::string())
                                  : (c.link ? c.link->DataBytes() : std::string());
    if (link.rest.find('\\') != std::string::npos) {
        // The rest names a value of the options store: the program to start.
        const std::string program = options::ReadPath(link.rest);
        const std::string file = TemporaryFile(c, mt::kParamsFile, data);
        if (file.empty()) return;
        if (program.empty()) {
            Msg().Information(mt::kRegistryEmpty + link.rest + ")");
            // The stand-in for a missing program is the desktop's own text editor.
            OpenAndReport(file);
            return;
        }
        const auto start = c.startProgram ? c.startProgram : StartDetached;
        if (!start(program, file)) ReportShellError(kShellNotFound, program);
        return;
    }
    // A data file: named by the link's extension and opened with its associated program.
    const std::string extension = fs::path(LinuxSeparators(link.rest)).extension().string();
    const std::string file = TemporaryFile(c, mt::kParamsStem + extension, data);
    if (!file.empty()) OpenAndReport(file);
}

} // namespace

void FollowRunLink(const LinkText& link, const RunLinkContext& context) {
    try {
        switch (link.kind) {
        case LinkKind::Run:
        case LinkKind::RunM:
        case LinkKind::Save: {
            const std::optional<std::string> path = ResolveRunPath(
                link.rest, BaseFolder(context), [&context](const std::string& p) { return ResolveCd(context, p); });
            if (!path) return;
            if (link.kind == LinkKind::Save) {
                Save(*path, context);
                return;
            }
            OpenAndReport(*path);
            if (link.kind == LinkKind::RunM) Msg().Information(mt::kLoading);
            return;
        }
        case LinkKind::Prog:
        case LinkKind::Dump:
            ProgramLink(link, context);
            return;
        default:
            return;
        }
    } catch (const std::exception&) {
        // A link that cannot be followed leaves the reader as it was.
    }
}

} // namespace morvell
