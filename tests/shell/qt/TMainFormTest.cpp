// The main window on the offscreen platform: the first show and its fallbacks, the open
// operation, the presentation modes, links, history, the chapter tree, drops, requests of
// other programs, the autorun list and what is saved at the end.
#include "shell/qt/TMainForm.h"

#include "document/TOVKset.h"
#include "document/qt/TOVKorderedTree.h"
#include "frames/qt/TInsiemeCornici.h"
#include "frames/qt/TOVKFrame.h"
#include "objects/TOVKoggetto.h"
#include "pageview/qt/TOVKpage.h"
#include "ovkbuild/Builder.h"
#include "ovkbuild/FrameMaps.h"
#include "ovkbuild/Templates.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "shell/DdeMacro.h"
#include "platform/Options.h"
#include "shell/qt/SplashFirstMessages.h"
#include "shell/qt/TDdeServer.h"
#include "shell/qt/RunLinks.h"
#include "shell/qt/SeparateWindows.h"
#include "services/qt/TFseparato.h"
#include "visual/qt/TMyyVisual.h"
#include "visual/qt/TMyyZona.h"
#include "visual/qt/VisualControls.h"
#include "search/qt/TFcerca.h"
#include "platform/Shell.h"
#include "support/TestSupport.h"
#include "controls/TQzTimer.h"
#include "lang/LanguageStore.h"
#include "lang/LanguageTable.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace morvell;
using morvell::test::TempHome;
using morvell::test::ReadFile;
using morvell::test::WriteFile;
namespace fs = std::filesystem;

namespace {

std::string Text(const std::string& words) { return "<Z S0 >" + words + '\0'; }

std::string LongText(int paragraphs) {
    std::string text;
    for (int i = 0; i < paragraphs; ++i) text += "<Z S0 >Line " + std::to_string(i) + " of a long page.";
    return text + '\0';
}

class TMainFormTest : public ::testing::Test {
protected:
    TempHome home;
    fs::path program = home.Path() / "prog";
    RecordingMessages messages;
    ScopedMessages scoped{messages};

    void SetUp() override { fs::create_directories(program); }

    // An ebook of four pages (the third a long one), with `edit` changing the header.
    std::string Ebook(const std::string& name, const std::function<void(ovkbuild::Builder&)>& edit = {}) {
        ovkbuild::Builder b;
        b.SetHeaderField("title", "Guida");
        ovkbuild::AddPage(b, "Cover", Text("cover"));
        ovkbuild::AddPage(b, "{x}Second", Text("second"));
        ovkbuild::AddPage(b, "Long", LongText(300));
        ovkbuild::AddPage(b, "Fourth", Text("fourth"));
        if (edit) edit(b);
        b.Write(home.Path() / name);
        return (home.Path() / name).string();
    }
    StartupRequest Request(std::vector<std::string> args) {
        return {std::move(args), program.string(), home.Path().string(), false};
    }
    // Runs the lightweight timers as the 100 ms platform timer would.
    static void Ticks(int n) {
        for (int i = 0; i < n; ++i) SharedQz100Timer().Tick();
    }
};

// An opened ebook is presented on the next turn of the event loop, without waiting for the
// shared timer's tick; the tick that follows finds nothing more to do.
TEST_F(TMainFormTest, OpenedEbookIsPresentedWithoutWaitingForATick) {
    TMainForm w(Request({Ebook("quick.ovk")}));
    QSignalSpy presented(&w, &TMainForm::presented);
    w.show();
    w.FirstShow();
    QCoreApplication::processEvents();
    EXPECT_EQ(presented.count(), 1);
    EXPECT_FALSE(w.PresentationTimer().Enabled());
    EXPECT_EQ(w.Editor()->MainPageNumber(), 0);
    Ticks(2);
    EXPECT_EQ(presented.count(), 1);
}

// The window reaches the screen once its first ebook is presented, or once it is clear that
// there is nothing to present: never does it stay shown to Qt alone.
TEST_F(TMainFormTest, TheWindowReachesTheScreenWhateverTheFirstShowFinds) {
    WriteFile(home.Path() / "damaged.ovk", std::string(4000, 'x'));
    const std::vector<std::vector<std::string>> starts = {
        {Ebook("fine.ovk")}, {(home.Path() / "damaged.ovk").string()}, {(home.Path() / "missing.ovk").string()}, {}};
    for (const auto& args : starts) {
        TMainForm w(Request(args));
        QSignalSpy presented(&w, &TMainForm::presented);
        w.show();
        EXPECT_TRUE(w.testAttribute(Qt::WA_DontShowOnScreen)); // not before it is presented
        w.FirstShow();
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
        SCOPED_TRACE(args.empty() ? std::string("no ebook") : args[0]);
        EXPECT_EQ(presented.count(), 1);
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.testAttribute(Qt::WA_DontShowOnScreen));
    }
}

