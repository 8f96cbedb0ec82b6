#include "shell/Installer.h"

#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Options.h"
#include "shell/InstallManifest.h"
#include "shell/StartupTexts.h"

#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace morvell {

namespace {

// "inst" as a number; `fallback` when it is missing or not a number.
int ReadCounter(int fallback) {
    const std::string text = options::ReadOption(startup_texts::kOptInst);
    if (text.empty()) return fallback;
    std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size() || text.size() > 9) return fallback;
    for (std::size_t j = i; j < text.size(); ++j)
        if (text[j] < '0' || text[j] > '9') return fallback;
    return std::stoi(text);
}

// A command line a user can paste into a shell.
std::string ShellWord(const std::string& word) {
    if (!word.empty() &&
        word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                               "_-./+,:=@%") == std::string::npos)
        return word;
    std::string quoted = "'";
    for (char c : word) quoted += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void RemovePlainFile(const std::string& path) {
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(path, ec))) fs::remove(path, ec);
}

// `path` as a path below `folder` (both taken lexically), or empty when it lies elsewhere.
fs::path PathInside(const std::string& folder, const std::string& path) {
    fs::path base = fs::path(folder).lexically_normal();
    if (!base.has_filename() && base.has_relative_path()) base = base.parent_path(); // "a/b/" → "a/b"
    const fs::path rel = fs::path(path).lexically_normal().lexically_relative(base);
    if (rel.empty() || !rel.has_filename()) return {};
    for (const auto& part : rel)
        if (part == ".." || part == ".") return {};
    return rel;
}

// Deletes the regular file at `rel` below `folder`. Every folder on the way is opened without
// following a symbolic link, and the file is checked and unlinked through that last folder:
// a link in the file's place or on its way, made before or during the uninstall, never
// leads the deletion out of the program folder.
void RemoveFileInsideFolder(const std::string& folder, const fs::path& rel) {
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    for (auto it = rel.begin(); std::next(it) != rel.end(); ++it) {
        const int next = ::openat(dir, it->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(dir);
        if (next < 0) return;
        dir = next;
    }
    const std::string name = rel.filename().string();
    struct stat st {};
    // unlinkat never follows a link, so a file swapped for one after the check loses only
    // the link itself.
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
        ::unlinkat(dir, name.c_str(), 0); // a file that cannot be deleted stays, as before
    ::close(dir);
}

} // namespace

Installer::Installer(std::string programPath, std::string programFolder, FreedesktopIntegration desktop)
    : m_programPath(std::move(programPath)), m_programFolder(std::move(programFolder)),
      m_desktop(std::move(desktop)), m_pump(PumpMessages) {}

std::string Installer::TitleOf(const std::string& argument) {
    std::string title = fs::path(argument).stem().string();
    for (char& c : title)
        if (c == '_') c = ' ';
    return title;
}

std::string Installer::EbookPath(const std::string& argument) const {
    fs::path p(argument);
    if (p.is_relative()) p = fs::path(m_programFolder) / p;
    return p.lexically_normal().string();
}

std::string Installer::ProgramFileName() const { return fs::path(m_programPath).filename().string(); }

std::string Installer::EbookManifestPath() {
    return FreedesktopIntegration::ManifestFolder() + "/installed-ebooks.manifest";
}

void Installer::AddMenuAndIcon(const std::string& argument, const std::string& title) {
    // The original installer fed a DDE program manager and showed "PM: No set link!" and
    // "PM error 2" when it failed. Linux desktops have no such service: the menu is made of
    // files, so those boxes have nothing to report and are never shown.
    try {
        // Without an ebook there is nothing for the launchers to open.
        if (!argument.empty()) m_desktop.AddEbookMenu(m_programPath, EbookPath(argument), argument, title);
    } catch (const InstallError&) {
        return; // a failed menu skips the rest of this step, the desktop icon included
    }
    if (Msg().Question(startup_texts::kAskDesktopIcon)) m_desktop.AddDesktopIcon(m_programPath);
}

