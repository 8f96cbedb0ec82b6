// The ebook update commands against a real HTTP server on 127.0.0.1: the new ebook replaces the
// old one, which stays as a backup; anything but a good download puts the old ebook back and
// opens it; time-outs and the stop button end a download that never comes.
#include "shell/qt/MainFormUpdate.h"

#include "document/TOVKset.h"
#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "shell/EbookUpdate.h"
#include "shell/qt/TFErr.h"
#include "shell/qt/TMainForm.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

using namespace morvell;
using morvell::test::ReadFile;
using morvell::test::TempDir;
using morvell::test::TempHome;
using morvell::test::WriteFile;
namespace fs = std::filesystem;

namespace {

// Serves a folder; "/loop/..." redirects to itself for ever and "/silent/..." takes the request
// and never answers. The server ends by itself after `lifetime` seconds.
const char* kServer = R"(
import http.server, os, sys, threading, time
root, portfile, lifetime = sys.argv[1], sys.argv[2], float(sys.argv[3])
class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *a, **k): super().__init__(*a, directory=root, **k)
    def log_message(self, *a): pass
    def do_GET(self):
        if self.path.startswith('/loop/'):
            self.send_response(302)
            self.send_header('Location', self.path)
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        if self.path.startswith('/silent/'):
            time.sleep(lifetime)
            return
        super().do_GET()
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
with open(portfile + '.tmp', 'w') as f: f.write(str(server.server_address[1]))
os.rename(portfile + '.tmp', portfile)
threading.Timer(lifetime, server.shutdown).start()
server.serve_forever()
)";

class HttpServer {
public:
    explicit HttpServer(const fs::path& root) {
        // The port file sits in this object's own temporary folder; the script writes "port.tmp"
        // and then renames it, so once "port" exists its whole content is there.
        const std::string portFile = (m_dir.Path() / "port").string();
        // The arguments become sys.argv[1..3] of the script: folder to serve, port file, and a
        // lifetime of 60 seconds after which the server shuts itself down.
        m_process.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(kServer),
                                                    QString::fromStdString(root.string()),
                                                    QString::fromStdString(portFile), QStringLiteral("60")});
        QElapsedTimer clock;
        clock.start();
        // Polls every 20 ms for at most 10 seconds, and stops early once the process has ended,
        // since no port file can come after that.
        while (!fs::exists(portFile) && clock.elapsed() < 10000 && m_process.state() != QProcess::NotRunning)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (fs::exists(portFile)) m_base = "http://127.0.0.1:" + ReadFile(portFile) + "/";
    }
    // Kills the server and waits up to 3 seconds for it, so it does not outlive the test even
    // before its own 60-second limit.
    ~HttpServer() {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    // "" when the server did not start.
    const std::string& Base() const { return m_base; }

private:
    TempDir m_dir;
    QProcess m_process;
    std::string m_base;
};

// Each test gets a temporary home holding the ebook path "guida.ovk", a "served" folder that the
// HTTP server publishes, and a recorder for every message the reader shows.
class MainFormUpdateTest : public ::testing::Test {
protected:
    TempHome home;
    RecordingMessages messages;
    // Built from `messages`, which is declared above it, so the recorder exists first and is
    // destroyed last.
    ScopedMessages scoped{messages};
    fs::path served = home.Path() / "served";
    std::string path = (home.Path() / "guida.ovk").string();
    // Held by pointer so SetUp can start the server only after the served folder exists.
    std::unique_ptr<HttpServer> server;

    void SetUp() override {
        fs::create_directories(served);
        server = std::make_unique<HttpServer>(served);
        // A skip in SetUp also skips the test body; TearDown still runs.
        if (server->Base().empty()) GTEST_SKIP() << "python3 could not serve HTTP here";
        // Every test starts with the default download settings; the silent-server test installs
        // shorter ones of its own.
        TMainFormUpdate::InstallDownloader(TMainFormUpdate::DefaultSettings());
    }
    // Clears the downloader that SetUp installed, so no test sees the settings of the one before.
    void TearDown() override { TFErr::SetDownloader(nullptr); }

