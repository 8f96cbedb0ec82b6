// The translator on real widgets: which Qt property each table property reaches, lists and
// columns, components that go away, and the reader's windows in both languages.
#include "lang/qt/TQzLanguager.h"

#include "lang/LanguageStore.h"
#include "platform/Options.h"
#include "shell/qt/TFErr.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace morvell {
namespace {

// A small print-dialog-like window with one component of each kind the translator knows.
struct Window {
    // Dialog is declared first, so it exists before the members below are built with &dialog as
    // their Qt parent. Those children are deleted along with the dialog.
    QDialog dialog;
    QLabel* label = new QLabel("Design label", &dialog);
    // kTable has no key for "LabelEbook", so this label checks that a missing key keeps the design
    // text.
    QLabel* hidden = new QLabel("Keeps its design text", &dialog);
    QPushButton* ok = new QPushButton("OK", &dialog);
    QGroupBox* group = new QGroupBox("Parts", &dialog);
    QComboBox* combo = new QComboBox(&dialog);
    QListWidget* list = new QListWidget(&dialog);
    QPlainTextEdit* memo = new QPlainTextEdit(&dialog);
    QTabWidget* tabs = new QTabWidget(&dialog);
    QTreeWidget* tree = new QTreeWidget(&dialog);
    QMenu* menu = new QMenu("File", &dialog);
    QAction* open = menu->addAction("Open");
    // No object name is ever set on this label. It must keep its text and must not appear in
    // PropertiesList.
    QLabel* nameless = new QLabel("no name", &dialog);

