/*
 * Exact money arithmetic, add-to-cart link parsing, the cart's rows and the order text built from
 * them. An article from ParseArticle goes into TCart::Add, which finds its row by code through the
 * shared fold m_fold. Quantities stay as typed text and are parsed again by TCartElem::Quantity on
 * each Total, Refresh and OrderText. Money products and sums are done in 128 bits and clamped, and
 * amounts are rounded to hundredths only when formatted.
 */
#include "services/Cart.h"

#include "platform/AnsiCase.h"
#include "services/CartTexts.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace morvell {

namespace {

// Scale of Money's units: "12.5" parses to 125000 units, and Format divides by 100 to get
// hundredths.
constexpr std::int64_t kUnitsPerWhole = 10000;
// A trillion: far beyond any price or total a catalogue shows, far below where the arithmetic
// could overflow.
constexpr std::int64_t kMaxWhole = 1000000000000LL;

// Clamps to the symmetric range plus or minus int64 max, so a clamped value can still be negated
// without overflow.
std::int64_t Saturate(__int128 v) {
    constexpr __int128 hi = std::numeric_limits<std::int64_t>::max();
    constexpr __int128 lo = -hi;
    return static_cast<std::int64_t>(v > hi ? hi : v < lo ? lo : v);
}

// Equal only for equal lengths and every byte pair equal after fold.Lower.
bool SameCode(const AnsiCase& fold, std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold.Lower(a[i]) != fold.Lower(b[i])) return false;
    return true;
}

// CR LF counts as one break, a lone CR or LF as one each: "a\r\nb\n" gives {"a","b"} and "a\n\nb"
// gives {"a","","b"}. The views point into `text`, which must outlive them.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

} // namespace

// Trace "-3.5": whole 3, fraction 5 with one digit, padded to 5000, units 35000, result -35000.
// The whole part is checked after each digit, so it stops before overflowing; "5." and ".5" pass,
// "-" and "." fail for having no digit.
std::optional<Money> Money::Parse(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t whole = 0, fraction = 0;
    int wholeDigits = 0, fractionDigits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++wholeDigits) {
        whole = whole * 10 + (text[i] - '0');
        if (whole > kMaxWhole) return std::nullopt;
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++fractionDigits)
            if (fractionDigits < 4) fraction = fraction * 10 + (text[i] - '0');
    }
    if (i != text.size() || wholeDigits + fractionDigits == 0) return std::nullopt;
    for (int d = std::min(fractionDigits, 4); d < 4; ++d) fraction *= 10;
    const std::int64_t units = whole * kUnitsPerWhole + fraction;
    return Money(negative ? -units : units);
}

Money Money::Times(std::int64_t quantity) const {
    return Money(Saturate(static_cast<__int128>(m_units) * quantity));
}

Money Money::Plus(Money other) const { return Money(Saturate(static_cast<__int128>(m_units) + other.m_units)); }

std::string Money::Format() const {
    const bool negative = m_units < 0;
    // Hundredths, rounded half away from zero; the magnitude of the largest int64 stays in range.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(m_units) : static_cast<std::uint64_t>(m_units);
    const std::uint64_t cents = magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
    std::string digits = std::to_string(cents / 100);
    const unsigned rest = static_cast<unsigned>(cents % 100);
    digits += '.';
    digits += static_cast<char>('0' + rest / 10);
    digits += static_cast<char>('0' + rest % 10);
    return (negative && cents != 0 ? "-" : "") + digits;
}

// Lines after the fourth are ignored and missing ones become empty, so "A1\n9.90" has an empty
// currency and description.
std::optional<CartArticle> ParseArticle(std::string_view linkText) {
    // The stored text may end in its zero byte.
    if (const std::size_t zero = linkText.find('\0'); zero != std::string_view::npos)
        linkText = linkText.substr(0, zero);
    if (linkText.empty()) return std::nullopt;
    const std::vector<std::string_view> lines = Lines(linkText);
    auto line = [&](std::size_t n) { return n < lines.size() ? std::string(lines[n]) : std::string(); };
    return CartArticle{line(0), line(1), line(2), line(3)};
}

// An optional "+" is dropped and the rest must parse whole as an int32; empty text, "+", "3x" or a
// value beyond int32 give 1, while "0" gives 0.
std::int64_t TCartElem::Quantity() const {
    std::int32_t value = 0;
    std::string_view text = quantityText;
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return 1;
    return value;
}

TCart::TCart(std::string_view charSet) : m_fold(AnsiCase::For(charSet)) {}