    static std::string EbookBytes(const std::string& title, const std::string& link) {
        ovkbuild::Builder b;
        b.SetHeaderField("title", title);
        ovkbuild::AddPage(b, "Cover", "<Z S0 >" + title + '\0');
        ovkbuild::AddPropertyList(b, {{"upgradelink", link}});
        return b.Bytes();
    }
    // Opens `path` at startup; the three rounds of events let the startup work queued by show and
    // FirstShow finish before the test looks.
    std::unique_ptr<TMainForm> Window() {
        auto w = std::make_unique<TMainForm>(
            StartupRequest{{path}, home.Path().string(), home.Path().string(), false});
        w->show();
        w->FirstShow();
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
        return w;
    }
    // Runs the automatic update, the report window driven as a user who waits for the verdict.
    QStringList Update(TMainForm& w, QString* caption = nullptr) {
        QStringList lines;
        // The hook drives the report window inline, so `lines` and `caption`, which it captures by
        // reference, are filled before this method returns.
        w.findChild<TMainFormUpdate*>()->RunReport = [&](TFErr& report) {
            if (caption) *caption = report.windowTitle();
            EXPECT_FALSE(report.LoadButton()->isVisibleTo(&report));
            report.show();
            // RunDownload returns only after the download has ended one way or another, so Lines()
            // then holds the verdict.
            report.RunDownload();
            lines = report.Lines();
            report.accept();
        };
        w.Action("ActionAutomaticUpdate")->trigger();
        // Lets the main window finish replacing or reopening its ebook after the report window
        // closes.
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
        return lines;
    }
    // Lists the regular files at the top of the home folder, sorted, leaving out the "served"
    // folder; the tests use it to check that no backup or partial download is left.
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(home.Path()))
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(MainFormUpdateTest, TheNewEbookReplacesTheOldWhichStaysAsABackup) {
    const std::string oldBytes = EbookBytes("Guida", server->Base());
    const std::string newBytes = EbookBytes("Guida nuova", server->Base());
    WriteFile(path, oldBytes);
    // An earlier backup already holds number 1, so the new backup is expected under
    // "old-2-guida.ovk" and the earlier one is left alone.
    WriteFile(home.Path() / "old-1-guida.ovk", "an earlier backup");
    WriteFile(served / "guida.ovk", newBytes);
    auto w = Window();
    EXPECT_TRUE(w->Action("ActionAutomaticUpdate")->isVisible());
    EXPECT_TRUE(w->Action("ActionSemiAutomaticUpdate")->isVisible());
    QString caption;
    const QStringList lines = Update(*w, &caption);
    EXPECT_EQ(caption, QStringLiteral("Scaricamento update per Guida"));
    EXPECT_EQ(lines, QStringList{QString::fromStdString("OK; " + path)});
    EXPECT_EQ(ReadFile(path), newBytes);
    EXPECT_EQ(ReadFile(home.Path() / "old-2-guida.ovk"), oldBytes);
    EXPECT_EQ(w->CurrentFile(), path);
    EXPECT_EQ(w->Document()->Header().Title(), "Guida nuova");
    EXPECT_TRUE(messages.Entries().empty()) << ::testing::PrintToString(messages.Texts());
}

// Whatever goes wrong, the old ebook is back under its name and open again, and no part of a
// download is left behind.
TEST_F(MainFormUpdateTest, AnythingButAGoodDownloadPutsTheOldEbookBack) {
    // Each case puts a link into the old ebook and gives the first report line expected: a 404
    // from a missing folder, an ftp address refused before any request, and a redirect loop
    // stopped at its limit.
    const struct Case {
        std::string link, firstLine;
    } cases[] = {
        {server->Base() + "missing/", "Risposta del server: HTTP 404"},
        {"ftp://127.0.0.1/",
         "Si possono scaricare solo indirizzi http:// e https://: ftp://127.0.0.1/guida.ovk"},
        {server->Base() + "loop/", "Errore: Maximum (10) redirects followed"},
    };
    WriteFile(served / "notanebook", "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // The old ebook carries the case's link, so the update fetches that link followed by
        // "guida.ovk".
        const std::string oldBytes = EbookBytes("Guida", c.link);
        WriteFile(path, oldBytes);
        auto w = Window();
        const QStringList lines = Update(*w);
        // Two lines: the error itself, then the notice that no update was found, which names the
        // address it tried.
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0].toStdString(), c.firstLine);
        EXPECT_EQ(lines[1].toStdString(),
                  "Non c'\xC3\xA8 nessun aggiornamento.\r\n\r\n(Non trovo il file: ;" + c.link +
                      "guida.ovk)");
        EXPECT_EQ(ReadFile(path), oldBytes);
        // Only the ebook is left: no backup and no partial download.
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"guida.ovk"});
        EXPECT_EQ(w->CurrentFile(), path);
        EXPECT_EQ(w->Document()->OVKFileName(), path);
        EXPECT_TRUE(messages.Entries().empty()) << ::testing::PrintToString(messages.Texts());
    }
}

