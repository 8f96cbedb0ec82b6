// ovktool form: fills in a page's form as given and prints the request one of its buttons
// would make, without making it.
#include "PageText.h"
#include "Verbs.h"

#include "device/Measurer.h"
#include "document/TOVKset.h"
#include "objects/TOVKoggetto.h"
#include "platform/CodePage.h"
#include "visual/FormEncoder.h"
#include "visual/FormModel.h"
#include "visual/HeadlessPage.h"

#include <nlohmann/json.hpp>

#include <iostream>

namespace ovktool {

namespace {

using namespace morvell;
using Json = nlohmann::ordered_json;

// The view the page is read in; forms do not depend on its size.
constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;

// Gives the lower-case JSON name of a request method. Any value outside the four cases gives
// nullptr, which RequestJson prints as null.
const char* MethodName(FormRequest::Method method) {
    switch (method) {
    case FormRequest::Method::Get:
        return "get";
    case FormRequest::Method::Post:
        return "post";
    case FormRequest::Method::Mail:
        return "mail";
    case FormRequest::Method::File:
        return "file";
    default:
        return nullptr;
    }
}

// Builds {method, url, body, to, subject}. A field the method does not use is null, not empty: a
// Mail request fills body, to and subject and leaves url null, while a Get request fills only url.
// Text is converted from the ebook's code page to UTF-8.
Json RequestJson(const FormRequest& request, const std::string& charSet) {
    using M = FormRequest::Method;
    auto text = [&](bool applies, const std::string& bytes) {
        return applies ? Json(CodePage::ToUtf8(bytes, charSet)) : Json(nullptr);
    };
    const M m = request.method;
    const char* name = MethodName(m);
    Json out;
    out["method"] = name ? Json(name) : Json(nullptr);
    out["url"] = text(m == M::Get || m == M::Post || m == M::File, request.url);
    out["body"] = text(m == M::Post || m == M::Mail || m == M::File, request.body);
    out["to"] = text(m == M::Mail, request.to);
    out["subject"] = text(m == M::Mail, request.subject);
    return out;
}

// Splits at the first '=', so "a=b=c" gives name "a" and value "b=c". An empty name or value is
// allowed. It returns false without touching either output when there is no '='.
bool SplitPair(const std::string& text, std::string& name, std::string& value) {
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos) return false;
    name = text.substr(0, eq);
    value = text.substr(eq + 1);
    return true;
}

int RunForm(const Args& args) {
    if (args.size() < 2) return UsageError("form");
    std::vector<std::pair<std::string, std::string>> sets, checks;
    std::optional<std::int32_t> buttonRef;
    std::string buttonText;
    // Options come in pairs from the third argument on. An option with no value after it, an
    // unknown option, or --set/--check without '=' is a usage error. A repeated --submit keeps the
    // last one.
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (i + 1 >= args.size()) return UsageError("form");
        const std::string& value = args[++i];
        std::string name, text;
        if (option == "--set" && SplitPair(value, name, text)) {
            sets.emplace_back(name, text);
        } else if (option == "--check" && SplitPair(value, name, text)) {
            checks.emplace_back(name, text);
        } else if (option == "--submit") {
            buttonText = value;
            buttonRef = ParseRef(value);
            if (!buttonRef) {
                std::cerr << "ovktool: '" << value << "' is not an object reference\n";
                return 2;
            }
        } else {
            return UsageError("form");
        }
    }
    // --submit is required. A form without a chosen button has no request to print.
    if (!buttonRef) return UsageError("form");

    int exitCode = 0;
    std::optional<OpenPage> open = OpenEbookPage(args[0], args[1], exitCode);
    if (!open) return exitCode;
    FixedMetrics metrics;
    // The page is laid out headless with fixed metrics, so no display or fonts are involved.
    HeadlessPage view(*open->document, metrics, kViewWidth, kViewHeight);
    if (!view.Show(*open->page)) {
        std::cerr << "ovktool: page " << args[1] << " cannot be shown\n";
        return 1;
    }
    // The fields come from the body's paragraph objects in text order. Every --set is applied
    // before any --check, each in command-line order. Names and values are converted back to the
    // ebook's code page before matching, so UTF-8 input matches the stored bytes.
    FormState form(ObjectsInTextOrder(view.Body().Paragraphs()));
    auto toEbook = [&](const std::string& utf8) { return CodePage::FromUtf8(utf8, open->charSet); };
    for (const auto& [name, value] : sets)
        if (!form.Set(toEbook(name), toEbook(value))) {
            std::cerr << "ovktool: the page has no field " << name << " that takes " << value << "\n";
            return 2;
        }
    for (const auto& [name, value] : checks)
        if (!form.Check(toEbook(name), toEbook(value))) {
            std::cerr << "ovktool: the page has no radio button or check box " << name << " with the value "
                      << value << "\n";
            return 2;
        }
    const TOVKoggetto* button = nullptr;
    // Only a form button (bottoneCGI) with the given reference is accepted. If several match, the
    // last in text order is used.
    for (const TOVKoggetto* object : form.Objects())
        if (object->Kind() == TOggettiHel::bottoneCGI && object->Reference() == *buttonRef) button = object;
    if (!button) {
        std::cerr << "ovktool: page " << args[1] << " has no form button " << buttonText << "\n";
        return 1;
    }
    // Click builds the request from the filled-in state and the ebook's file name. Nothing is
    // sent.
    const FormRequest request = form.Click(*button, open->document->OVKFileName());
    std::cout << RequestJson(request, open->charSet).dump(-1, ' ', false, Json::error_handler_t::replace)
              << "\n";
    return 0;
}

} // namespace

const VerbRegistrar
    kForm({"form", "form FILE PAGE [--set NAME=VALUE ...] [--check NAME=VALUE ...] --submit BUTTON-REF",
           "the request a form button would make (method, url, body, to, subject) as JSON; "
           "nothing is sent",
           RunForm});

} // namespace ovktool
