#pragma once
// File links and plug-in links: what following a link to a file carried in the ebook does
// (save it, open it with the desktop's program for its type, open it with a program the user
// configured for its extension, or ask), and the address a plug-in link's lines make. Programs
// are always started from an argument vector, never through a shell.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace morvell {

class TOVKoggetto;

enum class FileLinkAction { None, Window, Save, Open, Program };

// "save", "open", "program", "window"; "" for None.
const char* FileLinkActionName(FileLinkAction action);

struct FileLinkPlan {
    FileLinkAction action = FileLinkAction::None;
    std::string storedName; // as stored in the ebook (code-page bytes)
    std::string extension;  // lower case with its dot, "" without one
    std::string program;    // "appPath" for Program
};

// Reads the options of one extension: "comp" and "appPath" of its sub-section of "ext".
// Tests replace it; the default reads the options store without creating keys for
// extensions that have none.
struct ExtensionChoice {
    std::string comp;
    std::string appPath;
};
using ExtensionOptions = std::function<ExtensionChoice(const std::string& extension)>;
ExtensionChoice ReadExtensionOptions(const std::string& extension);

// The action byte (1 opens at once; 0 asks the extension's options; anything else does
// nothing) and, for 0, the extension's "comp": 0 or empty the window, 1 save, 2 open, 3 the
// configured program, anything else nothing.
FileLinkPlan PlanFileLink(const TOVKoggetto& link, const ExtensionOptions& options = ReadExtensionOptions);

// The argument vector that opens `file` with the configured `program`: the program as one
// path when it names an existing file, else split at blanks (double quotes group), then the
// file as one last argument. Empty when the program is empty.
std::vector<std::string> ProgramArguments(const std::string& program, const std::string& file);

// The address of a plug-in link's data block: lines 2, 3, … joined without separators, up to
// the first line that is "$$qelb-future$$" or "$$qelb-heads$$". Lines end at CR LF, LF or CR.
// Empty for fewer than three lines.
std::string PluginAddress(std::string_view block);

} // namespace morvell
