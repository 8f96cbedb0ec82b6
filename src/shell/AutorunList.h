#pragma once
// The programs an ebook's folder asks to start with the reader: "autorun.inf" in the
// program's folder, section "autorun", keys "cdferun1" … "cdferun30" (paths relative to that
// folder) and "cdferunmode1" … (NORMAL, MAXIMIZE or MINIMIZE, any case).

#include <string>
#include <vector>

namespace morvell {

enum class AutorunShow { Normal, Maximized, MinimizedNoActivate };

struct AutorunEntry {
    std::string path; // program folder + the stored value
    AutorunShow show = AutorunShow::Normal;
};

inline constexpr int kMaxAutorunEntries = 30;

// Reads the list from `iniPath`. An unknown mode text keeps the previous entry's show mode
// (normal for the first entry); a missing mode key counts as "NORMAL". Entries whose path is
// empty are skipped; a value that would leave the program folder ("..", an absolute path) is
// kept inside it.
std::vector<AutorunEntry> ReadAutorunList(const std::string& iniPath, const std::string& programFolder);

} // namespace morvell