TEST_F(TMainFormTest, FirstShowOpensPresentsAndRemembersTheEbook) {
    const std::string path = Ebook("guide.ovk");
    {
        TMainForm w(Request({path}));
        QSignalSpy presented(&w, &TMainForm::presented);
        w.show();
        w.FirstShow();
        EXPECT_TRUE(w.PresentationTimer().Enabled());
        Ticks(1);
        ASSERT_EQ(presented.count(), 1);
        EXPECT_EQ(w.Editor()->MainPageNumber(), 0);
        ASSERT_EQ(w.Editor()->PageViews().size(), 1u);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("guide.ovk - Tamskel"));
        EXPECT_EQ(w.CurrentFile(), path);
        EXPECT_EQ(w.RecentFiles(), std::vector<std::string>{path});
        EXPECT_TRUE(w.menuBar()->isVisible());
        EXPECT_TRUE(w.ToolbarFile()->isVisible());
        EXPECT_EQ(w.ToolbarFile()->windowTitle(), QStringLiteral("Principale"));
        EXPECT_EQ(w.ToolbarHistory()->windowTitle(), QStringLiteral("Pagine visitate"));
        EXPECT_EQ(w.HistoryCombo()->count(), 1);
        EXPECT_EQ(w.HistoryCombo()->itemText(0).toStdString(), "vosk://" + path + "|0");
        EXPECT_TRUE(w.Action("ActionCopy")->isEnabled());
        EXPECT_TRUE(messages.Entries().empty());
        w.close();
    }
    EXPECT_EQ(options::ReadOption("LastFile"), path);
    EXPECT_EQ(options::ReadSection("RecentFile", "0"), path);
    EXPECT_FALSE(options::ReadOption("Main_width").empty());
}

// A path on the command line that names nothing, or a folder, is said first; then the
// reader falls back to the ebook read last time.
TEST_F(TMainFormTest, MissingOrFolderPathIsSaidBeforeTheFallback) {
    const std::string last = Ebook("last.ovk");
    fs::create_directories(home.Path() / "folder.ovk");
    for (const std::string& given : {(home.Path() / "gone.ovk").string(), (home.Path() / "folder.ovk").string()}) {
        messages.Clear();
        options::WriteOption("LastFile", last);
        TMainForm w(Request({given}));
        w.FirstShow();
        ASSERT_FALSE(messages.Texts().empty());
        EXPECT_EQ(messages.Texts()[0], "File non trovato: " + given);
        EXPECT_EQ(w.CurrentFile(), last) << given;
        Ticks(1);
        EXPECT_EQ(w.Editor()->MainPageNumber(), 0);
    }
}

TEST_F(TMainFormTest, BlankReaderWhenNothingIsToBeOpened) {
    options::WriteOption("LastFile", Ebook("last.ovk"));
    options::WriteOption("AtStartBlank", "1");
    TMainForm w(Request({}));
    QSignalSpy presented(&w, &TMainForm::presented);
    w.FirstShow();
    EXPECT_EQ(presented.count(), 1);
    EXPECT_EQ(w.TitleText(), "Senza titolo");
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Senza titolo - Tamskel"));
    EXPECT_EQ(w.Editor()->RootFrame(), nullptr);
    EXPECT_TRUE(messages.Entries().empty());
    EXPECT_TRUE(w.TreeClickTimer().Enabled()); // the autorun list comes next
}

TEST_F(TMainFormTest, AFailedOpenForgetsTheRecentEntryAndKeepsTheLastGoodFile) {
    const std::string good = Ebook("good.ovk");
    const fs::path garbage = home.Path() / "garbage.ovk";
    WriteFile(garbage, std::string(2500, '\x01'));
    TMainForm w(Request({good}));
    w.FirstShow();
    EXPECT_FALSE(w.OpenEbook(garbage.string()));
    EXPECT_FALSE(messages.Texts().empty());
    EXPECT_EQ(w.TitleText(), "Senza titolo");
    EXPECT_EQ(w.CurrentFile(), good);
    EXPECT_EQ(w.RecentFiles(), std::vector<std::string>{good});
}

TEST_F(TMainFormTest, PresentationModesLayTheWindowOut) {
    struct Case {
        const char* what;
        int windowMode, fullScreen;
        std::string rdwindow;
        bool maximised, menu, bars, frameless, minMax, captionFlag;
        QSize size;
    };
    const Case cases[] = {
        {"mode 0 with a size", 0, 0, "1,0,0,0,640,480,0,0,", false, true, true, false, true, false, {640, 480}},
        {"mode 0 bare", 0, 0, "0,1,1,1,0,0,0,0,1,", false, false, false, true, true, true, {}},
        {"mode 1 without a string", 1, 0, "", true, false, false, true, true, false, {}},
        {"mode 10", 0, 1, "", true, false, false, true, false, false, {}},
        {"mode 10 with menu", 0, 1, "1,0,0,0,640,480,0,0,", true, true, true, false, false, false, {}},
    };
    for (const Case& c : cases) {
        const std::string path = Ebook("m.ovk", [&](ovkbuild::Builder& b) {
            b.SetHeaderField("windowMode", c.windowMode);
            b.SetHeaderField("fullScreen", c.fullScreen);
            if (!c.rdwindow.empty()) {
                ovkbuild::AddPropertyList(b, {{"rdwindow", c.rdwindow}});
            }
        });
        TMainForm w(Request({path}));
        w.show();
        w.FirstShow();
        Ticks(1);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(w.isMaximized(), c.maximised);
        EXPECT_EQ(w.menuBar()->isVisible(), c.menu);
        EXPECT_EQ(w.statusBar()->isVisible(), c.bars);
        EXPECT_EQ(w.ToolbarHistory()->isVisible(), c.bars);
        EXPECT_EQ(bool(w.windowFlags() & Qt::FramelessWindowHint), c.frameless);
        EXPECT_EQ(bool(w.windowFlags() & Qt::WindowMaximizeButtonHint), c.minMax);
        EXPECT_EQ(w.CaptionFlag(), c.captionFlag);
        if (c.size.isValid()) {
            EXPECT_EQ(w.size(), c.size);
        }
        EXPECT_EQ(w.Editor()->MainPageNumber(), 0);
        if (c.captionFlag) {
            w.Editor()->SetMainPageNumber(1);
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Second")); // "{x}" is dropped
        }
        EXPECT_EQ(w.ResizeLock(), c.fullScreen != 0);
        if (c.fullScreen) {
            w.Action("ActionResize")->trigger();
            EXPECT_EQ(messages.Texts().back(), "Questa funzione \xC3\xA8 stata disabilitata dall'autore.");
            EXPECT_TRUE(w.isMaximized());
        }
    }
}

