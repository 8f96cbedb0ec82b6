// The search window on the offscreen platform, over a real frame set showing an ebook built
// for the test: keyword lookup, find in page with repeats, continue in the ebook with its
// wrap, the list of matching pages and the options kept in the store.
#include "search/qt/TFcerca.h"

#include "document/TOVKset.h"
#include "frames/qt/TInsiemeCornici.h"
#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"
#include "platform/Messages.h"
#include "platform/Options.h"
#include "search/SearchTexts.h"
#include "support/TestSupport.h"
#include "text/qt/TOVKbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace morvell {
namespace {

using ovkbuild::Builder;

// Ends the body with a 0 byte, where the search text stops.
std::string Text(const std::string& body) { return body + '\0'; }

// Builds an ebook file with four pages and three keywords, opens it in a shown, read-only frame
// set, and points a TFcerca window at both.
class TFcercaTest : public ::testing::Test {
protected:
    // The page order is Cover 0, Beta 1, Alpha 2, Gamma 3. Cat is on Beta and Alpha, caravan on
    // Beta and zebra on Cover. The tests rely on these page numbers and on the paragraph layout of
    // each text.
    void SetUp() override {
        Builder b;
        const std::int32_t zebra = ovkbuild::AddKeyword(b, "zebra");
        const std::int32_t cat = ovkbuild::AddKeyword(b, "Cat");
        const std::int32_t car = ovkbuild::AddKeyword(b, "caravan");
        ovkbuild::AddPage(b, "Cover", Text("<Z S0 >Welcome"), {zebra});
        ovkbuild::AddPage(b, "Beta", Text("<Z S0 >A car and a car<Z S0 >no match here"), {cat, car});
        ovkbuild::AddPage(b, "Alpha", Text("<Z S0 >nothing<Z S0 >the last CAR"), {cat});
        ovkbuild::AddPage(b, "Gamma", Text("<Z S0 >plain"));
        // The file is written under the test's temporary directory and then loaded. If loading
        // fails, the ASSERT ends SetUp and the test body is not run.
        path = (dir.Path() / "search.ovk").string();
        b.Write(path);
        ASSERT_TRUE(doc.SetOVKFileName(path));
        // The set is shown, linked to the document and set to page 0 before the window is made, so
        // the window starts from a live main page.
        set.resize(600, 400);
        set.show();
        set.SetReadOnly(true);
        set.SetLinkedOVKset(&doc);
        set.SetMainPageNumber(0);
        window = std::make_unique<TFcerca>(&doc, &set);
        // The latest status text is recorded, and the "normal" callback clears it. Tests read it
        // after each action.
        window->OnStatusText = [this](const QString& text) { status = text; };
        window->OnStatusNormal = [this]() { status.clear(); };
        // Forwards every main-page change to the window. Without this, the find button would not
        // return to its ready text after a page change.
        set.OnPageChanged = [this](TOVKCustomFrameSet& s) { window->CurrentPageChanged(s.MainPageNumber()); };
    }
    // The window is destroyed first, because it holds pointers to doc and set. Only then is the
    // set unlinked from the document.
    void TearDown() override {
        window.reset();
        set.SetLinkedOVKset(nullptr);
    }

    // Collects the visible row texts of a list widget, top to bottom.
    std::vector<QString> Texts(QListWidget* list) {
        std::vector<QString> out;
        for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text());
        return out;
    }

    test::TempHome home;
    test::TempDir dir;
    // Declaration order matters here. The messages are built before the scope that installs them,
    // and doc and set are built before the window. The window is therefore destroyed first.
    RecordingMessages messages;
    ScopedMessages scoped{messages};
    std::string path;
    TOVKset doc;
    TInsiemeCornici set;
    std::unique_ptr<TFcerca> window;
    QString status;
};

// The keyword tab lists the keywords sorted without regard to case. A typed prefix selects the
// first row it starts.
TEST_F(TFcercaTest, KeywordsAreSortedAndTypedPrefixesChooseOne) {
    window->ShowOn(TFcerca::Tab::Keywords);
    EXPECT_EQ(window->PageControl()->currentWidget()->objectName(), "TSkey");
    EXPECT_EQ(Texts(window->KeywordList()), (std::vector<QString>{"caravan", "Cat", "zebra"}));
    // Return in the prefix field has the same effect as LookUpKeyword. "CA" selects row 0,
    // caravan.
    window->Edit1()->setText("CA");
    QTest::keyClick(window->Edit1(), Qt::Key_Return);
    EXPECT_EQ(window->KeywordList()->currentRow(), 0);
    window->Edit1()->setText("cat");
    window->LookUpKeyword();
    // The label quotes the keyword as stored ("Cat"), not as typed ("cat").
    EXPECT_EQ(window->Label3()->text(), "Pagine che contengono \"Cat\"");
    EXPECT_EQ(window->SelectedKeyword(), 1);
    // Pages listed by title.
    EXPECT_EQ(Texts(window->KeywordPages()), (std::vector<QString>{"Alpha", "Beta"}));
    // Setting the row does not emit itemClicked, so the signal is emitted by hand. It opens Beta,
    // which is page 1.
    window->KeywordPages()->setCurrentRow(1);
    emit window->KeywordPages()->itemClicked(window->KeywordPages()->item(1));
    EXPECT_EQ(set.MainPageNumber(), 1);
    // An unknown prefix clears the selection instead of keeping the previous one.
    window->Edit1()->setText("dog");
    window->LookUpKeyword();
    EXPECT_EQ(window->KeywordList()->currentRow(), -1);

    // Reopening the ebook drops the chosen keyword and empties its page list.
    window->EbookOpened();
    EXPECT_EQ(window->SelectedKeyword(), -1);
    EXPECT_EQ(window->KeywordPages()->count(), 0);
}

