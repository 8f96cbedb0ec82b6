// Plain text of paragraph streams: paragraphs, tables, reference markers and entities.

#include "ExportFixture.h"

#include "export/TOVKtoTxt.h"

namespace morvell::test {
namespace {

using namespace std::string_literals;

// Each case goes through the fixture's Convert with the plain-text converter, and the expected
// string is the whole output: when anything is written it ends with one 0 byte, and a stream with
// no markup gives an empty string.
class TextExport : public ExportTest {
protected:
    std::string Convert(std::string_view stream) { return ExportTest::Convert<TOVKtoTxt>(stream); }
};

TEST_F(TextExport, ParagraphsTablesAndEntities) {
    // Table 1 has two column entries and table 2 has one. In the 2 x 2 case the four cells of
    // table 1 come out as two lines of two tab-separated cells.
    AddTable(1, 2, {{0, 50}, {0, 50}});
    AddTable(2, 1, {{0, 100}});
    struct Case {
        const char* what;
        std::string stream;
        std::string text;
    };
    // Every stream and result is built with the s suffix, so an embedded 0 byte stays inside the
    // std::string instead of ending the literal.
    const Case cases[] = {
        {"two paragraphs", "<Z S0 >a<Z S0 >b\0"s, "a\r\nb\0"s},
        {"runs and links leave nothing", "<Z S0 >x<Y y1 >y<$00000003>z<%>\0"s, "xyz\0"s},
        {"2 x 2 table", "<Z S0 >"s + Tag(1) + "<Z S1 >x<T><Z S1 >y<T><Z S1 >z<T><Z S1 >w<T>\0"s,
         "x\ty\r\nz\tw\r\n\0"s},
        {"a cell of two paragraphs", "<Z S0 >"s + Tag(2) + "<Z S1 >one<Z S1 >two<T><Z S0 >after\0"s,
         "onetwo\r\nafter\0"s},
        {"entities decode to the characters", "<Z S0 >a&lt;b&#38;c&gt; &copy;\0"s, "a<b&c> \xa9\0"s},
        {"skipped blocks", "<Z S0 >a<Dhidden<d>b<Fx<f>c<Rr<r>d\0"s, "abcd\0"s},
        {"text before the first tag is not text", "junk<Z S0 >t\0"s, "t\0"s},
        {"nor is a 0 byte before it", "junk\0<Z S0 >t\0"s, "t\0"s},
        {"the 0 byte ends the text", "<Z S0 >end\0<Z S0 >more"s, "end\0"s},
        {"no markup at all writes nothing", "plain\0"s, ""s},
        {"a reference to the 0 character is dropped", "<Z S0 >a&#0;b\0"s, "ab\0"s},
        {"a cell end outside a table is skipped", "<Z S0 >a<T>b\0"s, "ab\0"s},
    };
    for (const Case& c : cases) EXPECT_EQ(Convert(c.stream), c.text) << c.what;
}

TEST_F(TextExport, NestedTablesWriteTheirOwnSeparators) {
    AddTable(1, 1, {{0, 50}, {0, 50}});
    AddTable(2, 1, {{0, 50}, {0, 50}});
    const std::string stream =
        "<Z S0 >"s + Tag(1) + "<Z S1 >a" + Tag(2) + "<Z S1 >b<T><Z S1 >c<T><T><Z S1 >d<T>\0"s;
    // Trace: a fills the outer cell, and b and c are the inner table's cells joined by a tab. The
    // inner row ends in CR LF, the outer cell end then adds a tab before d, and the outer row ends
    // in CR LF.
    EXPECT_EQ(Convert(stream), "ab\tc\r\n\td\r\n\0"s);
}

TEST_F(TextExport, ReferencePlaceholdersWriteTheirMarkers) {
    struct Case {
        int subKind;
        std::int32_t target;
        std::string text;
        std::string expected;
    };
    // Sub-kinds 21 to 26 and 28 write their marker and then the target as eight upper-case hex
    // digits, so -1 prints as FFFFFFFF. Sub-kind 27 writes its text and a closing !, and 10 and 14
    // write nothing.
    const Case cases[] = {
        {21, 0x05000001, "", "!RefI:05000001"},
        {22, 0x01000002, "", "!RefL:01000002"},
        {23, 255, "", "!RefP:000000FF"},
        {24, 0x0B00000A, "", "!RefF:0B00000A"},
        {25, 7, "", "!RefX:00000007"},
        {26, -1, "", "!RefY:FFFFFFFF"},
        {28, 3, "", "!ReCF:00000003"},
        {27, 0, "file.txt", "!ReCP:file.txt!"},
        {10, 1, "a comment", ""},
        {14, 3, "", ""},
    };
    // Each case adds a fresh marker object from 10 upward. The brackets show that nothing is
    // written before or after the marker.
    std::int32_t id = 10;
    for (const Case& c : cases) {
        AddMarker(id, c.subKind, c.target, c.text);
        EXPECT_EQ(Convert("<Z S0 >["s + Tag(id) + "]\0"s), "[" + c.expected + "]\0"s)
            << "sub-kind " << c.subKind;
        ++id;
    }
}

TEST_F(TextExport, HostileStreamsEndWithOneZeroByte) {
    AddTable(1, 1, {{0, 100}});
    std::string everyByte = "<Z S0 >";
    // Only bytes 1 to 255 are used, because a 0 byte would end the text.
    for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
    std::string deep = "<Z S0 >";
    // A thousand tables are opened, each inside the previous one's cell, and the thousand cell
    // ends then close them innermost first.
    for (int i = 0; i < 1000; ++i) deep += Tag(1) + "<Z S0 >";
    for (int i = 0; i < 1000; ++i) deep += "x<T>";
    const std::string cases[] = {everyByte, deep, "<", "<Z", "<Z S0 >x<$FF00", "<Z S0 >x<Dnever closed",
                                 "<Z S0 >&"};
    for (const std::string& c : cases) {
        const std::string text = Convert(c);
        ASSERT_FALSE(text.empty()) << c.substr(0, 30);
        EXPECT_EQ(text.find('\0'), text.size() - 1) << c.substr(0, 30);
    }
    // The deep nest: each inner table ends its single cell with a line end.
    EXPECT_EQ(Convert(deep), [] {
        std::string s;
        for (int i = 0; i < 1000; ++i) s += "x\r\n";
        return s + '\0';
    }());
}

} // namespace
} // namespace morvell::test