// The window lays itself out from the same decoding ovktool prints, and numbers no window system
// accepts still give a window.
TEST_F(TMainFormTest, WindowFollowsTheDecodedPresentation) {
    const char* strings[] = {"0,0", "1,0,0,0,2147483647,-2147483648,2147483647,-2147483648,1,",
                             "1,0,0,0,0,0,-5,-5,", "x,y,1,z,abc,480,7"};
    for (const char* rdwindow : strings) {
        for (int mode : {0, 3, 10}) {
            const std::string path = Ebook("p.ovk", [&](ovkbuild::Builder& b) {
                b.SetHeaderField("windowMode", mode == 10 ? 0 : mode);
                b.SetHeaderField("fullScreen", mode == 10 ? 1 : 0);
                ovkbuild::AddPropertyList(b, {{"rdwindow", rdwindow}});
            });
            TOVKset document;
            ASSERT_TRUE(document.SetOVKFileName(path));
            const Presentation want = PresentationOf(document);
            TMainForm w(Request({path}));
            w.show();
            w.FirstShow();
            Ticks(1);
            SCOPED_TRACE(std::string(rdwindow) + " mode " + std::to_string(mode));
            const Presentation& got = w.LastPresentation();
            EXPECT_EQ(got.mode, want.mode);
            EXPECT_EQ(got.startPage, want.startPage);
            EXPECT_EQ(got.noMenu, want.noMenu);
            EXPECT_EQ(got.noBars, want.noBars);
            EXPECT_EQ(got.noBorder, want.noBorder);
            EXPECT_EQ(got.width, want.width);
            EXPECT_EQ(got.height, want.height);
            EXPECT_EQ(got.captionFlag, want.captionFlag);
            EXPECT_EQ(w.menuBar()->isVisible(), !want.noMenu);
            EXPECT_GT(w.width(), 0);
            EXPECT_GT(w.height(), 0);
            EXPECT_LE(w.width(), 32767);
            EXPECT_LE(w.height(), 32767);
        }
    }
}

// The window speaks the language chosen in the options, and every entry of its built-in tables
// reaches a component (a renamed command would silently stay untranslated).
TEST_F(TMainFormTest, MenusFollowTheChosenLanguage) {
    struct Case {
        const char* option;
        const char* open, *fileMenu, *toolbar, *backHint;
    };
    const Case cases[] = {
        {"", "&Apri...", "&File", "Principale", "Precedente"},
        {"en", "&Open...", "&File", "Main", "Previous"},
        {" EN ", "&Open...", "&File", "Main", "Previous"},
    };
    for (const Case& c : cases) {
        options::WriteOption(lang::kOptLanguage, c.option);
        TMainForm w(Request({}));
        SCOPED_TRACE(c.option);
        EXPECT_EQ(w.Action("ActionOpen")->text(), QString::fromUtf8(c.open));
        EXPECT_EQ(w.findChild<QMenu*>("MenuFile")->title(), QString::fromUtf8(c.fileMenu));
        EXPECT_EQ(w.ToolbarFile()->windowTitle(), QString::fromUtf8(c.toolbar));
        EXPECT_EQ(w.findChild<QWidget*>("BPrecedente")->toolTip(), QString::fromUtf8(c.backHint));
    }
    for (const char* language : {lang::kItalian, lang::kEnglish}) {
        TMainForm w(Request({}));
        const lang::LanguageTable table(lang::LanguageStore::Builtin().Table("TMainForm", language));
        for (const std::string& line : table.Lines()) {
            if (line.rfind("*_*", 0) != 0) continue;
            const std::string component = line.substr(3, line.rfind('_') - 3);
            bool found = false;
            for (QObject* o : w.findChildren<QObject*>())
                found = found || o->objectName().toLower().toStdString() == component;
            EXPECT_TRUE(found) << language << ": " << component;
        }
    }
}