// Loads a second ebook without keywords into the same document, then tells the window so through
// EbookOpened.
TEST_F(TFcercaTest, NoKeywordsIsSaidInABox) {
    Builder b;
    ovkbuild::AddPage(b, "Only", Text("<Z S0 >text"));
    b.Write(dir.Path() / "plain.ovk");
    ASSERT_TRUE(doc.SetOVKFileName((dir.Path() / "plain.ovk").string()));
    window->EbookOpened();
    window->ShowOn(TFcerca::Tab::Keywords, true); // the toolbar's rule: no keywords, word page
    EXPECT_EQ(window->PageControl()->currentWidget()->objectName(), "TSparola");
    // Looking up a keyword when there are none gives exactly one message, the no-keywords text.
    window->Edit1()->setText("x");
    window->LookUpKeyword();
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries()[0].text, searchtext::kNoKeywords);
}

// Page 1's first paragraph is "A car and a car". The search is for "CAR" with case ignored.
TEST_F(TFcercaTest, FindInPageRepeatsAndEndsAtTheTopOfTheBody) {
    set.SetMainPageNumber(1);
    window->ShowOn(TFcerca::Tab::Words);
    window->Edit2()->setCurrentText("CAR");
    TOVKbox* box = set.ActiveTextBox();
    ASSERT_NE(box, nullptr);
    window->FindInPage();
    // Selection points are paragraph and character. The first "car" runs from character 2 to 5,
    // with length 3.
    EXPECT_EQ(box->SelectionStart(), (TextPoint{0, 2}));
    EXPECT_EQ(box->SelectionEnd(), (TextPoint{0, 5}));
    EXPECT_EQ(window->FindButton()->text(), searchtext::kContinueInPage);
    // F3 in the word field repeats the find. It moves to the second "car", at character 12.
    QTest::keyClick(window->Edit2(), Qt::Key_F3);
    EXPECT_EQ(box->SelectionStart(), (TextPoint{0, 12}));
    // A third find has nothing left. The selection goes, the caret returns to the start of the
    // body, and both the status and the button read the page-done text while the button stays
    // usable.
    window->FindInPage();
    EXPECT_FALSE(box->HasSelection());
    EXPECT_EQ(box->Caret().Point(), (TextPoint{0, 0}));
    EXPECT_EQ(status, searchtext::kPageDone);
    EXPECT_EQ(window->FindButton()->text(), searchtext::kPageDone);
    EXPECT_TRUE(window->FindButton()->isEnabled());
    // Whole words only, case kept: "CAR" is not on this page.
    window->WholeWordBox()->setChecked(true);
    window->IgnoreCaseBox()->setChecked(false);
    window->FindInPage();
    EXPECT_EQ(window->OptionByte().bits, 3);
    EXPECT_FALSE(box->HasSelection());
    // A page change makes the button ready again.
    set.SetMainPageNumber(2);
    EXPECT_EQ(window->FindButton()->text(), searchtext::kFindInPage);
}

// Starts from page 0 with "car". Each hit is sent to OnGoToMatch, which must change the page
// itself for the next continue to start from there.
TEST_F(TFcercaTest, ContinueInTheEbookSkipsTheCurrentPageAndWraps) {
    window->ShowOn(TFcerca::Tab::Words);
    window->Edit2()->setCurrentText("car");
    std::vector<std::tuple<int, int, int, int>> shown;
    window->OnGoToMatch = [&](std::int32_t page, int paragraph, int start, int length) {
        shown.emplace_back(page, paragraph, start, length);
        set.SetMainPageNumber(page);
    };
    // The first call finds page 1, paragraph 0, characters 2 to 5. F4 then finds page 2, paragraph
    // 1, at character 9 of "the last CAR". The third call has nothing after page 2 and wraps to
    // page 0, with paragraph -1 and length 0, which means no match is selected.
    window->ContinueInEbook();
    QTest::keyClick(window->Edit2(), Qt::Key_F4);
    window->ContinueInEbook();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], std::make_tuple(1, 0, 2, 3));
    EXPECT_EQ(shown[1], std::make_tuple(2, 1, 9, 3));
    EXPECT_EQ(shown[2], std::make_tuple(0, -1, 0, 0));
    EXPECT_EQ(status, searchtext::kEbookDone);
    EXPECT_TRUE(window->ContinueButton()->isEnabled());
    // The words typed are kept for the run.
    EXPECT_EQ(window->Edit2()->count(), 1);
}

