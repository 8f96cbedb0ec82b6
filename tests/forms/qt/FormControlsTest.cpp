// Form controls in a real page view of a real ebook: what each element shows and answers, what
// typing and clicking change, what the buttons send (through the seams the shell fills), and
// the markers and floating windows around them.
#include "visual/qt/FormControls.h"

#include "document/TOVKset.h"
#include "forms/FormFixtures.h"
#include "frames/qt/TInsiemeCornici.h"
#include "frames/qt/TMyyFloating.h"
#include "objects/TOVKoggetto.h"
#include "objects/TOVKtesto.h"
#include "ovkbuild/Builder.h"
#include "ovkbuild/FormTemplates.h"
#include "ovkbuild/Templates.h"
#include "pageview/qt/TOVKpage.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "support/TestSupport.h"
#include "visual/qt/TMyyBelPanel.h"
#include "visual/qt/TMyyButton.h"
#include "visual/qt/TMyyCheckedControl.h"
#include "visual/qt/TMyyFormInputs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace morvell {
namespace {

using K = TOggettiHel;
using ovkbuild::FormElementFields;

std::string Tag(K kind, std::int32_t index) { return test::FormTag(kind, index); }
using test::Element;

// Indexes of the objects of the fixture page.
struct Ids {
    // These are filled in as the constructor adds each object, and ids{} zeroes them before that.
    std::int32_t edit, password, memo, list, combo, radio1, radio2, box, submit, reset, clear;
    std::int32_t postField, postSubmit, fileSubmit, mailSubmit, floating, anchor, outside;
};

// One ebook is written and opened for each test. Page 0 holds a GET form, a POST form, a file
// form, a mail form, a floating window and an anchor, and page 1 holds the text the window shows.
// Every address a submit opens goes to the opener set here.
class FormControlsTest : public ::testing::Test {
protected:
    // messages is declared before scoped, so it is built first, as scoped needs it.
    FormControlsTest() : scoped(messages) {
        InstallFloatingWindows();
        ovkbuild::Builder b;
        std::string text = "<Z S0 >";
        auto add = [&](K kind, std::int32_t index) { text += Tag(kind, index); };
        // Before any form start: a button that only follows its link, to the second page.
        add(K::bottoneCGI, ids.outside = ovkbuild::AddFormButton(b, 1, "", "Go on", 1));
        add(K::inizioForm, ovkbuild::AddFormStart(b, 1, "http://127.0.0.1:8765/find"));
        FormElementFields edit = Element(1, "q", "start");
        edit.initial = true;
        // Width 10 makes the edit 10 character units wide, as the first test checks.
        edit.width = 10;
        add(K::inputStat, ids.edit = ovkbuild::AddFormElement(b, edit));
        add(K::inputStat, ids.password = ovkbuild::AddFormElement(b, Element(2, "pw")));
        FormElementFields memo = Element(4, "note");
        memo.initial = true;
        memo.data = "one\ntwo";
        // 20 columns and 3 rows make the memo 20 character units wide and 3 list rows plus 4 high.
        memo.columns = 20;
        memo.rows = 3;
        add(K::inputStat, ids.memo = ovkbuild::AddFormElement(b, memo));
        FormElementFields list = Element(8, "list");
        // For a list the width sets the rows: it is 4 list rows plus 4 high, at the default list
        // width.
        list.width = 4;
        // Green is flagged, so the list starts on g.
        list.data = ovkbuild::FormItems(b, {{"Red", "r", "n"}, {"Green", "g", "y"}});
        add(K::inputStat, ids.list = ovkbuild::AddFormElement(b, list));
        FormElementFields combo = Element(9, "combo");
        combo.data = ovkbuild::FormItems(b, {{"First", "1", "n"}, {"Second", "2", "n"}});
        add(K::inputStat, ids.combo = ovkbuild::AddFormElement(b, combo));
        add(K::inputStat, ids.radio1 = ovkbuild::AddFormElement(b, Element(6, "r", "a")));
        add(K::inputStat, ids.radio2 = ovkbuild::AddFormElement(b, Element(6, "r", "b")));
        add(K::inputStat, ids.box = ovkbuild::AddFormElement(b, Element(7, "box", "on")));
        add(K::bottoneCGI, ids.submit = ovkbuild::AddFormButton(b, 1, "", "Find"));
        add(K::bottoneCGI, ids.reset = ovkbuild::AddFormButton(b, 3, "", "Reset"));
        add(K::bottoneCGI, ids.clear = ovkbuild::AddFormButton(b, 4, "", "Clear"));
        text += "<Z S0 >";
        add(K::inizioForm, ovkbuild::AddFormStart(b, 2, "http://127.0.0.1:8765/post"));
        add(K::inputStat, ids.postField = ovkbuild::AddFormElement(b, Element(1, "who")));
        // This is a named button, so the posted body ends with go=Post.
        add(K::bottoneCGI, ids.postSubmit = ovkbuild::AddFormButton(b, 1, "go", "Post"));
        text += "<Z S0 >";
        // The action of a file form is the title the file chooser is given.
        add(K::inizioForm, ovkbuild::AddFormStart(b, 5, "Save the form"));
        add(K::bottoneCGI, ids.fileSubmit = ovkbuild::AddFormButton(b, 1, "", "Save"));
        // No paragraph tag comes between them, so the mail form starts right after the file
        // button. The saved body shows that the file form sends no data.
        add(K::inizioForm, ovkbuild::AddFormStart(b, 4, "reader@example.org"));
        add(K::bottoneCGI, ids.mailSubmit = ovkbuild::AddFormButton(b, 1, "", "Mail"));
        text += "<Z S0 >";
        // Sub-kind 18 shows page 1 in a 150 by 80 frame.
        FormElementFields floating = Element(18, "window");
        floating.page = 1;
        floating.frameWidth = 150;
        floating.frameHeight = 80;
        add(K::inputStat, ids.floating = ovkbuild::AddFormElement(b, floating));
        add(K::shortObj, ids.anchor = ovkbuild::AddShortObj(b, 14, ""));
        ovkbuild::AddPage(b, "Form", text);
        ovkbuild::AddPage(b, "Inside", "<Z S0 >shown in a window");
        b.Write(dir / "form.ovk");
        EXPECT_TRUE(document.SetOVKFileName((dir / "form.ovk").string()));
        // Once the document is open, the view gets it, is made read-only, sized and shown, and
        // only then is set to page 0. Pending events are run before any test looks for controls.
        view.SetDocument(&document);
        view.SetReadOnly(true);
        view.resize(700, 500);
        view.show();
        view.SetPage(static_cast<TOVKtesto*>(document.Object(K::testoHtml, 0)));
        QApplication::processEvents();
        // Every address a submit opens is recorded and reported as opened. Tests that need a
        // refusal set their own opener.
        SetShellOpener([this](const std::string&, const std::string& file) {
            opened.push_back(file);
            return kShellOk;
        });
    }
    // The seams are global, and the tests set them to lambdas that capture this or locals by
    // reference, so each is reset to null before those go away. The anchor preview is switched
    // back off as well.
    ~FormControlsTest() override {
        SetShellOpener(nullptr);
        SetFormSender(nullptr);
        SetFormFileChooser(nullptr);
        TMyyBelPanel::SetAnchorPreview(false);
    }
    // This looks through every control of the view for one of type T that shows the object with
    // this kind and index. A miss is recorded as a failure and gives null.
    template <class T> T* Control(K kind, std::int32_t index) const {
        for (int i = 0; i < view.Controls().Count(); ++i)
            if (auto* c = dynamic_cast<T*>(view.Controls().At(i)))
                if (c->Object()->Kind() == kind && c->Object()->Index() == index) return c;
        ADD_FAILURE() << "no control for " << static_cast<int>(kind) << ":" << index;
        return nullptr;
    }
    TMyyButton* Button(std::int32_t index) const { return Control<TMyyButton>(K::bottoneCGI, index); }
    template <class T> T* Input(std::int32_t index) const { return Control<T>(K::inputStat, index); }
    // Clicks are queued, and so is the verdict of the desktop's opener.
    void Press(TMyyButton* button) {
        QTest::mouseClick(button->Inner(), Qt::LeftButton);
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // dir comes first, so the book file is removed only after the view and document are destroyed.
    test::TempDir dir;
    RecordingMessages messages;
    ScopedMessages scoped;
    TOVKset document;
    TOVKpage view;
    Ids ids{};
    std::vector<std::string> opened;
};

TEST_F(FormControlsTest, ElementsShowTheirStoredState) {
    const FormMetrics& m = FormControlMetrics();
    auto* edit = Input<TMyyEdit>(ids.edit);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Inner()->text(), "start");
    EXPECT_EQ(edit->size(), QSize(10 * m.characterUnit, m.editHeight));
    EXPECT_EQ(Input<TMyyEdit>(ids.password)->Inner()->echoMode(), QLineEdit::Password);
    auto* memo = Input<TMyyMemo>(ids.memo);
    // The memo's stored line feed comes back as CR LF.
    EXPECT_EQ(memo->GetValue(), "one\r\ntwo");
    EXPECT_EQ(memo->size(), QSize(20 * m.characterUnit, 3 * m.listItemHeight + 4));
    auto* list = Input<TMyyListBox>(ids.list);
    EXPECT_EQ(list->Inner()->count(), 2);
    EXPECT_EQ(list->GetValue(), "g");
    EXPECT_EQ(list->size(), QSize(m.defaultListWidth, 4 * m.listItemHeight + 4));
    // Nothing flagged: the combo box shows its first item and sends its value.
    auto* combo = Input<TMyyComboBox>(ids.combo);
    EXPECT_EQ(combo->GetShownText(), "First");
    EXPECT_EQ(combo->GetValue(), "1");
    EXPECT_EQ(Input<TMyyRadioButton>(ids.radio1)->width(), 13);
    auto* button = Button(ids.submit);
    EXPECT_EQ(button->Inner()->text(), "Find");
    EXPECT_EQ(button->width(), 70);
}

TEST_F(FormControlsTest, SubmitOpensTheAddressWithWhatWasTypedAndTicked) {
    auto* edit = Input<TMyyEdit>(ids.edit);
    // The edit starts with the text start, so it is cleared before typing.
    edit->Inner()->clear();
    QTest::keyClicks(edit->Inner(), "a b&c");
    auto* radio1 = Input<TMyyRadioButton>(ids.radio1);
    auto* radio2 = Input<TMyyRadioButton>(ids.radio2);
    auto* box = Input<TMyyCheckBox>(ids.box);
    QTest::mouseClick(radio1, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(radio2, Qt::LeftButton, {}, QPoint(5, 5));
    // Radio buttons are not grouped; a radio button clicked again stays checked.
    QTest::mouseClick(radio2, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(radio1->Checked());
    EXPECT_TRUE(radio2->Checked());
    // Pressed and let go outside: nothing changes.
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(box->Pressed());
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_FALSE(box->Checked());
    // Index 1 is Second, so the combo sends 2.
    Input<TMyyComboBox>(ids.combo)->Inner()->setCurrentIndex(1);
    Press(Button(ids.submit));
    ASSERT_EQ(opened.size(), 1U);
    // Trace: q is the typed text, encoded; the empty password still sends pw=; the memo's CR LF
    // becomes %0d%0a; the list sends g and the combo 2; both radios are sent; the box sends
    // nothing; and the unnamed submit button leaves the trailing &.
    EXPECT_EQ(opened[0],
              "http://127.0.0.1:8765/find?q=a%20b%26c&pw=&note=one%0d%0atwo&list=g&combo=2&r=a&r=b&");
}

TEST_F(FormControlsTest, ResetBringsBackTheStoredStateAndClearEmpties) {
    auto* edit = Input<TMyyEdit>(ids.edit);
    auto* password = Input<TMyyEdit>(ids.password);
    auto* box = Input<TMyyCheckBox>(ids.box);
    edit->Inner()->setText("typed");
    password->Inner()->setText("secret");
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(box->Checked());
    Press(Button(ids.clear));
    EXPECT_EQ(edit->GetValue(), "");
    EXPECT_EQ(Input<TMyyMemo>(ids.memo)->GetValue(), "");
    EXPECT_FALSE(box->Checked());
    // The list keeps its choice through a clear.
    EXPECT_EQ(Input<TMyyListBox>(ids.list)->GetValue(), "g");
    // The password is typed again after the clear, so that the reset can be shown to leave it as
    // it is.
    password->Inner()->setText("secret");
    Press(Button(ids.reset));
    EXPECT_EQ(edit->GetValue(), "start");
    EXPECT_EQ(Input<TMyyMemo>(ids.memo)->GetValue(), "one\r\ntwo");
    // Without an initial value the password box keeps what was typed.
    EXPECT_EQ(password->GetValue(), "secret");
    // The elements of the other form are not touched.
    Input<TMyyEdit>(ids.postField)->Inner()->setText("kept");
    Press(Button(ids.clear));
    EXPECT_EQ(Input<TMyyEdit>(ids.postField)->GetValue(), "kept");
    // Neither reset nor clear opens an address.
    EXPECT_TRUE(opened.empty());
}

TEST_F(FormControlsTest, PostAndMailGoToTheSenderAndSayWhenNobodyTakesThem) {
    Input<TMyyEdit>(ids.postField)->Inner()->setText("Ann");
    // No sender is set yet, so the post is reported with one message.
    Press(Button(ids.postSubmit));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Il modulo non \xC3\xA8 stato inviato."});
    messages.Clear();
    std::vector<FormRequest> sent;
    SetFormSender([&](const FormRequest& r) {
        sent.push_back(r);
        return true;
    });
    Press(Button(ids.postSubmit));
    Press(Button(ids.mailSubmit));
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_EQ(sent[0].method, FormRequest::Method::Post);
    EXPECT_EQ(sent[0].url, "http://127.0.0.1:8765/post");
    EXPECT_EQ(sent[0].body, "who=Ann\r\ngo=Post\r\n");
    EXPECT_EQ(sent[1].method, FormRequest::Method::Mail);
    EXPECT_EQ(sent[1].to, "reader@example.org");
    // The subject quotes the file name without its directory.
    EXPECT_EQ(sent[1].subject, "Email from: (form.ovk)");
    EXPECT_TRUE(messages.Texts().empty());
    // A sender that cannot take it is reported the same way.
    SetFormSender([](const FormRequest&) { return false; });
    Press(Button(ids.mailSubmit));
    EXPECT_EQ(messages.Texts().size(), 1U);
}

TEST_F(FormControlsTest, SaveWritesTheFormToTheChosenFile) {
    const std::string path = (dir / "saved.txt").string();
    std::string title;
    SetFormFileChooser([&](const std::string& t) {
        title = t;
        return path;
    });
    // The chooser gets the form's action as its title, and its answer is used as the path.
    Press(Button(ids.fileSubmit));
    EXPECT_EQ(title, "Save the form");
    // The file form has no elements, so the body is the header line quoting the full path, then
    // the separator line, then one CR LF.
    EXPECT_EQ(test::ReadFile(path), "Form from: (" + document.OVKFileName() + ")\r\n--\xA7\xA7--\r\n\r\n");
    // Cancelled: nothing is written.
    std::filesystem::remove(path);
    // An empty answer means the save was cancelled.
    SetFormFileChooser([](const std::string&) { return std::string(); });
    Press(Button(ids.fileSubmit));
    EXPECT_FALSE(std::filesystem::exists(path));
    // A file that cannot be written is said so.
    SetFormFileChooser([&](const std::string&) { return (dir / "no" / "such" / "x.txt").string(); });
    Press(Button(ids.fileSubmit));
    EXPECT_EQ(messages.Texts().size(), 1U);
}

// The opener still receives the address once, and its answer kShellNoViewer brings up the one
// message.
TEST_F(FormControlsTest, AnAddressTheDesktopShouldNotOpenGivesTheErrorBox) {
    SetShellOpener([this](const std::string&, const std::string& file) {
        opened.push_back(file);
        return kShellNoViewer;
    });
    Press(Button(ids.submit));
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{
                                    "Non riesco a far partire il tuo programma di Posta o il tuo Browser!"});
}

TEST_F(FormControlsTest, AButtonOutsideAnyFormOnlyFollowsItsLink) {
    std::vector<TOVKoggetto*> links;
    QObject::connect(&view, &TOVKpage::controlLinkClicked, &view,
                     [&](QObject*, TOVKoggetto* link) { links.push_back(link); });
    // The button's link is page 1, so the view signals with that page object, and neither the
    // opener nor a message is used.
    Press(Button(ids.outside));
    ASSERT_EQ(links.size(), 1U);
    TOVKoggetto* link = links.front();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Kind(), K::testoHtml);
    EXPECT_EQ(link->Index(), 1);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(FormControlsTest, MarkersAndFloatingWindows) {
    auto* anchor = Control<TMyyBelPanel>(K::shortObj, ids.anchor);
    ASSERT_NE(anchor, nullptr);
    // At first the anchor is 1 by 12 and IsHiddenIn(true) holds. With the preview on and the
    // control read-only, it grows to 18 high and that no longer holds.
    EXPECT_EQ(anchor->size(), QSize(1, 12));
    EXPECT_TRUE(anchor->IsHiddenIn(true));
    EXPECT_EQ(view.Anchors().Size(), 1U);
    TMyyBelPanel::SetAnchorPreview(true);
    anchor->SetReadOnly(true);
    EXPECT_EQ(anchor->height(), 18);
    EXPECT_FALSE(anchor->IsHiddenIn(true));

    auto* floating = Input<TMyyFloating>(ids.floating);
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->size(), QSize(150, 80));
    // The floating window's frame set is checked only after pending events have run, and it shows
    // page 1 read-only.
    QApplication::processEvents();
    ASSERT_NE(floating->InnerFrameSet(), nullptr);
    EXPECT_EQ(floating->InnerFrameSet()->MainPageNumber(), 1);
    EXPECT_TRUE(floating->InnerFrameSet()->ReadOnly());
    // Clearing the view empties its anchor list as well.
    view.Clear();
    EXPECT_EQ(view.Anchors().Size(), 0U);
}

} // namespace
} // namespace morvell
