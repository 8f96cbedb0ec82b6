// Dependencies between the folders of src/ run one way: a file may include headers of its own
// folder and of the folders listed before it, never of a folder listed after it. A new upward
// include fails here, the way a Qt header in core fails the purity check, so a shared piece has
// to move down (or the upper folder has to offer an interface of its own) before it can be used.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lowest first. Folders of the same rank may include each other.
const std::map<std::string, int>& FolderRanks() {
    static const std::map<std::string, int> ranks = {
        {"platform", 0}, // the desktop platform: files, options, messages, code pages
        {"device", 1},   // font metrics and drawing surfaces the layout draws through
        {"controls", 2}, // control base, splitters, panels, hint window, cursors, the shared timer
        // The document and its objects form one layer: the document makes, keeps and frees its
        // objects, and every object reads its document (styles, pictures, other objects, the
        // temporary folder). Neither can be built without the other.
        {"document", 3},
        {"objects", 3},
        {"lang", 4},     // language tables and translator
        {"text", 5},     // paragraph stream, line layout, text box
        {"pageview", 6}, // the page view: its text box, its controls, its undo list
        {"visual", 7},   // controls of embedded objects, owned by a page view
        {"frames", 8},   // frames and frame sets of page views
        {"search", 9},
        {"print", 9},
        {"export", 9},
        {"services", 9},
        {"library", 10}, // full-text index across ebooks, uses search and export
        {"shell", 11},   // start-up, main window, navigation: may use everything
    };
    return ranks;
}

// The first folder below src/ of a path relative to src/ ("text/qt/TOVKbox.h" -> "text").
std::string TopFolder(const std::string& relative) {
    const auto slash = relative.find('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

struct Include {
    std::string file; // relative to src/
    int line = 0;
    std::string target; // as written between the quotes
};

std::vector<Include> ProjectIncludes(const fs::path& src) {
    const std::regex include(R"(^\s*#\s*include\s*\"([^\"]+)\")");
    std::vector<Include> out;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string file = fs::relative(entry.path(), src).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        int lineNo = 0;
        std::smatch m;
        while (std::getline(in, line)) {
            ++lineNo;
            if (std::regex_search(line, m, include)) out.push_back({file, lineNo, m[1].str()});
        }
    }
    return out;
}

} // namespace

TEST(FolderDirections, EveryFolderHasARank) {
    const fs::path src = fs::path(MORVELL_SOURCE_DIR) / "src";
    size_t folders = 0;
    for (const auto& entry : fs::directory_iterator(src)) {
        if (!entry.is_directory()) continue;
        ++folders;
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(FolderRanks().count(name))
            << "src/" << name << " is missing from the table of directions";
    }
    EXPECT_GT(folders, 0u) << "no folders found under " << src;
}

TEST(FolderDirections, IncludesRunDownward) {
    const fs::path src = fs::path(MORVELL_SOURCE_DIR) / "src";
    const auto& ranks = FolderRanks();
    const auto includes = ProjectIncludes(src);
    EXPECT_FALSE(includes.empty()) << "no includes found under " << src;
    for (const auto& inc : includes) {
        const std::string from = TopFolder(inc.file);
        const std::string to = TopFolder(inc.target);
        // Headers beside the file and headers of the tools' libraries are not folders of src/.
        if (from.empty() || to.empty() || !fs::exists(src / inc.target)) continue;
        const auto fromRank = ranks.find(from);
        const auto toRank = ranks.find(to);
        if (fromRank == ranks.end() || toRank == ranks.end()) continue; // reported by EveryFolderHasARank
        if (toRank->second > fromRank->second)
            ADD_FAILURE() << "upward include: src/" << inc.file << ":" << inc.line << " (" << from
                          << ") includes \"" << inc.target << "\" (" << to << ")";
    }
}

// The widgets of every folder live in its qt/ subfolder; core files never reach into one, even
// where the widget header happens to include no Qt header itself.
TEST(FolderDirections, CoreNeverIncludesAWidgetHeader) {
    const fs::path src = fs::path(MORVELL_SOURCE_DIR) / "src";
    for (const auto& inc : ProjectIncludes(src)) {
        if (inc.file.find("/qt/") != std::string::npos) continue;
        if (inc.target.find("/qt/") != std::string::npos)
            ADD_FAILURE() << "core source src/" << inc.file << ":" << inc.line << " includes widget header \""
                          << inc.target << "\"";
    }
}
