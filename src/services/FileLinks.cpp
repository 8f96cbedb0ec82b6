/*
 * Decides what following a file link does and prepares what that decision needs. PlanFileLink
 * reads the link record's action byte and, only when that byte is 0, asks an ExtensionOptions
 * callback (by default ReadExtensionOptions over the options store) for the extension's "comp" and
 * "appPath". ProgramArguments turns the plan's program and a file path into an argument vector.
 * FileLinkActionName gives each action a short name, and PluginAddress separately pulls an address
 * out of a plug-in link's data block.
 */
#include "services/FileLinks.h"

#include "objects/RecordLayout.h"
#include "objects/SafeStoredName.h"
#include "objects/TOVKoggetto.h"
#include "platform/AsciiText.h"
#include "platform/Options.h"
#include "services/FileLinkTexts.h"

#include <sys/stat.h>

namespace morvell {

namespace ft = filelinktext;

// Record byte of a genLink: 0 by the file's extension, 1 open at once.
constexpr int kActionByte = 84;

const char* FileLinkActionName(FileLinkAction action) {
    switch (action) {
    case FileLinkAction::Window:
        return "window";
    case FileLinkAction::Save:
        return "save";
    case FileLinkAction::Open:
        return "open";
    case FileLinkAction::Program:
        return "program";
    case FileLinkAction::None:
        break;
    }
    return "";
}

// Names are compared in lower case, but the section is opened under the name as stored, so a key
// saved as ".PDF" is found for ".pdf". When two names differ only in case, the first one listed
// wins. An extension with no sub-section gives empty fields, which PlanFileLink treats as "comp"
// 0.
ExtensionChoice ReadExtensionOptions(const std::string& extension) {
    // Opening a key creates it; an extension nobody configured is looked for among the
    // existing sub-sections first, so following links does not fill the store with empty keys.
    const std::string wanted = LowerAscii(extension);
    for (const std::string& name : options::SubKeys(ft::kExtSection))
        if (LowerAscii(name) == wanted) {
            const std::string section = std::string(ft::kExtSection) + "\\" + name;
            return {options::ReadSection(section, ft::kComp), options::ReadSection(section, ft::kAppPath)};
        }
    return {};
}

namespace {

// Strips blanks and tabs at the front, and also CR and LF at the back, so a value read with a
// trailing line break still equals "3".
std::string Trim(const std::string& text) {
    std::size_t a = 0, b = text.size();
    while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t' || text[b - 1] == '\r' || text[b - 1] == '\n')) --b;
    return text.substr(a, b - a);
}

} // namespace

FileLinkPlan PlanFileLink(const TOVKoggetto& link, const ExtensionOptions& options) {
    FileLinkPlan plan;
    plan.storedName = link.StoredFileName();
    plan.extension = LowerAscii(ExtensionOf(plan.storedName));
    switch (link.Record().U8(kActionByte)) {
    case 1:
        plan.action = FileLinkAction::Open;
        return plan;
    case 0:
        break;
    default:
        return plan;
    }
    // An empty callback counts as no options and so selects the window.
    const ExtensionChoice choice = options ? options(plan.extension) : ExtensionChoice{};
    // Only "comp" is trimmed, so " 2 " selects Open; "appPath" is passed on exactly as read.
    const std::string comp = Trim(choice.comp);
    if (comp.empty() || comp == "0")
        plan.action = FileLinkAction::Window;
    else if (comp == "1")
        plan.action = FileLinkAction::Save;
    else if (comp == "2")
        plan.action = FileLinkAction::Open;
    else if (comp == "3") {
        plan.action = FileLinkAction::Program;
        plan.program = choice.appPath;
    }
    return plan;
}

std::vector<std::string> ProgramArguments(const std::string& program, const std::string& file) {
    std::vector<std::string> argv;
    const std::string whole = Trim(program);
    if (whole.empty()) return argv;
    struct stat st {};
    // The whole text is tried as one path first, so a program path with blanks such as "/opt/my
    // viewer/run" is not split.
    if (::stat(whole.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        argv.push_back(whole);
    } else {
        // Example: `"/opt/my viewer/run" --new` gives "/opt/my viewer/run" and "--new". A pair of
        // quotes with nothing between them gives one empty argument, because it sets any.
        std::string current;
        bool quoted = false, any = false;
        for (char c : whole) {
            if (c == '"') {
                quoted = !quoted;
                any = true;
            } else if ((c == ' ' || c == '\t') && !quoted) {
                if (any) argv.push_back(current);
                current.clear();
                any = false;
            } else {
                current += c;
                any = true;
            }
        }
        if (any) argv.push_back(current);
    }
    if (argv.empty()) return argv;
    argv.push_back(file);
    return argv;
}

std::string PluginAddress(std::string_view block) {
    std::string address;
    std::size_t pos = 0;
    int line = 0;
    while (pos <= block.size()) {
        std::size_t end = pos;
        while (end < block.size() && block[end] != '\r' && block[end] != '\n') ++end;
        const std::string_view text = block.substr(pos, end - pos);
        if (line >= 2) {
            if (text == ft::kPluginFuture || text == ft::kPluginHeads) break;
            address.append(text);
        }
        if (end >= block.size()) break;
        // CR LF is one break and a lone CR or LF is one each, so "a\r\rb" has three lines with an
        // empty middle one.
        pos = end + (block[end] == '\r' && end + 1 < block.size() && block[end + 1] == '\n' ? 2 : 1);
        ++line;
        // A block that ends with a line break has no further line.
        if (pos == block.size()) break;
    }
    return address;
}

} // namespace morvell