TEST_F(TMainFormTest, LinksHistoryAndTheChapterTreeFollowThePage) {
    const std::string path = Ebook("guide.ovk", [](ovkbuild::Builder& b) { b.SetHeaderField("toc", true); });
    TMainForm w(Request({path}));
    w.resize(300, 200);
    w.show();
    w.FirstShow();
    Ticks(1);
    ASSERT_TRUE(w.Action("ActionToc")->isEnabled());
    w.ToggleTree();
    ASSERT_TRUE(w.ChapterTree()->isVisible());

    TInsiemeCornici* editor = w.Editor();
    TOVKoggetto* page2 = w.Document()->Object(TOggettiHel::testoHtml, 2);
    emit editor->PageViews().at(0)->linkClicked(page2, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(editor->MainPageNumber(), 2);
    // The tree shows where the reader is.
    ASSERT_NE(w.ChapterTree()->SelectedObject(), nullptr);
    EXPECT_EQ(w.ChapterTree()->SelectedObject()->Index(), 2);
    // A long page shows from its top, even in a small window.
    EXPECT_EQ(editor->PageViews().at(0)->verticalScrollBar()->value(), 0);

    w.FollowLinkText("vosk://" + path + "|3", false);
    EXPECT_EQ(editor->MainPageNumber(), 3);
    ASSERT_EQ(w.HistoryCombo()->count(), 3);
    EXPECT_TRUE(w.Action("ActionBack")->isEnabled());
    EXPECT_FALSE(w.Action("ActionForward")->isEnabled());
    w.Back();
    EXPECT_EQ(editor->MainPageNumber(), 2);
    EXPECT_EQ(w.HistoryCombo()->currentIndex(), 1);
    EXPECT_TRUE(w.Action("ActionForward")->isEnabled());
    w.Back();
    // A link from the middle of the history goes right after it.
    w.FollowLinkText("vosk://" + path + "|1", false);
    EXPECT_EQ(w.HistoryCombo()->currentIndex(), 1);
    EXPECT_EQ(w.HistoryCombo()->count(), 4);
    EXPECT_EQ(w.HistoryCombo()->itemText(1).toStdString(), "vosk://" + path + "|1");
    // A link to a missing ebook says so and changes nothing.
    w.FollowLinkText("vosk:gone.ovk|2", false);
    EXPECT_EQ(messages.Texts().back(), "File non trovato: " + (home.Path() / "gone.ovk").string());
    EXPECT_EQ(editor->MainPageNumber(), 1);
}

// Links that hand files to programs: each goes to xdg-open or to a program as one argument,
// never through a shell, and says what went wrong in the described boxes.
TEST_F(TMainFormTest, RunStyleLinksHandFilesToProgramsWithoutAShell) {
    fs::create_directories(home.Path() / "doc");
    WriteFile(home.Path() / "doc" / "a b;$(x).txt", "hello");
    const char* const links[] = {"run:doc\\a b;$(x).txt", "runm:DOC\\A B;$(X).TXT", "save:doc\\a b;$(x).txt",
                                 "save:missing.txt", "prog:\\Software\\Test\\Viewer", "prog:\\Software\\Test\\Nothing",
                                 "dump:\\Software\\Test\\Viewer", "prog:table.csv", "http://example.org/a b"};
    std::vector<std::int32_t> refs;
    const std::string path = Ebook("links.ovk", [&](ovkbuild::Builder& b) {
        for (const char* l : links) refs.push_back(ovkbuild::AddInternetLink(b, l));
    });
    options::WritePath("\\Software\\Test\\Viewer", "/opt/my viewer/view");
    std::vector<std::string> opened;
    SetShellOpener([&](const std::string&, const std::string& file) {
        opened.push_back(file);
        return kShellOk;
    });
    std::vector<std::pair<std::string, std::string>> started;
    TMainForm w(Request({path}));
    w.PrepareRunLink = [&](RunLinkContext& c) {
        c.chooseSaveName = [&](const std::string& suggested) {
            EXPECT_EQ(suggested, "a b;$(x).txt");
            return (home.Path() / "copy.txt").string();
        };
        c.startProgram = [&](const std::string& program, const std::string& argument) {
            started.emplace_back(program, ReadFile(argument));
            return true;
        };
    };
    w.show();
    w.FirstShow();
    QCoreApplication::processEvents();
    const auto follow = [&](std::size_t i) {
        messages.Clear();
        opened.clear();
        started.clear();
        TOVKoggetto* link = w.Document()->Object(TOggettiHel::internetLink, refs[i]);
        ASSERT_NE(link, nullptr);
        emit w.Editor()->PageViews().at(0)->linkClicked(link, 0);
        for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    };
    const std::string file = (home.Path() / "doc" / "a b;$(x).txt").string();
    follow(0);
    EXPECT_EQ(opened, std::vector<std::string>{file});
    follow(1); // letter case found on the disk
    EXPECT_EQ(opened, std::vector<std::string>{file});
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Caricamento in corso..."});
    follow(2);
    EXPECT_EQ(ReadFile(home.Path() / "copy.txt"), "hello");
    follow(3);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Errore nella lettura file:" + (home.Path() / "missing.txt").string()});
    follow(4);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, "/opt/my viewer/view");
    follow(5); // an empty value: said, and the data opened as it is
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"La chiave di registro indicata risulta vuota! (\\Software\\Test\\Nothing)"});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fs::path(opened[0]).extension(), ".txt"); // params.txt, or a fresh name beside it
    follow(6); // the page's text goes to the program
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].second, "cover");
    follow(7);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fs::path(opened[0]).extension(), ".csv");
    follow(8);
    EXPECT_EQ(opened, std::vector<std::string>{"http://example.org/a b"});
    SetShellOpener(nullptr);
}

