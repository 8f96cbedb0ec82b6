// ovktool stream|layout|text FILE PAGE: a page's body text as the reader reads it — written
// back in stored form, laid out as JSON, or as plain UTF-8 lines.
#include "PageText.h"
#include "Verbs.h"

#include "objects/TOVKoggetto.h"
#include "platform/CodePage.h"
#include "device/Measurer.h"
#include "text/TOVKparag.h"
#include "text/TextModel.h"
#include "text/qt/QtMeasurer.h"

#include <QGuiApplication>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace ovktool {

namespace {

using morvell::CodePage;
using morvell::TextModel;

// kMaxWidth bounds --width. The default width applies when no --width is given.
constexpr int kDefaultWidth = 640;
constexpr int kMaxWidth = 1000000;

// Loads the page's stored bytes into the model, so all three verbs start from the same body.
void LoadBody(TextModel& model, const OpenPage& open) { model.Load(open.page->DataBytes()); }

// Takes exactly FILE PAGE. The output is the model's stored form in the ebook's own char set, not
// converted to UTF-8 and with no newline added.
int RunStream(const Args& args) {
    if (args.size() != 2) return UsageError("stream");
    int exitCode = 0;
    auto open = OpenEbookPage(args[0], args[1], exitCode);
    if (!open) return exitCode;
    // Reading needs widths but writing does not look at them: fixed metrics keep it headless.
    morvell::FixedMetrics metrics;
    // metrics is declared before model, so it is destroyed after the model that holds its address.
    TextModel model(open->document.get(), &metrics);
    LoadBody(model, *open);
    const std::string stored = model.StoredText();
    std::cout.write(stored.data(), static_cast<std::streamsize>(stored.size()));
    std::cout.flush();
    return 0;
}

// Prints every paragraph the model loaded, each converted to UTF-8 and ended by a newline. No
// layout is run, unlike layout, which keeps only body paragraphs.
int RunText(const Args& args) {
    if (args.size() != 2) return UsageError("text");
    int exitCode = 0;
    auto open = OpenEbookPage(args[0], args[1], exitCode);
    if (!open) return exitCode;
    morvell::FixedMetrics metrics;
    TextModel model(open->document.get(), &metrics);
    LoadBody(model, *open);
    for (const auto& p : model.Paragraphs()) std::cout << CodePage::ToUtf8(p->Text(), open->charSet) << "\n";
    return 0;
}

// Lists each laid-out line with its first character, count and geometry. Per-character records are
// added only when chars is set.
nlohmann::ordered_json DescribeParagraph(const morvell::TOVKparag& p, const std::string& charSet,
                                         bool chars) {
    nlohmann::ordered_json lines = nlohmann::ordered_json::array();
    for (const morvell::TOVKline& l : p.Lines()) {
        lines.push_back({{"first", l.first},
                         {"count", l.count},
                         {"top", l.top},
                         {"height", l.height},
                         {"ascent", l.ascent},
                         {"offset", l.offset},
                         {"indent", l.indent},
                         {"usedWidth", l.usedWidth}});
    }
    nlohmann::ordered_json j;
    j["kind"] = p.Kind();
    j["style"] = p.StyleIndex();
    j["text"] = CodePage::ToUtf8(p.Text(), charSet);
    j["top"] = p.Top();
    j["bottom"] = p.Bottom();
    j["defaultLineHeight"] = p.DefaultLineHeight();
    j["number"] = p.Number();
    j["lines"] = lines;
    if (chars) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        // One record per character; the trailing record only carries state past the end.
        const std::size_t n = std::min(p.Chars().size(), p.Text().size());
        for (std::size_t i = 0; i < n; ++i) {
            const morvell::TCharInfo& c = p.Chars()[i];
            list.push_back({{"advance", c.Advance},
                            {"width", c.Width},
                            {"height", c.Height},
                            {"ascent", c.Ascent},
                            {"font", c.FontIndex},
                            {"object", c.ObjectIndex},
                            {"link", static_cast<std::int32_t>(c.LinkRef)}});
        }
        j["chars"] = list;
    }
    return j;
}

// Defaults are width 640, zoom 10 and screen metrics. Zoom must be 5 to 20 and width 1 to
// kMaxWidth, and any other value or an unknown option is a usage error.
int RunLayout(const Args& args) {
    if (args.size() < 2) return UsageError("layout");
    int width = kDefaultWidth, zoom = 10;
    bool fixed = false, chars = false;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--chars") {
            chars = true;
        } else if (a == "--width" && hasValue) {
            auto w = ParseInteger(args[++i]);
            if (!w || *w < 1 || *w > kMaxWidth) return UsageError("layout");
            width = static_cast<int>(*w);
        } else if (a == "--zoom" && hasValue) {
            auto z = ParseInteger(args[++i]);
            if (!z || *z < 5 || *z > 20) return UsageError("layout");
            zoom = static_cast<int>(*z);
        } else if (a == "--metrics" && hasValue) {
            const std::string& m = args[++i];
            if (m != "fixed" && m != "screen") return UsageError("layout");
            fixed = m == "fixed";
        } else {
            return UsageError("layout");
        }
    }
    int exitCode = 0;
    auto open = OpenEbookPage(args[0], args[1], exitCode);
    if (!open) return exitCode;

    // app is declared before measurer, so the QtMeasurer is destroyed while the GUI application
    // still exists.
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<morvell::Measurer> measurer;
    if (fixed) {
        measurer = std::make_unique<morvell::FixedMetrics>();
    } else {
        app = StartGui();
        measurer = std::make_unique<morvell::QtMeasurer>(open->charSet);
    }
    // Zoom and width are set before the body is loaded. LayOut then returns the total height that
    // is printed.
    TextModel model(open->document.get(), measurer.get());
    model.SetZoom(zoom);
    model.SetLayoutWidth(width);
    LoadBody(model, *open);
    const int height = model.LayOut();

    nlohmann::ordered_json paragraphs = nlohmann::ordered_json::array();
    // Only kBody paragraphs are described, while width, widest line and height describe the whole
    // model.
    for (const auto& p : model.Paragraphs())
        if (p->Kind() == morvell::TOVKparag::kBody)
            paragraphs.push_back(DescribeParagraph(*p, open->charSet, chars));
    nlohmann::ordered_json j;
    j["width"] = width;
    j["widestLine"] = model.WidestLine();
    j["height"] = height;
    j["paragraphs"] = paragraphs;
    std::cout << j.dump(2) << "\n";
    return 0;
}

// stream, layout and text each register with their usage line and help text.
VerbRegistrar g_stream({"stream", "stream FILE PAGE",
                        "the page's body text read and written back in stored form (raw bytes)", RunStream});
VerbRegistrar g_layout({"layout",
                        "layout FILE PAGE [--width W] [--zoom Z] [--metrics fixed|screen] [--chars]",
                        "the page's body paragraphs laid out at width W as JSON", RunLayout});
VerbRegistrar g_text({"text", "text FILE PAGE", "the page's characters, one line per paragraph (UTF-8)",
                      RunText});

} // namespace

} // namespace ovktool