// Without an OnGoToMatch handler, the window changes the main page and selects the match itself.
// From page 0, "last" is first found on page 2.
TEST_F(TFcercaTest, ContinueWithoutAHandlerSelectsTheMatchInTheMainBox) {
    window->Edit2()->setCurrentText("last");
    window->ContinueInEbook();
    EXPECT_EQ(set.MainPageNumber(), 2);
    TOVKbox* box = set.MainTextBox();
    ASSERT_NE(box, nullptr);
    // "last" is in paragraph 1 ("the last CAR"), characters 4 to 8.
    EXPECT_EQ(box->SelectionStart(), (TextPoint{1, 4}));
    EXPECT_EQ(box->SelectionEnd(), (TextPoint{1, 8}));
}

// "car" or "welcome" matches Alpha, Beta and Cover. They are listed by title, not by page number,
// and Gamma, with neither word, is left out.
TEST_F(TFcercaTest, ListAllShowsTitlesAndMatchingLinesAndOpensTheMatch) {
    window->Edit2()->setCurrentText("car");
    window->Edit5()->setCurrentText("welcome");
    window->ListAllPages();
    EXPECT_EQ(Texts(window->MatchingPages()), (std::vector<QString>{"Alpha", "Beta", "Cover"}));
    // The argument is a page index, not a row: page 2 is Alpha. Its matching line shows the found
    // word in bold, in the case the page uses.
    const QString line = window->MatchLineHtml(2);
    EXPECT_NE(line.indexOf("<b>CAR</b>"), -1) << line.toStdString();
    EXPECT_NE(line.indexOf("the last "), -1);
    // Double-clicking row 0 (Alpha) opens page 2 and selects "CAR" at paragraph 1, character 9.
    emit window->MatchingPages()->itemDoubleClicked(window->MatchingPages()->item(0));
    EXPECT_EQ(set.MainPageNumber(), 2);
    EXPECT_EQ(set.MainTextBox()->SelectionStart(), (TextPoint{1, 9}));
}

TEST_F(TFcercaTest, LowerFieldsMoveUpAndOptionsAreKept) {
    // Text typed in a lower field whose upper field is empty moves up into it. This holds for both
    // the second and the fourth field.
    window->Edit3()->setCurrentText("x");
    EXPECT_EQ(window->Edit2()->currentText(), "x");
    EXPECT_EQ(window->Edit3()->currentText(), "");
    window->Edit6()->setCurrentText("y");
    EXPECT_EQ(window->Edit5()->currentText(), "y");
    EXPECT_EQ(window->LabelTit()->text(), "y");
    window->ClearWords();
    EXPECT_EQ(window->Edit2()->currentText(), "");

    // Options stored before ShowOn are read when the window is shown and set the boxes.
    options::WriteSection("finds", "wholeword", "1");
    options::WriteSection("finds", "ignorecaps", "0");
    window->ShowOn(TFcerca::Tab::Words);
    EXPECT_TRUE(window->WholeWordBox()->isChecked());
    EXPECT_FALSE(window->IgnoreCaseBox()->isChecked());
    EXPECT_TRUE(window->FrontTimer().isActive());
    // Hiding the window writes the boxes back to the store: ignorecaps is now "1" from the box
    // just checked.
    window->IgnoreCaseBox()->setChecked(true);
    window->hide();
    EXPECT_EQ(options::ReadSection("finds", "ignorecaps"), "1");
    EXPECT_EQ(options::ReadSection("finds", "wholeword"), "1");
    EXPECT_EQ(options::ReadSection("finds", "startFrom"), "0");
    // The place of the window is kept too, and a new window opens there.
    EXPECT_EQ(QString::fromStdString(options::ReadSection("forms", "TFcerca")).split(',').size(), 4);
    // A new window opens with the stored width and height, 300 by 400, taken from the last two
    // numbers.
    options::WriteSection("forms", "TFcerca", "10,20,300,400");
    TFcerca second(&doc, &set);
    second.ShowOn(TFcerca::Tab::Words);
    EXPECT_EQ(second.size(), QSize(300, 400));
}

} // namespace
} // namespace morvell