// An ebook that is not where the link says is looked for in the folders the user chooses,
// until it is found or the user gives up.
TEST_F(TMainFormTest, MissingEbookIsLookedForInChosenFolders) {
    const std::string path = Ebook("here.ovk");
    fs::create_directories(home.Path() / "disc");
    Ebook("disc/away.ovk");
    std::vector<std::string> asked;
    std::vector<std::optional<std::string>> answers = {(home.Path() / "nowhere").string(),
                                                       (home.Path() / "disc").string()};
    TOVKset::SetFolderChooser([&](const std::string& status) -> std::optional<std::string> {
        asked.push_back(status);
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
    TMainForm w(Request({path}));
    w.show();
    w.FirstShow();
    QCoreApplication::processEvents();
    w.FollowLinkText("vosk:elsewhere\\away.ovk|2", false);
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, std::vector<std::string>(2, "Per favore inserisci CD/DVD con etichetta: away"));
    EXPECT_EQ(w.CurrentFile(), (home.Path() / "disc" / "away.ovk").string());
    EXPECT_EQ(w.Editor()->MainPageNumber(), 2);
    // Giving up says which file was missing.
    asked.clear();
    w.FollowLinkText("vosk:gone.ovk", false);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(messages.Texts().back(), "File non trovato: " + (home.Path() / "disc" / "gone.ovk").string());
    TOVKset::SetFolderChooser(nullptr);
}

// A contents frame's special links show their pages in the frame they name; a name no frame
// has shows the page as the main page.
TEST_F(TMainFormTest, SpecialLinksShowTheirPagesInNamedFrames) {
    std::int32_t toMain = -1, toNowhere = -1;
    const std::string path = Ebook("framed.ovk", [&](ovkbuild::Builder& b) {
        ovkbuild::FrameSpec top{.name = "T", .children = {}};
        top.children = {ovkbuild::FrameSpec{.name = "Contents", .position = 1, .percent = 30, .page = 1, .children = {}},
                        ovkbuild::FrameSpec{.name = "Main", .position = 5, .percent = 70, .page = 3, .children = {}}};
        ovkbuild::LinkFrameMap(b, 0, ovkbuild::AddFrameMap(b, "Layout", top));
        toMain = ovkbuild::AddSpeclink(b, 1, 2, 1, "Main");
        toNowhere = ovkbuild::AddSpeclink(b, 1, 2, 1, "Nowhere");
    });
    TMainForm w(Request({path}));
    w.show();
    w.FirstShow();
    Ticks(1);
    TInsiemeCornici* editor = w.Editor();
    ASSERT_EQ(editor->PageViews().size(), 2u);
    TOVKpage* contents = editor->FindFrame("Contents")->PageView();
    emit contents->linkClicked(w.Document()->Object(TOggettiHel::speclink, toMain), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->FindFrame("Main")->PageView()->PageIndex(), 2);
    EXPECT_EQ(editor->MainPageNumber(), 0);
    EXPECT_TRUE(editor->TemporaryFrameSet());

    // A frame name found nowhere: a separate window of that name shows the page.
    emit editor->FindFrame("Contents")->PageView()->linkClicked(
        w.Document()->Object(TOggettiHel::speclink, toNowhere), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->MainPageNumber(), 0);
    const std::vector<TFseparato*> opened = w.findChild<SeparateWindows*>()->Windows();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front()->Name(), "Nowhere");
    EXPECT_EQ(opened.front()->FrameSet()->MainPageNumber(), 2);
    EXPECT_TRUE(messages.Entries().empty());
}

