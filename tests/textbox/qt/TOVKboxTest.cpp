// The text box as a widget: clicks, hovering links, queued link clicks, drag and word
// selection, copy, the scroll cap, old-markup texts, keys, dropped files and a rendering.

#include "text/qt/TOVKbox.h"
#include "document/TOVKset.h"
#include "objects/TOVKoggetto.h"
#include "objects/TOVKtesto.h"
#include "platform/AsciiText.h"
#include "platform/Messages.h"
#include "device/Measurer.h"
#include "text/ParagraphStream.h"
#include "text/TOVKparag.h"
#include "controls/qt/OVKCursors.h"
#include "controls/qt/THintWindow.h"
#include "text/qt/TOVKcursor.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace morvell {
namespace {

using namespace std::string_literals;

// Fixed 300x200 client area. It records the scroll position and ranges the box sets, so tests can
// read them back. The ranges start at -1, so a test can tell whether the box set them at all.
class FakePage : public TBoxPage {
public:
    int ClientWidth() const override { return 300; }
    int ClientHeight() const override { return 200; }
    QPoint ScrollPosition() const override { return scroll; }
    void SetScrollPosition(const QPoint& p) override { scroll = p; }
    void SetScrollRanges(int h, int v) override {
        hRange = h;
        vRange = v;
    }
    QPoint scroll;
    int hRange = -1, vRange = -1;
};

// Declaration order matters. `messages` is built before `m_scope`, which refers to it. The
// document, metrics and page are built before the box, and are destroyed after it, so the box
// never outlives what it points to. The box is a unique_ptr so a test can destroy it early.
class TOVKboxTest : public ::testing::Test {
protected:
    TOVKboxTest() : m_scope(messages) {
        doc.New();
        // FixedMetrics makes every character 6 pixels wide, which the pixel arithmetic in these
        // tests relies on.
        box = std::make_unique<TOVKbox>(nullptr, &doc, &metrics);
        box->SetPage(&page);
        // Sized to match FakePage's client area.
        box->resize(300, 200);
    }

    std::int32_t AddLink(const std::string& address) {
        auto link = TOVKoggetto::Create(TOggettiHel::internetLink);
        link->SetDocument(&doc);
        link->Record().SetU8(4, 4);
        link->Record().SetStr(5, 127, address);
        // Ownership passes to the document. The reference is the one a `<$...>` tag expects.
        return MakeReference(TOggettiHel::internetLink, doc.RegisterObject(link.release(), -1));
    }
    // Opening link tag: `<$`, eight hex digits, `>`. Text from there up to `<%>` becomes the link.
    static std::string Tag(std::int32_t ref) {
        std::string s = "<$";
        AppendHex(s, static_cast<std::uint32_t>(ref), 8);
        return s + ">";
    }
    // The middle of character `c` of paragraph `p`.
    QPoint At(int p, int c) const {
        // PositionOf gives a character's left edge, top and line height. Adding 3 (half of a
        // 6-pixel character) and half the height puts the point inside the character rather than
        // on a boundary. For example, a character at x 40 is hit at x 43.
        const TTextPos pos = box->PositionOf({p, c});
        return {pos.x + 3, pos.y + pos.height / 2};
    }
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        // Press and double-click carry the button both as the event's button and as held buttons.
        // Release reports the button with none held. A move reports no button, with the button
        // held only while `pressed` says a press is outstanding, so moves between a press and its
        // release read as a drag.
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(at), QPointF(box->mapToGlobal(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : button,
                          type == QEvent::MouseMove ? (pressed ? Qt::MouseButtons(button) : Qt::NoButton)
                                                    : buttons,
                          Qt::NoModifier);
        // Updated after the event is built, so a press is not yet counted as held in its own
        // event.
        if (type == QEvent::MouseButtonPress) pressed = true;
        if (type == QEvent::MouseButtonRelease) pressed = false;
        // sendEvent delivers synchronously, so the effect can be checked on the next line.
        QApplication::sendEvent(box.get(), &event);
    }
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        Send(QEvent::MouseButtonPress, at, button);
        Send(QEvent::MouseButtonRelease, at, button);
    }

