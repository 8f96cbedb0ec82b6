#pragma once
// What the text verbs share: opening an ebook, finding one of its pages and reading the
// page's body text into a text model.

#include "document/TOVKset.h"
#include "text/TextModel.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ovktool {

struct OpenPage {
    std::unique_ptr<morvell::TOVKset> document;
    morvell::TOVKoggetto* page = nullptr;
    std::string charSet;
};

// Opens `path` and finds page `pageArg` (a decimal index). Failures are reported on stderr
// (the document's own boxes as "Caption: text" lines) and give nullopt with `exitCode` set:
// 2 for an argument that is not an index, 1 for a missing file, a file that does not open or
// a page that does not exist.
std::optional<OpenPage> OpenEbookPage(const std::string& path, const std::string& pageArg, int& exitCode);

// Opens the ebook at `path` with its boxes kept off the screen: null (and `exitCode` 1, with one
// line on stderr naming the file and the reason) when it does not open; the boxes of an open
// that succeeded go to stderr as "Caption: text" lines.
std::unique_ptr<morvell::TOVKset> OpenEbookFile(const std::string& path, int& exitCode);

// An object reference: decimal, or hexadecimal after "0x"; nullopt for anything else.
std::optional<std::int32_t> ParseRef(const std::string& text);

// Parses a whole decimal integer; nullopt for anything else.
std::optional<long long> ParseInteger(const std::string& text);

// Reads the value of option `name` at args[i] ("--size 64") into `value` and moves `i` past it;
// false when args[i] is another argument. Throws std::invalid_argument, naming the option and
// its range, for a missing value or one that is not a whole number from `min` to `max`.
bool ParseOption(const std::vector<std::string>& args, std::size_t& i, const char* name, long long min,
                 long long max, long long& value);

// Starts the widget application pages are drawn with, on the offscreen platform whatever the
// display, with the page controls installed and the boxes going to stderr (a modal box would
// wait forever offscreen).
std::unique_ptr<QApplication> StartOffscreenWidgets();

// Starts the GUI application screen metrics need, unless one runs already (then nullptr).
// Without a display the offscreen platform still has fontconfig's fonts, so the tool works the
// same on a headless machine.
std::unique_ptr<QGuiApplication> StartGui();

// Keeps Qt's start-up notes (a missing XDG_RUNTIME_DIR and the like) off stderr, which carries
// the document's own boxes for callers to read; only Qt's serious complaints still go out.
void InstallQuietQtMessages();

} // namespace ovktool