// Every sub-type of a special link: the ones the main window acts on itself, and the ones that
// reach the windows other parts add through their seams.
TEST_F(TMainFormTest, SpecialLinkSubTypesReachTheirTargets) {
    std::vector<std::int32_t> s;
    const std::string path = Ebook("special.ovk", [&](ovkbuild::Builder& b) {
        // Pages 0, 1 and 3 form a browse sequence: 0 -> 1 -> 3.
        for (auto [index, position] : {std::pair{0, 0}, {1, 1}, {2, -1}, {3, 5}})
            b.RecordAt(TOggettiHel::testoHtml, static_cast<std::size_t>(index))
                .I16(77, 4)                                  // browse group
                .I16(79, static_cast<std::int16_t>(position)) // position in it
                .U8(189, 0);                                  // in the sequence
        s.push_back(ovkbuild::AddSpeclink(b, 3, -1));                   // 0 keyword search
        s.push_back(ovkbuild::AddSpeclink(b, 5, -1));                   // 1 next page
        s.push_back(ovkbuild::AddSpeclink(b, 4, -1));                   // 2 previous page
        s.push_back(ovkbuild::AddSpeclink(b, 7, -1));                   // 3 cart
        s.push_back(ovkbuild::AddSpeclink(b, 8, -1));                   // 4 print this frame
        s.push_back(ovkbuild::AddSpeclink(b, 9, -1, 0, "_SHOWPRINT"));  // 5 print dialog
        s.push_back(ovkbuild::AddSpeclink(b, 9, -1, 0, "Side"));        // 6 print a named frame
        s.push_back(ovkbuild::AddSpeclink(b, 10, -1));                  // 7 plug-in
        s.push_back(ovkbuild::AddSpeclink(b, 11, -1));                  // 8 show the cart
        s.push_back(ovkbuild::AddSpeclink(b, 2, -1, 0, "Popup"));       // 9 close a separate window
        s.push_back(ovkbuild::AddSpeclink(b, 6, -1));                   // 10 nothing
        s.push_back(ovkbuild::AddSpeclink(b, 1, 2, 3, "New"));          // 11 page 2 in a new window
        s.push_back(ovkbuild::AddSpeclink(b, 1, 2, 4, "Pop"));          // 12 page 2 in a pop-up
    });
    std::vector<std::string> calls;
    TMainForm w(Request({path}));
    MainFormSeams& seams = w.Seams();
    seams.search = [&](int page) { calls.push_back("search " + std::to_string(page)); };
    seams.addToCart = [&](TOVKoggetto*) { calls.push_back("cart"); };
    seams.printFrame = [&](QObject* source) { calls.push_back(source ? "print frame" : "print nothing"); };
    seams.print = [&]() { calls.push_back("print dialog"); };
    seams.printNamed = [&](const std::string& name) { calls.push_back("print " + name); };
    seams.runPlugin = [&](TOVKoggetto*) { calls.push_back("plug-in"); };
    seams.showCart = [&]() { calls.push_back("show cart"); };
    seams.closeWindow = [&](const std::string& name) { calls.push_back("close " + name); };
    seams.separateWindow = [&](TOVKoggetto*, TOVKoggetto* target, int mode, const std::string& name, std::int32_t,
                               QObject*) {
        calls.push_back("window " + std::to_string(mode) + " " + name + " " + std::to_string(target->Index()));
    };
    w.show();
    w.FirstShow();
    QCoreApplication::processEvents();
    const auto click = [&](std::size_t i) {
        emit w.Editor()->PageViews().at(0)->linkClicked(w.Document()->Object(TOggettiHel::speclink, s[i]), 0);
        QCoreApplication::processEvents();
    };
    click(1);
    EXPECT_EQ(w.Editor()->MainPageNumber(), 1);
    click(1); // page 2 is outside the sequence
    EXPECT_EQ(w.Editor()->MainPageNumber(), 3);
    click(2);
    EXPECT_EQ(w.Editor()->MainPageNumber(), 1);
    for (std::size_t i : {0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) click(i);
    EXPECT_EQ(calls, (std::vector<std::string>{"search 1", "cart", "print frame", "print dialog", "print Side", "plug-in",
                                               "show cart", "close Popup", "window 3 New 2", "window 4 Pop 2"}));
    EXPECT_TRUE(messages.Entries().empty());
    EXPECT_TRUE(w.isVisible());
}

// The five most recent ebooks, oldest first: a reopened one moves to the end, a sixth pushes the
// oldest out, the file menu lists them after its separator, and they are saved at the end.
TEST_F(TMainFormTest, RecentFilesRotateAndAreSaved) {
    std::vector<std::string> books;
    for (int i = 0; i < 6; ++i) books.push_back(Ebook("r" + std::to_string(i) + ".ovk"));
    const std::vector<std::string> want{books[2], books[3], books[4], books[1], books[5]};
    {
        TMainForm w(Request({}));
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(w.OpenEbook(books[static_cast<std::size_t>(i)]));
        ASSERT_TRUE(w.OpenEbook(books[1]));
        EXPECT_EQ(w.RecentFiles(), (std::vector<std::string>{books[0], books[2], books[3], books[4], books[1]}));
        ASSERT_TRUE(w.OpenEbook(books[5]));
        EXPECT_EQ(w.RecentFiles(), want);
        // The menu's last items, after the separator, in the same order.
        const QList<QAction*> items = w.findChild<QMenu*>("MenuFile")->actions();
        const auto separator = std::find_if(items.begin(), items.end(),
                                            [](QAction* a) { return a->objectName() == QLatin1String("Nrecent"); });
        ASSERT_NE(separator, items.end());
        std::vector<std::string> listed;
        for (auto it = separator + 1; it != items.end(); ++it) listed.push_back((*it)->text().toStdString());
        EXPECT_EQ(listed, want);
    }
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(options::ReadSection("RecentFile", std::to_string(i)), want[i]);
    TMainForm again(Request({}));
    EXPECT_EQ(again.RecentFiles().size(), 5u);
    EXPECT_EQ(again.RecentFiles().back(), books[5]);
}

// The search commands open the search window and continue the search from the main window.
TEST_F(TMainFormTest, SearchCommandsUseTheSearchWindow) {
    TMainForm w(Request({Ebook("s.ovk")}));
    w.show();
    w.FirstShow();
    QCoreApplication::processEvents();
    w.Action("ActionSearch")->trigger();
    TFcerca& search = w.SearchWindow();
    EXPECT_TRUE(search.isVisible());
    EXPECT_EQ(search.PageControl()->currentIndex(), 1); // the word page
    search.Edit2()->setEditText(QStringLiteral("fourth"));
    w.Action("ActionSearchAgainEbook")->trigger(); // F4: on in the ebook
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Editor()->MainPageNumber(), 3);
    // Without keywords the keyword command shows the word page too.
    w.Action("ActionSearchKeyword")->trigger();
    EXPECT_EQ(search.PageControl()->currentIndex(), 1);
}

