// Encodes arbitrary form fields with every method and builds the request from an arbitrary
// action, checking what the encoder promises: a GET or POST value decodes back to its bytes,
// every field is one piece of the data, and nothing that goes into a mail header carries a
// line break. The same bytes are read as a list box's item list too.
#include "visual/FormEncoder.h"
#include "visual/FormModel.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads one percent-encoded value from `data` at `pos` up to `stop` (or the end).
std::string Decode(std::string_view data, std::size_t& pos, char stop) {
    std::string out;
    while (pos < data.size() && data[pos] != stop) {
        if (data[pos] == '%') {
            if (pos + 2 >= data.size()) __builtin_trap();
            const int hi = HexDigit(data[pos + 1]), lo = HexDigit(data[pos + 2]);
            if (hi < 0 || lo < 0) __builtin_trap();
            out.push_back(static_cast<char>(hi * 16 + lo));
            pos += 3;
        } else {
            out.push_back(data[pos++]);
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace morvell;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)ParseFormListItems(bytes);
    if (size < 2) return 0;
    const int method = data[0] % 8;
    const std::size_t actionLength = std::min<std::size_t>(data[1], size - 2);
    const std::string_view action = bytes.substr(2, actionLength);

    // Fields: a kind byte, then name and value separated by NUL; names lose the bytes that
    // separate pieces of the data, as the checks below read the data back by them.
    std::vector<FormField> fields;
    std::size_t pos = 2 + actionLength;
    while (pos < size && fields.size() < 256) {
        const auto kind = static_cast<FormFieldKind>(data[pos++] % 4);
        const std::size_t nameEnd = std::min(bytes.find('\0', pos), size);
        const std::size_t valueEnd = nameEnd < size ? std::min(bytes.find('\0', nameEnd + 1), size) : size;
        std::string name;
        for (const char c : bytes.substr(pos, nameEnd - pos))
            if (c != '=' && c != '&' && c != '\r' && c != '\n' && c != '%') name.push_back(c);
        const std::string value(nameEnd < size ? bytes.substr(nameEnd + 1, valueEnd - nameEnd - 1) : "");
        fields.push_back({kind, name, value});
        pos = valueEnd + 1;
    }
    // The button's own pair is always the last one.
    for (std::size_t i = 0; i + 1 < fields.size(); ++i)
        if (fields[i].kind == FormFieldKind::Button) fields[i].kind = FormFieldKind::Other;
    std::vector<const FormField*> sent;
    for (const FormField& f : fields)
        if (!(f.kind == FormFieldKind::Checked && f.value.empty()) &&
            !(f.kind == FormFieldKind::Button && f.name.empty()))
            sent.push_back(&f);

    for (const int m : {1, 2}) {
        const std::string d = EncodeFormData(m, fields);
        std::size_t at = 0;
        for (const FormField* f : sent) {
            if (d.compare(at, f->name.size(), f->name) != 0) __builtin_trap();
            at += f->name.size();
            if (at >= d.size() || d[at] != '=') __builtin_trap();
            ++at;
            const std::string value = Decode(d, at, m == 1 ? '&' : '\r');
            if (value != f->value) __builtin_trap();
            if (m == 1 && f->kind != FormFieldKind::Button) {
                if (at >= d.size()) __builtin_trap();
                ++at;
            }
            if (m == 2) {
                if (d.compare(at, 2, "\r\n") != 0) __builtin_trap();
                at += 2;
            }
        }
        if (at != d.size()) __builtin_trap();
    }

    const std::string d = EncodeFormData(method, fields);
    const FormRequest r = BuildFormRequest(method, action, d, action);
    if (r.to.find_first_of("\r\n") != std::string::npos ||
        r.subject.find_first_of("\r\n") != std::string::npos)
        __builtin_trap();
    if (r.method == FormRequest::Method::Get && !action.empty() && r.url.size() > kMaxGetPrefix + d.size())
        __builtin_trap();
    (void)OpenableFormAddress(r.url);
    return 0;
}
