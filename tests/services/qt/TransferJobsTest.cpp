// The background jobs and the transfer bar against real servers on 127.0.0.1: completions come
// on the UI thread and every job frees its thread; form posts and mails that fail say so on the
// status bar; a cart order really reaches a local SMTP server (or HTTP server); a download
// stopped midway leaves no half file.
#include "services/qt/TFCart.h"
#include "services/qt/TFemail.h"
#include "services/qt/TQzMailThread.h"
#include "services/qt/TQzWebThread.h"
#include "services/qt/TVosk3Comm.h"
#include "services/qt/TVosk3TxRxBar.h"
#include "services/qt/TransferService.h"

#include "document/OVKKinds.h"
#include "document/TOVKset.h"
#include "ovkbuild/Manifest.h"
#include "platform/Messages.h"
#include "platform/Options.h"
#include "platform/PlatformTexts.h"
#include "services/CartTexts.h"
#include "services/TransferTexts.h"
#include "shell/qt/CartCommands.h"
#include "shell/qt/TMainForm.h"
#include "support/LocalServers.h"
#include "support/TestSupport.h"
#include "visual/FormEncoder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>

using namespace morvell;
using morvell::test::LocalHttpServer;
using morvell::test::LocalSmtpServer;
namespace fs = std::filesystem;

namespace {

// Polls `done` until it holds or `ms` milliseconds pass (20 s by default). Each turn it runs
// pending events for up to 20 ms, which lets completions queued to the UI thread arrive, then
// sleeps 5 ms. It returns a last check of `done`, so a completion in the final turn still counts.
template <typename F> bool WaitFor(F done, int ms = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

// Waits until no transfer thread is alive. Deferred deletes are sent explicitly each turn, because
// processEvents outside an event loop does not run deleteLater requests.
bool AllJobsGone() {
    return WaitFor([] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return TransferThread::Alive() == 0;
    });
}

// Fixture that cuts the shared transfer limits to 3 s connect, 2 s stall and 6 s total so failing
// jobs end quickly. TearDown checks that every job has freed its thread, then restores the saved
// limits.
class TransferJobsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = TransferThread::DefaultLimits();
        TransferThread::DefaultLimits().connectSeconds = 3;
        TransferThread::DefaultLimits().stallSeconds = 2;
        TransferThread::DefaultLimits().totalSeconds = 6;
    }
    void TearDown() override {
        EXPECT_TRUE(AllJobsGone()) << "a job kept its thread";
        TransferThread::DefaultLimits() = saved;
    }
    // Copy of the process-wide DefaultLimits taken in SetUp.
    TransferLimits saved;
    test::TempHome home;
    RecordingMessages messages;
    ScopedMessages scoped{messages};
};

TEST_F(TransferJobsTest, WebJobsReportOnTheUiThreadAndOnlyA2xxCallsTheHandler) {
    LocalHttpServer server;
    if (server.Base().empty()) GTEST_SKIP() << "python3 could not serve HTTP here";
    struct Case {
        std::string path;
        bool ok;
    };
    // One success path and two failing paths, each with its own owner. Only the first handler
    // (success) may run for /ok, and only the second (failure, with a non-empty statusText) for
    // the others.
    for (const Case& c : {Case{"/ok", true}, Case{"/status/404", false}, Case{"/loop/x", false}}) {
        QObject owner;
        int done = 0, failed = 0;
        bool onUiThread = false;
        // Arguments: address, request body "a=1", success handler, owner whose thread handlers
        // must run on, and failure handler.
        TQzWebThread::Start(
            server.Base() + c.path, std::string("a=1"),
            [&](const WebResult&) {
                ++done;
                onUiThread = QThread::currentThread() == owner.thread();
            },
            &owner,
            [&](const WebResult& r) {
                ++failed;
                onUiThread = QThread::currentThread() == owner.thread();
                EXPECT_FALSE(r.statusText.empty());
            });
        ASSERT_TRUE(WaitFor([&] { return done + failed > 0; })) << c.path;
        EXPECT_EQ(done, c.ok ? 1 : 0) << c.path;
        EXPECT_EQ(failed, c.ok ? 0 : 1) << c.path;
        EXPECT_TRUE(onUiThread) << c.path;
    }
    // When handlers are given, failures are not also reported through messages.
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(TransferJobsTest, AJobWithoutHandlerShowsTheAddressAndStatus) {
    LocalHttpServer server;
    if (server.Base().empty()) GTEST_SKIP() << "python3 could not serve HTTP here";
    // Without a body, handler or owner, a failure is shown as an Information message of the form
    // "address [status]". With no body the request is expected to be a GET.
    TQzWebThread::Start(server.Base() + "/status/404", std::nullopt, {}, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !messages.Entries().empty(); }));
    EXPECT_EQ(messages.Entries().back().kind, MessageKind::Information);
    EXPECT_EQ(messages.Entries().back().text, server.Base() + "/status/404 [404]");
    EXPECT_EQ(server.Requests(1).at(0).method, "GET");
}

