// The library window on the offscreen platform: its list of ebooks, the search and its
// highlighted results, what a double click asks the main window for, and adding a folder on the
// indexer's thread.
#include "library/qt/LibraryWindow.h"

#include "lang/LanguageStore.h"
#include "lang/LanguageTable.h"
#include "library/LibraryFixture.h"
#include "library/LibraryIndex.h"
#include "library/qt/LibraryIndexer.h"
#include "platform/Options.h"
#include "shell/qt/QtServices.h"
#include "support/TestSupport.h"
#include "visual/qt/VisualControls.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using morvell::LibraryIndex;
using morvell::LibraryWindow;

// Whether anything but white is drawn inside the picture's outer pixel.
bool HasInk(const QImage& image) {
    // Starts at 1 and stops before the last row and column, so the border is skipped; lightness
    // under 200 counts as ink, and an image 2 pixels wide or less has no inside and gives false.
    for (int y = 1; y < image.height() - 1; ++y)
        for (int x = 1; x < image.width() - 1; ++x)
            if (image.pixelColor(x, y).lightness() < 200) return true;
    return false;
}

// What the window's open callback last received; page holds -2 until a call stores one.
struct Opened {
    std::string path;
    std::int32_t page = -2;
    QString words;
};

class LibraryWindowTest : public ::testing::Test {
protected:
    // The Qt services and visual controls are installed before any window is built.
    void SetUp() override {
        morvell::InstallQtServices(false);
        morvell::InstallVisualControls();
        fs::create_directories(books);
        morvell::test::WriteEbook(books / "ricette.ovk", "Ricette",
                                  {{"Copertina", "Ricette della nonna"},
                                   {"Pane", "Il pane si fa con farina e lievito."},
                                   {"Caffè", "Il caffè della Città & del porto."}});
        morvell::test::WriteEbook(books / "viaggi.ovk", "Viaggi", {{"Roma", "La città <eterna>."}});
    }
    // The callback only records its arguments in opened, so a test reads what a double click would
    // ask the main window to open.
    std::unique_ptr<LibraryWindow> Window() {
        return std::make_unique<LibraryWindow>([this](const std::string& path, std::int32_t page,
                                                      const QString& words) { opened = {path, page, words}; });
    }
    morvell::test::TempHome home;
    // Declared after home, since it is built from home.Path().
    fs::path books = home.Path() / "books";
    Opened opened;
};

TEST_F(LibraryWindowTest, ListsEbooksFindsPagesAndOpensTheOneChosen) {
    {
        // The index object ends with this block, before the window reads the library.
        LibraryIndex index;
        for (const char* f : {"ricette.ovk", "viaggi.ovk"}) index.Add((books / f).string());
    }
    auto w = Window();
    // Two rows; each row's text is the title, a newline, the author, and a page count ("3
    // pagine").
    ASSERT_EQ(w->EbookList()->count(), 2);
    EXPECT_TRUE(w->EbookList()->item(0)->text().startsWith("Ricette\nAnna Bianchi"));
    EXPECT_TRUE(w->EbookList()->item(0)->text().contains("3 pagine"));
    // The covers come one per turn of the event loop, in place of a blank page.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    for (int row = 0; row < 2; ++row) {
        const QImage cover = w->EbookList()->item(row)->icon().pixmap(LibraryWindow::kCoverSize).toImage();
        EXPECT_EQ(cover.height(), LibraryWindow::kCoverSize);
        EXPECT_TRUE(HasInk(cover)) << row;
    }

    w->SearchEdit()->setText("citta");
    w->RunSearch();
    ASSERT_EQ(w->ResultList()->count(), 2);
    auto* label = qobject_cast<QLabel*>(w->ResultList()->itemWidget(w->ResultList()->item(0)));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().contains("Città</b>") || label->text().contains("città</b>")) << label->text().toStdString();

    // The order of the two hits is not fixed, so this picks the one on page 2, the Caffè page
    // (Copertina 0, Pane 1, Caffè 2).
    int caffe = w->Hits()[0].page == 2 ? 0 : 1;
    w->OpenResult(caffe);
    EXPECT_EQ(opened.path, LibraryIndex::IndexedPath((books / "ricette.ovk").string()));
    EXPECT_EQ(opened.page, 2);
    EXPECT_EQ(opened.words, "Città"); // as the page writes it, for find in page
    w->OpenResult(1 - caffe);
    // The Roma page writes the word in lower case, so the words handed on follow it.
    EXPECT_EQ(opened.words, "città");

    // An unclosed quote gives no rows but a message in the status label.
    w->SearchEdit()->setText("\"farina");
    w->RunSearch();
    EXPECT_EQ(w->ResultList()->count(), 0);
    EXPECT_FALSE(w->StatusLabel()->text().isEmpty());
}

