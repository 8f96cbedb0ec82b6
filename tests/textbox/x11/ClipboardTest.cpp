// The copy keys of a read-only text box, read back by another X client (xclip) while this
// process serves the clipboard: what a user pasting into another program gets.

#include "document/TOVKset.h"
#include "text/TOVKTextAttributes.h"
#include "platform/Messages.h"
#include "device/Measurer.h"
#include "text/qt/TOVKbox.h"

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace morvell {
namespace {

using namespace std::string_literals;

// `xclip -o -selection clipboard -t target`, run with this process's event loop turning so
// that it can answer; nothing when xclip fails (the target is not offered).
std::optional<QByteArray> ReadClipboard(const QString& target) {
    QProcess xclip;
    QEventLoop loop;
    QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&xclip, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    xclip.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard", "-t", target});
    if (xclip.state() != QProcess::NotRunning) loop.exec();
    if (xclip.state() != QProcess::NotRunning) {
        xclip.kill();
        xclip.waitForFinished();
        ADD_FAILURE() << "xclip did not finish reading " << target.toStdString();
        return std::nullopt;
    }
    if (xclip.exitStatus() != QProcess::NormalExit || xclip.exitCode() != 0) return std::nullopt;
    return xclip.readAllStandardOutput();
}

class ClipboardX11 : public ::testing::Test {
protected:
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
        {"Ctrl+C", Qt::Key_C, {0, 0}, {1, 3}, "café au lait\nsec"},
        {"Ctrl+Insert", Qt::Key_Insert, {1, 0}, {1, 6}, "second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box->Select(c.from, c.to);
        QTest::keyClick(box.get(), static_cast<Qt::Key>(c.key), Qt::ControlModifier);

        const std::optional<QByteArray> targets = ReadClipboard(QStringLiteral("TARGETS"));
        ASSERT_TRUE(targets.has_value()) << "nothing on the clipboard";
        const QList<QByteArray> offered = targets->split('\n');
        for (const char* name : {"application/x-vosk30-objects", "text/plain;charset=utf-8", "UTF8_STRING"})
            EXPECT_TRUE(offered.contains(name)) << name << " missing from " << targets->toStdString();

        const QByteArray utf8 = QByteArray(c.text);
        EXPECT_EQ(ReadClipboard(QStringLiteral("text/plain;charset=utf-8")), utf8);
        EXPECT_EQ(ReadClipboard(QStringLiteral("UTF8_STRING")), utf8);
        std::string objects;
        box->TextAttributes().WriteSelection(objects, 0);
        EXPECT_EQ(ReadClipboard(QStringLiteral("application/x-vosk30-objects")),
                  QByteArray(objects.data(), static_cast<qsizetype>(objects.size())));
    }
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(ClipboardX11, CopyKeyWithoutASelectionLeavesTheClipboardAlone) {
    box->Select({0, 0}, {0, 4});
    QTest::keyClick(box.get(), Qt::Key_C, Qt::ControlModifier);
    box->ClearSelection();
    QTest::keyClick(box.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ReadClipboard(QStringLiteral("UTF8_STRING")), QByteArray("café"));
}

} // namespace
} // namespace morvell