TEST_F(TransferJobsTest, AnOwnerThatIsGoneHearsNothingAndAQuitStopsEveryJob) {
    LocalHttpServer server;
    if (server.Base().empty()) GTEST_SKIP() << "python3 could not serve HTTP here";
    bool goneTold = false, liveTold = false, liveOk = false;
    {
        QObject owner;
        TQzWebThread::Start(
            server.Base() + "/silent/a", std::nullopt, [&](const WebResult&) { goneTold = true; }, &owner,
            [&](const WebResult&) { goneTold = true; });
    }
    // Longer limits, so the second job cannot end by timing out and only StopAll can end it within
    // the 5 s checked below.
    TransferThread::DefaultLimits().stallSeconds = 60;
    TransferThread::DefaultLimits().totalSeconds = 60;
    QObject owner;
    TQzWebThread::Start(
        server.Base() + "/silent/b", std::nullopt, [&](const WebResult&) { liveOk = true; }, &owner,
        [&](const WebResult&) { liveTold = true; });
    // Waits until the server reports both requests, so both jobs are in flight before stopping.
    ASSERT_TRUE(WaitFor([&] { return server.Requests(2, 0).size() == 2; }));
    QElapsedTimer clock;
    clock.start();
    TransferThread::StopAll(); // what quitting the reader does
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(AllJobsGone());
    EXPECT_FALSE(goneTold);
    // The stopped job's owner is still here: it hears of a failure, never of a success.
    EXPECT_TRUE(liveTold);
    EXPECT_FALSE(liveOk);
}

TEST_F(TransferJobsTest, FormPostsAndMailsThatFailSayItOnTheStatusBar) {
    LocalHttpServer http;
    LocalSmtpServer smtp;
    if (http.Base().empty() || smtp.Address().empty()) GTEST_SKIP() << "no local HTTP or SMTP server here";
    // Service hooks: status lines are collected, and the mail settings prompt counts its calls.
    // The prompt writes a sender and the local SMTP address into the options and answers true.
    TransferService service;
    std::vector<QString> status;
    service.ShowStatus = [&](const QString& text) { status.push_back(text); };
    int asked = 0;
    service.AskMailSettings = [&] {
        ++asked;
        options::WriteOption(transfertext::kOptEmail, "lettore@casa.it");
        options::WriteOption(transfertext::kOptSmtp, smtp.Address());
        return true;
    };
    std::vector<bool> results;
    auto done = [&](bool sent) { results.push_back(sent); };

    // A successful post reports true, shows no status and reaches the server with its body
    // unchanged.
    service.SendFormPost(http.Base() + "/cgi/form", "nome=Anna&citta=Roma&", done);
    ASSERT_TRUE(WaitFor([&] { return results.size() == 1; }));
    EXPECT_TRUE(results[0]);
    EXPECT_TRUE(status.empty());
    EXPECT_EQ(http.Requests(1).at(0).body, "nome=Anna&citta=Roma&");

    // A 500 answer reports false and adds one status line that starts with kFormNotPosted and
    // names the code.
    service.SendFormPost(http.Base() + "/status/500", "x=1", done);
    ASSERT_TRUE(WaitFor([&] { return results.size() == 2; }));
    EXPECT_FALSE(results[1]);
    ASSERT_EQ(status.size(), 1u);
    EXPECT_TRUE(status[0].startsWith(QString::fromUtf8(transfertext::kFormNotPosted)))
        << status[0].toStdString();
    EXPECT_TRUE(status[0].contains("500"));

    // The first mail asks for the settings; the second finds them.
    service.SendFormMail("modulo@sito.it", "Modulo: richiesta", "nome=Anna\r\n", done);
    ASSERT_TRUE(WaitFor([&] { return results.size() == 3; }));
    EXPECT_TRUE(results[2]);
    EXPECT_EQ(asked, 1);
    // Two recipients and a subject holding a line break with a header are expected to fail. The
    // stored settings are reused, so the prompt count stays 1.
    service.SendFormMail("modulo@sito.it,altro@x.it", "Modulo\r\nBcc: altro@x.it", "b", done);
    ASSERT_TRUE(WaitFor([&] { return results.size() == 4; }));
    EXPECT_FALSE(results[3]);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(status.size(), 2u);
    EXPECT_TRUE(status[1].startsWith(QString::fromUtf8(transfertext::kFormNotMailed)))
        << status[1].toStdString();

    // Only the first mail reached the server, with its single recipient and its subject.
    const auto mails = smtp.Messages(1);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].mailFrom, "lettore@casa.it");
    EXPECT_EQ(mails[0].rcptTo, std::vector<std::string>{"modulo@sito.it"});
    EXPECT_EQ(mails[0].subject, "Modulo: richiesta");
}

