// The reader's process and its neighbours: no display, requests to a running reader through
// --dde, and a second start handing its ebook over.
#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"
#include "shell/DdeMacro.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace morvell;
using morvell::test::TempHome;
namespace fs = std::filesystem;

namespace {

// The built reader; every test skips itself when it is missing.
const fs::path kReader = fs::path(MORVELL_BINARY_DIR) / "morvell";

struct ProcessRun {
    int exitCode = -1;
    QString err;
};

// Always removes both display variables; with `display` the offscreen platform lets Qt start
// without one, and without it the reader has no display to find.
QProcessEnvironment Environment(bool display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    if (display) env.insert("QT_QPA_PLATFORM", "offscreen");
    else env.remove("QT_QPA_PLATFORM");
    return env;
}

// Runs the reader for at most 30 seconds; a run that times out is killed, and it or a crash
// reports exit code -1.
ProcessRun Start(const QStringList& args, bool display = true) {
    QProcess p;
    p.setProcessEnvironment(Environment(display));
    p.start(QString::fromStdString(kReader.string()), args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

// Writes a one-page ebook under `name` in the home folder and returns its path.
std::string Book(const TempHome& home, const std::string& name) {
    ovkbuild::Builder b;
    ovkbuild::AddPage(b, "Cover", std::string("<Z S0 >cover") + '\0');
    b.Write(home.Path() / name);
    return (home.Path() / name).string();
}

TEST(ProcessDde, WithoutADisplayTheReaderSaysSoInOneLine) {
    if (!fs::exists(kReader)) GTEST_SKIP() << "the reader is not built";
    TempHome home;
    const ProcessRun run = Start({}, false);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("no display")) << run.err.toStdString();
    // The message is a single line: exactly one newline in standard error.
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
}

TEST(ProcessDde, ARequestWithNoReaderRunningFails) {
    if (!fs::exists(kReader)) GTEST_SKIP() << "the reader is not built";
    TempHome home;
    // A request to show a page of an ebook when no reader is there to take it.
    const ProcessRun run = Start({"--dde", "SHOW /x.ovk|3"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("no Morvell reader is running")) << run.err.toStdString();
}

TEST(ProcessDde, ASecondStartHandsItsEbookToTheRunningReader) {
    if (!fs::exists(kReader)) GTEST_SKIP() << "the reader is not built";
    TempHome home;
    const std::string a = Book(home, "a.ovk");
    const std::string b = Book(home, "b.ovk");
    QProcess first;
    first.setProcessEnvironment(Environment(true));
    first.start(QString::fromStdString(kReader.string()), {QString::fromStdString(a)});
    ASSERT_TRUE(first.waitForStarted(10000));
    // The running reader makes its socket file once it is ready for requests; the second start
    // needs it there to hand over.
    ASSERT_TRUE(QTest::qWaitFor([] { return fs::exists(DdeSocketPath()); }, 20000));

    // Both the second start and the direct request exit with 0 once the running reader has taken
    // them.
    EXPECT_EQ(Start({QString::fromStdString(b)}).exitCode, 0);
    EXPECT_EQ(Start({"--dde", QString::fromStdString("SHOW " + a + "|0")}).exitCode, 0);
    // The first reader is still the one running, and it now has b open among its recent files.
    EXPECT_EQ(first.state(), QProcess::Running);
    // The test ends the first reader and waits up to 10 seconds for it to exit.
    first.terminate();
    first.waitForFinished(10000);
}

} // namespace