    RecordingMessages messages;
    ScopedMessages m_scope;
    TOVKset doc;
    FixedMetrics metrics;
    FakePage page;
    std::unique_ptr<TOVKbox> box;
    bool pressed = false;
};

TEST_F(TOVKboxTest, ClickPutsTheCaretOnTheCharacterUnderIt) {
    box->LoadText({}, "<Z S0 >first paragraph<Z S0 >second one\0"s, {});
    ASSERT_EQ(box->Paragraphs().size(), 2u);
    // With fixed metrics characters are 6 pixels wide from the left margin.
    const TTextPos c0 = box->PositionOf({1, 0});
    // Column 3 is 3 * 6 = 18 pixels right of column 0.
    EXPECT_EQ(box->PositionOf({1, 3}).x, c0.x + 18);
    Click(At(1, 3));
    EXPECT_EQ(box->Caret().paragraphIndex, 1);
    EXPECT_EQ(box->Caret().characterIndex, 3);
    EXPECT_FALSE(box->HasSelection());
    // The vertical range is where the last paragraph ends, without its space below.
    EXPECT_EQ(page.vRange,
              box->Paragraphs().back()->NextTop() - box->Paragraphs().back()->Style().SpaceBelow());
}

// The caret bar stands at the caret of an editable box that has the focus, and is never seen
// in the reader's read-only boxes or over a selection.
TEST_F(TOVKboxTest, CaretBarShowsOnlyInAFocusedEditableBoxWithoutSelection) {
    box->LoadText({}, "<Z S0 >first paragraph<Z S0 >second one\0"s, {});
    box->show();
    box->activateWindow();
    box->setFocus();
    // Lets show, activation and focus take effect before the caret bar is looked up.
    QApplication::processEvents();
    auto* bar = box->findChild<TOVKcursor*>();
    ASSERT_NE(bar, nullptr);
    Click(At(1, 3));
    // A box loaded this way is read-only, so a click moves the caret but shows no bar.
    EXPECT_FALSE(bar->Shown()) << "read-only";

    box->SetReadOnly(false);
    // Offscreen platforms may refuse focus, and the rest of the test needs it.
    if (!box->hasFocus()) GTEST_SKIP() << "the platform gives no focus offscreen";
    Click(At(1, 3));
    ASSERT_TRUE(bar->Shown());
    const TTextPos caret = box->PositionOf({1, 3});
    EXPECT_EQ(bar->geometry().left(), caret.x);
    EXPECT_EQ(bar->geometry().top(), caret.y);
    EXPECT_EQ(bar->height(), caret.height);

    // Selecting from code hides it; an empty selection puts it at the new caret.
    box->Select({1, 0}, {1, 4});
    EXPECT_FALSE(bar->Shown()) << "selection";
    box->Select({0, 2}, {0, 2});
    ASSERT_TRUE(bar->Shown());
    EXPECT_EQ(bar->geometry().left(), box->PositionOf({0, 2}).x);

    Send(QEvent::MouseButtonPress, At(1, 0));
    // Moving from character 0 to character 6 is well past the drag threshold, so this makes a
    // selection.
    Send(QEvent::MouseMove, At(1, 6));
    Send(QEvent::MouseButtonRelease, At(1, 6));
    EXPECT_FALSE(bar->Shown()) << "selection";
    box->SetReadOnly(true);
    EXPECT_FALSE(bar->Shown());
}