TEST_F(TransferJobsTest, TheEmailWindowShowsAndKeepsTheSettings) {
    // Stores an SMTP host so the window can be checked to show it on opening.
    options::WriteOption(transfertext::kOptSmtp, "posta.esempio.it");
    TFemail window;
    window.show();
    EXPECT_EQ(window.windowTitle(), "Configurazione email");
    EXPECT_EQ(window.Esmtp()->text(), "posta.esempio.it");
    EXPECT_EQ(window.Email()->text(), "");
    // Accepting trims the spaces around the address and stores both fields.
    window.Email()->setText(" io@esempio.it ");
    window.Esmtp()->setText("smtp.altro.it:587");
    window.accept();
    EXPECT_EQ(options::ReadOption(transfertext::kOptEmail), "io@esempio.it");
    EXPECT_EQ(options::ReadOption(transfertext::kOptSmtp), "smtp.altro.it:587");
}

// The reader's own cart, as the main window sets it up, sending to real servers.
class CartOrderTest : public TransferJobsTest {
protected:
    // Builds the ebook with the given cart target and opens it in a main window. The window is
    // shown, FirstShow is called, and three turns of events are run before it is returned.
    std::unique_ptr<TMainForm> Window(const std::string& cartEmail) {
        nlohmann::json manifest = nlohmann::json::parse(R"({
            "charSet": "windows-1252",
            "records": {
                "testoHtml": [{"template": "page", "title": "Catalogo", "text": "<Z S0 >lampade"}],
                "dbloc": [{"template": "dbloc", "propertyList": true, "fields": {}}],
                "speclink": [{"template": "speclink", "subKind": 7,
                              "text": "LAMP\r\n2.5\r\nEUR\r\nLampada da lettura"}]
            }})");
        // The target is either a mailto: address or an HTTP address; each test picks one.
        manifest["records"]["dbloc"][0]["fields"]["cartemail"] = cartEmail;
        // A file name beyond ASCII: it reaches the mail's subject as it is spelled.
        const std::string path = (home.Path() / "citt\xC3\xA0.ovk").string();
        ovkbuild::BuildFromManifest(manifest, home.Path()).Write(path);
        auto w = std::make_unique<TMainForm>(
            StartupRequest{{path}, home.Path().string(), home.Path().string(), false});
        w->show();
        w->FirstShow();
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
        return w;
    }
    // Adds the lamp twice and presses "Invia"; true once the cart has told the buyer.
    TFCart* Order(TMainForm& w) {
        // Adding the same speclink twice gives one row of quantity 2. messages is cleared so later
        // checks see only what the send said.
        auto* commands = w.findChild<CartCommands*>();
        commands->AddToCart(w.Document()->Object(TOggettiHel::speclink, 0));
        commands->AddToCart(w.Document()->Object(TOggettiHel::speclink, 0));
        TFCart* cart = commands->Cart();
        cart->Field("Ename")->setText("Anna");
        messages.Clear();
        cart->Send();
        EXPECT_TRUE(WaitFor([&] { return !cart->Sending(); }));
        return cart;
    }
};

