// The cart's arithmetic and texts: exact amounts, codes without case, typed quantities, the
// order text, where orders go, row colours and pop-up placement.
#include "services/Cart.h"
#include "services/PopupPlacement.h"
#include "services/WindowSettings.h"

#include <gtest/gtest.h>

namespace morvell {
namespace {

// Money keeps amounts as whole units of 1/10000: "2.5" is 25000 and "0.10" is 1000.
TEST(Money, ParsesPlainDecimalsAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> units;
    };
    // Digits past the fourth decimal are cut, not rounded: "0.12345" gives 1234. Commas,
    // exponents, "NaN", surrounding spaces, a lone sign, a second point and values too large for
    // the units are all refused.
    const Case cases[] = {
        {"2.5", 25000},   {"12", 120000},  {"0.10", 1000},  {"-0", 0},     {"-3.25", -32500},
        {"0.12345", 1234}, {".5", 5000},   {"12,50", {}},   {"1e309", {}}, {"NaN", {}},
        {"", {}},         {"-", {}},       {" 1", {}},      {"1.2.3", {}}, {"9999999999999999999999", {}},
    };
    for (const Case& c : cases) {
        const auto m = Money::Parse(c.text);
        ASSERT_EQ(m.has_value(), c.units.has_value()) << c.text;
        if (m) {
            EXPECT_EQ(m->Units(), *c.units) << c.text;
        }
    }
    // Format rounds to two decimals. For example, 1000 units times 3 is 3000, shown as "0.30".
    EXPECT_EQ(Money::Parse("0.10")->Times(3).Format(), "0.30");
    EXPECT_EQ(Money::Parse("2.5")->Times(3).Format(), "7.50");
    // Half a cent (50 units) rounds away from zero either way. The -10 units of "-0.001" round to
    // zero and print without a sign.
    EXPECT_EQ(Money::Parse("0.005")->Format(), "0.01"); // half away from zero
    EXPECT_EQ(Money::Parse("-0.005")->Format(), "-0.01");
    EXPECT_EQ(Money::Parse("-0.001")->Format(), "0.00");
    // Far beyond any order, the arithmetic saturates instead of wrapping around.
    const Money huge = *Money::Parse("999999999999");
    EXPECT_GT(huge.Times(2147483647).Units(), 0);
    EXPECT_GT(huge.Times(2147483647).Plus(huge.Times(2147483647)).Units(), 0);
}

// Articles are parsed from CR LF or LF lines: code, price, currency, description. Codes are
// compared without case, so "LAMP" and "lamp" share row 1 with quantity 2. Row numbers start at 1.
TEST(Cart, CodesWithoutCaseQuantitiesAndTotals) {
    TCart cart;
    cart.Add(*ParseArticle("LAMP\r\n24.90\r\nEUR\r\nReading lamp"));
    cart.Add(*ParseArticle("book\n0.10\nEUR\nBookmark"));
    cart.Add(*ParseArticle("lamp\r\n24.90\r\nEUR\r\nReading lamp"));
    ASSERT_EQ(cart.Rows().size(), 2u);
    EXPECT_EQ(cart.Rows()[0].Quantity(), 2);
    EXPECT_EQ(cart.Rows()[0].number, 1);
    EXPECT_EQ(cart.Rows()[1].number, 2);
    // The quantity is set by code, again without case. The book row becomes 3 × 0.10 = 0.30, and
    // the grand total is 2 × 24.90 + 0.30 = 50.10.
    EXPECT_TRUE(cart.SetQuantity("BOOK", "3"));
    EXPECT_EQ(TCart::Label("EUR", cart.Rows()[1].Total()), "EUR 0.30");
    EXPECT_EQ(TCart::Label(cart.Currency(), cart.GrandTotal()), "EUR 50.10");
    // Typed text that is no whole number counts as 1 and reads 1 after a refresh.
    for (const char* typed : {"abc", "1.5", "", "999999999999999999999999999999"}) {
        // Each typed text that is not a whole number gives quantity 1. Refresh rewrites the shown
        // text to "1".
        cart.SetQuantity("book", typed);
        EXPECT_EQ(cart.Rows()[1].Quantity(), 1) << typed;
        cart.Refresh();
        EXPECT_EQ(cart.Rows()[1].quantityText, "1");
    }
    EXPECT_FALSE(ParseArticle("").has_value());
    // An unknown code changes nothing and returns false.
    EXPECT_FALSE(cart.SetQuantity("missing", "2"));
}

TEST(Cart, OrderTextAndWhereItGoes) {
    TCart cart;
    cart.Add(*ParseArticle("A1\n2.5\nEUR\nFirst"));
    cart.Add(*ParseArticle("B2\nbad\nEUR\nSecond"));
    TCart::Buyer buyer;
    buyer.name = "Anna";
    buyer.memo = "leave at the door";
    buyer.custom = {{"Codice fiscale:", "XYZ"}};
    // Each row gives it_, itq_, itu_ and itd_ lines keyed by code, with it_ counting rows from 0.
    // The price "bad" becomes 0.00. A custom caption becomes a key with its space and colon turned
    // to underscores. Every buyer field is written even when empty, and the memo goes to remark2.
    EXPECT_EQ(cart.OrderText(buyer),
              "it_A1=0\r\nitq_A1=1\r\nitu_A1=2.50\r\nitd_A1=First\r\n"
              "it_B2=1\r\nitq_B2=1\r\nitu_B2=0.00\r\nitd_B2=Second\r\n"
              "idcustom_Codice_fiscale_=XYZ\r\n"
              "name=Anna\r\naddress=\r\nemail=\r\nphone=\r\nremark=\r\nremark2=leave at the door\r\n");
    // The scheme is recognised in capitals. The subject names the ebook file.
    const CartSend mail = SendTarget("MAILTO:shop@example.org", "shop.ovk");
    EXPECT_EQ(mail.method, CartSend::Method::Mail);
    EXPECT_EQ(mail.to, "shop@example.org");
    EXPECT_EQ(mail.subject, "ORDINE: contenuto del Carrello della spesa (shop.ovk)");
    // An http address is posted to, with the scheme dropped from the target. Other schemes and an
    // empty address give no method.
    const CartSend post = SendTarget("http://127.0.0.1:8080/order", "shop.ovk");
    EXPECT_EQ(post.method, CartSend::Method::Post);
    EXPECT_EQ(post.to, "127.0.0.1:8080/order");
    EXPECT_EQ(SendTarget("ftp://x", "a").method, CartSend::Method::None);
    EXPECT_EQ(SendTarget("", "a").method, CartSend::Method::None);
    // Captions are split on CR LF or LF, and empty lines are dropped.
    EXPECT_EQ(CustomCaptions("Codice fiscale:\r\n\r\nPartita IVA\n"),
              (std::vector<std::string>{"Codice fiscale:", "Partita IVA"}));
}

TEST(Cart, RowColoursAlternate) {
    // Colours are decimal strings, the first for odd rows and the second for even rows. An empty
    // or non-numeric string falls back to a fixed default for that row parity.
    EXPECT_EQ(RowColour(1, "255", "65280"), 255u);   // odd rows: "cartcold"
    EXPECT_EQ(RowColour(2, "255", "65280"), 65280u); // even rows: "cartcolp"
    EXPECT_EQ(RowColour(1, "", ""), 0xFFE0E0u);
    EXPECT_EQ(RowColour(2, "red", ""), 0xFFF0F0u);
}

TEST(Popup, OpensLeftOfTheClickAndAboveItNearTheBottom) {
    struct Case {
        int x, y, w, h;
        int left, top, height;
    };
    // The screen is 1024 by 768. A click at x 300 opens 50 pixels to its left, at 250. At x 1000
    // the left edge is pulled to 1024 − 300 = 724. At y 700 the window would pass the bottom, so
    // it goes above: 700 − 200 − 10 = 490. A window taller than the screen is cut to 768 at top 0.
    // With every input at INT32_MAX, left is 1024 − INT32_MAX and no sum overflows.
    const Case cases[] = {
        {30, 100, 300, 200, 30, 100, 200},
        {300, 100, 300, 200, 250, 100, 200},
        {1000, 100, 300, 200, 724, 100, 200},  // kept on the screen
        {300, 700, 300, 200, 250, 490, 200},   // above the click, 10 pixels clear
        {300, 700, 300, 2000, 250, 0, 768},    // taller than the screen
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 1024 - INT32_MAX, 0, 768},
    };
    for (const Case& c : cases) {
        const PopupPlace p = PlaceAtClick(1024, 768, c.x, c.y, c.w, c.h);
        EXPECT_EQ(p.left, c.left) << c.x << "," << c.y;
        EXPECT_EQ(p.top, c.top) << c.x << "," << c.y;
        EXPECT_EQ(p.height, c.height) << c.x << "," << c.y;
    }
}

} // namespace
} // namespace morvell