TEST_F(TOVKboxTest, HoverShowsTheHandAndTheHintOfEachLink) {
    const std::int32_t a = AddLink("http://a.example");
    const std::int32_t b = AddLink("http://b.example");
    box->LoadText({}, "<Z S0 >Go "s + Tag(a) + "aaa<%>" + Tag(b) + "bbb<%> end\0"s, {});
    const HintTimings usual = CurrentHintTimings();
    HintTimings quick = usual;
    // A 1 ms delay lets the hint appear almost at once. The loop below waits at most 200 * 5 =
    // 1000 ms.
    quick.showDelay = 1;
    SetHintTimings(quick);
    // "Go " occupies characters 0 to 2, so character 4 is inside "aaa" (3 to 5) and character 6 is
    // inside "bbb" (6 to 8).
    Send(QEvent::MouseMove, At(0, 4));
    for (int i = 0; i < 200 && !HintVisible(); ++i) QTest::qWait(5);
    EXPECT_EQ(box->HoveredLink(), static_cast<std::uint32_t>(a));
    EXPECT_EQ(box->cursor().shape(), Qt::BitmapCursor);
    // The hint holds the address, a '|', and a longer text. The shown hint text is only the part
    // before '|'.
    EXPECT_EQ(box->Hint(), "http://a.example|Collegamento a: http://a.example");
    EXPECT_EQ(HintOwner(), box.get());
    EXPECT_EQ(HintText(), "http://a.example");
    // Straight onto the adjacent link: the hint follows.
    Send(QEvent::MouseMove, At(0, 6));
    EXPECT_EQ(box->HoveredLink(), static_cast<std::uint32_t>(b));
    EXPECT_EQ(HintText(), "http://b.example");
    Send(QEvent::MouseMove, At(0, 0));
    EXPECT_EQ(box->HoveredLink(), kNoLink);
    EXPECT_TRUE(box->Hint().empty());
    EXPECT_EQ(HintOwner(), nullptr);
    EXPECT_NE(box->cursor().shape(), Qt::BitmapCursor);
    // Restores the shared timings. EXPECT failures do not stop the test, so this always runs.
    SetHintTimings(usual);
}

TEST_F(TOVKboxTest, ClickedLinkIsDeliveredOnlyAfterTheMouseHandlerReturned) {
    const std::int32_t a = AddLink("http://a.example");
    box->LoadText({}, "<Z S0 >Go "s + Tag(a) + "there<%> now\0"s, {});
    std::vector<TBoxLink> delivered;
    box->OnLink = [&](const TBoxLink& link) { delivered.push_back(link); };
    int clicks = 0;
    box->OnBoxClick = [&](TOVKbox&, const QPoint&, Qt::MouseButton) { ++clicks; };

    // Character 5 lies inside "there" (characters 3 to 7).
    Click(At(0, 5));
    // Delivery is queued, so nothing arrives until the event loop turns once.
    EXPECT_TRUE(delivered.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].reference, static_cast<std::uint32_t>(a));
    EXPECT_EQ(delivered[0].link, doc.ObjectByRef(a));
    EXPECT_EQ(delivered[0].source, box.get());
    // A click on a link is not also reported as the box's own click.
    EXPECT_EQ(clicks, 0);

    // A right click on a link follows it too; a click beside it is the box's own click.
    Click(At(0, 5), Qt::RightButton);
    Click(At(0, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].button, Qt::RightButton);
    EXPECT_EQ(clicks, 1);

    // The box (and with it its page copy) gone before delivery: nothing is delivered.
    Click(At(0, 5));
    // The queued delivery still exists but runs after the box is gone. The test expects it to
    // deliver nothing.
    box.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered.size(), 2u);
}

TEST_F(TOVKboxTest, DraggingSelectsOnlyPastFourPixels) {
    box->LoadText({}, "<Z S0 >select some words here\0"s, {});
    int changes = 0;
    box->OnSelectionChange = [&](TOVKbox&) { ++changes; };
    const QPoint start = At(0, 0);
    Send(QEvent::MouseButtonPress, start);
    // A 4-pixel move is not yet a drag, and 5 pixels is. Both distances are measured from the
    // press point.
    Send(QEvent::MouseMove, start + QPoint(4, 0));
    Send(QEvent::MouseButtonRelease, start + QPoint(4, 0));
    EXPECT_FALSE(box->HasSelection());
    EXPECT_EQ(changes, 0);

    Send(QEvent::MouseButtonPress, start);
    Send(QEvent::MouseMove, start + QPoint(5, 0));
    Send(QEvent::MouseMove, At(0, 6));
    Send(QEvent::MouseButtonRelease, At(0, 6));
    ASSERT_TRUE(box->HasSelection());
    EXPECT_EQ(box->SelectionStart(), (TextPoint{0, 0}));
    EXPECT_EQ(box->SelectionEnd(), (TextPoint{0, 6}));
    // At least two notifications, since the selection changes as the drag starts and again as it
    // grows.
    EXPECT_GE(changes, 2);

    // A right press keeps the selection.
    Click(At(0, 10), Qt::RightButton);
    EXPECT_TRUE(box->HasSelection());
}