// Mail order through a local SMTP server, with sender and server taken from the options.
TEST_F(CartOrderTest, AnOrderMailedReachesTheServerAndOnlyThenIsReportedSent) {
    LocalSmtpServer smtp;
    if (smtp.Address().empty()) GTEST_SKIP() << "no aiosmtpd here (Debian package python3-aiosmtpd)";
    options::WriteOption(transfertext::kOptEmail, "anna@casa.it");
    options::WriteOption(transfertext::kOptSmtp, smtp.Address());
    auto w = Window("mailto:ordini@negozio.it");
    TFCart* cart = Order(*w);
    ASSERT_FALSE(messages.Entries().empty());
    EXPECT_EQ(messages.Entries().back().text, carttext::kSent);
    // Sending leaves the row in the cart.
    EXPECT_EQ(cart->Cart().Rows().size(), 1u);

    const auto mails = smtp.Messages(1);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].mailFrom, "anna@casa.it");
    EXPECT_EQ(mails[0].rcptTo, std::vector<std::string>{"ordini@negozio.it"});
    EXPECT_EQ(mails[0].subject, "ORDINE: contenuto del Carrello della spesa (citt\xC3\xA0.ovk)");
    // The body is searched with bare line feeds. The unit price 2.5 is expected as 2.50.
    EXPECT_NE(mails[0].body.find("it_LAMP=0\nitq_LAMP=2\nitu_LAMP=2.50\nitd_LAMP=Lampada da lettura\n"),
              std::string::npos)
        << mails[0].body;
    EXPECT_NE(mails[0].body.find("name=Anna\n"), std::string::npos);

    // With the server gone the same order is not sent, the buyer is warned, the cart stays.
    options::WriteOption(transfertext::kOptSmtp, "127.0.0.1:1");
    Order(*w);
    EXPECT_EQ(messages.Entries().back().kind, MessageKind::Warning);
    EXPECT_EQ(messages.Entries().back().text, carttext::kNotSent);
    EXPECT_TRUE(
        w->statusBar()->currentMessage().startsWith(QString::fromUtf8(transfertext::kOrderNotSentStatus)));
    EXPECT_EQ(cart->Cart().Rows().size(), 1u);
}

// The window provides the form sender only while it exists. Post and mail requests go through its
// transfers, and a File request is refused.
TEST_F(CartOrderTest, TheMainWindowSendsFormsThroughItsTransfers) {
    LocalHttpServer http;
    LocalSmtpServer smtp;
    if (http.Base().empty() || smtp.Address().empty()) GTEST_SKIP() << "no local HTTP or SMTP server here";
    options::WriteOption(transfertext::kOptEmail, "anna@casa.it");
    options::WriteOption(transfertext::kOptSmtp, smtp.Address());
    {
        auto w = Window("mailto:ordini@negozio.it");
        ASSERT_TRUE(CurrentFormSender());
        FormRequest post;
        post.method = FormRequest::Method::Post;
        post.url = http.Base() + "/modulo";
        // The %E0 in the body is sent unchanged, as the check on requests[0].body shows.
        post.body = "nome=Anna&citta=citt%E0&";
        EXPECT_TRUE(CurrentFormSender()(post));
        // The form's texts are the ebook's (windows-1252); the mail carries them as UTF-8.
        FormRequest mail;
        mail.method = FormRequest::Method::Mail;
        mail.to = "moduli@negozio.it";
        mail.subject = "Modulo da citt\xE0";
        mail.body = "nome=Anna\r\ncitta=citt\xE0\r\n";
        EXPECT_TRUE(CurrentFormSender()(mail));
        FormRequest file;
        file.method = FormRequest::Method::File;
        EXPECT_FALSE(CurrentFormSender()(file)); // saving is the form's own business

        const auto requests = http.Requests(1);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].path, "/modulo");
        EXPECT_EQ(requests[0].body, post.body);
        const auto mails = smtp.Messages(1);
        ASSERT_EQ(mails.size(), 1u);
        EXPECT_EQ(mails[0].rcptTo, std::vector<std::string>{"moduli@negozio.it"});
        EXPECT_EQ(mails[0].subject, "Modulo da citt\xC3\xA0");
        EXPECT_NE(mails[0].body.find("citta=citt\xC3\xA0"), std::string::npos) << mails[0].body;
        EXPECT_TRUE(WaitFor([] { return AllJobsGone(); }));
    }
    // Without the window nothing is there to send a form.
    EXPECT_FALSE(CurrentFormSender());
}

