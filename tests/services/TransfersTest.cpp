// Web requests and e-mails against real servers on 127.0.0.1: what arrives (method, path,
// headers, body; sender, recipient, subject, text), and servers that misbehave (redirect for
// ever, never answer, answer garbage, send without end) end in a stated error instead of a hang.
#include "services/Transfers.h"

#include "services/TransferTexts.h"
#include "support/LocalServers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace morvell;
using morvell::test::LocalHttpServer;
using morvell::test::LocalSmtpServer;

namespace {

// Short limits so a misbehaving server costs the test seconds, not minutes.
TransferLimits QuickLimits() {
    // Limits on connecting, on a stalled transfer and on the whole transfer, so every
    // misbehaving-server case ends within a few seconds.
    TransferLimits limits;
    limits.connectSeconds = 3;
    limits.stallSeconds = 2;
    limits.totalSeconds = 6;
    return limits;
}

// Every byte value once, including 0, CR and LF, so a body that arrives unchanged shows that
// nothing was altered or cut.
std::string AllBytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}

// Uses the steady clock so that changes to the wall clock do not affect the measured time.
double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty base means no local server could start, so the test is skipped instead of
        // failed.
        if (server.Base().empty()) GTEST_SKIP() << "python3 could not serve HTTP here";
    }
    LocalHttpServer server;
};

TEST_F(WebRequestTest, GetAndPostArriveWithTheAgentTypeAndBody) {
    const WebResult get =
        PerformWebRequest({server.Base() + "/form/get?a=1&b=%20x", std::nullopt}, QuickLimits());
    EXPECT_EQ(get.status, 200);
    EXPECT_TRUE(get.Ok());
    const WebResult post = PerformWebRequest({server.Base() + "/cgi/order", AllBytes()}, QuickLimits());
    EXPECT_EQ(post.status, 200);

    // Waits for both requests. Header names are looked up in lower case.
    const auto seen = server.Requests(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/form/get?a=1&b=%20x");
    EXPECT_EQ(seen[0].headers.at("user-agent"), "Tamskel[]");
    EXPECT_EQ(seen[0].headers.count("content-type"), 0u);
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].path, "/cgi/order");
    EXPECT_EQ(seen[1].headers.at("user-agent"), "Tamskel[]");
    // A POST carries the body as octet-stream without an Expect header. The GET carries no content
    // type at all.
    EXPECT_EQ(seen[1].headers.at("content-type"), "application/octet-stream");
    EXPECT_EQ(seen[1].headers.count("expect"), 0u);
    EXPECT_EQ(seen[1].body, AllBytes());
}

TEST_F(WebRequestTest, MisbehavingServersEndInAStatedResult) {
    struct Case {
        const char* path;
        int status;
    };
    // Error statuses are returned as numbers, not as transfer errors. Only endless redirects, a
    // reply that is not HTTP and a server that never answers give kTransferError. The endless body
    // still yields its 200.
    const Case cases[] = {
        {"/status/404", 404},
        {"/status/500", 500},
        {"/status/204", 204},
        {"/loop/a", kTransferError},   // redirected for ever
        {"/garbage", kTransferError},  // no HTTP at all
        {"/silent/x", kTransferError}, // takes the request, never answers
        {"/endless", 200},             // answered; the 4 GB nobody reads are cut off
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const WebResult r = PerformWebRequest({server.Base() + c.path, std::string("x=1")}, QuickLimits());
        EXPECT_EQ(r.status, c.status) << c.path << ": " << r.statusText;
        // Ok holds exactly for 2xx, and the status text is empty exactly when Ok.
        EXPECT_EQ(r.Ok(), c.status >= 200 && c.status < 300) << c.path;
        EXPECT_EQ(r.statusText.empty(), r.Ok()) << c.path;
        // Bounded by the limits (6 s in all), with room for a loaded machine.
        EXPECT_LT(SecondsSince(start), 30.0) << c.path;
    }
}

TEST_F(WebRequestTest, AStopFromAnotherThreadEndsTheWait) {
    // The stop flag is raised from a second thread after 300 ms. The stall and total limits are
    // raised to 60 s, so only the flag can end the wait.
    std::atomic<bool> stop{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop = true;
    });
    TransferLimits slow = QuickLimits();
    slow.stallSeconds = 60;
    slow.totalSeconds = 60;
    const WebResult r = PerformWebRequest({server.Base() + "/silent/stop", std::nullopt}, slow, &stop);
    // The join comes before the checks so the thread's reference to the flag stays valid.
    stopper.join();
    EXPECT_EQ(r.status, kTransferStopped);
    EXPECT_FALSE(r.statusText.empty());
}

