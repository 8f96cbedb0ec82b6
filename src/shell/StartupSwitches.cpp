/*
 * Sorts command-line arguments into installer switches, page requests or words of the ebook path.
 * Every test compares an ASCII upper-cased copy, so switches match in any case. ModeOf maps the
 * known words to a mode, and IsSwitch combines it with IsPageRequest. CommandLinePath and
 * PageRequests use IsSwitch and IsPageRequest to split the argument list.
 */
#include "shell/StartupSwitches.h"

#include "platform/AsciiText.h"
#include "shell/StartupTexts.h"

#include <algorithm>

namespace morvell {

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Expects an upper-cased argument; it resets withoutMenu first, so a caller's old value never
// remains.
StartupMode ModeOf(const std::string& upper, bool& withoutMenu) {
    withoutMenu = false;
    if (upper == "/INIT" || upper == "--INIT") return StartupMode::Install;
    if (upper == "/INITV" || upper == "--INITV") {
        withoutMenu = true;
        return StartupMode::Install;
    }
    if (upper == "/DEINST" || upper == "--DEINST") return StartupMode::Uninstall;
    if (upper == "/DELETE" || upper == "--DELETE") return StartupMode::DeleteFolder;
    return StartupMode::Normal;
}

} // namespace

// Only a to z change; the bytes of non-ASCII UTF-8 pass through untouched.
std::string UpperCaseAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// "/PAGE=12" has "=" at 5 and no later "/" (npos > 5), so it is a request; "/pages/a=b.ovk" has
// "/" at 6, before "=" at 8, so it is not.
bool IsPageRequest(const std::string& arg) {
    const std::string upper = UpperCaseAscii(arg);
    if (StartsWith(upper, "--PAGE=")) return true;
    if (!StartsWith(upper, "/PAGE")) return false;
    const auto eq = upper.find('=');
    if (eq == std::string::npos) return false;
    // "/pages/a=b.ovk" is a file below a folder "/pages", not a request.
    return upper.find('/', 1) > eq;
}

bool IsSwitch(const std::string& arg) {
    bool withoutMenu = false;
    return ModeOf(UpperCaseAscii(arg), withoutMenu) != StartupMode::Normal || IsPageRequest(arg);
}

std::string PageTarget(const std::string& arg) {
    const auto eq = arg.find('=');
    if (eq == std::string::npos) return {};
    // substr keeps at most kMaxPageTarget characters after the first "=": "--page=abc" gives
    // "ABC".
    return UpperCaseAscii(arg.substr(eq + 1, kMaxPageTarget));
}

StartupSwitches EvaluateSwitches(const std::vector<std::string>& args) {
    StartupSwitches s;
    if (args.empty()) return s;
    s.mode = ModeOf(UpperCaseAscii(args[0]), s.installWithoutMenu);
    // An exact match only, so "/x/brochure.ovk" does not set the flag.
    s.brochure = LowerAscii(args[0]) == startup_texts::kBrochureFile;
    return s;
}

// Example: {"--init", "/home/a", "b.ovk", "--page=3"} gives "/home/a b.ovk". An empty argument
// ends both loops.
std::string CommandLinePath(const std::vector<std::string>& args) {
    std::size_t i = 0;
    while (i < args.size() && !args[i].empty() && IsSwitch(args[i])) ++i;
    std::string path;
    for (; i < args.size() && !args[i].empty() && !IsSwitch(args[i]); ++i) {
        if (!path.empty()) path += ' ';
        path += args[i];
    }
    return path;
}

// Scans every argument wherever it stands, not only those after the path.
std::vector<std::string> PageRequests(const std::vector<std::string>& args, const std::string& path) {
    std::vector<std::string> links;
    for (const auto& arg : args)
        if (IsPageRequest(arg))
            links.push_back(std::string(startup_texts::kVoskPrefix) + path + "|" + PageTarget(arg));
    return links;
}

} // namespace morvell
