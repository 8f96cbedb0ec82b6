#include "shell/AutorunList.h"

#include "shell/StartupSwitches.h"

// The file is read as bytes, as every path of the reader is.
#include "shell/IniLibrary.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace morvell {

namespace {

// The stored value names a file below the program folder; a value that climbs out of it
// ("..\..\bin\sh", "/bin/sh") is cut back to the part that stays inside.
std::string InsideFolder(const std::string& folder, std::string value) {
    for (char& c : value)
        if (c == '\\') c = '/';
    fs::path relative;
    for (const fs::path& part : fs::path(value).relative_path()) {
        if (part == "..") {
            if (!relative.empty()) relative = relative.parent_path();
            continue;
        }
        if (part == "." || part.empty()) continue;
        relative /= part;
    }
    if (relative.empty()) return {};
    return (fs::path(folder) / relative).string();
}

} // namespace

std::vector<AutorunEntry> ReadAutorunList(const std::string& iniPath, const std::string& programFolder) {
    std::vector<AutorunEntry> list;
    CSimpleIniA ini(false, false, false);
    if (ini.LoadFile(iniPath.c_str()) < 0) return list;
    AutorunShow show = AutorunShow::Normal;
    for (int n = 1; n <= kMaxAutorunEntries; ++n) {
        const std::string number = std::to_string(n);
        const char* run = ini.GetValue("autorun", ("cdferun" + number).c_str(), "");
        const std::string mode = UpperCaseAscii(ini.GetValue("autorun", ("cdferunmode" + number).c_str(), "NORMAL"));
        if (mode == "NORMAL") show = AutorunShow::Normal;
        else if (mode == "MAXIMIZE") show = AutorunShow::Maximized;
        else if (mode == "MINIMIZE") show = AutorunShow::MinimizedNoActivate;
        if (!run || !*run) continue;
        std::string path = InsideFolder(programFolder, run);
        if (path.empty()) continue;
        list.push_back({std::move(path), show});
    }
    return list;
}

} // namespace morvell