    Window() {
        // Object names are mixed case while kTable keys are lower case ("fprint"), so the lookup
        // has to ignore case.
        dialog.setObjectName("FPrint");
        label->setObjectName("Label2");
        hidden->setObjectName("LabelEbook");
        ok->setObjectName("BOK");
        group->setObjectName("RGParti");
        // The radio buttons inside the group stand for the group's "items" list that the table
        // rewrites.
        auto* layout = new QVBoxLayout(group);
        for (const char* text : {"Page 0", "Current page", "All pages"})
            layout->addWidget(new QRadioButton(text, group));
        combo->setObjectName("CBOrder");
        combo->addItems({"a", "b"});
        list->setObjectName("LBPages");
        list->addItems({"one"});
        memo->setObjectName("Memo1");
        tabs->setObjectName("Pages");
        tabs->addTab(new QWidget, "Print");
        tabs->addTab(new QWidget, "Options");
        tree->setObjectName("PagScelte");
        tree->setColumnCount(2);
        tree->setHeaderLabels({"Page", "Title"});
        menu->setObjectName("MFile");
        open->setObjectName("MFileOpen");
    }
    // Counts only radios that are not hidden. A shortened list passes whether the extra buttons
    // are hidden or deleted.
    QStringList Radios() const {
        QStringList out;
        for (auto* b : group->findChildren<QRadioButton*>())
            if (!b->isHidden()) out << b->text();
        return out;
    }
};

// A window caption and hint go to the title and tool tip. The doubled quote in "l''ordine"
// collapses to one quote. The separator becomes "\n" in a QLabel. Counts cover radios, combo,
// list, memo, tabs and tree columns.
const char* kTable =
    "*_*fprint_caption\r\n Stampa\r\n"
    "*_*fprint_hint\r\n Finestra di stampa\r\n"
    "*_*label2_caption\r\n E' possibile definire l''ordine.\xC2\xA7!Questo ordine viene salvato.\r\n"
    "*_*bok_caption\r\n &Stampa\r\n"
    "*_*bok_hint\r\n Stampa le pagine scelte\r\n"
    "*_*rgparti_caption\r\n Parti\r\n"
    "*_.rgparti_items*count\r\n 2\r\n"
    "*_.rgparti_items*item0\r\n Pagina 0\r\n"
    "*_.rgparti_items*item1\r\n Pagina corrente\r\n"
    "*_.cborder_items*count\r\n 3\r\n"
    "*_.cborder_items*item2\r\n terzo\r\n"
    "*_.lbpages_items*count\r\n 0\r\n"
    "*_.memo1_lines*count\r\n 2\r\n"
    "*_.memo1_lines*item0\r\n riga 1\r\n"
    "*_.memo1_lines*item1\r\n riga 2\r\n"
    "*_.pages_tabs*count\r\n 3\r\n"
    "*_.pages_tabs*item0\r\n Stampa\r\n"
    "*_.pages_tabs*item1\r\n Opzioni\r\n"
    "*_.pages_tabs*item2\r\n nessuna\r\n"
    "*_.pagscelte_columns*item0_caption\r\n Pagina\r\n"
    "*_.pagscelte_columns*item1_width\r\n 140\r\n"
    "*_.pagscelte_columns*item1_alignment\r\n taRightJustify\r\n"
    "*_*mfile_caption\r\n &File\r\n"
    "*_*MFileOpen_Caption\r\n &Apri...\r\n"
    "*_*mfileopen_hint\r\n Apre un ebook\r\n";

// The combo count of 3 with only item2 keeps "a" and sets "terzo". A count of 0 empties the list
// widget. A tab count of 3 still leaves two tabs. "taRightJustify" gives right alignment,
// vertically centred. An action's hint lands in statusTip, not toolTip.
TEST(TQzLanguager, AppliesATableToTheWindowAndItsComponents) {
    Window w;
    auto* languager = new TQzLanguager(&w.dialog);
    languager->SetLocalizationString(kTable);
    EXPECT_EQ(w.dialog.windowTitle(), "Stampa");
    EXPECT_EQ(w.dialog.toolTip(), "Finestra di stampa");
    EXPECT_EQ(w.label->text(), "E' possibile definire l'ordine.\nQuesto ordine viene salvato.");
    EXPECT_EQ(w.hidden->text(), "Keeps its design text");
    EXPECT_EQ(w.ok->text(), "&Stampa");
    EXPECT_EQ(w.ok->toolTip(), "Stampa le pagine scelte");
    EXPECT_EQ(w.group->title(), "Parti");
    EXPECT_EQ(w.Radios(), (QStringList{"Pagina 0", "Pagina corrente"}));
    ASSERT_EQ(w.combo->count(), 3);
    EXPECT_EQ(w.combo->itemText(0), "a");
    EXPECT_EQ(w.combo->itemText(2), "terzo");
    EXPECT_EQ(w.list->count(), 0);
    EXPECT_EQ(w.memo->toPlainText(), "riga 1\nriga 2");
    ASSERT_EQ(w.tabs->count(), 2) << "a table cannot add tab pages";
    EXPECT_EQ(w.tabs->tabText(1), "Opzioni");
    EXPECT_EQ(w.tree->headerItem()->text(0), "Pagina");
    EXPECT_EQ(w.tree->headerItem()->text(1), "Title");
    EXPECT_EQ(w.tree->columnWidth(1), 140);
    EXPECT_EQ(w.tree->headerItem()->textAlignment(1), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(w.menu->title(), "&File");
    EXPECT_EQ(w.open->text(), "&Apri...");
    EXPECT_EQ(w.open->statusTip(), "Apre un ebook");
    EXPECT_EQ(w.nameless->text(), "no name");
}

// Entries are lowercased "component.property" strings with the window first. "cborder.text"
// appears even though kTable has no key for it.
TEST(TQzLanguager, ListsTheWindowsPropertiesByName) {
    Window w;
    auto* languager = new TQzLanguager(&w.dialog);
    const QStringList list = languager->PropertiesList();
    for (const char* entry : {"fprint.caption", "label2.caption", "bok.hint", "rgparti.items", "memo1.lines",
                              "pages.tabs", "pagscelte.columns", "mfileopen.caption", "cborder.text"})
        EXPECT_TRUE(list.contains(entry)) << entry;
    EXPECT_EQ(list.first(), "fprint.caption") << "the window comes first";
    for (const QString& entry : list)
        EXPECT_FALSE(entry.startsWith('.')) << "nameless components are left out";
}

// After a component is deleted, the next PropertiesList leaves out its entries. Applying the table
// still reaches the components that remain.
TEST(TQzLanguager, ComponentsThatWentAwayAreSkipped) {
    Window w;
    auto* languager = new TQzLanguager(&w.dialog);
    ASSERT_TRUE(languager->PropertiesList().contains("label2.caption"));
    delete w.label;
    EXPECT_FALSE(languager->PropertiesList().contains("label2.caption"));
    languager->SetLocalizationString(kTable);
    EXPECT_EQ(w.ok->text(), "&Stampa");
}

// TempHome supplies an empty home, where TFErr buttons come out in Italian. After the language
// option is set to "en", a newly built TFErr shows English. The inner scope destroys the first
// report before the option changes.
TEST(TQzLanguager, ReaderWindowsFollowTheLanguageOption) {
    test::TempHome home;
    {
        TFErr report;
        EXPECT_EQ(report.CopyButton()->text(), "Copia");
        EXPECT_EQ(report.LoadButton()->text(), "Carica...");
    }
    options::WriteOption(lang::kOptLanguage, "en");
    TFErr report;
    EXPECT_EQ(report.CopyButton()->text(), "Copy");
    EXPECT_EQ(report.SaveButton()->text(), "Save...");
    EXPECT_EQ(report.OkButton()->text(), "OK");
}

} // namespace
} // namespace morvell
