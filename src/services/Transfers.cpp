/*
 * Builds and checks what an e-mail transfer sends, without any network access. CleanMailAddress
 * and SmtpUrl check user or ebook input and return nullopt when it cannot be used. CleanHeaderText
 * blanks control bytes in any text bound for a header line. BuildMailMessage assembles the message
 * through these helpers: the subject goes through EncodeSubject and Base64, the date through
 * MailDate, and the body through QuotedPrintable, so every header and body line ends in CR LF.
 */
#include "services/Transfers.h"

#include "platform/HttpDownload.h"
#include "platform/PlatformTexts.h"
#include "services/TransferTexts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <memory>

namespace morvell {

namespace {

// Upper-case hex digits for the "=XX" escapes of quoted-printable.
constexpr char kHex[] = "0123456789ABCDEF";

// Base64 with "=" padding: each 3 bytes become 4 characters, and a tail of 1 or 2 bytes is padded.
// For "Ma" the loop does not run, and the two-byte branch packs 0x4D6100 and yields "TWE=".
std::string Base64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], kAlphabet[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v =
            (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], '='};
    }
    return out;
}

// A subject that is plain ASCII of a sane length goes as it is; anything else as encoded words
// of at most 45 bytes each (never cutting a UTF-8 sequence), one per folded line, so no header
// line grows past what servers accept.
std::string EncodeSubject(const std::string& subject) {
    // 45 bytes encode to 60 Base64 characters, so with "=?UTF-8?B?" and "?=" each word is 72
    // characters long.
    constexpr std::size_t kPlainMax = 900, kWordBytes = 45;
    const bool plain =
        subject.size() <= kPlainMax && std::all_of(subject.begin(), subject.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
        });
    if (plain) return subject;
    std::string out;
    std::size_t start = 0;
    while (start < subject.size()) {
        std::size_t end = std::min(start + kWordBytes, subject.size());
        // Steps back over continuation bytes (10xxxxxx) so a word ends just before a lead byte.
        // With a two-byte character at bytes 44 and 45, the first word ends after 44 bytes. The
        // end > start + 1 bound keeps at least one byte per word, so the loop always advances.
        while (end > start + 1 && end < subject.size() &&
               (static_cast<unsigned char>(subject[end]) & 0xC0) == 0x80)
            --end;
        // Each later word starts a continuation line that begins with a blank, which header
        // folding reads as part of the same Subject line.
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?" + Base64(std::string_view(subject).substr(start, end - start)) + "?=";
        start = end;
    }
    return out;
}

// Quoted-printable keeps every line short and 7-bit whatever the ebook put in the body.
std::string QuotedPrintable(std::string_view body) {
    constexpr std::size_t kLineMax = 76;
    std::string out;
    std::size_t column = 0;
    auto put = [&](std::string_view piece) {
        // The limit is 75 so that a soft break's "=" still fits in 76 columns. A three-character
        // escape is placed whole and never split across lines.
        if (column + piece.size() > kLineMax - 1) { // room for the soft break's "="
            out += "=\r\n";
            column = 0;
        }
        out += piece;
        column += piece.size();
    };
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        // CR LF, a lone CR and a lone LF each become one CR LF, so "a\rb\nc" becomes
        // "a\r\nb\r\nc\r\n".
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
            out += "\r\n";
            column = 0;
            continue;
        }
        const auto u = static_cast<unsigned char>(c);
        // A blank or tab just before a line end or the end of the body is escaped (=20, =09),
        // because trailing whitespace can be stripped in transit.
        const bool lineEnd = i + 1 == body.size() || body[i + 1] == '\r' || body[i + 1] == '\n';
        // "=" is always escaped because it introduces escapes. A dot at the start of a line
        // becomes =2E, so no line begins with the dot that SMTP treats specially.
        const bool literal = (u >= 33 && u <= 126 && c != '=' && !(c == '.' && column == 0)) ||
                             ((c == ' ' || c == '\t') && !lineEnd);
        if (literal) {
            put(std::string_view(&c, 1));
        } else {
            const char code[3] = {'=', kHex[u >> 4], kHex[u & 15]};
            put(std::string_view(code, 3));
        }
    }
    // The body always ends with CR LF; an empty body becomes a single CR LF.
    if (out.empty() || out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
    return out;
}