TEST_F(TOVKboxTest, DoubleClickSelectsTheWordAndTheSpacesAfterIt) {
    box->LoadText({}, "<Z S0 >alpha, beta  gamma\0"s, {});
    // In "alpha, beta  gamma", "beta" is characters 7 to 10 and the two spaces are 11 and 12, so
    // the selection runs 7 to 13.
    const QPoint at = At(0, 9); // inside "beta"
    // A real double click is preceded by a full press and release, so the test sends one first.
    Click(at);
    Send(QEvent::MouseButtonDblClick, at);
    Send(QEvent::MouseButtonRelease, at);
    ASSERT_TRUE(box->HasSelection());
    EXPECT_EQ(box->SelectionStart(), (TextPoint{0, 7}));
    EXPECT_EQ(box->SelectionEnd(), (TextPoint{0, 13}));
}

TEST_F(TOVKboxTest, CopyPutsThreeFormsWithThePlainText) {
    // The 0xE9 byte comes out as UTF-8 "é" in the plain form. The paragraph break becomes "\r\n"
    // there, unlike WritePlainText's "\n".
    box->LoadText({}, "<Z S0 >caf\xe9 au lait<Z S0 >second\0"s, {});
    box->Select({0, 0}, {1, 3});
    QClipboard* clipboard = QGuiApplication::clipboard();
    box->Copy(clipboard);
    const QMimeData* mime = clipboard->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasFormat("application/x-vosk30-objects"));
    EXPECT_TRUE(mime->hasFormat("text/rtf"));
    EXPECT_EQ(QString::fromUtf8(mime->data("text/plain;charset=utf-8")),
              QString::fromUtf8("café au lait\r\nsec"));
    const QByteArray objects = mime->data("application/x-vosk30-objects");
    ASSERT_GE(objects.size(), 4);
    EXPECT_EQ(objects.at(0), 1);
    EXPECT_EQ(objects.back(), '\0');

    // With the wrapper flag set, Copy leaves out the objects format but still offers plain text.
    box->SetWrapper(true);
    box->Copy(clipboard);
    EXPECT_FALSE(clipboard->mimeData()->hasFormat("application/x-vosk30-objects"));
    EXPECT_TRUE(clipboard->mimeData()->hasFormat("text/plain;charset=utf-8"));
}

// Text taller than the old 32600-pixel scroll limit is flagged, and still scrolls to its end.
TEST_F(TOVKboxTest, TallTextIsFlaggedAndScrollsToItsEnd) {
    std::string text;
    // 2200 one-line paragraphs. The range still equals the full height even though the box reports
    // the cap.
    for (int i = 0; i < 2200; ++i) text += "<Z S0 >line";
    text += '\0';
    box->LoadText({}, text, {});
    EXPECT_GT(box->ContentHeight(), 32600);
    EXPECT_EQ(page.vRange, box->ContentHeight());
    EXPECT_TRUE(box->ScrollCapped());

    // Loading short text clears the flag again.
    box->LoadText({}, "<Z S0 >short\0"s, {});
    EXPECT_FALSE(box->ScrollCapped());
    EXPECT_LT(page.vRange, 100);
}

TEST_F(TOVKboxTest, OldMarkupTextIsRefusedWithItsBox) {
    TOVKtesto text;
    text.SetDocument(&doc);
    // With this record value, the text is refused with exactly one recorded message. With 2 and
    // current markup, it loads.
    text.Record().SetU8(195, 1);
    text.SetData("<B>old</B>");
    EXPECT_FALSE(box->LoadPage(&text));
    EXPECT_FALSE(box->Loaded());
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries()[0].caption, "Errore!");
    EXPECT_EQ(messages.Entries()[0].text, "baco; testo ver 1 ancora pres in ovkBox!");

    text.Record().SetU8(195, 2);
    text.SetData("<Z S0 >new\0"s);
    EXPECT_TRUE(box->LoadPage(&text));
    EXPECT_EQ(box->Paragraphs().at(0)->Text(), "new");
}

