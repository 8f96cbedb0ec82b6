/*
 * Turns a form's fields into the text the form sends, then wraps that text and the form's address
 * into a request. EncodeFormData writes each field as name=value in the way of the chosen method:
 * URL-encoded and joined by '&' for get, one URL-encoded line each for post, lines for mail and
 * file. BuildFormRequest takes that data with the action address and the ebook path and fills a
 * FormRequest. For get it makes a query URL, for post a CR LF body, for mail one recipient with a
 * header-safe subject, and for file a header, a separator and the data. One function-local static
 * holds the sender; SetFormSender replaces it and CurrentFormSender reads it.
 */
#include "visual/FormEncoder.h"

#include "visual/FormTexts.h"

#include <utility>

namespace morvell {

namespace {

// Lower-case digits, so a byte 0x2F is written "%2f".
constexpr char kHex[] = "0123456789abcdef";

// Letters, digits and the ten listed marks pass unchanged; every other byte, space and bytes above
// 127 included, becomes %xx.
bool KeptByUrlEncoding(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
    case '!':
    case '$':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '-':
    case '.':
    case '@':
    case '_':
        return true;
    default:
        return false;
    }
}

// High nibble first: '&' (0x26) appends "%26".
void AppendPercent(std::string& out, unsigned char c) {
    out.push_back('%');
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 0x0F]);
}

void AppendUrlEncoded(std::string& out, std::string_view value) {
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (KeptByUrlEncoding(c))
            out.push_back(ch);
        else
            AppendPercent(out, c);
    }
}

// Only CR, LF, '&' and '=' are escaped, so a value cannot open a new line or a new pair: "a=b"
// becomes "a%3db".
void AppendMailEscaped(std::string& out, std::string_view value) {
    for (const char ch : value) {
        if (ch == '\r' || ch == '\n' || ch == '&' || ch == '=')
            AppendPercent(out, static_cast<unsigned char>(ch));
        else
            out.push_back(ch);
    }
}

// Both slash kinds count as separators: "dir/sub\name" gives "name", and a path with neither comes
// back whole.
std::string_view FileNameOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The text's lines (split at CR LF, CR or LF), each ended by CR LF.
std::string CrLfLines(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        out.append(text.substr(start, end - start));
        out.append(formtext::kLineEnd);
        // A CR followed by LF is one line end, so "a\r\nb" gives two lines, not an empty one
        // between; a trailing "\n" adds no empty line, and empty text gives an empty string.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return out;
}

// Only the text's letters are folded, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Built on first use and shared by every caller of the two functions at the end.
FormSender& SenderRef() {
    static FormSender sender;
    return sender;
}

} // namespace

std::string FormUrlEncode(std::string_view value) {
    std::string out;
    out.reserve(value.size() * 3);
    AppendUrlEncoded(out, value);
    return out;
}

std::string FormMailEscape(std::string_view value) {
    std::string out;
    out.reserve(value.size() + 8);
    AppendMailEscaped(out, value);
    return out;
}

std::string EncodeFormData(int method, const std::vector<FormField>& fields) {
    const auto m = static_cast<FormMethod>(method);
    // A method outside the four gives empty data.
    if (m != FormMethod::Get && m != FormMethod::Post && m != FormMethod::Mail && m != FormMethod::File)
        return {};
    std::size_t estimate = 0;
    // Allows for every value byte becoming three characters, plus '=', a separator and a line end.
    for (const FormField& f : fields) estimate += f.name.size() + 3 * f.value.size() + 4;
    std::string out;
    out.reserve(estimate);
    for (const FormField& f : fields) {
        // An unchecked box (checked kind, empty value) and a nameless button add nothing.
        if (f.kind == FormFieldKind::Checked && f.value.empty()) continue;
        if (f.kind == FormFieldKind::Button && f.name.empty()) continue;
        out.append(f.name);
        out.push_back('=');
        switch (m) {
        case FormMethod::Get:
            AppendUrlEncoded(out, f.value);
            // A button pair gets no '&', while every other get pair is followed by one, the last
            // included.
            if (f.kind != FormFieldKind::Button) out.push_back('&');
            break;
        case FormMethod::Post:
            AppendUrlEncoded(out, f.value);
            out.append(formtext::kLineEnd);
            break;
        case FormMethod::Mail:
            // Hidden and checked values go in unescaped and end in the literal "%0d", not a line
            // end; the other kinds end with a line end, and only the Other kind is escaped.
            if (f.kind == FormFieldKind::Hidden || f.kind == FormFieldKind::Checked) {
                out.append(f.value);
                out.append("%0d");
            } else {
                if (f.kind == FormFieldKind::Other)
                    AppendMailEscaped(out, f.value);
                else
                    out.append(f.value);
                out.append(formtext::kLineEnd);
            }
            break;
        default: // File
            out.append(f.value);
            out.append(formtext::kLineEnd);
            break;
        }
    }
    return out;
}

