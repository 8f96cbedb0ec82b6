// The main window and the library: an ebook opened in the reader goes into the index on the
// indexer's thread, and a page chosen in the library window opens with the words selected.
#include "shell/qt/TMainForm.h"

#include "document/TOVKset.h"
#include "frames/qt/TInsiemeCornici.h"
#include "library/LibraryIndex.h"
#include "library/qt/LibraryIndexer.h"
#include "library/qt/LibraryWindow.h"
#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"
#include "text/qt/TOVKbox.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace morvell;
namespace fs = std::filesystem;

namespace {

class LibraryAction : public ::testing::Test {
protected:
    test::TempHome home;
    RecordingMessages messages;
    ScopedMessages scoped{messages};

    std::string Ebook(const std::string& name, const std::string& word) {
        ovkbuild::Builder b;
        b.SetHeaderField("title", name);
        ovkbuild::AddPage(b, "Cover", std::string("<Z S0 >cover") + '\0');
        ovkbuild::AddPage(b, "Second", std::string("<Z S0 >nothing here") + '\0');
        ovkbuild::AddPage(b, "Third", "<Z S0 >the first line<Z S0 >then the " + word + " we want" + '\0');
        b.Write(home.Path() / name);
        return (home.Path() / name).string();
    }
    StartupRequest Request() { return {{}, home.Path().string(), home.Path().string(), false}; }
};

TEST_F(LibraryAction, OpenedEbooksAreIndexedAndTheLibraryOpensAPageWithTheWordSelected) {
    const std::string first = Ebook("first.ovk", "Zanzibar");
    const std::string second = Ebook("second.ovk", "walrus");
    TMainForm w(Request());
    w.show();
    w.FirstShow();
    QApplication::processEvents();
    ASSERT_TRUE(w.OpenEbook(first));
    ASSERT_TRUE(w.OpenEbook(second));
    // The ebooks go to the indexer a moment after they open.
    QTest::qWait(TMainForm::kLibraryDelayMs + 100);
    LibraryIndexer::Instance().WaitIdle();
    EXPECT_EQ(LibraryIndex().Ebooks().size(), 2u);

    w.Action("ActionLibrary")->trigger();
    auto* library = w.findChild<LibraryWindow*>();
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(library->EbookList()->count(), 2);
    library->SearchEdit()->setText("zanzibar");
    library->RunSearch();
    ASSERT_EQ(library->Hits().size(), 1u);

    // The other ebook is open: the chosen one opens at the page found.
    QSignalSpy presented(&w, &TMainForm::presented);
    library->OpenResult(0);
    for (int i = 0; i < 20 && presented.isEmpty(); ++i) QApplication::processEvents();
    const auto expectWordSelected = [&w] {
        EXPECT_EQ(w.Editor()->MainPageNumber(), 2);
        TOVKbox* box = w.Editor()->ActiveTextBox();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->HasSelection());
        const TextPoint from = box->SelectionStart(), to = box->SelectionEnd();
        EXPECT_EQ(from.paragraph, to.paragraph);
        EXPECT_EQ(to.character - from.character, 8); // "Zanzibar"
    };
    EXPECT_EQ(w.Document()->OVKFileName(), first);
    expectWordSelected();

    // Within the ebook already open the page is shown at once.
    w.FollowLinkText("vosk:" + first + "|0", false);
    QApplication::processEvents();
    ASSERT_EQ(w.Editor()->MainPageNumber(), 0);
    library->OpenResult(0);
    expectWordSelected();
}

} // namespace