namespace morvell {
namespace {

// An empty block decodes to nothing. The 22-byte record stores two-byte little-endian fields, with
// width at byte 4 and height at byte 6.
TEST(WindowSettings, RecordFieldsAndShortBlocks) {
    EXPECT_FALSE(DecodeWindowSettings("").has_value());
    std::string record(22, '\0');
    record[0] = static_cast<char>(0xE0); // -20000 = 0xB1E0
    record[1] = static_cast<char>(0xB1);
    record[4] = 100;
    record[6] = 50;
    record[15] = 0;
    record[18] = 1;
    record[21] = 7;
    const auto s = DecodeWindowSettings(record);
    ASSERT_TRUE(s.has_value());
    EXPECT_TRUE(s->KeepsPosition());
    EXPECT_EQ(s->width, 100);
    EXPECT_EQ(s->height, 50);
    EXPECT_TRUE(s->resizable);
    EXPECT_TRUE(s->toolbar);
    EXPECT_FALSE(s->status);
    // A short block is read as if padded with zeros.
    const auto shortOne = DecodeWindowSettings(std::string("\x10\x00\x20", 3));
    ASSERT_TRUE(shortOne.has_value());
    EXPECT_EQ(shortOne->left, 16);
    EXPECT_EQ(shortOne->top, 32);
    EXPECT_FALSE(shortOne->resizable);
}

} // namespace
} // namespace morvell
