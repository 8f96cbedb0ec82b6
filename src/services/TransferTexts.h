#pragma once
// Texts and fixed values of the background transfers (web posts and e-mails) and of the
// e-mail settings window.

namespace morvell::transfertext {

// What a background web request says about itself.
inline constexpr const char* kWebAgent = "Tamskel[]";
inline constexpr const char* kWebContentType = "application/octet-stream";
// The download's agent when it is not asked to name us as a crawler.
inline constexpr const char* kPlainAgent = "Vosk3.0";

// Options store, section "options".
inline constexpr const char* kOptEmail = "email1";
inline constexpr const char* kOptSmtp = "smtp1";

// The fetcher's state before its first transfer.
inline constexpr const char* kErrorUnknown = "Error unknown!";
inline constexpr const char* kStopCaption = "Stop! ";
// What the transfer bar says when the size of the answer is unknown: "12345 byte ricevuti".
inline constexpr const char* kReceivedBytes = " byte ricevuti";

// Why a transfer did not go out (status texts; the status bar shows them).
inline constexpr const char* kBadMailAddress = "Indirizzo email non valido: ";
inline constexpr const char* kBadSmtpServer = "Server SMTP non valido: ";
inline constexpr const char* kNoSmtpServer = "Manca il server SMTP (Configurazione email).";
inline constexpr const char* kMailRefused = "Il server SMTP non ha accettato il messaggio: ";
inline constexpr const char* kFormNotPosted = "Modulo non inviato a ";
inline constexpr const char* kFormNotMailed = "Email del modulo non inviata: ";
inline constexpr const char* kOrderNotSentStatus = "Ordine non inviato: ";

// The e-mail settings window.
inline constexpr const char* kEmailCaption = "Configurazione email";
inline constexpr const char* kEmailSmtpLabel = "Server SMTP (posta in uscita):";
inline constexpr const char* kEmailAddressLabel = "Il tuo indirizzo email:";
inline constexpr const char* kEmailNote =
    "Questa impostazione si fa una volta sola; si pu\xC3\xB2 cambiare in seguito dal comando "
    "delle opzioni email.";
inline constexpr const char* kEmailOk = "OK";

} // namespace morvell::transfertext
