#pragma once
// The texts of form submission.

namespace morvell::formtext {

inline constexpr const char* kMailSubjectPrefix = "Email from: (";
inline constexpr const char* kFileHeaderPrefix = "Form from: (";
inline constexpr const char* kClose = ")";
// The separator line of a saved form; the two middle bytes are 0xA7 in the ebook's code page.
inline constexpr const char* kFileSeparator = "--\xA7\xA7--";
inline constexpr const char* kLineEnd = "\r\n";
inline constexpr const char* kSaveExtension = "txt";
inline constexpr const char* kNoProgram =
    "Non riesco a far partire il tuo programma di Posta o il tuo Browser!";
// Status-bar texts of a form that did not go out (a post or mail nobody could take, a file that
// could not be written).
inline constexpr const char* kNotSent = "Il modulo non \xC3\xA8 stato inviato.";
inline constexpr const char* kNotSaved = "Il modulo non \xC3\xA8 stato salvato: ";

} // namespace morvell::formtext