// Day and month names fixed in English whatever the process locale: mail dates are not prose.
std::string MailDate(long long unixTime) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Example: 0 gives "Thu, 01 Jan 1970 00:00:00 +0000". The % 7 and % 12 keep the name lookups
    // inside their tables.
    const std::time_t t = static_cast<std::time_t>(unixTime);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[tm.tm_wday % 7],
                  tm.tm_mday, kMonths[tm.tm_mon % 12], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

} // namespace

std::optional<std::string> CleanMailAddress(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    if (const auto query = text.find('?'); query != std::string_view::npos) text = text.substr(0, query);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.empty() || text.size() > 254) return std::nullopt;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || std::string_view(",;<>\"()[]\\").find(c) != std::string_view::npos)
            return std::nullopt;
    }
    const auto at = text.rfind('@');
    // rfind and find agree only when there is exactly one "@", and that "@" needs at least one
    // byte on each side.
    if (at == std::string_view::npos || at == 0 || at + 1 == text.size() || text.find('@') != at)
        return std::nullopt;
    return std::string(text);
}

// Replaces byte for byte, so the length is kept; bytes from 0x80 up pass through unchanged.
std::string CleanHeaderText(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = ' ';
    }
    return out;
}

std::optional<std::string> SmtpUrl(std::string_view server) {
    std::string scheme = "smtp://";
    const auto lower = [](std::string_view s) {
        std::string l(s);
        for (char& c : l)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return l;
    };
    for (const char* prefix : {"smtp://", "smtps://"}) {
        const std::string_view p = prefix;
        if (server.size() >= p.size() && lower(server.substr(0, p.size())) == p) {
            scheme = prefix;
            server.remove_prefix(p.size());
            break;
        }
    }
    while (!server.empty() && (server.back() == '/' || server.back() == ' ')) server.remove_suffix(1);
    while (!server.empty() && server.front() == ' ') server.remove_prefix(1);
    if (server.empty() || server.size() > 255) return std::nullopt;
    std::string_view host = server, port;
    bool hasPort = false;
    // "[::1]:2525" gives host "::1" and port "2525". Anything other than ":" after the closing
    // bracket is refused.
    if (server.front() == '[') {
        const auto close = server.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = server.substr(1, close - 1);
        if (close + 1 < server.size()) {
            if (server[close + 1] != ':') return std::nullopt;
            port = server.substr(close + 2);
            hasPort = true;
        }
        const bool ipv6 = !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
        });
        if (!ipv6) return std::nullopt;
    } else {
        // Splits at the first colon, so an unbracketed "fe80::1" gets port ":1" and fails the
        // digit check.
        if (const auto colon = server.find(':'); colon != std::string_view::npos) {
            host = server.substr(0, colon);
            port = server.substr(colon + 1);
            hasPort = true;
        }
        const bool name = !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
        });
        if (!name) return std::nullopt;
    }
    if (hasPort) {
        // At most five digits keeps std::stol in range; 0 and values above 65535 are refused.
        const bool digits =
            !port.empty() && port.size() <= 5 &&
            std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits || std::stol(std::string(port)) == 0 || std::stol(std::string(port)) > 65535)
            return std::nullopt;
    }
    return scheme + std::string(server);
}

std::string BuildMailMessage(const MailMessage& message, long long unixTime) {
    std::string out;
    // Only control bytes are changed here, so the addresses must already be single clean
    // addresses.
    out += "From: <" + CleanHeaderText(message.from) + ">\r\n";
    out += "To: <" + CleanHeaderText(message.to) + ">\r\n";
    // Control bytes are blanked before EncodeSubject tests for plain text, so a subject whose only
    // odd byte is a CR still goes unencoded.
    out += "Subject: " + EncodeSubject(CleanHeaderText(message.subject)) + "\r\n";
    out += "Date: " + MailDate(unixTime) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: quoted-printable\r\n";
    // MORVELL_VERSION is joined by string-literal concatenation, so it must expand to a string
    // literal.
    out += "X-Mailer: Morvell/" MORVELL_VERSION "\r\n";
    out += "\r\n";
    out += QuotedPrintable(message.body);
    return out;
}

} // namespace morvell