FormRequest BuildFormRequest(int method, std::string_view action, std::string_view data,
                             std::string_view ebookPath) {
    FormRequest request;
    const auto m = static_cast<FormMethod>(method);
    const bool sends =
        m == FormMethod::Get || m == FormMethod::Post || m == FormMethod::Mail || m == FormMethod::File;
    if (!sends) return request;
    if (action.empty()) {
        // Without an address the data itself is what the desktop is asked to open.
        if (data.empty()) return request;
        request.method = FormRequest::Method::Get;
        request.url = std::string(data);
        return request;
    }
    switch (m) {
    case FormMethod::Get: {
        std::string prefix(action);
        prefix.push_back('?');
        // Only the address and its '?' are cut to kMaxGetPrefix; the data appended after them is
        // not limited.
        if (prefix.size() > kMaxGetPrefix) prefix.resize(kMaxGetPrefix);
        request.method = FormRequest::Method::Get;
        request.url = std::move(prefix);
        request.url.append(data);
        break;
    }
    case FormMethod::Post:
        request.method = FormRequest::Method::Post;
        request.url = std::string(action);
        request.body = CrLfLines(data);
        break;
    case FormMethod::Mail:
        request.method = FormRequest::Method::Mail;
        request.to = SingleRecipient(action);
        // HeaderSafe drops CR and LF, so an ebook file name cannot add header lines.
        request.subject = HeaderSafe(std::string(formtext::kMailSubjectPrefix) +
                                     std::string(FileNameOf(ebookPath)) + formtext::kClose);
        request.body = std::string(data);
        // An address that is nothing once made safe has nobody to go to.
        if (request.to.empty()) request = FormRequest{};
        break;
    default: // File
        request.method = FormRequest::Method::File;
        request.url = std::string(action);
        // The body is a header line naming the ebook path, a separator line, then the data and a
        // line end.
        request.body = formtext::kFileHeaderPrefix;
        request.body.append(ebookPath);
        request.body.append(formtext::kClose);
        request.body.append(formtext::kLineEnd);
        request.body.append(formtext::kFileSeparator);
        request.body.append(formtext::kLineEnd);
        request.body.append(data);
        request.body.append(formtext::kLineEnd);
        break;
    }
    return request;
}

// Every byte except CR and LF is kept.
std::string HeaderSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != '\r' && c != '\n') out.push_back(c);
    return out;
}

std::string SingleRecipient(std::string_view address) {
    std::string_view a = Trim(address);
    if (StartsWithNoCase(a, "mailto:")) a.remove_prefix(7);
    // A mailto address may carry "?subject=…"; the subject is ours.
    const std::size_t end = a.find_first_of(",;?");
    if (end != std::string_view::npos) a = a.substr(0, end);
    const std::string safe = HeaderSafe(a);
    // Trimmed again because the cut can leave spaces before a ',' or ';'.
    return std::string(Trim(safe));
}

bool OpenableFormAddress(std::string_view address) {
    for (const char* scheme : {"http://", "https://", "mailto:", "ftp://", "news:"})
        if (StartsWithNoCase(address, scheme)) return true;
    return false;
}

// Replaces the shared sender that later CurrentFormSender calls return.
void SetFormSender(FormSender sender) { SenderRef() = std::move(sender); }
const FormSender& CurrentFormSender() { return SenderRef(); }

} // namespace morvell
