// The controls of tables and pictures in a real page view: cells read and laid out, links of
// pictures and zones handed on once per click, the overlap of zones, and the animation thread
// that stops for good when asked to.
#include "visual/qt/VisualControls.h"
#include "document/TOVKset.h"
#include "objects/TOVKoggetto.h"
#include "objects/TOVKtesto.h"
#include "objects/picture/PictureLimits.h"
#include "pagecopy/PageCopyFixture.h"
#include "pageview/qt/TOVKpage.h"
#include "support/MetafileFixtures.h"
#include "support/TestSupport.h"
#include "text/TOVKparag.h"
#include "visual/qt/GifPainter.h"
#include "visual/qt/TMyyImage.h"
#include "visual/qt/TMyyTable.h"
#include "visual/qt/TMyyZona.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace morvell {
namespace {

using K = TOggettiHel;

class VisualControlsTest : public test::PageCopyTest {
protected:
    VisualControlsTest() {
        // The controls are installed before the view gets its document. The view is then made
        // read-only, sized 400 x 300, shown, and given one pass of events so it is laid out before
        // any test sets a page.
        InstallVisualControls();
        view.SetDocument(&m_doc);
        view.SetReadOnly(true);
        view.resize(400, 300);
        view.show();
        QApplication::processEvents();
    }
    // Appends a NUL byte to the text before adding it as a page, and returns the page as a text
    // object.
    TOVKtesto& Page(const std::string& text) { return static_cast<TOVKtesto&>(AddPage(text + '\0')); }
    template <class T> T* Control() const {
        // Returns the first of the view's controls that is of type T, or null when there is none.
        for (int i = 0; i < view.Controls().Count(); ++i)
            if (auto* c = dynamic_cast<T*>(view.Controls().At(i))) return c;
        return nullptr;
    }
    static std::string Tag(K kind, int index) { return test::Tag(test::Ref(kind, index)); }
    // A page holding one placed picture of `bytes` (stored as `name`), of stored size w x h
    // shown at shownW x shownH; `immagineOut` receives the picture's data object.
    TOVKtesto& PictureAlonePage(const std::string& name, const std::string& bytes, int w, int h, int shownW,
                                int shownH, TOVKoggetto** immagineOut = nullptr) {
        // The data object carries the file name and the bytes. The placed picture record below
        // refers to it by index at offset 0 and holds the stored size at 15 and 17 and the shown
        // size at 19 and 21.
        TOVKoggetto& immagine = Add(K::immagine, 0, [&](OVKRecord& r) { r.SetStr(94, 75, name); });
        immagine.SetData(bytes);
        if (immagineOut) *immagineOut = &immagine;
        const int picture = Add(K::immagineNew, 1, [&](OVKRecord& r) {
                                r.SetI32(0, immagine.Index());
                                r.SetU8(13, 4);
                                r.SetI16(15, static_cast<std::int16_t>(w));
                                r.SetI16(17, static_cast<std::int16_t>(h));
                                r.SetI16(19, static_cast<std::int16_t>(shownW));
                                r.SetI16(21, static_cast<std::int16_t>(shownH));
                                r.SetI32(69, -1);
                            }).Index();
        return Page("<Z S0 >" + Tag(K::immagineNew, picture));
    }

    TOVKpage view;
};

TEST_F(VisualControlsTest, TableReadsItsCellsAndSharesTheWidth) {
    // As in the TableRecord test, 93 and 94 set one row of two columns, 5 and 6 set both column
    // modes, and 91 sets a spacing of 2. The colour at 207 is checked below as the background.
    const int table = Add(K::tabellaHtml, 2, [](OVKRecord& r) {
                          r.SetU8(93, 1);
                          r.SetU8(94, 2);
                          r.SetU8(5, 0);
                          r.SetU8(6, 0);
                          r.SetI16(97, 50);
                          r.SetI16(99, 50);
                          r.SetU8(55, 1);
                          r.SetU8(89, 100);
                          r.SetU8(90, 1);
                          r.SetU8(91, 2);
                          r.SetU8(92, 1);
                          r.SetU32(207, 0x00FF0000);
                      }).Index();
    // The two cells take "one" and "two", and "after" follows the table's cells in the page text.
    TOVKtesto& page = Page("<Z S0 >" + Tag(K::tabellaHtml, table) + "<Z S0 >one<T><Z S0 >two<T><Z S0 >after");
    view.SetPage(&page);
    QApplication::processEvents();
    auto* t = Control<TMyyTable>();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->Rows(), 1);
    ASSERT_EQ(t->Columns(), 2);
    EXPECT_EQ(t->Cell(0, 1)->Paragraphs().front()->Text(), "two");
    // Equal modes and widths give the two cells the same width.
    EXPECT_EQ(t->Cell(0, 0)->width(), t->Cell(0, 1)->width());
    EXPECT_GT(t->width(), 100);
    EXPECT_EQ(t->BackgroundColour(), 0x00FF0000u);
    EXPECT_EQ(view.TextBox()->Paragraphs().front()->Text().find("after"), std::string::npos);
    // Clearing the view gives back every cell taken from the page's budget, so the count drops to
    // 0.
    view.Clear();
    EXPECT_EQ(CellsInUse(&view), 0);
}

