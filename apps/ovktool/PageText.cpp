/*
 * Helpers shared by ovktool's verbs: strict integer and reference parsing, option reading, opening
 * an ebook and locating one of its pages, and starting a Qt application without a screen. Opening
 * an ebook sets the exit code to failure first and clears it only when the file opened, so every
 * early return reports an error. The document's boxes are either recorded during the open and then
 * written to stderr, or left to the current message sink. Both Qt starters install a handler that
 * lets through only critical and fatal notes.
 */
#include "PageText.h"

#include "document/DocumentTexts.h"
#include "objects/TOVKoggetto.h"
#include "platform/Messages.h"
#include "shell/qt/QtServices.h"
#include "visual/qt/MediaControls.h"
#include "frames/qt/TMyyFloating.h"
#include "visual/qt/VisualControls.h"

#include <QString>
#include <QtGlobal>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace ovktool {

// The whole text must be used: "12a" and "" give nullopt, a leading minus is accepted but a plus
// or a blank is not, and a value beyond long long fails through ec.
std::optional<long long> ParseInteger(const std::string& text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Example: "--size 70" with min 1 and max 64 throws "--size must be 1 to 64"; `i` has already
// moved onto the value when it throws.
bool ParseOption(const std::vector<std::string>& args, std::size_t& i, const char* name, long long min,
                 long long max, long long& value) {
    if (args[i] != name) return false;
    if (i + 1 >= args.size()) throw std::invalid_argument(std::string(name) + " needs a value");
    const auto parsed = ParseInteger(args[++i]);
    if (!parsed || *parsed < min || *parsed > max)
        throw std::invalid_argument(std::string(name) + " must be " + std::to_string(min) + " to " +
                                    std::to_string(max));
    value = *parsed;
    return true;
}

namespace {

// A box text on one line: its carriage returns and line feeds become blanks.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

} // namespace

std::unique_ptr<morvell::TOVKset> OpenEbookFile(const std::string& path, int& exitCode) {
    exitCode = 1;
    // Returns nullptr, which becomes an empty unique_ptr; exitCode stays 1.
    const auto fail = [&path](const std::string& reason) {
        std::cerr << "ovktool: " << path << ": " << reason << "\n";
        return nullptr;
    };
    std::error_code ec;
    // With `ec`, a filesystem error does not throw: an unreadable path is reported as missing.
    if (!std::filesystem::exists(path, ec)) return fail("no such file");
    if (!std::filesystem::is_regular_file(path, ec)) return fail("not a file");
    // The document explains a failed open in one or two boxes; the first one says why.
    morvell::RecordingMessages boxes;
    auto document = std::make_unique<morvell::TOVKset>();
    bool opened = false;
    {
        // The boxes raised during the open are recorded, not shown; the block confines that to
        // this one call.
        morvell::ScopedMessages scoped(boxes);
        opened = document->SetOVKFileName(path);
    }
    if (!opened) {
        const auto& entries = boxes.Entries();
        // Only the first box becomes the reason, folded onto one line; a failure that raised no
        // box gets a generic reason.
        return fail(entries.empty() ? std::string("cannot be opened") : OneLine(entries.front().text));
    }
    // An open that succeeded may still have raised boxes; they are passed on as formatted lines
    // for callers to read.
    for (const auto& box : boxes.Entries())
        std::cerr << morvell::StderrMessages::FormatLine(box.caption, box.text) << "\n";
    exitCode = 0;
    return document;
}

// Unlike OpenEbookFile, failures after the index check go to the current Msg() sink and the
// document's own boxes, not to a recorder.
std::optional<OpenPage> OpenEbookPage(const std::string& path, const std::string& pageArg, int& exitCode) {
    const std::optional<long long> index = ParseInteger(pageArg);
    if (!index) {
        std::cerr << "ovktool: '" << pageArg << "' is not a page index\n";
        exitCode = 2;
        return std::nullopt;
    }
    // From here on every failure gives 1; the bad index above is the only case that gives 2.
    exitCode = 1;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        morvell::Msg().Warning(path + morvell::texts::kNotExists);
        return std::nullopt;
    }
    OpenPage open;
    open.document = std::make_unique<morvell::TOVKset>();
    // The document reports why a file does not open in its own boxes.
    if (!open.document->SetOVKFileName(path)) return std::nullopt;
    const int pages = open.document->PageCount();
    morvell::TOVKoggetto* page = nullptr;
    // A negative or too-large index skips the lookup and leaves page null; past the check, the
    // index is below PageCount, so the 32-bit cast keeps its value.
    if (*index >= 0 && *index < pages)
        page = open.document->Object(morvell::TOggettiHel::testoHtml, static_cast<std::int32_t>(*index));
    // A page slot that is free is reported the same way as a missing one; with 5 pages and index 7
    // the line reads "has no page 7 (pages 0 to 4)".
    if (!page || page->IsFree()) {
        std::cerr << "ovktool: " << path << " has no page " << *index;
        if (pages > 0)
            std::cerr << " (pages 0 to " << pages - 1 << ")\n";
        else
            std::cerr << " (it has no pages)\n";
        return std::nullopt;
    }
    open.page = page;
    open.charSet = open.document->CharSet();
    exitCode = 0;
    return open;
}

namespace {
// Debug, info and warning notes are dropped.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << "Qt: " << message.toStdString() << "\n";
}
} // namespace

void InstallQuietQtMessages() { qInstallMessageHandler(QuietQtMessages); }

std::unique_ptr<QGuiApplication> StartGui() {
    if (QCoreApplication::instance()) return nullptr;
    // Offscreen is chosen only when neither a platform nor a display is named; an explicit
    // QT_QPA_PLATFORM is left as it is.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    InstallQuietQtMessages();
    // Static because Qt's application object keeps references to argc and argv for as long as it
    // lives; locals would dangle once this function returns.
    static int argc = 1;
    static char name[] = "ovktool";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

// Examples: "0x1F" gives 31, "-5" gives -5, "0xFFFFFFFF" gives -1 (the same 32 bits), and "0x"
// alone is read as decimal, stops at the 'x' and fails the length check.
std::optional<std::int32_t> ParseRef(const std::string& text) {
    // stoll and stoull throw for non-numeric or out-of-range text; both cases end in nullopt
    // below.
    try {
        std::size_t used = 0;
        const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
        const long long v = hex ? static_cast<long long>(std::stoull(text.substr(2), &used, 16))
                                : std::stoll(text, &used, 10);
        if (used != (hex ? text.size() - 2 : text.size())) return std::nullopt;
        // Both the signed and the unsigned 32-bit range are accepted, so a reference written
        // either way maps to the same bits.
        if (v < INT32_MIN || v > static_cast<long long>(UINT32_MAX)) return std::nullopt;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::unique_ptr<QApplication> StartOffscreenWidgets() {
    // Unlike StartGui, offscreen is forced even when a display is available.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    InstallQuietQtMessages();
    static int argc = 1;
    static char name[] = "ovktool";
    static char* argv[] = {name, nullptr};
    auto app = std::make_unique<QApplication>(argc, argv);
    morvell::InstallQtServices(false);
    morvell::InstallVisualControls();
    morvell::InstallMediaControls();
    morvell::InstallFloatingWindows();
    return app;
}

} // namespace ovktool