TEST_F(LibraryWindowTest, CaptionAndButtonsFollowTheChosenLanguage) {
    // The empty setting means the default language, Italian; *language is nonzero only for "en".
    for (const char* language : {"", "en"}) {
        morvell::options::WriteOption(morvell::lang::kOptLanguage, language);
        auto w = Window();
        EXPECT_EQ(w->windowTitle(), *language ? "Library" : "Libreria");
        EXPECT_EQ(w->findChild<QPushButton*>("AddFolder")->text(), *language ? "Add folder..." : "Aggiungi cartella...");
        // Every entry of the table names a part of the window.
        const morvell::lang::LanguageTable table(morvell::lang::LanguageStore::Builtin().Table(
            "TFlibreria", *language ? morvell::lang::kEnglish : morvell::lang::kItalian));
        for (const std::string& line : table.Lines()) {
            if (line.rfind("*_*", 0) != 0) continue;
            // For a line "*_*abc_x", rfind('_') is 6, so substr(3, 3) gives "abc"; it is compared
            // with the lower-cased object names of the window and all its children.
            const std::string component = line.substr(3, line.rfind('_') - 3);
            bool found = w->objectName().toLower().toStdString() == component;
            for (QObject* o : w->findChildren<QObject*>())
                found = found || o->objectName().toLower().toStdString() == component;
            EXPECT_TRUE(found) << component;
        }
    }
}

TEST(LibrarySnippet, MarkedWordsBecomeHighlightsAndTheRestStaysText) {
    // \x02 and \x03 open and close a match; the literal is split after each \x02 so the hex escape
    // does not swallow the following letter.
    const std::string snippet = "a <b> & \x02" "c\x03 d\n\x02" "e";
    EXPECT_EQ(LibraryWindow::FirstMatch(snippet), "c");
    // <, > and & are escaped, a marked run becomes a highlighted <b>, the newline becomes a blank,
    // and a match left open at the end stays open.
    EXPECT_EQ(LibraryWindow::SnippetHtml(snippet).toStdString(),
              "a &lt;b&gt; &amp; <b style=\"background-color:#ffe680\">c</b> d "
              "<b style=\"background-color:#ffe680\">e");
    // With no marker there is no first match, so the result is empty.
    EXPECT_EQ(LibraryWindow::FirstMatch("none"), "");
}

TEST_F(LibraryWindowTest, AddingAFolderIndexesItOnTheWorkerWithProgress) {
    auto w = Window();
    EXPECT_EQ(w->EbookList()->count(), 0);
    // AddFolder returns while the worker still indexes, with the progress bar and the cancel
    // button showing meanwhile.
    w->AddFolder(books.string());
    EXPECT_TRUE(w->Progress()->isVisibleTo(w.get()));
    EXPECT_TRUE(w->CancelButton()->isVisibleTo(w.get()));
    morvell::LibraryIndexer::Instance().WaitIdle();
    // The worker's last report may still be on its way to this thread.
    QDeadlineTimer deadline(5000);
    // Pumps events for up to 5 s until both rows arrive and the progress bar is hidden.
    while (!deadline.hasExpired() && (w->EbookList()->count() < 2 || w->Progress()->isVisibleTo(w.get())))
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(w->EbookList()->count(), 2);
    EXPECT_FALSE(w->Progress()->isVisibleTo(w.get()));
    // The bar ends at 2, one step for each ebook.
    EXPECT_EQ(w->Progress()->value(), 2);
    // Nothing was written beside the ebooks.
    EXPECT_EQ(std::distance(fs::directory_iterator(books), fs::directory_iterator()), 2);
}

} // namespace