// A server that takes the request and never answers: the stall time-out ends the download, and
// the stop button ends it at once; the window keeps handling its events meanwhile.
TEST_F(MainFormUpdateTest, ASilentServerTimesOutAndTheStopButtonWorks) {
    // The server sleeps through its whole lifetime on "/silent/" paths, so this request never gets
    // an answer.
    const QString address = QString::fromStdString(server->Base() + "silent/guida.ovk");
    const QString target = QString::fromStdString(path);
    DownloadSettings quick = TMainFormUpdate::DefaultSettings();
    // With a 2-second stall limit the download should end after about 2 seconds; the 1.5 to 15
    // second range leaves room for a slow machine.
    quick.stallSeconds = 2;
    TMainFormUpdate::InstallDownloader(quick);
    {
        // Scoped so the first report window is gone before the second one is made.
        TFErr report;
        report.SetDownload(address, target);
        report.show();
        QElapsedTimer clock;
        clock.start();
        report.RunDownload();
        EXPECT_GE(clock.elapsed(), 1500);
        EXPECT_LT(clock.elapsed(), 15000);
        ASSERT_EQ(report.Lines().size(), 2);
        EXPECT_TRUE(report.Lines()[0].startsWith(QStringLiteral("Errore: ")))
            << report.Lines()[0].toStdString();
        // A download that failed creates nothing at the target.
        EXPECT_FALSE(fs::exists(path));
    }
    TMainFormUpdate::InstallDownloader(TMainFormUpdate::DefaultSettings()); // a minute of silence
    TFErr report;
    report.SetDownload(address, target);
    report.show();
    bool okDuringDownload = true, stopShown = false;
    // The timer can fire only because RunDownload keeps handling events while it waits; 400 ms
    // into the download it notes the state of the buttons and then clicks stop.
    QTimer::singleShot(400, &report, [&]() {
        okDuringDownload = report.OkButton()->isEnabled();
        stopShown = report.StopButton()->isVisible();
        QTest::mouseClick(report.StopButton(), Qt::LeftButton);
    });
    QElapsedTimer clock;
    clock.start();
    report.RunDownload();
    // Far less than the default stall limit, so it was the stop button that ended the download.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(okDuringDownload);
    EXPECT_TRUE(stopShown);
    EXPECT_TRUE(report.OkButton()->isEnabled());
    EXPECT_FALSE(report.StopButton()->isVisible());
    ASSERT_EQ(report.Lines().size(), 2);
    EXPECT_EQ(report.Lines()[0], QStringLiteral("Interrotto dall'utente"));
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(MainFormUpdateTest, SemiAutomaticUpdateAsksThenHandsTheAddressToTheBrowser) {
    WriteFile(path, EbookBytes("Guida", "http://example.org/updates/"));
    std::vector<std::string> opened;
    // Records each address handed to the shell and reports success; it is reset to nullptr at the
    // end of the test.
    SetShellOpener([&](const std::string&, const std::string& file) {
        opened.push_back(file);
        return 0;
    });
    auto w = Window();
    const std::string question =
        "Ora il tuo browser cercher\xC3\xA0 di scaricare il file guida.ovk che \xC3\xA8 "
        "l'upgrade per il documento corrente. Dovrai quindi usare File >Apri per caricarlo e "
        "vederlo. Probabilmente sar\xC3\xA0 nella cartella \"Documenti\".";
    // Answers "no" to the next question, so nothing must reach the browser; the second trigger
    // answers "yes".
    messages.QueueAnswer(false);
    w->Action("ActionSemiAutomaticUpdate")->trigger();
    EXPECT_TRUE(opened.empty());
    messages.QueueAnswer(true);
    w->Action("ActionSemiAutomaticUpdate")->trigger();
    EXPECT_EQ(opened, std::vector<std::string>{"http://example.org/updates/guida.ovk"});
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{question, question}));

    // An ebook whose file has gone cannot be moved aside: the semi-automatic way is offered.
    fs::remove(path);
    // Forgets the earlier questions so the texts of the fallback can be checked from the first
    // entry on.
    messages.Clear();
    messages.QueueAnswer(false);
    w->Action("ActionAutomaticUpdate")->trigger();
    ASSERT_GE(messages.Texts().size(), 2u);
    EXPECT_EQ(messages.Texts()[0],
              "Non riesco ad aggiornare automaticamente; proviamo il modo semi-automatico.");
    EXPECT_EQ(messages.Texts()[1], question);
    SetShellOpener(nullptr);
}

TEST_F(MainFormUpdateTest, EbooksWithoutAnUpdateAddressHideTheCommands) {
    for (const std::string link : {"", "http://"}) {
        WriteFile(path, EbookBytes("Guida", link));
        auto w = Window();
        EXPECT_FALSE(w->Action("ActionAutomaticUpdate")->isVisible()) << link;
        EXPECT_FALSE(w->Action("ActionSemiAutomaticUpdate")->isVisible()) << link;
        // Calling the update directly, past the hidden menu commands, leaves the ebook where it is
        // and open.
        w->findChild<TMainFormUpdate*>()->AutomaticUpdate(); // does nothing
        EXPECT_TRUE(fs::exists(path));
        EXPECT_EQ(w->CurrentFile(), path);
    }
}

} // namespace