TEST_F(VisualControlsTest, PictureLinkIsHandedOnOncePerClick) {
    const TOVKoggetto& target = Page("<Z S0 >target");
    const int link = AddSpeclink(test::Ref(K::testoHtml, target.Index())).Index();
    const int picture = Add(K::immagineNew, 1, [](OVKRecord& r) {
                            r.SetU8(13, 4);
                            r.SetI16(19, 60);
                            r.SetI16(21, 40);
                            r.SetI32(69, -1);
                        }).Index();
    // The speclink tag directly before the picture tag gives the picture its link.
    TOVKtesto& page = Page("<Z S0 >x" + Tag(K::speclink, link) + Tag(K::immagineNew, picture) + "<%>y");
    view.SetPage(&page);
    QApplication::processEvents();
    auto* image = Control<TMyyImage>();
    ASSERT_NE(image, nullptr);
    // The control's size is the shown width and height set at 19 and 21.
    EXPECT_EQ(image->size(), QSize(60, 40));
    int handed = 0;
    // Each link handed on has to come from the image control and carry a link object; handed
    // counts these.
    QObject::connect(&view, &TOVKpage::controlLinkClicked, [&](QObject* source, TOVKoggetto* l) {
        EXPECT_EQ(source, image);
        EXPECT_NE(l, nullptr);
        ++handed;
    });
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(handed, 1);
    // A double click as the window system delivers it: press, release, double click, release.
    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(10, 10));
    // Press and release make the second handing and the double click the third; the final release
    // adds none.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(10, 10), image->mapToGlobal(QPointF(10, 10)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(image, &dbl);
    QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(handed, 3); // once for the click, once for the double click
    // A press, a twitch straight down and a release is still a click.
    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(10, 10));
    // A 15-pixel move straight down, with no sideways move, does not turn the press into a drag.
    QTest::mouseMove(image, QPoint(10, 25));
    QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(10, 25));
    EXPECT_EQ(handed, 4);
}

TEST_F(VisualControlsTest, TheLowerNumberedZoneLiesOnTop) {
    const int a = AddSpeclink(test::Ref(K::testoHtml, 0)).Index();
    const int picture = Add(K::immagineNew, 1, [&](OVKRecord& r) {
                            r.SetU8(13, 4);
                            r.SetI16(19, 100);
                            r.SetI16(21, 100);
                            r.SetI32(69, -1);
                            auto zone = [&](int entry, int left) {
                                // Zone entries start at offset 73, 16 bytes each, laid out as in
                                // SetZone: the link, four zero bytes, then left, top, width and
                                // height.
                                const int base = 73 + 16 * entry;
                                r.SetI32(base, static_cast<std::int32_t>(test::Ref(K::speclink, a)));
                                r.SetI32(base + 4, 0);
                                r.SetI16(base + 8, static_cast<std::int16_t>(left));
                                r.SetI16(base + 10, 0);
                                r.SetI16(base + 12, 50);
                                r.SetI16(base + 14, 50);
                            };
                            // Zone 7 covers x 0..49 and zone 3 covers x 20..69, so they overlap at
                            // 20..49.
                            zone(7, 0);
                            zone(3, 20);
                        }).Index();
    TOVKtesto& page = Page("<Z S0 >" + Tag(K::immagineNew, picture));
    view.SetPage(&page);
    QApplication::processEvents();
    auto* image = Control<TMyyImage>();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->Zones().size(), 2u);
    // (30,10) lies in both zones, so the zone widget childAt finds there must be zone 3. (5,10)
    // lies in zone 7 only.
    auto* top = qobject_cast<TMyyZona*>(image->childAt(QPoint(30, 10)));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->Number(), 3);
    EXPECT_EQ(qobject_cast<TMyyZona*>(image->childAt(QPoint(5, 10)))->Number(), 7);
}

// Declared ahead of its definition because the GIF test below calls it first.
void Spin(int ms);

