// The translator over a recorded window: which key each kind of property reads, what a missing
// key leaves alone, lists and collections, and the stop at the first entry that fails.
#include "lang/Translator.h"

#include <gtest/gtest.h>

#include <map>

namespace morvell::lang {
namespace {

using Kind = PropertyKind;

// One item of the fake collection. Alignment holds the index of the enumeration name the
// translator chose, counted in the order ItemProperties lists the names.
struct FakeColumn {
    std::string caption;
    std::int32_t width = 0;
    int alignment = 0;
};

// Records every write under the property's Entry() string, so each test checks results by
// "component.property". Props is what the translator is given as the window's property list.
class FakeWindow : public PropertySink {
public:
    std::vector<TranslatableProperty> props;
    std::map<std::string, std::string> texts;              // "component.property" -> text
    std::map<std::string, std::vector<std::string>> lists; // "component.property" -> lines
    std::vector<FakeColumn> columns;
    // SetText fails only for this entry. It is the one way a Text setter can fail in this fake.
    std::string refuse; // entry whose setter fails
    // Counts calls to TranslatableProperties, so a test can tell whether the property list was
    // built more than once.
    int listed = 0;

    std::vector<TranslatableProperty> TranslatableProperties() override {
        ++listed;
        return props;
    }
    bool SetText(const TranslatableProperty& p, const std::string& utf8) override {
        // The refusal comes before the store, so a refused entry leaves texts exactly as it was.
        if (p.Entry() == refuse) return false;
        texts[p.Entry()] = utf8;
        return true;
    }
    // operator[] inserts an empty list for an entry never seeded, so such a list property reads as
    // empty rather than failing.
    std::vector<std::string> Strings(const TranslatableProperty& p) override { return lists[p.Entry()]; }
    bool SetStrings(const TranslatableProperty& p, const std::vector<std::string>& lines) override {
        lists[p.Entry()] = lines;
        return true;
    }
    // Gives the same count for any collection property, namely the number of fake columns.
    int CollectionCount(const TranslatableProperty&) override { return static_cast<int>(columns.size()); }
    // Every collection offers the same three item properties. Because of the name order,
    // "taCenter" stands for 2 and "taRightJustify" for 1 in SetItemEnumeration.
    std::vector<ItemProperty> ItemProperties(const TranslatableProperty&) override {
        return {
            {"caption", ItemProperty::Type::Text, {}},
            {"width", ItemProperty::Type::Number, {}},
            {"alignment", ItemProperty::Type::Enumeration, {"taLeftJustify", "taRightJustify", "taCenter"}}};
    }
    // at() throws for an index past the columns. The item5 key in SetsCollectionItemProperties
    // therefore passes only if the translator never sets items at or beyond CollectionCount.
    bool SetItemText(const TranslatableProperty&, int i, const std::string&, const std::string& v) override {
        columns.at(static_cast<std::size_t>(i)).caption = v;
        return true;
    }
    bool SetItemNumber(const TranslatableProperty&, int i, const std::string&, std::int32_t v) override {
        columns.at(static_cast<std::size_t>(i)).width = v;
        return true;
    }
    bool SetItemEnumeration(const TranslatableProperty&, int i, const std::string&, int v) override {
        columns.at(static_cast<std::size_t>(i)).alignment = v;
        return true;
    }
};

// Keys match regardless of case ("FPrint_Caption" reaches "fprint.caption"). A value line follows
// its key and starts with one space. The separator sequence inside a value comes out as "\r\n".
TEST(Translator, SetsTextsTheTableHasAndLeavesTheOthers) {
    FakeWindow w;
    w.props = {{"fprint", "caption", Kind::Text},
               {"label2", "caption", Kind::Text},
               {"labelebook", "caption", Kind::Text},
               {"bok", "hint", Kind::Text}};
    // The table has no key for labelebook, so this seeded text must survive Translate untouched.
    w.texts["labelebook.caption"] = "design text";
    Translator t(w);
    EXPECT_TRUE(t.Translate(LanguageTable("*_*FPrint_Caption\r\n Stampa\r\n"
                                          "*_*label2_caption\r\n Riga uno\xC2\xA7!riga due\r\n"
                                          "*_*bok_hint")));
    EXPECT_EQ(w.texts["fprint.caption"], "Stampa");
    EXPECT_EQ(w.texts["label2.caption"], "Riga uno\r\nriga due");
    EXPECT_EQ(w.texts["labelebook.caption"], "design text");
    EXPECT_EQ(w.texts.count("bok.hint"), 0u) << "a key on the last line sets nothing";
}

// Lists use a "*count" key for the new length and "*itemN" keys for single lines. Items without a
// count do nothing. A missing item keeps the old line at that index. A count past the old length
// adds lines. A count that does not parse, or is negative, leaves an empty list.
TEST(Translator, ReplacesListsByCountAndItems) {
    const struct {
        const char* name;
        const char* table;
        std::vector<std::string> want;
    } cases[] = {
        {"two items",
         "*_.rgparti_items*count\r\n 2\r\n*_.rgparti_items*item0\r\n Pagina 0\r\n"
         "*_.rgparti_items*item1\r\n Pagina corrente\r\n",
         {"Pagina 0", "Pagina corrente"}},
        {"no count keeps the list", "*_.rgparti_items*item0\r\n Nuovo\r\n", {"Page 0", "Current", "All"}},
        {"missing item keeps its line",
         "*_.rgparti_items*count\r\n 2\r\n*_.rgparti_items*item1\r\n Corrente\r\n",
         {"Page 0", "Corrente"}},
        {"longer list",
         "*_.rgparti_items*count\r\n 4\r\n*_.rgparti_items*item3\r\n Quarta\r\n",
         {"Page 0", "Current", "All", "Quarta"}},
        {"count that does not parse empties it", "*_.rgparti_items*count\r\n due\r\n", {}},
        {"negative count", "*_.rgparti_items*count\r\n -5\r\n", {}},
    };
    // Each case builds a fresh window seeded with the same three lines, so one case's writes
    // cannot leak into the next.
    for (const auto& c : cases) {
        FakeWindow w;
        w.props = {{"rgparti", "items", Kind::Strings}};
        w.lists["rgparti.items"] = {"Page 0", "Current", "All"};
        Translator t(w);
        EXPECT_TRUE(t.Translate(LanguageTable(c.table))) << c.name;
        EXPECT_EQ(w.lists["rgparti.items"], c.want) << c.name;
    }
}

// 2000000000 lines would be asked for; the list length must stop at Translator::kMaxListCount. The
// memo starts with no lines, so every line here is one the translator created.
TEST(Translator, HugeCountIsCut) {
    FakeWindow w;
    w.props = {{"memo", "lines", Kind::Strings}};
    Translator t(w);
    EXPECT_TRUE(t.Translate(LanguageTable("*_.memo_lines*count\r\n 2000000000\r\n")));
    EXPECT_EQ(w.lists["memo.lines"].size(), static_cast<std::size_t>(Translator::kMaxListCount));
}

// Collection keys have the form "*itemN_property". "TACENTER" must match "taCenter" regardless of
// case and give index 2. Item 5 lies beyond the two columns and must be skipped without error.
TEST(Translator, SetsCollectionItemProperties) {
    FakeWindow w;
    w.props = {{"pagscelte", "columns", Kind::Collection}};
    w.columns = {{"Page", 50, 0}, {"Title", 80, 0}};
    Translator t(w);
    EXPECT_TRUE(t.Translate(LanguageTable("*_.pagscelte_columns*item0_caption\r\n Pagina\r\n"
                                          "*_.pagscelte_columns*item0_width\r\n 64\r\n"
                                          "*_.pagscelte_columns*item1_alignment\r\n TACENTER\r\n"
                                          "*_.pagscelte_columns*item5_caption\r\n nobody\r\n")));
    EXPECT_EQ(w.columns[0].caption, "Pagina");
    EXPECT_EQ(w.columns[0].width, 64);
    // There is no item0 key for column 1's caption, so it keeps "Title".
    EXPECT_EQ(w.columns[1].caption, "Title");
    EXPECT_EQ(w.columns[1].alignment, 2);
}

// In both cases Translate returns false: either the refused "a.caption" or the unknown alignment
// name on grid. "first" is already set and "last" is never reached.
TEST(Translator, AnEntryThatFailsEndsTheTranslation) {
    const struct {
        const char* name;
        const char* badLines;
    } cases[] = {
        {"setter refuses", "*_*a_caption\r\n refused\r\n"},
        {"unknown enumeration name", "*_.grid_columns*item0_alignment\r\n taSideways\r\n"},
    };
    for (const auto& c : cases) {
        FakeWindow w;
        w.props = {{"first", "caption", Kind::Text},
                   {"grid", "columns", Kind::Collection},
                   {"a", "caption", Kind::Text},
                   {"last", "caption", Kind::Text}};
        w.columns = {{"Col", 10, 0}};
        // Both cases set the refusal. In the enumeration case grid fails first, so "a" is never
        // tried.
        w.refuse = "a.caption";
        Translator t(w);
        // The key for "last" comes before the bad lines in the table yet is still not applied.
        // Entries are visited in the window's property order, not the table's order, and the visit
        // stops at the first failure.
        const std::string table =
            std::string("*_*first_caption\r\n Uno\r\n*_*last_caption\r\n Ultimo\r\n") + c.badLines;
        EXPECT_FALSE(t.Translate(LanguageTable(table))) << c.name;
        EXPECT_EQ(w.texts["first.caption"], "Uno") << c.name;
        EXPECT_EQ(w.texts.count("last.caption"), 0u) << c.name;
    }
}

// Two PropertiesList calls and one Translate must call TranslatableProperties only once, as listed
// == 1 shows. After ForgetComponent, the label1 key is ignored even though the table holds it.
TEST(Translator, BuildsThePropertyListOnceAndForgetsGoneComponents) {
    FakeWindow w;
    w.props = {{"label1", "caption", Kind::Text}, {"label2", "caption", Kind::Text}};
    Translator t(w);
    EXPECT_EQ(t.PropertiesList().size(), 2u);
    EXPECT_EQ(t.PropertiesList().front().Entry(), "label1.caption");
    t.ForgetComponent("label1");
    EXPECT_TRUE(t.Translate(LanguageTable("*_*label1_caption\r\n Uno\r\n*_*label2_caption\r\n Due\r\n")));
    EXPECT_EQ(w.listed, 1);
    EXPECT_EQ(w.texts.count("label1.caption"), 0u);
    EXPECT_EQ(w.texts["label2.caption"], "Due");
}

} // namespace
} // namespace morvell::lang
