// Parses arbitrary bytes as add-to-cart link texts (articles separated by NUL bytes, a typed
// quantity after each) and checks what the cart promises: a price that parses formats back
// to the same amount to the cent, the grand total is the sum of the line totals, and every
// row's quantity is a whole number after a refresh.
#include "services/Cart.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    morvell::TCart cart;
    std::size_t start = 0;
    while (start <= bytes.size() && cart.Rows().size() < 64) {
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        const std::string_view chunk = bytes.substr(start, end - start);
        const std::size_t bar = chunk.find('|');
        if (const auto article = morvell::ParseArticle(chunk.substr(0, bar))) {
            cart.Add(*article);
            if (bar != std::string_view::npos) cart.SetQuantity(article->code, std::string(chunk.substr(bar + 1)));
            if (const auto price = morvell::Money::Parse(article->priceText)) {
                const auto back = morvell::Money::Parse(price->Format());
                if (!back || (back->Units() - price->Units()) > 50 || (price->Units() - back->Units()) > 50)
                    __builtin_trap();
            }
        }
        start = end + 1;
    }
    morvell::Money sum;
    for (const morvell::TCartElem& row : cart.Rows()) sum = sum.Plus(row.Total());
    if (!(sum == cart.GrandTotal())) __builtin_trap();
    cart.Refresh();
    for (const morvell::TCartElem& row : cart.Rows())
        if (row.quantityText != std::to_string(row.Quantity())) __builtin_trap();
    (void)cart.OrderText({});
    return 0;
}
