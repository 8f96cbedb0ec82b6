// The presentation modes under a real window manager (openbox on a private X server): what the
// offscreen platform cannot show, because there nothing maximises, decorates or places a
// window but the program itself.

#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"
#include "platform/Messages.h"
#include "shell/qt/TMainForm.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace morvell {
namespace {

namespace fs = std::filesystem;

// Starts openbox on this display and waits until it manages windows; stops it at the end.
class WindowManager {
public:
    WindowManager() {
        m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!m_process.waitForStarted(5000)) return;
        // openbox announces itself on the root window once it has taken over.
        for (int i = 0; i < 100 && !m_running; ++i) {
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            xprop.waitForFinished(2000);
            m_running = xprop.readAllStandardOutput().contains("window id");
            if (!m_running) QTest::qWait(50);
        }
    }
    ~WindowManager() {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) m_process.kill();
        m_process.waitForFinished(3000);
    }
    bool Running() const { return m_running; }

private:
    QProcess m_process;
    bool m_running = false;
};

class WindowManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_manager = std::make_unique<WindowManager>(); }
    static void TearDownTestSuite() { s_manager.reset(); }
    void SetUp() override {
        if (!s_manager->Running()) GTEST_SKIP() << "openbox is not installed or did not start";
        fs::create_directories(home.Path() / "prog");
    }

    std::string Ebook(int windowMode, int fullScreen, const std::string& rdwindow) {
        ovkbuild::Builder b;
        ovkbuild::AddPage(b, "Cover", std::string("<Z S0 >cover") + '\0');
        b.SetHeaderField("windowMode", windowMode);
        b.SetHeaderField("fullScreen", fullScreen);
        if (!rdwindow.empty()) ovkbuild::AddPropertyList(b, {{"rdwindow", rdwindow}});
        const fs::path path = home.Path() / ("m" + std::to_string(++m_count) + ".ovk");
        b.Write(path);
        return path.string();
    }

    // A main window showing `ebook`, once the window manager has shown it.
    std::unique_ptr<TMainForm> Show(const std::string& ebook) {
        auto w = std::make_unique<TMainForm>(
            StartupRequest{{ebook}, (home.Path() / "prog").string(), home.Path().string(), false});
        QSignalSpy presented(w.get(), &TMainForm::presented);
        w->show();
        EXPECT_TRUE(QTest::qWaitFor([&]() { return presented.count() > 0; }, 5000));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get(), 5000));
        QTest::qWait(200); // the manager's answer to the last state change
        return w;
    }

    static QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    test::TempHome home;
    RecordingMessages messages;
    ScopedMessages scoped{messages};
    int m_count = 0;
    static std::unique_ptr<WindowManager> s_manager;
};

std::unique_ptr<WindowManager> WindowManagerTest::s_manager;

TEST_F(WindowManagerTest, MaximisedModesFillTheScreen) {
    for (int fullScreen : {0, 1}) {
        SCOPED_TRACE(fullScreen ? "mode 10" : "mode 1");
        auto w = Show(Ebook(1, fullScreen, ""));
        ASSERT_TRUE(QTest::qWaitFor([&]() { return w->isMaximized(); }, 5000))
            << "state " << int(w->windowState()) << " visible " << w->isVisible() << " exposed "
            << (w->windowHandle() && w->windowHandle()->isExposed()) << " at " << w->x() << "," << w->y() << " "
            << w->width() << "x" << w->height();
        // The frame fills the work area (openbox keeps it inside, decorations and all).
        EXPECT_TRUE(QTest::qWaitFor([&]() { return w->frameGeometry().width() >= Available().width() - 2; }, 5000))
            << w->frameGeometry().width() << " of " << Available().width();
        EXPECT_FALSE(w->menuBar()->isVisible()); // no string: maximised modes hide the menu
        if (fullScreen) {
            // The resize command is refused and the window stays as it is.
            w->Action("ActionResize")->trigger();
            QTest::qWait(200);
            EXPECT_TRUE(w->isMaximized());
        }
    }
}

TEST_F(WindowManagerTest, PlacedCentredAndFramelessWindows) {
    {
        SCOPED_TRACE("mode 3 at 120, 90");
        auto w = Show(Ebook(3, 0, "1,0,0,0,500,300,120,90,"));
        EXPECT_TRUE(QTest::qWaitFor([&]() { return w->size() == QSize(500, 300); }, 5000)) << w->width() << "x" << w->height();
        // Where the window manager puts the frame for a requested position depends on when it
        // learns the decoration's size: the frame or the window itself is at the spot, give or
        // take the border's pixel.
        const auto near = [](QPoint p) { return std::abs(p.x() - 120) <= 1 && std::abs(p.y() - 90) <= 1; };
        EXPECT_TRUE(QTest::qWaitFor([&]() { return near(w->frameGeometry().topLeft()) || near(w->geometry().topLeft()); },
                                    5000))
            << w->frameGeometry().x() << "," << w->frameGeometry().y() << " / " << w->x() << "," << w->y();
        EXPECT_FALSE(w->windowFlags() & Qt::FramelessWindowHint);
    }
    {
        SCOPED_TRACE("mode 2 centred");
        auto w = Show(Ebook(2, 0, "1,0,0,0,400,240,0,0,"));
        const auto centred = [&]() {
            // The client area: Qt learns the frame's extents from the manager some time later.
            const QPoint centre = w->geometry().center(), screen = Available().center();
            return std::abs(centre.x() - screen.x()) <= 20 && std::abs(centre.y() - screen.y()) <= 40;
        };
        EXPECT_TRUE(QTest::qWaitFor(centred, 5000)) << w->geometry().center().x() << "," << w->geometry().center().y();
    }
    {
        SCOPED_TRACE("no border");
        auto w = Show(Ebook(0, 0, "1,0,0,1,400,240,0,0,"));
        EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
        // No decoration: once Qt knows the frame, it is the window itself.
        EXPECT_TRUE(QTest::qWaitFor(
            [&]() { return w->frameGeometry().width() <= 1 || w->frameGeometry().size() == w->geometry().size(); },
            5000))
            << w->frameGeometry().width() << "x" << w->frameGeometry().height() << " / " << w->width() << "x"
            << w->height();
    }
}

} // namespace
} // namespace morvell