TEST(WebRequest, AddressesThatAreNoWebAddressAreRefusedUnsent) {
    // Other schemes, an empty address, a space in the host, a CR LF followed by header text, and a
    // 0 byte are all refused before anything is sent. The last string is built with length 19 so
    // the 0 and the "x" after it stay in.
    for (const std::string& address : std::vector<std::string>{
             "file:///etc/passwd", "javascript:alert(1)", "", "ftp://127.0.0.1/x", "http://a b/",
             "http://127.0.0.1/x\r\nX-Evil: 1", std::string("http://127.0.0.1/\0x", 19)}) {
        const WebResult r = PerformWebRequest({address, std::string("b")}, QuickLimits());
        EXPECT_EQ(r.status, kTransferError) << address;
        EXPECT_FALSE(r.statusText.empty()) << address;
    }
}

TEST(MailText, AddressesAreOneAddressOrNothing) {
    struct Case {
        std::string text;
        std::optional<std::string> clean;
    };
    // Surrounding blanks and a "?" query are dropped. Anything that names a second recipient,
    // breaks a line, uses the name-and-brackets form, contains a space or a 0 byte, or lacks a
    // local part, a host or a single "@" gives no address.
    const Case cases[] = {
        {"ordini@negozio.it", "ordini@negozio.it"},
        {"  ordini@negozio.it\t", "ordini@negozio.it"},
        {"ordini@negozio.it?subject=Ciao", "ordini@negozio.it"},
        {"a@b.c,evil@x.y", std::nullopt},
        {"a@b.c;evil@x.y", std::nullopt},
        {"a@b.c\r\nRCPT TO:<evil@x.y>", std::nullopt},
        {"a@b.c\nBcc: evil@x.y", std::nullopt},
        {"Nome <a@b.c>", std::nullopt},
        {"a b@c.d", std::nullopt},
        {"nobody", std::nullopt},
        {"@host", std::nullopt},
        {"user@", std::nullopt},
        {"a@b@c", std::nullopt},
        {"", std::nullopt},
        {std::string("a@b.c\0x", 7), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CleanMailAddress(c.text), c.clean) << c.text;
}

TEST(MailText, ServerNamesBecomeSmtpAddresses) {
    struct Case {
        std::string server;
        std::optional<std::string> url;
    };
    const Case cases[] = {
        {"mail.example.org", "smtp://mail.example.org"},
        {"mail.example.org:2525", "smtp://mail.example.org:2525"},
        {"SMTPS://mail.example.org/", "smtps://mail.example.org"},
        {"[::1]:25", "smtp://[::1]:25"},
        {"127.0.0.1", "smtp://127.0.0.1"},
        {"mail.example.org:0", std::nullopt},
        {"mail.example.org:99999", std::nullopt},
        {"mail.example.org:", std::nullopt},
        {"http://mail.example.org", std::nullopt},
        {"mail example", std::nullopt},
        {"mail.example.org\r\nDATA", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SmtpUrl(c.server), c.url) << c.server;
}

TEST(MailText, HeaderTextCannotStartAnotherHeaderAndLinesStayShort) {
    MailMessage m;
    m.from = "io@qui.it";
    m.to = "tu@li.it";
    // The subject's CR LF becomes two spaces and its lone LF one space, so "Bcc:" and "X:" stay
    // inside the Subject line instead of starting headers.
    m.subject = "Ordine\r\nBcc: evil@x.y\nX: 1";
    m.body = std::string(300, 'a') + "\n.riga con punto\r\nfine = " + std::string("\xC3\xA8", 2) + " \r";
    // A time of 0 gives the epoch in the Date header.
    const std::string text = BuildMailMessage(m, 0);
    // The headers end at the first blank line. The substring keeps that line's CR LF so the last
    // header can be matched whole.
    const std::size_t headersEnd = text.find("\r\n\r\n");
    ASSERT_NE(headersEnd, std::string::npos);
    const std::string headers = text.substr(0, headersEnd + 2);
    EXPECT_EQ(headers.find("\r\nBcc:"), std::string::npos);
    EXPECT_EQ(headers.find("\r\nX: 1"), std::string::npos);
    EXPECT_NE(headers.find("Subject: Ordine  Bcc: evil@x.y X: 1\r\n"), std::string::npos);
    EXPECT_NE(headers.find("Date: Thu, 01 Jan 1970 00:00:00 +0000\r\n"), std::string::npos);
    // Every line ends in CR LF and none is longer than mail allows.
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "last line without CR LF";
        EXPECT_LE(end - start, 78u);
        EXPECT_EQ(text.substr(start, end - start).find_first_of("\r\n"), std::string::npos);
        start = end + 2;
    }
}

class MailTest : public ::testing::Test {
protected:
    void SetUp() override {
        // When no SMTP test server could start, the address is empty and the test is skipped.
        if (server.Address().empty()) GTEST_SKIP() << "no aiosmtpd here (Debian package python3-aiosmtpd)";
    }
    LocalSmtpServer server;
};

TEST_F(MailTest, AMessageReachesTheServerWithItsEnvelopeSubjectAndText) {
    MailMessage m;
    m.from = "cliente@esempio.it";
    m.to = "ordini@negozio.it";
    m.subject = "ORDINE: contenuto del Carrello della spesa (citt\xC3\xA0.ovk)";
    m.body = "it_A1=0\r\nitq_A1=2\r\n.punto\r\nremark2=caff\xC3\xA8 " + std::string(200, 'z') + "\r\n";
    // The subject and body carry UTF-8 bytes, a line starting with a dot and a 200-letter line.
    const MailResult r = SendMail(m, server.Address(), QuickLimits());
    ASSERT_TRUE(r.delivered) << r.statusText;

    const auto seen = server.Messages(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].mailFrom, "cliente@esempio.it");
    EXPECT_EQ(seen[0].rcptTo, std::vector<std::string>{"ordini@negozio.it"});
    EXPECT_EQ(seen[0].subject, m.subject);
    // The server's copy shows LF line ends. The dotted line and the long line arrive unchanged.
    EXPECT_EQ(seen[0].body,
              "it_A1=0\nitq_A1=2\n.punto\nremark2=caff\xC3\xA8 " + std::string(200, 'z') + "\n");
}

