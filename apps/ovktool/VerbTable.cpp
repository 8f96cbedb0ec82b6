// ovktool table FILE PAGE [--width W] [--metrics fixed|screen]: the tables of a page's body
// laid out for a view W pixels wide, in stream order, as JSON.
// ovktool hit FILE PAGE X Y [--width W] [--height H] [--metrics fixed|screen]: what lies under
// the view point (X, Y): text, a picture, one of its zones, a table or nothing.
#include "PageText.h"
#include "Verbs.h"

#include "device/Measurer.h"
#include "document/OVKKinds.h"
#include "objects/TOVKoggetto.h"
#include "platform/CodePage.h"
#include "text/TOVKparag.h"
#include "text/qt/QtMeasurer.h"
#include "visual/HeadlessPage.h"

#include <QGuiApplication>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace ovktool {
namespace {

// Default view size, used when --width or --height is not given.
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
// Upper bound for --width and --height, and the ± bound for hit coordinates.
constexpr int kMaxSide = 100000;

// positional collects the non-option arguments in their original order. fixed selects FixedMetrics
// instead of Qt's screen measuring.
struct ViewOptions {
    std::vector<std::string> positional;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    bool fixed = false;
};

// False on a malformed option.
bool ParseView(const Args& args, ViewOptions& o, bool allowHeight) {
    // Options may appear anywhere among the positional arguments. --height is accepted only when
    // allowHeight is set, so table rejects it. Any other argument starting with "--" fails. A
    // negative number such as "-5" does not start with "--", so it stays positional, which hit
    // needs for X and Y.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if ((a == "--width" || (allowHeight && a == "--height")) && hasValue) {
            const auto v = ParseInteger(args[++i]);
            if (!v || *v < 1 || *v > kMaxSide) return false;
            (a == "--width" ? o.width : o.height) = static_cast<int>(*v);
        } else if (a == "--metrics" && hasValue) {
            const std::string& m = args[++i];
            if (m != "fixed" && m != "screen") return false;
            o.fixed = m == "fixed";
        } else if (a.rfind("--", 0) == 0) {
            return false;
        } else {
            o.positional.push_back(a);
        }
    }
    return true;
}

// Joins the cell's paragraphs with newlines, adding none at the end. A cell with no paragraphs
// gives an empty string.
std::string CellText(const morvell::TextModel& cell, const std::string& charSet) {
    std::string text;
    for (const auto& p : cell.Paragraphs()) {
        if (!text.empty()) text += "\n";
        text += morvell::CodePage::ToUtf8(p->Text(), charSet);
    }
    return text;
}

// Column widths and row heights come from the table's last layout. Cells are listed row by row,
// each with its own position, size and UTF-8 text.
nlohmann::ordered_json DescribeTable(const morvell::HeadlessTable& t, const std::string& charSet) {
    nlohmann::ordered_json j;
    j["ref"] = t.Object().Reference();
    j["x"] = t.X();
    j["y"] = t.Y();
    j["width"] = t.Width();
    j["height"] = t.Height();
    j["columns"] = t.LastLayout().columnWidths;
    j["rows"] = t.LastLayout().rowHeights;
    nlohmann::ordered_json cells = nlohmann::ordered_json::array();
    for (int r = 0; r < t.Rows(); ++r)
        for (int c = 0; c < t.Columns(); ++c) {
            const morvell::HeadlessCell* cell = t.Cell(r, c);
            cells.push_back({{"row", r},
                             {"column", c},
                             {"x", cell->CellX()},
                             {"y", cell->CellY()},
                             {"width", cell->CellWidth()},
                             {"height", cell->CellHeight()},
                             {"text", CellText(*cell, charSet)}});
        }
    j["cells"] = cells;
    return j;
}

// Members are destroyed in reverse order, so the page goes first. That order lets the page outlive
// neither the measurer it was built with nor the document held in open.
struct Shown {
    std::optional<OpenPage> open;
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<morvell::Measurer> measurer;
    std::unique_ptr<morvell::HeadlessPage> page;
};