// A repeated code bumps the parsed quantity, so typed "abc" becomes "2"; a new row is numbered
// size+1. Every field, the code's case included, is then overwritten, and an unparsable price
// becomes zero.
void TCart::Add(const CartArticle& article) {
    auto it = std::find_if(m_rows.begin(), m_rows.end(),
                           [&](const TCartElem& row) { return SameCode(m_fold, row.code, article.code); });
    if (it == m_rows.end()) {
        TCartElem row;
        row.number = static_cast<int>(m_rows.size()) + 1;
        m_rows.push_back(row);
        it = m_rows.end() - 1;
    } else {
        it->quantityText = std::to_string(it->Quantity() + 1);
    }
    it->code = article.code;
    it->priceText = article.priceText;
    it->price = Money::Parse(article.priceText).value_or(Money());
    it->description = article.description;
    it->currency = article.currency;
    m_lastCurrency = article.currency;
}

// The text is stored unchecked; Quantity interprets it later.
bool TCart::SetQuantity(std::string_view code, std::string quantityText) {
    for (TCartElem& row : m_rows)
        if (SameCode(m_fold, row.code, code)) {
            row.quantityText = std::move(quantityText);
            return true;
        }
    return false;
}

// Rewrites each text as its parsed value: "abc" becomes "1", "+5" "5", "007" "7".
void TCart::Refresh() {
    for (TCartElem& row : m_rows) row.quantityText = std::to_string(row.Quantity());
}

Money TCart::GrandTotal() const {
    Money total;
    for (const TCartElem& row : m_rows) total = total.Plus(row.Total());
    return total;
}

std::string TCart::Label(const std::string& currency, Money amount) { return currency + " " + amount.Format(); }

// Row 1 with code "A1", quantity "2" and price 7.5 gives "it_A1=0", "itq_A1=2", "itu_A1=7.50",
// then "itd_A1=" with its description. Custom fields follow, then the six buyer keys.
std::string TCart::OrderText(const Buyer& buyer) const {
    std::string out;
    auto line = [&out](const std::string& key, const std::string& value) { out += key + "=" + value + "\r\n"; };
    for (const TCartElem& row : m_rows) {
        line("it_" + row.code, std::to_string(row.number - 1));
        line("itq_" + row.code, std::to_string(row.Quantity()));
        line("itu_" + row.code, row.price.Format());
        line("itd_" + row.code, row.description);
    }
    for (const auto& [caption, text] : buyer.custom) line(CustomFieldKey(caption), text);
    line("name", buyer.name);
    line("address", buyer.address);
    line("email", buyer.email);
    line("phone", buyer.phone);
    line("remark", buyer.remark);
    line("remark2", buyer.memo);
    return out;
}

// Works per byte, so each byte of a non-ASCII character becomes its own "_".
std::string CustomFieldKey(std::string_view caption) {
    std::string key = carttext::kCustomKeyPrefix;
    for (const char c : caption) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        key += plain ? c : '_';
    }
    return key;
}

std::vector<std::string> CustomCaptions(std::string_view property) {
    std::vector<std::string> captions;
    for (std::string_view line : Lines(property))
        if (!line.empty()) captions.emplace_back(line);
    return captions;
}

// Only the copy used for the prefix test is lowered, so "MailTo:x" sends to "x"; text with neither
// prefix leaves Method None and empty fields.
CartSend SendTarget(std::string_view cartEmail, std::string_view ebookFile) {
    std::string lower(cartEmail);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    CartSend send;
    const std::string_view mail = carttext::kMailPrefix, http = carttext::kHttpPrefix;
    if (lower.starts_with(mail)) {
        send.method = CartSend::Method::Mail;
        send.to = std::string(cartEmail.substr(mail.size()));
        send.subject = std::string(carttext::kSubject) + std::string(ebookFile) + ")";
    } else if (lower.starts_with(http)) {
        send.method = CartSend::Method::Post;
        send.to = std::string(cartEmail.substr(http.size()));
    }
    return send;
}

// Any nonzero remainder counts as odd, negatives included. Empty text, non-digits, trailing
// characters or a value beyond 32 bits give the matching default.
std::uint32_t RowColour(int number, std::string_view oddColour, std::string_view evenColour) {
    const bool odd = number % 2 != 0;
    const std::string_view text = odd ? oddColour : evenColour;
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return odd ? carttext::kDefaultOddColour : carttext::kDefaultEvenColour;
    return value;
}

} // namespace morvell
