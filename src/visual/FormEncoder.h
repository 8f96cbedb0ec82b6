#pragma once
// What a form button sends: the form's data encoded for its method, and the request that
// carries it (an address to open, a background post or mail, or a text file). Everything here
// is plain text work, so the reader, the command-line tool, the fuzzer and the benchmark share
// it; sending is left to whoever is handed the request.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace morvell {

// The method stored in a form start.
enum class FormMethod : int { Get = 1, Post = 2, None = 3, Mail = 4, File = 5 };

// How an element takes part: a hidden field, a radio button or check box (left out when its
// value is empty), any other element, and the submit button itself (appended last).
enum class FormFieldKind { Hidden, Checked, Other, Button };

struct FormField {
    FormFieldKind kind = FormFieldKind::Other;
    std::string name;  // bytes in the ebook's code page
    std::string value; // bytes in the ebook's code page
};

// Keeps letters, digits and ! $ ' ( ) * - . @ _ and writes every other byte as "%" and two
// lower-case hexadecimal digits.
std::string FormUrlEncode(std::string_view value);
// Writes only CR, LF, "&" and "=" as %0d, %0a, %26 and %3d.
std::string FormMailEscape(std::string_view value);

// The form's data for `method` (the raw method number of the form start; values other than
// 1, 2, 4 and 5 give nothing), one piece per field in the order given.
std::string EncodeFormData(int method, const std::vector<FormField>& fields);

// A request a submit button makes. Text is in the ebook's code page.
struct FormRequest {
    enum class Method {
        None, // nothing is sent
        Get,  // `url` is opened with the desktop's handler
        Post, // `body` is posted to `url` in the background
        Mail, // `body` is mailed to `to` with `subject` in the background
        File, // `body` is written to a text file chosen in a dialog titled `url`
    };
    Method method = Method::None;
    std::string url;
    std::string body;
    std::string to;
    std::string subject;
};

// Longest address that is opened for a GET form: the action and its "?" are cut to this.
inline constexpr std::size_t kMaxGetPrefix = 255;

// The request for a form start's method and action, the data built by EncodeFormData and the
// ebook's file path (its name goes into the mail subject and the saved file). An empty action
// opens the data itself, except for method 3, which never sends anything.
FormRequest BuildFormRequest(int method, std::string_view action, std::string_view data,
                             std::string_view ebookPath);

// Text that goes into a mail header: CR and LF removed, so ebook or user text can never start a
// header of its own.
std::string HeaderSafe(std::string_view text);
// One recipient out of an address text: an optional "mailto:" dropped, only what comes before
// the first "," or ";" kept, header-safe and trimmed.
std::string SingleRecipient(std::string_view address);

// True when an address may be handed to the desktop's opener: web, mail and news addresses.
// A form action is ebook text; "file:", "javascript:" or a bare path could make the desktop run
// or show local things the reader never meant to.
bool OpenableFormAddress(std::string_view address);

// Where the reader sends background posts and mails. The shell installs the transfers here;
// the function answers false when it could not take the request. Without one installed a form
// that posts or mails says that it was not sent.
using FormSender = std::function<bool(const FormRequest&)>;
void SetFormSender(FormSender sender);
const FormSender& CurrentFormSender();

} // namespace morvell