// Only pages of kind testoHtml are shown, and other objects exit 1 with a message. Screen metrics
// start the GUI application before the QtMeasurer is made.
int ShowPage(const ViewOptions& o, Shown& s) {
    int exitCode = 0;
    s.open = OpenEbookPage(o.positional[0], o.positional[1], exitCode);
    if (!s.open) return exitCode;
    if (s.open->page->Kind() != morvell::TOggettiHel::testoHtml) {
        std::cerr << "ovktool: object " << o.positional[1] << " is not a page\n";
        return 1;
    }
    if (o.fixed) {
        s.measurer = std::make_unique<morvell::FixedMetrics>();
    } else {
        s.app = StartGui();
        s.measurer = std::make_unique<morvell::QtMeasurer>(s.open->charSet);
    }
    // The page is sized width by height and then shown. Table and hit both read from this shown
    // page.
    s.page = std::make_unique<morvell::HeadlessPage>(*s.open->document, *s.measurer, o.width, o.height);
    s.page->Show(*s.open->page);
    return 0;
}

int RunTable(const Args& args) {
    ViewOptions o;
    if (!ParseView(args, o, false) || o.positional.size() != 2) return UsageError("table");
    Shown s;
    // A zero code without a page is still reported as failure, exit 1.
    if (const int rc = ShowPage(o, s); rc != 0 || !s.page) return rc == 0 ? 1 : rc;
    nlohmann::ordered_json tables = nlohmann::ordered_json::array();
    for (const morvell::HeadlessTable* t : s.page->BodyTables())
        tables.push_back(DescribeTable(*t, s.open->charSet));
    // Unlike the search verbs, output is indented JSON over several lines.
    std::cout << tables.dump(2) << "\n";
    return 0;
}

int RunHit(const Args& args) {
    ViewOptions o;
    if (!ParseView(args, o, true) || o.positional.size() != 4) return UsageError("hit");
    // X and Y are positionals 2 and 3. They may be negative but must lie within ±kMaxSide, which
    // also makes the int casts below exact.
    const auto x = ParseInteger(o.positional[2]);
    const auto y = ParseInteger(o.positional[3]);
    if (!x || !y || *x < -kMaxSide || *x > kMaxSide || *y < -kMaxSide || *y > kMaxSide)
        return UsageError("hit");
    Shown s;
    if (const int rc = ShowPage(o, s); rc != 0 || !s.page) return rc == 0 ? 1 : rc;
    const morvell::HitResult hit = s.page->Hit(static_cast<int>(*x), static_cast<int>(*y));
    nlohmann::ordered_json j;
    j["control"] = hit.control;
    // A hit with no ref or zone prints null for that field.
    j["ref"] = hit.ref ? nlohmann::ordered_json(*hit.ref) : nlohmann::ordered_json(nullptr);
    j["zone"] = hit.zone ? nlohmann::ordered_json(*hit.zone) : nlohmann::ordered_json(nullptr);
    // The link's ref is Reference() when Index() is 0 or more. Otherwise it falls back to
    // hit.linkReference, cast to int32.
    if (hit.link) {
        j["link"] = {{"kind", std::string(morvell::KindName(hit.link->Kind()))},
                     // The document's reference of the link, not the page copy's local one.
                     {"ref", hit.link->Index() >= 0 ? hit.link->Reference()
                                                    : static_cast<std::int32_t>(hit.linkReference)},
                     {"describe", morvell::CodePage::ToUtf8(hit.link->Describe(), s.open->charSet)}};
    } else {
        j["link"] = nullptr;
    }
    j["cursor"] = hit.cursor;
    std::cout << j.dump(2) << "\n";
    return 0;
}

// table takes FILE PAGE plus view options. hit adds X, Y and --height.
const VerbRegistrar kTable({"table", "table FILE PAGE [--width W] [--metrics fixed|screen]",
                            "the tables of PAGE's body laid out for width W (default 640), as JSON",
                            RunTable});
const VerbRegistrar kHit({"hit", "hit FILE PAGE X Y [--width W] [--height H] [--metrics fixed|screen]",
                          "what lies under view point (X, Y): text, image, zone, table or none, as JSON",
                          RunHit});

} // namespace
} // namespace ovktool