void Installer::Install(const std::vector<std::string>& args, bool withoutMenu) {
    const std::string argument = args.size() > 1 ? args[1] : std::string();
    try {
        // A setup may have left these in the temporary folder; never the running program itself.
        const std::string temp = TempFolder();
        RemovePlainFile(temp + startup_texts::kLicenseLeftover);
        const std::string leftover = temp + ProgramFileName();
        std::error_code ec;
        if (!fs::equivalent(leftover, m_programPath, ec)) RemovePlainFile(leftover);

        if (!withoutMenu) AddMenuAndIcon(argument, TitleOf(argument));

        if (!m_desktop.HasFileTypeHandler()) {
            m_desktop.RegisterFileType(m_programPath);
            options::WriteMachine(startup_texts::kAppPathsKeyRoot + ProgramFileName(),
                                  startup_texts::kValuePath, m_programFolder);
        }

        const std::string uninstallKey = startup_texts::kUninstallKeyRoot + ProgramFileName();
        options::WriteMachine(uninstallKey, startup_texts::kValueDisplayName,
                              startup_texts::kDisplayNamePrefix + fs::path(m_programPath).stem().string());
        options::WriteMachine(uninstallKey, startup_texts::kValueUninstallString,
                              ShellWord(m_programPath) + " --deinst " + ShellWord(argument));

        // Only an ebook of the program folder is the installation's own, and only a recorded
        // one may ever be deleted by an uninstall.
        if (!argument.empty() && !PathInside(m_programFolder, EbookPath(argument)).empty()) {
            InstallManifest installed(EbookManifestPath());
            installed.Load();
            installed.AddEbook(EbookPath(argument));
            if (!installed.Save()) throw InstallError("cannot record " + installed.Path());
        }

        options::WriteOption(startup_texts::kOptInst, std::to_string(ReadCounter(0) + 1));
        m_pump(21, 50);
    } catch (const std::exception&) {
        // An install that fails part-way ends quietly; the reader starts all the same.
    }
}

void Installer::Uninstall(const std::vector<std::string>& args, ExitCommand& exitCommand) {
    if (!Msg().Question(startup_texts::kAskUninstall)) return;
    try {
        UninstallSteps(args, exitCommand);
    } catch (const std::exception&) {
        Msg().Information(startup_texts::kUninstallError);
    }
}

void Installer::UninstallSteps(const std::vector<std::string>& args, ExitCommand& exitCommand) {
    const std::string argument = args.size() > 1 ? args[1] : std::string();
    if (!argument.empty() && !m_desktop.RemoveEbookMenu(EbookPath(argument)))
        throw InstallError("menu entries left behind");

    options::DeleteMachineKey(startup_texts::kAppPathsKeyRoot + ProgramFileName());
    options::DeleteMachineKey(startup_texts::kUninstallKeyRoot + ProgramFileName());

    const int inst = ReadCounter(1);
    options::WriteOption(startup_texts::kOptLastFile, argument);
    options::WriteOption(startup_texts::kOptInst, std::to_string(inst - 1));

    // The argument only names the ebook; what may be deleted is what its install recorded.
    const std::string ebook = argument.empty() ? std::string() : EbookPath(argument);
    InstallManifest installed(EbookManifestPath());
    installed.Load();
    const bool recorded = !ebook.empty() && installed.ForgetEbook(ebook);
    if (recorded && !installed.Save()) throw InstallError("cannot update " + installed.Path());

    if (inst < 2) {
        // The program itself goes, so what points at it goes too.
        if (!m_desktop.RemoveProgramEntries()) throw InstallError("desktop entries left behind");
        // The folder cannot be removed while this program runs from it: a copy outside the
        // folder does it after this process has ended. The copy is run, so it goes to a
        // folder of our own rather than straight into the shared temporary folder.
        const std::string copy = CopyToPrivateFolder(m_programPath, true);
        if (!copy.empty()) {
            exitCommand.program = copy;
            exitCommand.parameters = {"--delete", m_programFolder};
        } else {
            Msg().Information(startup_texts::kRemoveManually);
        }
    } else if (recorded) {
        const fs::path rel = PathInside(m_programFolder, ebook);
        if (!rel.empty()) RemoveFileInsideFolder(m_programFolder, rel);
    }
    m_pump(25, 10);
}

} // namespace morvell
