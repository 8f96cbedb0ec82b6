// ovktool cart|popup: the shopping cart's rows, totals and order for a list of add-to-cart
// links, and where a pop-up window opens for a click.
#include "PageText.h"
#include "Verbs.h"

#include "document/TOVKset.h"
#include "objects/TOVKoggetto.h"
#include "platform/CodePage.h"
#include "services/Cart.h"
#include "services/CartTexts.h"
#include "services/PopupPlacement.h"

#include <nlohmann/json.hpp>

#include <iostream>

namespace ovktool {

namespace {

using namespace morvell;

// The buyer's standard fields by the window's captions (or their order keys).
bool SetBuyerField(TCart::Buyer& buyer, const std::string& caption, const std::string& text) {
    // Each standard field is matched by its window caption and by its order key, so either
    // spelling works on the command line; the pointers to members let one loop set any of them.
    const std::pair<const char*, std::string TCart::Buyer::*> fields[] = {
        {"Nome:", &TCart::Buyer::name},     {"name", &TCart::Buyer::name},
        {"Indirizzo:", &TCart::Buyer::address}, {"address", &TCart::Buyer::address},
        {"Email:", &TCart::Buyer::email},   {"email", &TCart::Buyer::email},
        {"Telefono:", &TCart::Buyer::phone}, {"phone", &TCart::Buyer::phone},
        {"Commenti:", &TCart::Buyer::remark}, {"remark", &TCart::Buyer::remark},
        {"remark2", &TCart::Buyer::memo},   {"memo", &TCart::Buyer::memo},
    };
    for (const auto& [name, member] : fields)
        if (caption == name) {
            buyer.*member = text;
            return true;
        }
    // Next come the ebook's custom fields, which RunCart adds beforehand with empty values; a
    // caption that matches neither list gives false.
    for (auto& [custom, value] : buyer.custom)
        if (custom == caption) {
            value = text;
            return true;
        }
    return false;
}

int RunCart(const Args& args) {
    // The ebook path must come first; the rest are option-value pairs.
    if (args.empty() || args[0].starts_with("--")) return UsageError("cart");
    std::vector<std::int32_t> links;
    std::vector<std::pair<std::string, std::string>> quantities, fields;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option with no value after it is a usage error, as is an unknown option or a --qty or
        // --field value without '='.
        if (i + 1 >= args.size()) return UsageError("cart");
        const std::string& value = args[++i];
        const std::size_t eq = value.find('=');
        if (a == "--add") {
            const auto ref = ParseRef(value);
            if (!ref) {
                std::cerr << "ovktool: '" << value << "' is not an object reference\n";
                return 2;
            }
            links.push_back(*ref);
        } else if ((a == "--qty" || a == "--field") && eq != std::string::npos) {
            (a == "--qty" ? quantities : fields).emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else {
            return UsageError("cart");
        }
    }
    int exitCode = 0;
    // Opened only once every argument has parsed, so a usage error never touches the file.
    std::unique_ptr<TOVKset> document = OpenEbookFile(args[0], exitCode);
    if (!document) return exitCode;
    const std::string charSet = document->CharSet();
    // The command line is UTF-8 while the ebook's texts use its own character set: inputs are
    // converted in, and every output text is converted back.
    auto toEbook = [&](const std::string& utf8) { return CodePage::FromUtf8(utf8, charSet); };
    auto toUtf8 = [&](const std::string& bytes) { return CodePage::ToUtf8(bytes, charSet); };

    TCart cart(charSet);
    for (const std::int32_t ref : links) {
        // An unknown reference stops the run with 1; a link whose data does not parse as an
        // article is skipped without a message.
        TOVKoggetto* link = document->ObjectByRef(ref);
        if (!link) {
            std::cerr << "ovktool: no object " << ref << " in the ebook\n";
            return 1;
        }
        if (const auto article = ParseArticle(link->DataBytes())) cart.Add(*article);
    }
    // Quantities are applied only after all the links are added; a code the cart does not hold
    // gives exit code 2.
    for (const auto& [code, text] : quantities)
        if (!cart.SetQuantity(toEbook(code), toEbook(text))) {
            std::cerr << "ovktool: the cart holds no article " << code << "\n";
            return 2;
        }
    // The totals write back what they counted, as the window's refresh does.
    cart.Refresh();

    TCart::Buyer buyer;
    // The custom captions must be in place before SetBuyerField runs, because it only fills
    // captions already in buyer.custom.
    for (const std::string& caption : CustomCaptions(document->Property(carttext::kPropCustom)))
        buyer.custom.emplace_back(caption, "");
    for (const auto& [caption, text] : fields)
        if (!SetBuyerField(buyer, toEbook(caption), toEbook(text))) {
            std::cerr << "ovktool: the cart has no field " << caption << "\n";
            return 2;
        }

    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    // Each row's unit price and total are labelled with that row's own currency before conversion
    // to UTF-8.
    for (const TCartElem& row : cart.Rows())
        rows.push_back({{"number", row.number},
                        {"code", toUtf8(row.code)},
                        {"quantity", row.Quantity()},
                        {"unit", toUtf8(TCart::Label(row.currency, row.price))},
                        {"total", toUtf8(TCart::Label(row.currency, row.Total()))}});
    const std::string path = document->OVKFileName();
    // Only the file's base name goes to SendTarget; a path with no '/' is used whole.
    const std::string file = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    const CartSend send = SendTarget(document->Property(carttext::kPropEmail), file);
    nlohmann::ordered_json sendJson;
    // "method" is null when the cart is not sent, "to" is null only in that case, and "subject" is
    // filled only for mail.
    sendJson["method"] = send.method == CartSend::Method::Mail   ? nlohmann::ordered_json("mail")
                         : send.method == CartSend::Method::Post ? nlohmann::ordered_json("post")
                                                                 : nlohmann::ordered_json(nullptr);
    sendJson["to"] = send.method == CartSend::Method::None ? nlohmann::ordered_json(nullptr)
                                                           : nlohmann::ordered_json(toUtf8(send.to));
    sendJson["subject"] = send.method == CartSend::Method::Mail ? nlohmann::ordered_json(toUtf8(send.subject))
                                                                : nlohmann::ordered_json(nullptr);
    nlohmann::ordered_json out;
    out["rows"] = rows;
    // An empty cart gives an empty total string rather than a zero amount.
    out["total"] = cart.Rows().empty() ? std::string() : toUtf8(TCart::Label(cart.Currency(), cart.GrandTotal()));
    out["order"] = toUtf8(cart.OrderText(buyer));
    out["send"] = sendJson;
    // Compact, on one line; bytes that are not valid UTF-8 are replaced instead of making dump
    // throw.
    std::cout << out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    return 0;
}

// Parses "X,Y" into two values in the 32-bit range: "3,4" gives 3 and 4, while "3" fails, and so
// does "3,4,5", whose second part "4,5" is not an integer.
bool Pair(const std::string& text, long long& a, long long& b) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    const auto x = ParseInteger(text.substr(0, comma)), y = ParseInteger(text.substr(comma + 1));
    if (!x || !y || *x < INT32_MIN || *x > INT32_MAX || *y < INT32_MIN || *y > INT32_MAX) return false;
    a = *x;
    b = *y;
    return true;
}

int RunPopup(const Args& args) {
    long long sw = 0, sh = 0, cx = 0, cy = 0, w = 0, h = 0;
    bool screen = false, click = false, size = false;
    // Walks the arguments in pairs; each flag is true only if its last value parsed, and Pair
    // writes nothing when it fails.
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--screen") screen = Pair(args[i + 1], sw, sh);
        else if (args[i] == "--click") click = Pair(args[i + 1], cx, cy);
        else if (args[i] == "--size") size = Pair(args[i + 1], w, h);
        else return UsageError("popup");
    }
    // With an odd count the loop never reads the trailing option, so it is rejected here, together
    // with any pair that did not parse.
    if (args.size() % 2 != 0 || !screen || !click || !size) return UsageError("popup");
    const PopupPlace place = PlaceAtClick(static_cast<int>(sw), static_cast<int>(sh), static_cast<int>(cx),
                                          static_cast<int>(cy), static_cast<int>(w), static_cast<int>(h));
    nlohmann::ordered_json out;
    out["left"] = place.left;
    out["top"] = place.top;
    std::cout << out.dump() << "\n";
    return 0;
}

// File-scope objects: the verbs are handed to VerbRegistrar when static objects are constructed,
// before main runs.
VerbRegistrar g_cart({"cart", "cart FILE [--add LINK-REF ...] [--qty CODE=TEXT ...] [--field CAPTION=TEXT ...]",
                      "the cart after adding the articles of the links: rows, total, order text and where it is sent",
                      RunCart});
VerbRegistrar g_popup({"popup", "popup --screen W,H --click X,Y --size W,H",
                       "where a pop-up of that size opens for a click on a screen of W x H: {left, top}", RunPopup});

} // namespace

} // namespace ovktool
