// The remarks box of the main window: the remark follows the page, is kept in the ebook's
// ".rem" file across a restart of the window, and a file that cannot be written makes the
// reader ask where to keep the remarks instead.
#include "shell/qt/MainFormRemarks.h"

#include "frames/qt/TInsiemeCornici.h"
#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"
#include "platform/Messages.h"
#include "platform/Options.h"
#include "shell/Remarks.h"
#include "shell/qt/TMainForm.h"
#include "support/TestSupport.h"
#include "text/qt/TOVKbox.h"
#include "document/qt/TOVKorderedTree.h"

#include <QAction>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace morvell;
using morvell::test::ReadFile;
using morvell::test::TempHome;
using morvell::test::WriteFile;
namespace fs = std::filesystem;

namespace {

class MainFormRemarksTest : public ::testing::Test {
protected:
    TempHome home;
    RecordingMessages messages;
    ScopedMessages scoped{messages};
    std::string ebook = (home.Path() / "guida.ovk").string();
    std::string remFile = (home.Path() / "Guida.rem").string();

    void SetUp() override {
        ovkbuild::Builder b;
        b.SetHeaderField("title", "Guida");
        for (const char* page : {"Cover", "Second", "Third"})
            ovkbuild::AddPage(b, page, std::string("<Z S0 >") + page + '\0');
        b.Write(ebook);
    }
    std::unique_ptr<TMainForm> Window() {
        auto w = std::make_unique<TMainForm>(
            StartupRequest{{ebook}, home.Path().string(), home.Path().string(), false});
        w->show();
        w->FirstShow();
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
        return w;
    }
    static void Type(TMainForm& w, const QString& text) {
        w.RemarksBox()->setFocus();
        w.RemarksBox()->moveCursor(QTextCursor::End);
        QTest::keyClicks(w.RemarksBox(), text);
    }
};

TEST_F(MainFormRemarksTest, RemarksFollowThePageAndSurviveARestart) {
    {
        auto w = Window();
        w->Action("ActionRemarks")->trigger();
        ASSERT_FALSE(w->RemarksBox()->isHidden());
        EXPECT_TRUE(w->RemarksBox()->toPlainText().isEmpty());
        Type(*w, "l'ultimo");
        QTest::keyClick(w->RemarksBox(), Qt::Key_Return);
        Type(*w, "riga");
        w->Editor()->SetMainPageNumber(1);
        EXPECT_EQ(ReadRemark(remFile, 0), "l'ultimo\r\nriga");
        EXPECT_NE(ReadFile(remFile).find("remark=\"l''ultimo\xC2\xA7!riga\""), std::string::npos);
        EXPECT_TRUE(w->RemarksBox()->toPlainText().isEmpty()); // page 1 has none yet
        Type(*w, "on the second page");
        w->close(); // leaving the page at close keeps what was typed
    }
    EXPECT_EQ(ReadRemark(remFile, 1), "on the second page");
    auto w = Window();
    w->Action("ActionRemarks")->trigger();
    EXPECT_EQ(w->RemarksBox()->toPlainText(), QStringLiteral("l'ultimo\nriga"));
    EXPECT_FALSE(w->RemarksBox()->document()->isModified());
    w->Editor()->SetMainPageNumber(1);
    EXPECT_EQ(w->RemarksBox()->toPlainText(), QStringLiteral("on the second page"));
    // Unchanged remarks are not written again: the file keeps its time.
    const auto written = fs::last_write_time(remFile);
    w->Editor()->SetMainPageNumber(2);
    EXPECT_EQ(fs::last_write_time(remFile), written);
    // Opening another ebook saves the remark of the one left.
    Type(*w, "third");
    ovkbuild::Builder other;
    other.SetHeaderField("title", "Altro");
    ovkbuild::AddPage(other, "Only", std::string("<Z S0 >x") + '\0');
    other.Write(home.Path() / "altro.ovk");
    w->OpenEbook((home.Path() / "altro.ovk").string());
    EXPECT_EQ(ReadRemark(remFile, 2), "third");
    EXPECT_TRUE(messages.Entries().empty()) << ::testing::PrintToString(messages.Texts());
}

TEST_F(MainFormRemarksTest, AFileThatCannotBeWrittenMakesTheReaderAskForAnother) {
    WriteFile(remFile, "[0]\nremark=old\n");
    fs::permissions(remFile, fs::perms::owner_read);
    auto w = Window();
    auto* keeper = w->findChild<TMainFormRemarks*>();
    ASSERT_NE(keeper, nullptr);
    const std::string other = (home.Path() / "chosen.rem").string();
    std::vector<std::string> answers = {"", other};
    int asked = 0;
    keeper->ChooseRemarksFile = [&]() { return answers[static_cast<std::size_t>(asked++)]; };
    w->Action("ActionRemarks")->trigger();
    EXPECT_EQ(w->RemarksBox()->toPlainText(), QStringLiteral("old"));

    // An emptied remark that cannot be written is given up without asking.
    w->RemarksBox()->clear();
    w->Editor()->SetMainPageNumber(1);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(messages.Entries().empty());

    const std::string warning =
        "Non riesco a salvare i commenti nel modo predefinito. Nella finestra seguente "
        "potrete scegliere dove salvare i commenti per il documento corrente.";
    w->Editor()->SetMainPageNumber(0);
    Type(*w, " and more");
    w->Editor()->SetMainPageNumber(1); // cancelled: nothing written, nothing remembered
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{warning});
    EXPECT_EQ(options::ReadSection("remarkfiles", "Guida"), "");
    EXPECT_FALSE(fs::exists(other));

