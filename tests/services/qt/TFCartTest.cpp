// The cart window on the offscreen platform: rows, colours, typed quantities, sending (only a
// real success says the order went out), emptying, and the receipt printed into a PDF.
#include "services/qt/TFCart.h"

#include "document/OVKKinds.h"
#include "document/TOVKset.h"
#include "ovkbuild/Manifest.h"
#include "platform/Messages.h"
#include "print/qt/TPageSetup.h"
#include "services/CartTexts.h"
#include "support/PdfTools.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace morvell;

namespace {

// Fixture for the cart window. `scoped` is declared after `messages`, so it is built after it and
// destroyed before it. Tests read what the cart told the user from messages.Entries().
class TFCartTest : public ::testing::Test {
protected:
    test::TempHome home;
    RecordingMessages messages;
    ScopedMessages scoped{messages};
    std::unique_ptr<TOVKset> document;
    TPageSetup setup;

    // Builds shop.ovk in the temporary home and opens it. cartemail is set only when `email` is
    // non-empty, so Open("") gives a cart with no send target. The ASSERT here returns only from
    // Open, not from the calling test.
    void Open(const std::string& email) {
        nlohmann::json manifest = nlohmann::json::parse(R"({
            "charSet": "windows-1252",
            "records": {
                "testoHtml": [{"template": "page", "title": "Catalogue", "text": "<Z S0 >lamps"}],
                "dbloc": [{"template": "dbloc", "propertyList": true,
                           "fields": {"cartcold": "255", "cartcolp": "65280", "cartRemark": "Prices include tax",
                                      "cartCustom": "Codice fiscale:"}}],
                "speclink": [
                    {"template": "speclink", "subKind": 7, "text": "LAMP\r\n2.5\r\nEUR\r\nReading lamp"},
                    {"template": "speclink", "subKind": 7, "text": "lamp\r\n2.5\r\nEUR\r\nReading lamp"},
                    {"template": "speclink", "subKind": 7, "text": "pen\r\n0.10\r\nEUR\r\nPen"}
                ]
            }})");
        if (!email.empty()) manifest["records"]["dbloc"][0]["fields"]["cartemail"] = email;
        ovkbuild::BuildFromManifest(manifest, home.Path()).Write(home.Path() / "shop.ovk");
        document = std::make_unique<TOVKset>();
        ASSERT_TRUE(document->SetOVKFileName((home.Path() / "shop.ovk").string()));
    }
    // Returns the nth speclink object of the open document, as AddArticle expects it.
    TOVKoggetto* Link(int n) { return document->Object(TOggettiHel::speclink, n); }
};

TEST_F(TFCartTest, RowsColoursQuantitiesAndTotals) {
    Open("");
    TFCart cart(*document, setup);
    // Link(0) and Link(1) differ only in letter case ("LAMP" and "lamp"), so they share one row of
    // quantity 2; Link(2) opens the second row.
    cart.AddArticle(Link(0));
    cart.AddArticle(Link(1)); // the same code in other letters
    cart.AddArticle(Link(2));
    ASSERT_EQ(cart.Cart().Rows().size(), 2u);
    EXPECT_EQ(cart.QuantityEdit(0)->text(), "2");
    // Row bands alternate between the two colour fields given in the manifest.
    EXPECT_EQ(cart.RowBand(0), 255u);   // odd rows: "cartcold"
    EXPECT_EQ(cart.RowBand(1), 65280u); // even rows: "cartcolp"
    // Worked total: 2 × 2.5 + 1 × 0.10 = 5.10, shown with two decimals after the currency.
    EXPECT_EQ(cart.TotalText(), "EUR 5.10");
    // setText does not emit textEdited in Qt, so the signal is emitted by hand to act like a user
    // typing "abc".
    cart.QuantityEdit(1)->setText("abc");
    emit cart.QuantityEdit(1)->textEdited("abc");
    cart.Recompute();
    // After Recompute the unreadable quantity is shown as 1.
    EXPECT_EQ(cart.QuantityEdit(1)->text(), "1");
    // Without "cartemail" there is nothing to send.
    EXPECT_FALSE(cart.SendButton()->isVisibleTo(&cart));
    // The label named Lremark shows the manifest's cartRemark text.
    EXPECT_EQ(cart.findChild<QLabel*>("Lremark")->text(), "Prices include tax");
    // The custom label "Codice fiscale:" gives the window at least one line edit.
    EXPECT_NE(cart.findChild<QLineEdit*>(), nullptr);
}