// The menus of pictures and of map zones: following the link of the control under the menu,
// and saving the picture it shows, on the guide's catalogue page.
TEST_F(TMainFormTest, PictureAndZoneMenusActOnTheControlUnderThem) {
    const std::string guide = MORVELL_SOURCE_DIR "/samples/welcome.ovk";
    if (!fs::exists(guide)) GTEST_SKIP() << "the sample guide is not built";
    InstallVisualControls();
    TMainForm w(Request({guide, "--page=11"}));
    w.resize(900, 800);
    w.show();
    w.FirstShow();
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    ASSERT_EQ(w.Editor()->MainPageNumber(), 11);
    TOVKpage* view = w.Editor()->MainPageView();
    ASSERT_NE(view, nullptr);
    const QList<TMyyZona*> zones = view->findChildren<TMyyZona*>();
    ASSERT_FALSE(zones.isEmpty());
    TMyyZona* zone = zones.front();
    QMenu* zoneMenu = w.findChild<QMenu*>("PopupMapZone");
    QTest::mouseClick(zone, Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_TRUE(zoneMenu->isVisible());
    EXPECT_EQ(TMyyVisual::PopupComponent(), zone);
    zoneMenu->hide();

    // Save the map's picture, through the zone's menu.
    const std::string target = (home.Path() / "saved-map.jpg").string();
    w.ChooseSaveFile = [&](const std::string& suggested) {
        EXPECT_FALSE(suggested.empty());
        return target;
    };
    w.findChild<QAction*>("ActionImageSave")->trigger();
    const std::string saved = ReadFile(target);
    ASSERT_GE(saved.size(), 3u);
    EXPECT_EQ(saved.substr(0, 3), "\xFF\xD8\xFF"); // the picture's stored JPEG, as it is

    // Follow the zone's link: the page changes.
    QTest::mouseClick(zone, Qt::RightButton, {}, QPoint(2, 2));
    w.findChild<QAction*>("ActionZoneFollow")->trigger();
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    EXPECT_NE(w.Editor()->MainPageNumber(), 11);
    w.findChild<QMenu*>("PopupMapZone")->hide();
}

TEST_F(TMainFormTest, ZoomStopsAtItsLimits) {
    TMainForm w(Request({Ebook("z.ovk")}));
    w.FirstShow();
    Ticks(1);
    for (int i = 0; i < 11; ++i) w.ZoomIn();
    EXPECT_EQ(w.ZoomFactor(), 20);
    for (int i = 0; i < 20; ++i) w.ZoomOut();
    EXPECT_EQ(w.ZoomFactor(), 5);
    EXPECT_EQ(w.Editor()->MainPageNumber(), 0);
}

TEST_F(TMainFormTest, DroppedEbooksOpenWhateverTheCaseOfTheirExtension) {
    const std::string upper = Ebook("BIG.OVK");
    TMainForm w(Request({}));
    w.show();
    w.FirstShow();
    auto drop = [&w](const QString& file) { w.OpenDroppedFiles({file}); };
    const fs::path text = home.Path() / "notes.txt";
    WriteFile(text, "hello");
    drop(QString::fromStdString(text.string()));
    EXPECT_TRUE(w.CurrentFile().empty());
    drop(QString::fromStdString(upper));
    EXPECT_EQ(w.CurrentFile(), upper) << ::testing::PrintToString(messages.Texts());
}

TEST_F(TMainFormTest, RequestsBeforeTheFirstShowWaitAndLaterOnesAreFollowed) {
    const std::string a = Ebook("a.ovk");
    const std::string b = Ebook("b.ovk");
    TMainForm w(Request({}));
    w.DdeMacro("SHOW " + a + "|2");
    w.DdeMacro("HELLO world");
    EXPECT_EQ(w.PendingLink(), "vosk://" + a + "|2");
    w.show();
    w.FirstShow();
    EXPECT_TRUE(w.PendingLink().empty());
    Ticks(1);
    EXPECT_EQ(w.CurrentFile(), a);
    EXPECT_EQ(w.Editor()->MainPageNumber(), 2);
    w.DdeMacro("visualizza " + b + "|1");
    Ticks(1);
    EXPECT_EQ(w.CurrentFile(), b);
    EXPECT_EQ(w.Editor()->MainPageNumber(), 1);
}

TEST_F(TMainFormTest, AutorunStartsTheListedProgramsInsideTheProgramFolder) {
    std::string ini = "[autorun]\n";
    for (int n = 1; n <= 30; ++n)
        ini += "cdferun" + std::to_string(n) + "=" + (n % 3 == 0 ? "../" : n % 3 == 1 ? "/abs/" : "sp ace '\"") +
               std::to_string(n) + "\n";
    WriteFile(program / "autorun.inf", ini);
    TMainForm w(Request({}));
    std::vector<std::string> opened;
    w.OpenProgram = [&](const std::string& p) {
        opened.push_back(p);
        return 0;
    };
    w.FirstShow();
    Ticks(3); // about 300 ms after the first show
    ASSERT_EQ(opened.size(), 30u);
    for (const std::string& p : opened) EXPECT_EQ(p.rfind(program.string() + "/", 0), 0u) << p;
    EXPECT_EQ(opened[1], program.string() + "/sp ace '\"2");
}

TEST(SplashFirstMessages, TheSplashGoesBeforeABoxShows) {
    RecordingMessages boxes;
    QWidget splash;
    splash.show();
    bool splashShownAtBox = true;
    struct Probe : Messages {
        QWidget* splash;
        bool* shown;
        RecordingMessages* inner;
        void Information(const std::string& t) override { Record(), inner->Information(t); }
        void Warning(const std::string& t) override { Record(), inner->Warning(t); }
        void Error(const std::string& t) override { Record(), inner->Error(t); }
        bool Question(const std::string& t) override { return Record(), inner->Question(t); }
        void Plain(const std::string& t) override { Record(), inner->Plain(t); }
        void Record() { *shown = splash->isVisible(); }
    } probe;
    probe.splash = &splash;
    probe.shown = &splashShownAtBox;
    probe.inner = &boxes;
    SplashFirstMessages messages(probe, &splash);
    messages.Error("Formato sconosciuto.");
    EXPECT_FALSE(splashShownAtBox);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Formato sconosciuto."});
}

TEST(TDdeServer, TakesMacrosAndBoundsHostileRequests) {
    test::TempDir dir;
    const QString name = QString::fromStdString((dir.Path() / "dde").string());
    TDdeServer server;
    ASSERT_TRUE(server.Listen(name));
    std::vector<std::string> macros;
    server.OnMacro = [&](const std::string& m) { macros.push_back(m); };

    // The client blocks until answered and the server answers from the event loop, so the
    // requests are sent from a helper thread while this one runs the loop.
    auto sendAll = [&](const std::vector<std::string>& batch) {
        std::atomic<bool> done{false};
        std::vector<DdeSendResult> results(batch.size(), DdeSendResult::Failed);
        std::thread t([&] {
            for (std::size_t i = 0; i < batch.size(); ++i)
                results[i] = SendDdeRequest(name.toStdString(), batch[i], 3000, nullptr);
            done = true;
        });
        while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        t.join();
        QCoreApplication::processEvents();
        return results;
    };
    auto send = [&](const std::string& macro) { return sendAll({macro}).front(); };
    EXPECT_EQ(send("SHOW /b/x.ovk|3"), DdeSendResult::Sent);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !macros.empty(); }, 2000));
    EXPECT_EQ(macros.back(), "SHOW /b/x.ovk|3");

    // A huge request is cut, not read whole.
    EXPECT_EQ(send("SHOW " + std::string(1 << 20, 'a')), DdeSendResult::Sent);
    ASSERT_TRUE(QTest::qWaitFor([&] { return macros.size() == 2; }, 2000));
    EXPECT_LE(macros.back().size(), kMaxDdeRequest);

    // A second server under the same name is refused while the first answers.
    TDdeServer second;
    EXPECT_FALSE(second.Listen(name));

    // Binary bytes and a hundred requests in a row: each is answered, none is kept open.
    const std::vector<DdeSendResult> burst = sendAll(std::vector<std::string>(150, std::string("SHOW \x01\xff\0z", 9)));
    EXPECT_TRUE(std::all_of(burst.begin(), burst.end(), [](DdeSendResult r) { return r == DdeSendResult::Sent; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.OpenConnections() == 0; }, 2000));
}

