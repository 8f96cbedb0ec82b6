#include "controls/qt/TBackdropMenuBar.h"
#include "controls/qt/TBackdropScrollBar.h"
#include "controls/qt/TBackdropToolBar.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QToolBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace morvell {
namespace {

// A window of that size with one toolbar of two buttons in `area`: a plain toolbar, or one that
// copies its backdrop.
std::unique_ptr<QMainWindow> WindowWith(bool backdrop, Qt::ToolBarArea area, QSize size) {
    auto window = std::make_unique<QMainWindow>();
    QToolBar* bar = backdrop ? new TBackdropToolBar(QStringLiteral("Main"), window.get())
                             : new QToolBar(QStringLiteral("Main"), window.get());
    bar->addAction(QStringLiteral("One"));
    bar->addAction(QStringLiteral("Two"));
    window->addToolBar(area, bar);
    window->setCentralWidget(new QWidget(window.get()));
    window->resize(size);
    window->show();
    QApplication::processEvents();
    return window;
}

QImage ToolbarPixels(QMainWindow& window) {
    return window.findChild<QToolBar*>()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Largest difference of one colour channel between two pictures of the same size.
int Difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 256;
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

TEST(TBackdropToolBar, ShowsWhatAPlainToolbarShowsWhereverItIsAndHoweverOftenItIsCopied) {
    struct Case {
        Qt::ToolBarArea area;
        QSize size;
    };
    // The same size twice: the second window's toolbar is copied from the first one's backdrop.
    for (const Case& c : {Case{Qt::TopToolBarArea, {400, 300}}, Case{Qt::TopToolBarArea, {400, 300}},
                          Case{Qt::LeftToolBarArea, {400, 300}}, Case{Qt::TopToolBarArea, {250, 200}}}) {
        SCOPED_TRACE(testing::Message() << "area " << c.area << ", width " << c.size.width());
        auto plain = WindowWith(false, c.area, c.size);
        auto copied = WindowWith(true, c.area, c.size);
        const QImage expected = ToolbarPixels(*plain);
        const QImage shown = ToolbarPixels(*copied);
        ASSERT_FALSE(expected.isNull());
        // Drawing the half-transparent lines on the backdrop first and then on the window
        // rounds a little differently from drawing them on the window directly.
        EXPECT_LE(Difference(expected, shown), 2);
    }
}

QImage ScrollBarPixels(bool backdrop, Qt::Orientation orientation, QSize size, int maximum, int value) {
    QWidget holder;
    QScrollBar* bar =
        backdrop ? new TBackdropScrollBar(orientation, &holder) : new QScrollBar(orientation, &holder);
    bar->setRange(0, maximum);
    bar->setPageStep(100);
    bar->setValue(value);
    bar->resize(size);
    // Away from the pointer: a bar under it is drawn hovered, never copied.
    holder.setGeometry(QRect(QPoint(400, 400), size));
    holder.show();
    QApplication::processEvents();
    return bar->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(TBackdropScrollBar, ShowsWhatAPlainScrollBarShowsForEveryRangeAndPlace) {
    struct Case {
        Qt::Orientation orientation;
        QSize size;
        int maximum;
        int value;
    };
    // Bars of one size with another range (a longer page) or scrolled must not show the
    // picture kept for the first one.
    for (const Case& c : {Case{Qt::Vertical, {14, 300}, 1000, 0}, Case{Qt::Vertical, {14, 300}, 1000, 0},
                          Case{Qt::Vertical, {14, 300}, 200, 0}, Case{Qt::Vertical, {14, 300}, 1000, 400},
                          Case{Qt::Horizontal, {300, 14}, 1000, 0}, Case{Qt::Vertical, {14, 300}, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << ", maximum " << c.maximum
                                        << ", value " << c.value);
        const QImage expected = ScrollBarPixels(false, c.orientation, c.size, c.maximum, c.value);
        const QImage shown = ScrollBarPixels(true, c.orientation, c.size, c.maximum, c.value);
        ASSERT_FALSE(expected.isNull());
        EXPECT_LE(Difference(expected, shown), 2);
    }
}

struct MenuBarCase {
    std::vector<const char*> menus;
    int disabled; // the menu shown disabled, -1 for none
    int width;
};

QImage MenuBarPixels(bool backdrop, const MenuBarCase& c) {
    QMainWindow window;
    if (backdrop) window.setMenuBar(new TBackdropMenuBar(&window));
    for (std::size_t i = 0; i < c.menus.size(); ++i) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromUtf8(c.menus[i]));
        menu->addAction(QStringLiteral("Item"));
        menu->setEnabled(static_cast<int>(i) != c.disabled);
    }
    window.setCentralWidget(new QWidget(&window));
    window.resize(c.width, 200);
    window.show();
    QApplication::processEvents();
    return window.menuBar()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(TBackdropMenuBar, ShowsWhatAPlainMenuBarShowsForEveryItemAndWidth) {
    // The same bar twice: the second one is copied from the first one's picture. Bars of that
    // size with another title or a disabled menu must not show it; a bar too narrow for its
    // items folds them into its extension button and paints itself.
    for (const MenuBarCase& c : {MenuBarCase{{"&File", "&Text", "&Help"}, -1, 400},
                                 MenuBarCase{{"&File", "&Text", "&Help"}, -1, 400},
                                 MenuBarCase{{"&File", "Te&sto", "&Help"}, -1, 400},
                                 MenuBarCase{{"&File", "&Text", "&Help"}, 1, 400},
                                 MenuBarCase{{"&File", "&Text", "&Help", "&Window", "&Bookmarks"}, -1, 90}}) {
        SCOPED_TRACE(testing::Message()
                     << "second menu " << c.menus[1] << ", disabled " << c.disabled << ", width " << c.width);
        const QImage expected = MenuBarPixels(false, c);
        const QImage shown = MenuBarPixels(true, c);
        ASSERT_FALSE(expected.isNull());
        EXPECT_LE(Difference(expected, shown), 2);
    }
}

TEST(TBackdropMenuBar, MeasuresAsAPlainMenuBarForEveryItemFontAndWindowWidth) {
    struct Case {
        std::vector<const char*> menus;
        int pointSize;
        int windowWidth;
    };
    // Each size asked twice of one bar: the second answer is the one kept. A larger font, other
    // items or a narrower window must not get the sizes kept for the first bar.
    for (const Case& c :
         {Case{{"&File", "&Help"}, 9, 300}, Case{{"&File", "&Help"}, 20, 300},
          Case{{"&File", "&Help", "&Window"}, 9, 300}, Case{{"&File", "&Help", "&Window"}, 9, 90}}) {
        SCOPED_TRACE(testing::Message() << "menus " << c.menus.size() << ", size " << c.pointSize
                                        << ", width " << c.windowWidth);
        QWidget window;
        window.resize(c.windowWidth, 200);
        QMenuBar plain(&window);
        TBackdropMenuBar kept(&window);
        for (QMenuBar* bar : {&plain, static_cast<QMenuBar*>(&kept)}) {
            QFont font = bar->font();
            font.setPointSize(c.pointSize);
            bar->setFont(font);
            for (const char* title : c.menus) bar->addMenu(QString::fromUtf8(title));
        }
        for (int turn = 0; turn < 2; ++turn) {
            EXPECT_EQ(kept.heightForWidth(c.windowWidth), plain.heightForWidth(c.windowWidth));
            EXPECT_EQ(kept.sizeHint(), plain.sizeHint());
            EXPECT_EQ(kept.minimumSizeHint(), plain.minimumSizeHint());
        }
    }
}

} // namespace
} // namespace morvell
