// ovktool cart and popup on an ebook written from a manifest in the test.
#include "ovkbuild/Manifest.h"
#include "support/RunProgram.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using morvell::test::RunResult;
using morvell::test::TempDir;
using nlohmann::json;

// Fixture that builds shop.ovk in a temporary folder before each test from the manifest below;
// `path` holds that file's name for the ovktool arguments.
class CartVerb : public ::testing::Test {
protected:
    void SetUp() override {
        // Each speclink of subKind 7 carries four CRLF-separated lines: code, unit price, currency
        // and description. The third repeats the first code in lower case, and the fourth is
        // empty. The dbloc fields give the send target (cartemail) and the custom labels
        // (cartCustom, one per line).
        const json manifest = json::parse(R"({
            "charSet": "windows-1252",
            "header": {"title": "Shop"},
            "records": {
                "testoHtml": [{"template": "page", "title": "Catalogue", "text": "<Z S0 >lamps"}],
                "dbloc": [{"template": "dbloc", "propertyList": true,
                           "fields": {"cartemail": "mailto:orders@example.org",
                                      "cartCustom": "Codice fiscale:\r\nPartita IVA"}}],
                "speclink": [
                    {"template": "speclink", "subKind": 7, "text": "LAMP\r\n24.90\r\n\u20ac\r\nReading lamp"},
                    {"template": "speclink", "subKind": 7, "text": "pen\r\n0.10\r\n\u20ac\r\nPen"},
                    {"template": "speclink", "subKind": 7, "text": "lamp\r\n24.90\r\n\u20ac\r\nReading lamp"},
                    {"template": "speclink", "subKind": 7, "text": ""}
                ]
            }})");
        ovkbuild::BuildFromManifest(manifest, dir.Path()).Write(dir / "shop.ovk");
        path = (dir / "shop.ovk").string();
    }
    // Runs ovktool with `args` and the fixture's folder; the tests read exitCode, out (JSON) and
    // err from the result.
    RunResult Ovktool(const std::vector<std::string>& args) { return morvell::test::RunProgram("ovktool", args, dir); }
    TempDir dir;
    std::string path;
};

TEST_F(CartVerb, RowsTotalsOrderAndSending) {
    // Adds four ids in turn. PEN=3 names the pen row in another case from its code "pen", and the
    // two --field options fill one standard and one custom field.
    RunResult r = Ovktool({"cart", path, "--add", "0x0A000000", "--add", "0x0A000001", "--add", "0x0A000002",
                           "--add", "0x0A000003", "--qty", "PEN=3", "--field", "Nome:=Anna",
                           "--field", "Codice fiscale:=XYZ"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json j = json::parse(r.out);
    // Expected rows: LAMP and lamp merge into one row of quantity 2, and the empty record adds no
    // row. Worked totals: 2 × 24.90 = 49.80, 3 × 0.10 = 0.30, and 49.80 + 0.30 = 50.10.
    const json rows = json::array(
        {{{"number", 1}, {"code", "lamp"}, {"quantity", 2}, {"unit", "\u20ac 24.90"}, {"total", "\u20ac 49.80"}},
         {{"number", 2}, {"code", "pen"}, {"quantity", 3}, {"unit", "\u20ac 0.10"}, {"total", "\u20ac 0.30"}}});
    EXPECT_EQ(j["rows"], rows);
    EXPECT_EQ(j["total"], "\u20ac 50.10");
    // In the order text each row gives it_ (row index), itq_, itu_ and itd_ lines. A custom label
    // keeps its letters, and its spaces and colon become underscores, so "Codice fiscale:" becomes
    // "Codice_fiscale_". The unfilled "Partita IVA" and the standard fields other than name still
    // appear, with empty values.
    EXPECT_EQ(j["order"], "it_lamp=0\r\nitq_lamp=2\r\nitu_lamp=24.90\r\nitd_lamp=Reading lamp\r\n"
                          "it_pen=1\r\nitq_pen=3\r\nitu_pen=0.10\r\nitd_pen=Pen\r\n"
                          "idcustom_Codice_fiscale_=XYZ\r\nidcustom_Partita_IVA=\r\n"
                          "name=Anna\r\naddress=\r\nemail=\r\nphone=\r\nremark=\r\nremark2=\r\n");
    // The mailto: prefix is dropped from "to", and the subject ends with the ebook's file name.
    const json send = {{"method", "mail"},
                       {"to", "orders@example.org"},
                       {"subject", "ORDINE: contenuto del Carrello della spesa (shop.ovk)"}};
    EXPECT_EQ(j["send"], send);
}

TEST_F(CartVerb, BadRequests) {
    // Exit code 2 is expected for an id that is not hex, for a quantity naming no row, and for a
    // field label the ebook does not define.
    EXPECT_EQ(Ovktool({"cart", path, "--add", "nonsense"}).exitCode, 2);
    EXPECT_EQ(Ovktool({"cart", path, "--add", "0x0A000000", "--qty", "nothing=2"}).exitCode, 2);
    EXPECT_EQ(Ovktool({"cart", path, "--field", "Unknown:=x"}).exitCode, 2);
    // With no --add the command still succeeds and reports an empty rows array.
    RunResult empty = Ovktool({"cart", path});
    ASSERT_EQ(empty.exitCode, 0) << empty.err;
    EXPECT_EQ(json::parse(empty.out)["rows"], json::array());
    // A 300×200 popup clicked at 300,700 on a 1024×768 screen. The expected top 490 puts its
    // bottom edge at 690, above the click, while 700 + 200 would pass 768.
    RunResult popup = Ovktool({"popup", "--screen", "1024,768", "--click", "300,700", "--size", "300,200"});
    ASSERT_EQ(popup.exitCode, 0);
    const json place = {{"left", 250}, {"top", 490}};
    EXPECT_EQ(json::parse(popup.out), place);
    // A --screen value with one number instead of two is rejected with exit code 2.
    EXPECT_EQ(Ovktool({"popup", "--screen", "1024"}).exitCode, 2);
}

} // namespace
