#pragma once
// The shopping cart's arithmetic and texts: articles read from add-to-cart links, rows with
// their quantities, totals to the cent, the order text that is sent, and where it is sent.
// Amounts are exact decimals (ten-thousandths held in integers), never binary floating point,
// so 3 x 0.10 is 0.30 and a column of totals adds up to the cent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvell {

// An amount in ten-thousandths of the currency unit.
class Money {
public:
    Money() = default;
    static Money FromUnits(std::int64_t tenThousandths) { return Money(tenThousandths); }
    // A plain decimal with "." as the separator ("12", "-3.5", "0.125"); up to four decimals
    // count, further digits are cut. Anything else ("12,50", "1e309", "NaN", a number beyond a
    // trillion) is nullopt.
    static std::optional<Money> Parse(std::string_view text);
    std::int64_t Units() const { return m_units; }
    Money Times(std::int64_t quantity) const; // saturates far beyond any real order
    Money Plus(Money other) const;
    // With two decimals, rounded half away from zero: "7.50", "-0.30".
    std::string Format() const;
    bool operator==(const Money&) const = default;

private:
    explicit Money(std::int64_t units) : m_units(units) {}
    std::int64_t m_units = 0;
};

struct CartArticle {
    std::string code;        // line 0
    std::string priceText;   // line 1
    std::string currency;    // line 2
    std::string description; // line 3
};

// The article a link's text describes (lines split at CR LF, LF or CR); nullopt when the text
// is empty.
std::optional<CartArticle> ParseArticle(std::string_view linkText);

// One row of the cart (`TCartElem`).
struct TCartElem {
    int number = 0;               // 1, 2, ... in order of first addition
    std::string quantityText = "1"; // as typed
    Money price;                  // unit price (0 when its text is no number)
    std::string priceText;
    std::string currency;
    std::string code;
    std::string description;

    // The typed quantity; text that is no whole number counts as 1.
    std::int64_t Quantity() const;
    Money Total() const { return price.Times(Quantity()); }
};

struct CartSend {
    enum class Method { None, Mail, Post } method = Method::None;
    std::string to;      // the address after "mailto:" or "http://"
    std::string subject; // mail only
};

class AnsiCase;

class TCart {
public:
    // Codes are compared without case in the ebook's code page.
    explicit TCart(std::string_view charSet = "windows-1252");
    // Adds the article: a known code (compared without case) gets one more, a new code a new row
    // below the others. Every field is then set from the article.
    void Add(const CartArticle& article);
    // Sets the typed quantity of the row with `code` (without case); false when there is none.
    bool SetQuantity(std::string_view code, std::string quantityText);
    // Writes back "1" for every quantity that is no whole number (what "Aggiorna" shows).
    void Refresh();
    void Clear() { m_rows.clear(); }

    const std::vector<TCartElem>& Rows() const { return m_rows; }
    Money GrandTotal() const;
    // The currency of the last added row, for the grand total.
    const std::string& Currency() const { return m_lastCurrency; }
    // currency + " " + amount, as the labels show them.
    static std::string Label(const std::string& currency, Money amount);

    // Buyer data and the extra fields ("cartCustom" captions with their texts).
    struct Buyer {
        std::string name, address, email, phone, remark, memo;
        std::vector<std::pair<std::string, std::string>> custom;
    };
    // The order as it is sent: one "key=value" line per item, CR LF after each.
    std::string OrderText(const Buyer& buyer) const;

private:
    const AnsiCase& m_fold;
    std::vector<TCartElem> m_rows;
    std::string m_lastCurrency;
};

// The key of an extra field: "idcustom_" + its caption with every character other than an
// ASCII letter or digit made "_".
std::string CustomFieldKey(std::string_view caption);
// The captions of "cartCustom", one per line, empty lines left out.
std::vector<std::string> CustomCaptions(std::string_view property);
// Where "cartemail" sends the order; `ebookFile` names the ebook in the mail's subject.
CartSend SendTarget(std::string_view cartEmail, std::string_view ebookFile);
// The colour of row `number` (1-based): odd rows "cartcold", even rows "cartcolp", decimal
// property texts; defaults when the text is no number.
std::uint32_t RowColour(int number, std::string_view oddColour, std::string_view evenColour);

} // namespace morvell
