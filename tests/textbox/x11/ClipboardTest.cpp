// The copy keys of a read-only text box, read back by another X client (xclip) while this
// process serves the clipboard: what a user pasting into another program gets. The last test
// does what a new user does: selects with the mouse in the reader's window and presses the copy
// keys, both sent by the X server (xdotool), not by the test.

#include "device/Measurer.h"
#include "document/TOVKset.h"
#include "frames/qt/TInsiemeCornici.h"
#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"
#include "ovkbuild/VisualTemplates.h"
#include "pageview/qt/TOVKpage.h"
#include "platform/Messages.h"
#include "shell/qt/TMainForm.h"
#include "support/TestSupport.h"
#include "text/TOVKTextAttributes.h"
#include "text/TOVKparag.h"
#include "text/qt/TOVKbox.h"
#include "visual/qt/VisualControls.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace morvell {
namespace {

using namespace std::string_literals;

// `xclip -o -selection clipboard -t target`, run with this process's event loop turning so
// that it can answer; nothing when xclip fails (the target is not offered).
std::optional<QByteArray> ReadClipboard(const QString& target) {
    // xclip asks this process for the data, so this process must keep its event loop running to
    // answer. A blocking wait would just stall until the timeout. The local loop ends on finish,
    // on error, or after 10 s.
    QProcess xclip;
    QEventLoop loop;
    QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&xclip, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    xclip.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard", "-t", target});
    // If the start failed at once, the process is already not running and the loop is skipped.
    if (xclip.state() != QProcess::NotRunning) loop.exec();
    // Still running here means the 10 s timer ended the loop. The process is killed and reaped
    // before returning.
    if (xclip.state() != QProcess::NotRunning) {
        xclip.kill();
        xclip.waitForFinished();
        ADD_FAILURE() << "xclip did not finish reading " << target.toStdString();
        return std::nullopt;
    }
    // A non-zero exit is how xclip reports a target that is not offered.
    if (xclip.exitStatus() != QProcess::NormalExit || xclip.exitCode() != 0) return std::nullopt;
    return xclip.readAllStandardOutput();
}

class ClipboardX11 : public ::testing::Test {
protected:
    // Skips unless running on X with xclip available. The box is read-only, with two paragraphs,
    // the first containing the 0xE9 byte.
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X display (platform " << QGuiApplication::platformName().toStdString()
                         << ")";
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            GTEST_SKIP() << "xclip is not installed";
        doc.New();
        box = std::make_unique<TOVKbox>(nullptr, &doc, &metrics);
        box->SetReadOnly(true);
        box->resize(300, 200);
        box->LoadText({}, "<Z S0 >caf\xe9 au lait<Z S0 >second line\0"s, {});
    }