TEST_F(MailTest, AddressesWithASecondRecipientOrALineBreakSendNothing) {
    // Each pair has one bad address: a second recipient, a line break followed by SMTP text, or an
    // empty sender. Each send must fail with the bad-address text.
    for (const auto& [from, to] :
         std::vector<std::pair<std::string, std::string>>{{"io@qui.it", "a@b.c,evil@x.y"},
                                                          {"io@qui.it", "a@b.c\r\nRCPT TO:<evil@x.y>"},
                                                          {"io@qui.it\r\nRCPT TO:<evil@x.y>", "a@b.c"},
                                                          {"", "a@b.c"}}) {
        const MailResult r = SendMail({from, to, "s", "b"}, server.Address(), QuickLimits());
        EXPECT_FALSE(r.delivered) << to;
        EXPECT_NE(r.statusText.find(transfertext::kBadMailAddress), std::string::npos) << r.statusText;
    }
    // An empty server address fails as well.
    EXPECT_FALSE(SendMail({"io@qui.it", "a@b.c", "s", "b"}, "", QuickLimits()).delivered);
    // Not one of these sends left a message at the server.
    EXPECT_TRUE(server.Messages(1, 300).empty());
}

TEST(MailServers, ServersThatHangOrAnswerGarbageEndInAnError) {
    // Each mode gets its own server: one that never replies and one that replies with garbage.
    // Both must end in an error with text, well within the time bound.
    for (const auto mode : {LocalSmtpServer::Mode::Hang, LocalSmtpServer::Mode::Garbage}) {
        LocalSmtpServer server(mode);
        if (server.Address().empty()) GTEST_SKIP() << "python3 could not listen here";
        const auto start = std::chrono::steady_clock::now();
        const MailResult r = SendMail({"io@qui.it", "tu@li.it", "s", "b"}, server.Address(), QuickLimits());
        EXPECT_FALSE(r.delivered);
        EXPECT_FALSE(r.statusText.empty());
        EXPECT_LT(SecondsSince(start), 30.0);
    }
}

TEST(MailServers, NobodyListeningIsAnErrorNotAWait) {
    // Port 1 on the local host has no listener, so the send fails with a stated error instead of
    // waiting.
    const MailResult r = SendMail({"io@qui.it", "tu@li.it", "s", "b"}, "127.0.0.1:1", QuickLimits());
    EXPECT_FALSE(r.delivered);
    EXPECT_FALSE(r.statusText.empty());
}

} // namespace