TEST_F(TFCartTest, OnlyAnOrderThatWentOutIsReportedSent) {
    Open("mailto:orders@example.org");
    TFCart cart(*document, setup);
    cart.AddArticle(Link(0));
    cart.Field("Ename")->setText("Anna");
    // No SendOrder hook is set yet, so this send ends in a warning and the row stays.
    cart.Send();
    EXPECT_EQ(messages.Entries().back().kind, MessageKind::Warning);
    EXPECT_EQ(cart.Cart().Rows().size(), 1u); // kept for another try
    CartSend seen;
    std::string order;
    TFCart::SendDone finish;
    int handedOver = 0;
    // The hook keeps the target, body and completion callback without calling it, so the send
    // stays pending until the test calls `finish`.
    cart.SendOrder = [&](const CartSend& target, const std::string& body, TFCart::SendDone done) {
        ++handedOver;
        seen = target;
        order = body;
        finish = std::move(done);
    };
    const std::size_t before = messages.Entries().size();
    cart.Send();
    // Nothing is said while the order is on its way, and a second click sends nothing more.
    EXPECT_TRUE(cart.Sending());
    EXPECT_FALSE(cart.SendButton()->isEnabled());
    // A click while Sending() must neither call the hook again nor add a message.
    cart.Send();
    EXPECT_EQ(handedOver, 1);
    EXPECT_EQ(messages.Entries().size(), before);
    // A failed completion warns and enables the button again.
    finish(false);
    EXPECT_EQ(messages.Entries().back().kind, MessageKind::Warning);
    EXPECT_TRUE(cart.SendButton()->isEnabled());
    // The retry calls the hook again, which replaces `finish`, so finish(true) completes this
    // second attempt.
    cart.Send();
    finish(true);
    EXPECT_EQ(messages.Entries().back().text, carttext::kSent);
    EXPECT_FALSE(cart.Sending());
    EXPECT_EQ(seen.method, CartSend::Method::Mail);
    EXPECT_EQ(seen.to, "orders@example.org");
    EXPECT_NE(order.find("name=Anna\r\n"), std::string::npos);
    // The custom field left blank is still sent, with an empty value.
    EXPECT_NE(order.find("idcustom_Codice_fiscale_=\r\n"), std::string::npos);
}

TEST_F(TFCartTest, EmptyingAsksAndTheReceiptPrints) {
    // The HTTP address is only a send target here; this test never sends, so nothing connects to
    // it.
    Open("http://127.0.0.1:1/order");
    TFCart cart(*document, setup);
    cart.AddArticle(Link(0));
    cart.AddArticle(Link(2));
    cart.Field("Ename")->setText("Anna Rossi");
    const auto pdf = home.Path() / "receipt.pdf";
    // Replaces the printer dialog so the receipt goes to a PDF file and the dialog counts as
    // accepted.
    setup.RunPrinterDialog = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return true;
    };
    ASSERT_TRUE(cart.PrintReceipt());
    const std::string text = test::PdfText(pdf);
    EXPECT_NE(text.find("Scontrino"), std::string::npos);
    EXPECT_NE(text.find("Reading lamp"), std::string::npos);
    // Expected total: 2.5 + 0.10 = 2.60.
    EXPECT_NE(text.find("(EUR 2.60)"), std::string::npos);
    EXPECT_NE(text.find("Anna Rossi"), std::string::npos);

    // Counts discarded signals so the test can check that only the accepted reset emits one.
    QSignalSpy discarded(&cart, &TFCart::discarded);
    // The first queued answer refuses the close question: Reset returns false and both rows
    // remain.
    messages.QueueAnswer(false);
    EXPECT_FALSE(cart.Reset());
    EXPECT_EQ(cart.Cart().Rows().size(), 2u);
    // The second answer accepts: the question asked is kCloseQuestion, the cart empties and
    // discarded fires once.
    messages.QueueAnswer(true);
    EXPECT_TRUE(cart.Reset());
    EXPECT_EQ(messages.Entries().back().text, carttext::kCloseQuestion);
    EXPECT_TRUE(cart.Cart().Rows().empty());
    EXPECT_EQ(discarded.count(), 1);
}

} // namespace