TEST_F(VisualControlsTest, MetafilePicturesDrawTheirShapesInThePage) {
    struct Case {
        const char* name;
        std::string bytes;
        QColor fill;
    };
    const Case cases[] = {
        {"clip.wmf", test::MakeWmf(), QColor(255, 0, 0)},
        {"clip.emf", test::MakeEmf(), QColor(0, 255, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.SetPage(&PictureAlonePage(c.name, c.bytes, 200, 100, 200, 100));
        QApplication::processEvents();
        auto* image = Control<TMyyImage>();
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->ShownPicture(), nullptr);
        // Grabs the rendered control and counts the pixels that exactly match the case's fill
        // colour.
        const QImage shot = image->grab().toImage();
        int filled = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) filled += shot.pixelColor(x, y) == c.fill;
        // The filled rectangle alone covers over 6 000 pixels; the frame of an undecoded
        // picture none.
        EXPECT_GT(filled, 4000);
    }
}

TEST_F(VisualControlsTest, GifAnimatesInAReadOnlyPageAndStopsWhenItsPictureIsEvicted) {
    // Reads the sample GIF from the source tree; an empty string means the file was not read.
    const std::string gif = test::ReadFile(std::string(MORVELL_SOURCE_DIR) + "/samples/welcome/spinner.gif");
    ASSERT_FALSE(gif.empty());
    TOVKoggetto* immagine = nullptr;
    // The picture is stored at 48 x 48 and shown at 96 x 96, the size checked below.
    TOVKtesto& page = PictureAlonePage("spinner.gif", gif, 48, 48, 96, 96, &immagine);
    // Animation is switched on before the page is set. Spin then keeps events running for 350 ms
    // so the painter can prepare frames.
    view.SetAnimated(true);
    view.SetPage(&page);
    Spin(350);
    auto* image = Control<TMyyImage>();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->Painter(), nullptr);
    EXPECT_TRUE(image->Animating());
    EXPECT_GE(image->Painter()->FramesPrepared(), 2);
    EXPECT_EQ(image->size(), QSize(96, 96));

    // Evicting the picture takes it from the control, which stops and waits first.
    m_doc.Pictures().Drop(immagine);
    EXPECT_EQ(image->Painter(), nullptr);
    EXPECT_EQ(image->ShownPicture(), nullptr);

    // In an editable page the same picture stands still.
    view.SetReadOnly(false);
    view.SetPage(&page);
    Spin(150);
    // The control is fetched again after SetPage instead of reusing the earlier pointer.
    image = Control<TMyyImage>();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->Animating());
}

// Builds count looping 4 x 4 frames with the same delay. Each frame's red channel at pixel (0,0)
// holds its index, so consecutive frames differ.
DecodedPicture Frames(int count, int delayMs) {
    DecodedPicture p;
    p.width = p.height = 4;
    p.loopCount = 0;
    for (int i = 0; i < count; ++i) {
        PictureFrame f;
        f.bitmap = Bitmap(4, 4);
        f.bitmap.SetPixel(0, 0, Bitmap::Opaque(static_cast<std::uint8_t>(i), 0, 0));
        f.width = f.height = 4;
        f.delayMs = delayMs;
        p.frames.push_back(std::move(f));
    }
    return p;
}

// Runs the event loop for at least ms milliseconds in slices of up to 5 ms, so that queued events,
// including frames from the painter, are processed.
void Spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(GifPainterTest, NoFrameArrivesAfterStopAndWait) {
    QObject receiver;
    int frames = 0;
    auto picture = std::make_shared<const DecodedPicture>(Frames(3, 20));
    // Frames are handed to the callback with receiver as its context object. Each frame has to be
    // scaled to the requested 8 x 8, and frames counts them.
    GifPainter painter(picture, QSize(8, 8), &receiver, [&](const QImage& image) {
        EXPECT_EQ(image.size(), QSize(8, 8));
        ++frames;
    });
    painter.Start();
    Spin(200);
    // With 20 ms delays, 200 ms of events should bring more than two frames.
    EXPECT_GT(frames, 2);
    painter.StopAndWait();
    EXPECT_FALSE(painter.Running());
    // Frames counted after StopAndWait must stay the same through another 100 ms of events.
    const int after = frames;
    Spin(100);
    EXPECT_EQ(frames, after);
}

TEST(GifPainterTest, ZeroDelaysDoNotSpinAndDestroyingStops) {
    QObject receiver;
    int frames = 0;
    auto picture = std::make_shared<const DecodedPicture>(Frames(kMaxGifFrames, 0));
    {
        // The painter lives only in this block, so leaving the block destroys it. The count taken
        // after the block must then hold through 50 ms of events.
        GifPainter painter(picture, QSize(4, 4), &receiver, [&](const QImage&) { ++frames; });
        painter.Start();
        Spin(250);
        // 0 ms frames stay up 100 ms: a handful, not thousands.
        EXPECT_LE(painter.FramesPrepared(), 5);
    }
    const int after = frames;
    Spin(50);
    EXPECT_EQ(frames, after);
}

} // namespace
} // namespace morvell
