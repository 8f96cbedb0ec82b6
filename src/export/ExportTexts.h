#pragma once
// The converters' own texts.

namespace morvell::exporttext {

// Folder below the temporary folder (followed by the user id) and file name of page exports.
inline constexpr const char* kExportFolder = "morvell-export-";
inline constexpr const char* kExportFileName = "temp";

// Author of a comment whose text has no author line.
inline constexpr const char* kDefaultCommentAuthor = "Vosk";

// Markers of the reference placeholders in plain text, by sub-kind.
inline constexpr const char* kRefImage = "!RefI:";  // 21
inline constexpr const char* kRefLink = "!RefL:";   // 22
inline constexpr const char* kRefPage = "!RefP:";   // 23
inline constexpr const char* kRefObject = "!RefF:"; // 24
inline constexpr const char* kRefWidth = "!RefX:";  // 25
inline constexpr const char* kRefHeight = "!RefY:"; // 26
inline constexpr const char* kRefFile = "!ReCP:";   // 27, followed by the stored text and "!"
inline constexpr const char* kRefFileEnd = "!";
inline constexpr const char* kRefData = "!ReCF:"; // 28

} // namespace morvell::exporttext