    RecordingMessages messages;
    ScopedMessages scope{messages};
    TOVKset doc;
    FixedMetrics metrics;
    std::unique_ptr<TOVKbox> box;
};

TEST_F(ClipboardX11, CopyKeysPutTheObjectsAndUtf8TextOnTheClipboard) {
    struct Case {
        const char* what;
        int key;
        TextPoint from, to;
        const char* text;
    };
    const Case cases[] = {
        {"Ctrl+C", Qt::Key_C, {0, 0}, {1, 3}, "café au lait\r\nsec"},
        {"Ctrl+Insert", Qt::Key_Insert, {1, 0}, {1, 6}, "second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box->Select(c.from, c.to);
        QTest::keyClick(box.get(), static_cast<Qt::Key>(c.key), Qt::ControlModifier);

        // TARGETS lists the offered formats, one per line.
        const std::optional<QByteArray> targets = ReadClipboard(QStringLiteral("TARGETS"));
        ASSERT_TRUE(targets.has_value()) << "nothing on the clipboard";
        const QList<QByteArray> offered = targets->split('\n');
        for (const char* name :
             {"application/x-vosk30-objects", "text/rtf", "text/plain;charset=utf-8", "UTF8_STRING"})
            EXPECT_TRUE(offered.contains(name)) << name << " missing from " << targets->toStdString();

        // The single 0xE9 byte arrives as two UTF-8 bytes for "é", and the paragraph break arrives
        // as "\r\n".
        const QByteArray utf8 = QByteArray(c.text);
        EXPECT_EQ(ReadClipboard(QStringLiteral("text/plain;charset=utf-8")), utf8);
        EXPECT_EQ(ReadClipboard(QStringLiteral("UTF8_STRING")), utf8);
        // Expected bytes come from the box's own serialisers, so this checks the transfer to
        // another client, not the format.
        const std::string rtf = box->TextAttributes().WriteRtf();
        EXPECT_EQ(ReadClipboard(QStringLiteral("text/rtf")), QByteArray::fromStdString(rtf));
        std::string objects;
        box->TextAttributes().WriteSelection(objects, 0);
        EXPECT_EQ(ReadClipboard(QStringLiteral("application/x-vosk30-objects")),
                  QByteArray(objects.data(), static_cast<qsizetype>(objects.size())));
    }
    // Nothing may be reported to the user during copying.
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(ClipboardX11, CopyKeyWithoutASelectionLeavesTheClipboardAlone) {
    box->Select({0, 0}, {0, 4});
    QTest::keyClick(box.get(), Qt::Key_C, Qt::ControlModifier);
    box->ClearSelection();
    // The second Ctrl+C has no selection, so the clipboard must still hold "café" from the first.
    QTest::keyClick(box.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ReadClipboard(QStringLiteral("UTF8_STRING")), QByteArray("café"));
}

// Runs xdotool with `args` and waits for it; false when it fails.
bool XdoTool(const QStringList& args) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), args);
    // Gives up after 10 s. A timeout, a crash or a non-zero exit all count as failure.
    if (!xdotool.waitForFinished(10000)) return false;
    return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

class ReaderClipboardX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs an X display";
        for (const char* tool : {"xclip", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        // Show passes this directory as the program directory, so it must exist first.
        std::filesystem::create_directories(home.Path() / "prog");
        // Tables get their cells, as in the reader.
        InstallVisualControls();
    }

    // A main window showing page 0 of an ebook with `text` as that page's body.
    std::unique_ptr<TMainForm> Show(const std::string& text,
                                    std::function<void(ovkbuild::Builder&)> edit = {}) {
        ovkbuild::Builder b;
        // The edit runs before the page is added, so anything it adds, such as a table, is in the
        // builder when the page is built.
        if (edit) edit(b);
        ovkbuild::AddPage(b, "Cover", text);
        // Each call writes a new numbered file, so windows within one test do not share an ebook.
        const auto ebook = home.Path() / ("copy" + std::to_string(++m_count) + ".ovk");
        b.Write(ebook);
        auto w = std::make_unique<TMainForm>(
            StartupRequest{{ebook.string()}, (home.Path() / "prog").string(), home.Path().string(), false});
        QSignalSpy presented(w.get(), &TMainForm::presented);
        w->show();
        // EXPECT rather than ASSERT, since gtest's ASSERT only works in functions returning void.
        EXPECT_TRUE(QTest::qWaitFor([&]() { return presented.count() > 0; }, 5000));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get(), 5000));
        // Activation plus a short wait, so the X server sends keys and pointer events to this
        // window.
        w->activateWindow();
        QTest::qWait(200);
        return w;
    }

    // A drag with the left button across `box` from one character to another, sent by the X
    // server; true once the box holds that selection.
    static bool DragSelect(TOVKbox& box, TextPoint from, TextPoint to) {
        const auto screen = [&](TextPoint at) {
            const TTextPos pos = box.PositionOf(at);
            // One pixel inside the character's left edge, at mid-height, mapped to screen
            // coordinates for xdotool.
            return box.mapToGlobal(QPoint(pos.x + 1, pos.y + pos.height / 2));
        };
        const QPoint a = screen(from), b = screen(to);
        // `--sync` waits until the pointer has really moved before the button goes down.
        if (!XdoTool(
                {"mousemove", "--sync", QString::number(a.x()), QString::number(a.y()), "mousedown", "1"}))
            return false;
        QTest::qWait(100);
        // The first move, 20 pixels right, passes the box's drag threshold before the pointer
        // heads for the target, then the button is released.
        if (!XdoTool({"mousemove", "--sync", QString::number(a.x() + 20), QString::number(a.y()), "mousemove",
                      "--sync", QString::number(b.x()), QString::number(b.y()), "mouseup", "1"}))
            return false;
        // Events arrive through the X server, so the selection is polled for up to 5 s.
        return QTest::qWaitFor([&]() { return box.HasSelection() && box.SelectionEnd() == to; }, 5000);
    }

    test::TempHome home;
    RecordingMessages messages;
    ScopedMessages scoped{messages};
    int m_count = 0;
};