    w->Editor()->SetMainPageNumber(0);
    Type(*w, " again");
    w->Editor()->SetMainPageNumber(1); // a file is chosen: remembered and written
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(options::ReadSection("remarkfiles", "Guida"), other);
    EXPECT_EQ(ReadRemark(other, 0), "old again");
    EXPECT_EQ(ReadFile(remFile), "[0]\nremark=old\n");
    // From now on the chosen file is the ebook's remarks file.
    w->Editor()->SetMainPageNumber(0);
    EXPECT_EQ(w->RemarksBox()->toPlainText(), QStringLiteral("old again"));
}

} // namespace

// The remarks box and the chapter tree are made only when first shown, in either order: each
// takes its place (remarks, tree, frame set) and opens at the width the last reading left
// ("WRemark", "WTree").
TEST_F(MainFormRemarksTest, SidePanelsOpenAtTheirRememberedWidthsInEitherOrder) {
    ovkbuild::Builder b;
    b.SetHeaderField("title", "Guida");
    b.SetHeaderField("toc", true); // the tree can be shown
    for (const char* page : {"Cover", "Second"}) ovkbuild::AddPage(b, page, std::string("<Z S0 >") + page + '\0');
    b.Write(ebook);
    options::WriteOption("WRemark", "150");
    options::WriteOption("WTree", "260");
    for (const bool treeFirst : {true, false}) {
        SCOPED_TRACE(treeFirst ? "tree first" : "remarks first");
        auto w = Window();
        w->resize(780, 500);
        EXPECT_EQ(w->findChild<QPlainTextEdit*>(QStringLiteral("Remarks")), nullptr);
        EXPECT_EQ(w->findChild<TOVKorderedTree*>(), nullptr);
        for (const char* action : treeFirst ? std::vector{"ActionToc", "ActionRemarks"}
                                            : std::vector{"ActionRemarks", "ActionToc"}) {
            w->Action(action)->trigger();
            QCoreApplication::processEvents();
        }
        const QWidget* tree = w->ChapterTree();
        const QWidget* box = w->RemarksBox();
        EXPECT_EQ(box->width(), 150);
        EXPECT_EQ(tree->width(), 260);
        EXPECT_LT(box->x(), tree->x());
        EXPECT_LT(tree->x(), w->Editor()->x());
        // Closing saves the widths shown.
        w->close();
        EXPECT_EQ(options::ReadOption("WRemark"), "150");
        EXPECT_EQ(options::ReadOption("WTree"), "260");
    }
}
