#pragma once
// The shopping cart window: one row per article with its quantity, unit price and total over
// a band of the row's colour, the grand total, the buyer's fields (with the ebook's extra
// ones), and the commands that send the order, print it as a receipt, refresh the totals and
// empty the cart.

#include "services/Cart.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QVBoxLayout;

namespace morvell {

class TOVKoggetto;
class TOVKset;
class TPageSetup;

class TFCart : public QWidget {
    Q_OBJECT
public:
    TFCart(TOVKset& document, TPageSetup& printer, QWidget* parent = nullptr);
    ~TFCart() override;

    // Adds the article of an add-to-cart link (nothing for a link without text), then the
    // totals are recomputed.
    void AddArticle(TOVKoggetto* link);
    // What "Aggiorna" does: quantities that are no whole number read 1, totals anew.
    void Recompute();
    // "Invia": the order goes where "cartemail" says.
    void Send();
    // "Stampa": the receipt through the printer profile and the printer dialog.
    bool PrintReceipt();
    // "Azzera" and closing: asks, then empties the cart and lets the window go.
    bool Reset();

    const TCart& Cart() const { return m_cart; }
    TCart::Buyer BuyerData() const;
    QString TotalText() const;
    // The colour band of row `index` (0-based), as 0x00BBGGRR.
    std::uint32_t RowBand(int index) const;
    QLineEdit* QuantityEdit(int index) const;
    QLineEdit* Field(const char* objectName) const;
    QPushButton* SendButton() const { return m_send; }
    QLabel* HintLabel() const { return m_hint; }

    // Hands the order over for sending (mail or HTTP post) and returns at once; the sending
    // calls `done` on this thread once it knows whether the order went out. Until one is
    // installed nothing can be sent and the buyer is told so.
    using SendDone = std::function<void(bool sent)>;
    std::function<void(const CartSend& target, const std::string& order, SendDone done)> SendOrder;
    // True from "Invia" until the sending has ended ("Invia" is off meanwhile).
    bool Sending() const { return m_sending; }

signals:
    // The cart was emptied and closed; its owner lets the window go.
    void discarded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Row;
    void ReadProperties();
    void DrawReceipt(QPrinter& printer);

    TOVKset& m_document;
    TPageSetup& m_printer;
    TCart m_cart;
    std::vector<std::unique_ptr<Row>> m_rows;
    QVBoxLayout* m_rowsLayout = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_remark = nullptr;
    QPushButton* m_send = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QWidget* m_customPanel = nullptr;
    std::vector<std::pair<std::string, QLineEdit*>> m_custom; // caption (ebook bytes), field
    bool m_customMade = false;
    bool m_closing = false;
    bool m_sending = false;
    std::string m_oddColour, m_evenColour;
};

} // namespace morvell