TEST_F(ReaderClipboardX11, MouseSelectionAndCopyKeysInTheReaderWindow) {
    const auto w = Show("<Z S0 s14 >Caff\xe8 {latte} e biscotti<Z S0 s14 >seconda riga\0"s);
    TOVKbox* box = w->Editor()->ActiveTextBox();
    ASSERT_NE(box, nullptr);

    struct Case {
        const char* what;
        const char* keys;
        TextPoint from, to;
        const char* text;
    };
    const Case cases[] = {
        {"Ctrl+C", "ctrl+c", {0, 0}, {1, 3}, "Caffè {latte} e biscotti\r\nsec"},
        {"Ctrl+Insert", "ctrl+Insert", {0, 6}, {0, 13}, "{latte}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(DragSelect(*box, c.from, c.to))
            << "selected " << box->SelectionStart().paragraph << ":" << box->SelectionStart().character
            << " to " << box->SelectionEnd().paragraph << ":" << box->SelectionEnd().character;
        // `--clearmodifiers` keeps modifiers already held from combining with the sent keys.
        ASSERT_TRUE(XdoTool({"key", "--clearmodifiers", c.keys}));
        // Gives the key events time to arrive and the copy to finish.
        QTest::qWait(300);

        const std::optional<QByteArray> targets = ReadClipboard(QStringLiteral("TARGETS"));
        ASSERT_TRUE(targets.has_value()) << "nothing on the clipboard";
        for (const char* name : {"application/x-vosk30-objects", "text/rtf", "UTF8_STRING"})
            EXPECT_TRUE(targets->split('\n').contains(name))
                << name << " missing from " << targets->toStdString();
        EXPECT_EQ(ReadClipboard(QStringLiteral("UTF8_STRING")), QByteArray(c.text));
        const std::optional<QByteArray> rtf = ReadClipboard(QStringLiteral("text/rtf"));
        ASSERT_TRUE(rtf.has_value());
        EXPECT_TRUE(rtf->startsWith("{\\rtf1\\ansi")) << rtf->toStdString();
        EXPECT_EQ(*rtf, QByteArray::fromStdString(box->TextAttributes().WriteRtf()));
    }
}

// A selection made in a table cell is the one copied, not the (empty) selection of the page's
// own text around the table.
TEST_F(ReaderClipboardX11, MouseSelectionInATableCell) {
    // Two cells of 150 pixels each, holding "cella uno" and "cella due", inside the page text.
    const auto w = Show("<Z S0 s14 >prima<$08000000><Z S0 s14 >cella uno<T><Z S0 s14 >cella due<T>\0"s,
                        [](ovkbuild::Builder& b) {
                            ovkbuild::TableSpecJson table;
                            table.columns = 2;
                            table.modes = {1, 1};
                            table.widths = {150, 150};
                            ovkbuild::AddTable(b, table);
                        });
    TOVKbox* cell = nullptr;
    // Cell boxes are children of the page's text box. The one whose first paragraph is "cella due"
    // is picked.
    for (TOVKbox* b : w->Editor()->ActiveTextBox()->findChildren<TOVKbox*>())
        if (!b->Paragraphs().empty() && b->Paragraphs().front()->Text() == "cella due") cell = b;
    ASSERT_NE(cell, nullptr);
    // Characters 0 to 5 of the cell are "cella", which is what the clipboard must then hold.
    ASSERT_TRUE(DragSelect(*cell, {0, 0}, {0, 5}));
    ASSERT_TRUE(XdoTool({"key", "--clearmodifiers", "ctrl+c"}));
    QTest::qWait(300);
    EXPECT_EQ(ReadClipboard(QStringLiteral("UTF8_STRING")), QByteArray("cella"));
}

} // namespace
} // namespace morvell