TEST_F(TOVKboxTest, KeysScrollAndCopyIsSwallowed) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "<Z S0 >line";
    box->LoadText({}, text + '\0', {});
    QTest::keyClick(box.get(), Qt::Key_PageDown);
    // PageDown moves 180 from the top, Up moves 10 back to 170, and PageUp stops at 0 rather than
    // going to 170 - 180.
    EXPECT_EQ(page.scroll, QPoint(0, 180));
    QTest::keyClick(box.get(), Qt::Key_Up);
    EXPECT_EQ(page.scroll, QPoint(0, 170));
    QTest::keyClick(box.get(), Qt::Key_PageUp);
    EXPECT_EQ(page.scroll, QPoint(0, 0));
    // Ctrl+C is accepted even though nothing is selected here.
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(box.get(), &copy);
    EXPECT_TRUE(copy.isAccepted());
}

TEST_F(TOVKboxTest, DroppedEbookIsHandedOnWithoutTheBox) {
    QSignalSpy spy(box.get(), &TOVKbox::filesDropped);
    auto drop = [&](const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // The drag-enter comes first, so the widget sees an entered drag before the drop.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box.get(), &enter);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box.get(), &event);
    };
    drop("/tmp/notes.txt");
    EXPECT_EQ(spy.count(), 0);
    // Only the ebook path is passed on, and the signal's second argument, the box, is null. The
    // ".txt" file emitted nothing.
    drop("/tmp/Book.OVK");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toStringList(), QStringList{"/tmp/Book.OVK"});
    EXPECT_EQ(spy.at(0).at(1).value<TOVKbox*>(), nullptr);
}

TEST_F(TOVKboxTest, MenuThatPopsUpByItselfIsReportedBeforeItOpens) {
    box->LoadText({}, "<Z S0 >no link\0"s, {});
    // The message is recorded only when the menu is set to pop up by itself, and the menu opens in
    // both cases.
    for (const bool autoPopup : {true, false}) {
        SCOPED_TRACE(autoPopup);
        messages.Clear();
        QMenu menu;
        menu.addAction(QStringLiteral("Copy"));
        SetAutoPopup(menu, autoPopup);
        box->SetPopupMenu(&menu);
        Click(QPoint(5, 5), Qt::RightButton);
        EXPECT_TRUE(menu.isVisible());
        ASSERT_EQ(messages.Entries().size(), autoPopup ? 1u : 0u);
        if (autoPopup) {
            EXPECT_EQ(messages.Entries()[0].text, "\xC3\xA8 autopop! correggi bug!");
        }
        menu.hide();
    }
    // The menu is gone; the box does not open a dead one.
    Click(QPoint(5, 5), Qt::RightButton);
    EXPECT_EQ(box->PopupMenu(), nullptr);
}

TEST_F(TOVKboxTest, RendersAPageWithScreenFonts) {
    const std::int32_t a = AddLink("http://a.example");
    // No measurer is passed, so the box lays out with screen fonts.
    TOVKbox screen(nullptr, &doc);
    screen.resize(320, 160);
    // The colour value is read in blue-green-red order. 0xE0FFFF comes out as red FF, green FF,
    // blue E0, as the corner pixel check below shows.
    screen.SetBackgroundColour(0xE0FFFF);
    screen.LoadText({},
                    "<Z S0 s14 y1 A2 >Morvell<Z S0 >A page with "s + Tag(a) +
                        "a link<%> and a selection across"
                        " two lines of text.<Z S0 N6 >first<Z S0 N6 >second\0"s,
                    {});
    screen.Select({1, 2}, {1, 30});
    const QImage image = screen.grab().toImage();
    ASSERT_FALSE(image.isNull());
    // Written to TMPDIR, or to /tmp when that is unset, so the picture can be inspected.
    image.save(QString::fromLocal8Bit(qgetenv("TMPDIR").isEmpty() ? "/tmp" : qgetenv("TMPDIR")) +
               "/textbox-render.png");
    // A point two pixels in from the bottom-right corner is past the text, so it shows the
    // background.
    EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), QColor(0xFF, 0xFF, 0xE0));
}

} // namespace
} // namespace morvell