TEST_F(CartOrderTest, AnOrderPostedIsSentOnlyOnA2xxAnswer) {
    LocalHttpServer http;
    if (http.Base().empty()) GTEST_SKIP() << "python3 could not serve HTTP here";
    const std::string hostAndPort = http.Base().substr(std::string("http://").size());
    {
        auto w = Window("http://" + hostAndPort + "/cgi-bin/ordine");
        Order(*w);
        EXPECT_EQ(messages.Entries().back().text, carttext::kSent);
        const auto seen = http.Requests(1);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, "POST");
        EXPECT_EQ(seen[0].path, "/cgi-bin/ordine");
        EXPECT_EQ(seen[0].headers.at("user-agent"), "Tamskel[]");
        EXPECT_EQ(seen[0].headers.at("content-type"), "application/octet-stream");
        // rfind(..., 0) == 0 checks that the body begins with the row lines, which use CRLF here.
        EXPECT_EQ(seen[0].body.rfind("it_LAMP=0\r\nitq_LAMP=2\r\n", 0), 0u) << seen[0].body;
    }
    auto w = Window("http://" + hostAndPort + "/status/403");
    Order(*w);
    EXPECT_EQ(messages.Entries().back().text, carttext::kNotSent);
    // A 403 answer makes the order unsent, and the status bar names the code.
    EXPECT_TRUE(w->statusBar()->currentMessage().contains("403"));
}

// Layout of the transfer bar: hidden when idle, with a 75-wide stop button and the gauge starting
// at x 83.
TEST_F(TransferJobsTest, TheBarRunsItsCaptionAndAStopMidwayLeavesNoHalfFile) {
    LocalHttpServer server;
    if (server.Base().empty()) GTEST_SKIP() << "python3 could not serve HTTP here";
    const fs::path folder = home.Path() / "downloads";
    fs::create_directories(folder);
    const QString target = QString::fromStdString((folder / "guida.ovk").string());
    QWidget window;
    window.resize(400, 25);
    TVosk3TxRxBar bar(&window);
    bar.resize(400, 25);
    window.show();
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(bar.StopButton()->text(), "Stop! ");
    EXPECT_EQ(bar.StopButton()->width(), 75);
    EXPECT_EQ(bar.Gauge()->x(), 83);
    EXPECT_EQ(bar.Gauge()->width(), 59);

    // A whole answer arrives, and the request names us.
    EXPECT_EQ(bar.Download(QString::fromStdString(server.Base() + "/plain"), target, true), 200);
    EXPECT_EQ(test::ReadFile(folder / "guida.ovk"), "ok");
    EXPECT_EQ(server.Requests(1).at(0).headers.at("user-agent"), texts::kMorvellAgent);
    EXPECT_FALSE(bar.isVisible());
    // Removed so the final emptiness check sees only what the stopped download leaves.
    fs::remove(folder / "guida.ovk");

    std::set<QString> captions;
    int gauge = 0, refused = 0;
    bool stopCalled = false, visibleWhileRunning = false;
    bar.OnStopClick = [&] { stopCalled = true; };
    // The 50 ms timer fires while bar.Download below is still running, so it samples the caption,
    // gauge and visibility midway.
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        captions.insert(bar.StopButton()->text());
        gauge = std::max(gauge, bar.Gauge()->value());
        visibleWhileRunning = visibleWhileRunning || bar.isVisible();
        // Midway: some of the answer is in, and the caption has run a few steps.
        if (bar.Comm()->Received() > 2 * 65536 && captions.size() > 3 && !stopCalled) {
            // One transfer at a time: a second request is refused and the first goes on.
            refused = bar.Comm()->Download(QString::fromStdString(server.Base() + "/plain"), target, true);
            bar.StopButton()->click();
        }
    });
    watch.start();
    // The stopped download returns status 0 with the text "Interrotto dall'utente".
    const int status = bar.Download(QString::fromStdString(server.Base() + "/slow"), target, true);
    watch.stop();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(refused, kDownloadError);
    EXPECT_TRUE(stopCalled);
    EXPECT_TRUE(visibleWhileRunning);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(bar.Comm()->StatusCode(), 0);
    EXPECT_EQ(bar.Comm()->StatusText(), "Interrotto dall'utente");
    // The caption rotates one character left per step: "Stop! " becomes "top! S".
    EXPECT_GT(captions.size(), 3u); // "Stop! ", "top! S", "op! St", ...
    EXPECT_TRUE(captions.count("top! S"));
    EXPECT_GT(gauge, 0);
    // The stopped download must leave no partial file in the folder.
    EXPECT_TRUE(fs::is_empty(folder)) << "a stopped download left a file behind";
}

} // namespace