// A Unix-domain socket at `path`, connected (or, with `bindOnly`, bound and never listened at, as a
// reader that died leaves it). The caller closes it.
int RawSocket(const std::string& path, bool bindOnly = false) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto* a = reinterpret_cast<const sockaddr*>(&address);
    const int rc = bindOnly ? ::bind(fd, a, sizeof(address)) : ::connect(fd, a, sizeof(address));
    EXPECT_EQ(rc, 0) << std::strerror(errno);
    return fd;
}

// True when the server has closed its end of `fd` (nothing more will come).
bool ClosedByServer(int fd) {
    pollfd p{fd, POLLIN, 0};
    char c;
    return ::poll(&p, 1, 0) == 1 && ::recv(fd, &c, 1, MSG_DONTWAIT) == 0;
}

TEST(TDdeServer, TakesOverADeadReadersSocketKeepsItPrivateAndLeavesOtherFilesAlone) {
    test::TempDir dir;
    const fs::path path = dir.Path() / "dde";
    const QString name = QString::fromStdString(path.string());
    ::close(RawSocket(path.string(), true));
    ASSERT_TRUE(fs::is_socket(path));
    {
        TDdeServer server;
        ASSERT_TRUE(server.Listen(name));
        EXPECT_EQ(server.FullServerName(), name);
        EXPECT_EQ(fs::status(path).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    }
    EXPECT_FALSE(fs::exists(path)) << "a closed server leaves no socket behind";

    // Something at the path that is not a socket is nobody's leftover.
    WriteFile(path, "notes");
    TDdeServer server;
    EXPECT_FALSE(server.Listen(name));
    EXPECT_EQ(ReadFile(path), "notes");
}

TEST(TDdeServer, ReadsARequestSentInPiecesAndBoundsSilentClients) {
    test::TempDir dir;
    const std::string path = (dir.Path() / "dde").string();
    TDdeServer server;
    ASSERT_TRUE(server.Listen(QString::fromStdString(path)));
    std::vector<std::string> macros;
    server.OnMacro = [&](const std::string& m) { macros.push_back(m); };

    const int slow = RawSocket(path);
    ASSERT_EQ(::send(slow, "SHOW /a.o", 9, MSG_NOSIGNAL), 9);
    QTest::qWait(50);
    EXPECT_TRUE(macros.empty());
    ASSERT_EQ(::send(slow, "vk|2\r\nSHOW /b.ovk\n", 20, MSG_NOSIGNAL), 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !macros.empty(); }, 2000));
    EXPECT_EQ(macros, std::vector<std::string>{"SHOW /a.ovk|2"}) << "one macro per connection";
    char answer[8] = {};
    EXPECT_EQ(::recv(slow, answer, sizeof(answer), 0), 3);
    EXPECT_STREQ(answer, "OK\n");
    ::close(slow);

    // Clients that connect and say nothing: no more than kMaxOpenConnections are held, the others
    // are closed at once, and the held ones go after kIdleMs.
    std::vector<int> silent;
    for (int i = 0; i < TDdeServer::kMaxOpenConnections + 4; ++i) silent.push_back(RawSocket(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.OpenConnections() == TDdeServer::kMaxOpenConnections; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(std::count_if(silent.begin(), silent.end(), ClosedByServer), 4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.OpenConnections() == 0; }, TDdeServer::kIdleMs + 2000));
    QTest::qWait(50);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), ClosedByServer));
    for (int fd : silent) ::close(fd);
}

} // namespace
