#pragma once
// Requests another program (or a second start of the reader) sends the running reader over
// its local socket, the counterpart of a DDE conversation with the topic "NeedHelp".

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace morvell {

// The longest link text a request may carry after its command word.
inline constexpr std::size_t kMaxDdeLink = 127;
// A request longer than this is not read further: the rest of it is dropped unread.
inline constexpr std::size_t kMaxDdeRequest = 4096;

// The link a macro asks for: when its first word, in upper case, is "VISUALIZZA" or "SHOW",
// "vosk://" + the rest of the line after the first blank, cut to kMaxDdeLink characters.
// Any other macro (or one with nothing after the word) asks for nothing.
std::optional<std::string> DdeMacroLink(std::string_view macro);

// The local socket name of the reader of user `uid`: "morvell-NeedHelp-<uid>".
std::string DdeServerName(unsigned uid);
std::string DdeServerName();

} // namespace morvell

namespace morvell {

// Where the reader of this user listens: $TMPDIR (else /tmp) + "/" + DdeServerName(), or
// /tmp when that path would be too long for a socket.
std::string DdeSocketPath();

// True when something listens at `socketPath` (a connection is taken; nothing is sent).
bool DdeReaderListening(const std::string& socketPath);

enum class DdeSendResult { Sent, NoReader, Failed };

// Sends one macro line to the reader listening at `socketPath` and waits (at most
// `timeoutMs`) for its answer. NoReader when nothing listens there; `error` says why.
DdeSendResult SendDdeRequest(const std::string& socketPath, const std::string& macro, int timeoutMs,
                             std::string* error);

} // namespace morvell
