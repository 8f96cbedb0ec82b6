// ovktool rtf|txt FILE PAGE [--from P:C] [--to P:C]: what copying a selection of the page's body
// puts on the clipboard as RTF or as plain text (UTF-8), written to stdout. The page is shown
// offscreen in a real page view and its text box writes the selection, so the bytes are the
// clipboard's own.
#include "PageText.h"
#include "Verbs.h"

#include "objects/TOVKtesto.h"
#include "pageview/qt/TOVKpage.h"
#include "platform/CodePage.h"
#include "shell/qt/QtServices.h"
#include "text/qt/TOVKbox.h"
#include "visual/qt/MediaControls.h"
#include "visual/qt/VisualControls.h"

#include <QApplication>

#include <cstdlib>
#include <iostream>
#include <optional>

namespace {

using namespace ovktool;
using morvell::TextPoint;

// "P:C", paragraph of the body (from 0) and character in it.
std::optional<TextPoint> ParsePosition(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const auto p = ParseInteger(text.substr(0, colon));
    const auto c = ParseInteger(text.substr(colon + 1));
    if (!p || !c || *p < 0 || *c < 0 || *p > 0x7FFFFFFF || *c > 0x7FFFFFFF) return std::nullopt;
    return TextPoint{static_cast<int>(*p), static_cast<int>(*c)};
}

int Run(const std::string& verb, const Args& args) {
    std::vector<std::string> positional;
    std::optional<TextPoint> from, to;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--from" || a == "--to") {
            if (i + 1 >= args.size()) return UsageError(verb);
            const auto at = ParsePosition(args[++i]);
            if (!at) {
                std::cerr << "ovktool " << verb << ": '" << args[i] << "' is not a position P:C\n";
                return 2;
            }
            (a == "--from" ? from : to) = at;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) return UsageError(verb);

    // Offscreen: what is copied must not depend on a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    InstallQuietQtMessages();
    static int argc = 1;
    static char name[] = "ovktool";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    morvell::InstallQtServices(false);
    morvell::InstallVisualControls();
    morvell::InstallMediaControls();

    int exitCode = 0;
    auto open = OpenEbookPage(positional[0], positional[1], exitCode);
    if (!open) return exitCode;
    auto* page = dynamic_cast<morvell::TOVKtesto*>(open->page);
    if (!page) {
        std::cerr << "ovktool " << verb << ": object " << positional[1] << " is not a page\n";
        return 1;
    }
    morvell::TOVKpage view;
    view.SetDocument(open->document.get());
    view.SetReadOnly(true);
    view.resize(800, 600);
    view.SetPage(page);
    morvell::TOVKbox* box = view.TextBox();
    if (!box) {
        std::cerr << "ovktool " << verb << ": page " << positional[1] << " shows no text\n";
        return 1;
    }

    // Positions count the body's paragraphs; the box holds the header's paragraphs before them.
    const int header = box->HeaderCount();
    const int body = static_cast<int>(box->Paragraphs().size()) - header - box->FooterCount();
    const auto inBox = [&](std::optional<TextPoint> at, TextPoint whole) -> std::optional<TextPoint> {
        if (!at) return whole;
        if (at->paragraph >= body) return std::nullopt;
        const int index = header + at->paragraph;
        const int length = box->Paragraphs()[static_cast<std::size_t>(index)]->Length();
        return TextPoint{index, std::min(at->character, length)};
    };
    const auto start = inBox(from, box->BodyStart());
    const auto end = inBox(to, box->BodyEnd());
    if (!start || !end) {
        std::cerr << "ovktool " << verb << ": page " << positional[1] << " has paragraphs 0 to " << body - 1
                  << " only\n";
        return 1;
    }
    box->Select(*start, *end);
    std::string out;
    if (verb == "rtf") {
        out = box->TextAttributes().WriteRtf();
    } else {
        out = morvell::CodePage::ToUtf8(box->TextAttributes().WritePlainText(), open->charSet);
    }
    std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
    std::cout.flush();
    return std::cout ? 0 : 1;
}

int RunRtf(const Args& args) { return Run("rtf", args); }
int RunTxt(const Args& args) { return Run("txt", args); }

const VerbRegistrar
    kRtf({"rtf", "rtf FILE PAGE [--from P:C] [--to P:C]",
          "the RTF that copying the selection (default: the whole body) puts on the clipboard", RunRtf});
const VerbRegistrar kTxt({"txt", "txt FILE PAGE [--from P:C] [--to P:C]",
                          "the plain text (UTF-8, CR LF) that copying the selection puts on the clipboard",
                          RunTxt});

} // namespace
