// RTF of paragraph streams: the tables of the header, paragraph formats, escapes, lists,
// tables with their cell edges and borders, comments, and hostile streams.

#include "ExportFixture.h"

#include "export/FontFamilies.h"
#include "export/TOVKtortf.h"

#include <random>

namespace morvell::test {
namespace {

using namespace std::string_literals;

// The run and paragraph words that style 0 writes: font 0, size 20 half-points, colour 1, every
// character effect off, left aligned, no first indent, 150-twip side indents and no space above or
// below.
constexpr const char* kStyle0Words =
    "\\f0\\fs20\\cf1\\i0\\b0\\ul0\\strike0\\up0\\ql\\fi0\\li150\\ri150\\sb0\\sa0 ";
// Paper size and four margins in twips, written before the body in every export; Body also uses
// this text as the marker where the body begins.
constexpr const char* kPage = "\\paperw11905\\paperh16837\\margt1417\\margb1417\\margl1417\\margr1417 ";

// Unescaped braces open and close in order and balance at the end.
bool BalancedBraces(std::string_view rtf) {
    // A backslash skips the character after it, so "\{" and "\}" never count. For "{\}}" the depth
    // goes 1, stays 1, then 0, and the text balances.
    long depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i; // the escaped character, whatever it is
            continue;
        }
        if (rtf[i] == '{') ++depth;
        // Fails at the first close without an open, so "}{" fails even though its counts match.
        if (rtf[i] == '}' && --depth < 0) return false;
    }
    return depth == 0;
}

// The body: what follows the page geometry, up to the final "}" and 0 byte.
std::string Body(const std::string& rtf) {
    const std::size_t at = rtf.find(kPage);
    // The size check keeps the subtraction below from wrapping; a missing geometry gives an empty
    // body, so a comparison fails instead of throwing.
    if (at == std::string::npos || rtf.size() < 2) return {};
    const std::size_t from = at + std::string(kPage).size();
    // Drops the last two characters, the closing "}" and the 0 byte, so a body ends with "\par
    // \r\n".
    return rtf.substr(from, rtf.size() - 2 - from);
}

class RtfExport : public ExportTest {
protected:
    // Hides the template Convert with a one-argument form bound to TOVKtortf.
    std::string Convert(std::string_view stream) { return ExportTest::Convert<TOVKtortf>(stream); }
};

TEST_F(RtfExport, OneParagraphOfTheDefaultStyle) {
    const std::string rtf = Convert("<Z S0 >Hello\0"s);
    // Only Arial in the font table, an empty first colour entry before black, and style 0 as \s1
    // named "[nessuno stile]"; the output ends with a CRLF, "}" and a 0 byte.
    EXPECT_EQ(rtf,
              "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fprq2 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
              "{\\stylesheet{\\s1 \\widctlpar "s +
                  kStyle0Words + "[nessuno stile];}}" + kPage + "\\pard\\plain \\s1" + kStyle0Words +
                  "Hello\\par \r\n}\0"s);
}

TEST_F(RtfExport, CharactersAreEscaped) {
    struct Case {
        std::string text;
        std::string rtf;
    };
    // Backslash and braces get a backslash; '~', control bytes and bytes above 0x7E become \'hh;
    // &lt; &amp; &gt; decode to their characters and &egrave; to \'e8.
    const Case cases[] = {
        {"a\\b{c}d", "a\\\\b\\{c\\}d"},
        {"caff\xe8", "caff\\'e8"},
        {"~", "\\'7e"},
        {"\x01\x1f\x7f\xff", "\\'01\\'1f\\'7f\\'ff"},
        {"&lt;&amp;&gt;&egrave;", "<&>\\'e8"},
        {" !}", " !\\}"},
    };
    // Each text sits alone in one default paragraph, so only its escaping can differ.
    for (const Case& c : cases)
        EXPECT_EQ(Body(Convert("<Z S0 >" + c.text + "\0"s)),
                  "\\pard\\plain \\s1"s + kStyle0Words + c.rtf + "\\par \r\n")
            << c.text;
}

TEST_F(RtfExport, ParagraphFormatsAndRunFonts) {
    const std::int32_t heading = AddStyle("Titolo", [](OVKRecord& r) {
        r.SetStr(rec::style::kFontName, rec::style::kNameCapacity, "Times New Roman");
        r.SetI16(rec::style::kFontSize, 14);
        // The colour keeps red in the low byte, so 0x0000FF becomes red255 in the colour table.
        r.SetU32(rec::style::kColour, 0x0000FF);
        r.SetU8(rec::style::kFontStyle, 1);
        r.SetU8(rec::style::kAlignment, 2);
        r.SetI16(rec::style::kLineHeight, 20);
        r.SetI16(rec::style::kSpaceAbove, 4);
    });
    // A heading paragraph, then style 0 overridden to justified (A3) with left margin 20, then a
    // run in green Courier New with y2, closed by <%>.
    const std::string rtf = Convert("<Z S"s + std::to_string(heading) +
                                    " >Title<Z S0 A3 l20 >plain <Y c00FF00 F\"Courier New\" y2 >it<%>x\0"s);
    EXPECT_TRUE(BalancedBraces(rtf));
    // Fonts and colours in order of first use; red is 0x0000FF, green 0x00FF00.
    EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\froman\\fprq2 Times New Roman;}{\\f1\\fswiss\\fprq2 Arial;}"
                       "{\\f2\\fmodern\\fprq1 Courier New;}}"),
              std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green255\\blue0;}"),
              std::string::npos)
        << rtf;
    // A fixed line height writes \sl; the paragraph's own overrides (justified, left margin 20)
    // are in its words but not in its style's.
    EXPECT_NE(
        rtf.find("{\\s1 \\widctlpar \\f0\\fs28\\cf2\\i0\\b\\ul0\\strike0\\up0\\qc\\sl300\\fi0\\li150\\ri150"
                 "\\sb60\\sa0 Titolo;}{\\s2 \\widctlpar \\f1\\fs20\\cf1\\i0"),
        std::string::npos)
        << rtf;
    // Pixels become twips at 15 each: size 14 gives \fs28, line height 20 \sl300, space above 4
    // \sb60, margin 20 \li300. Style numbers follow first use, so the heading is \s1 and style 0
    // \s2; after the run only changed words are written.
    EXPECT_EQ(Body(rtf),
              "\\pard\\plain \\s1\\f0\\fs28\\cf2\\i0\\b\\ul0\\strike0\\up0\\qc\\sl300\\fi0\\li150\\ri150"
              "\\sb60\\sa0 Title\\par \r\n"
              "\\pard\\plain \\s2\\f1\\fs20\\cf1\\i0\\b0\\ul0\\strike0\\up0\\qj\\fi0\\li300\\ri150\\sb0\\sa0 "
              "plain "
              // The first run after a paragraph start writes every word; the end of a
              // link goes back to the paragraph font.
              "\\f2\\fs20\\cf3\\i\\b0\\ul0\\strike0\\up0 it\\f1\\cf1\\i0\\b0\\ul0\\strike0 x\\par \r\n");
}

TEST_F(RtfExport, AutomaticLineHeightWritesNoSl) {
    const std::int32_t automatic = AddStyle("auto", [](OVKRecord&) {});
    const std::int32_t edge =
        AddStyle("edge", [](OVKRecord& r) { r.SetI16(rec::style::kLineHeight, -20000); });
    const std::int32_t fixed =
        AddStyle("fixed", [](OVKRecord& r) { r.SetI16(rec::style::kLineHeight, -19999); });
    // The switch lies between -20000 and -19999: the first still counts as automatic, the second
    // writes \sl.
    for (auto [style, sl] : {std::pair{automatic, false}, {edge, false}, {fixed, true}})
        EXPECT_EQ(Body(Convert("<Z S" + std::to_string(style) + " >x\0"s)).find("\\sl") != std::string::npos,
                  sl)
            << style;
}

TEST_F(RtfExport, NumberedListsCountAndRestart) {
    const std::int32_t numbered = AddStyle("num", [](OVKRecord& r) {
        // Numbering 6 writes decimal numbers; the first indent of -20 pixels becomes \fi-300 and
        // \pnindent300.
        r.SetU8(rec::style::kNumbering, 6);
        r.SetI16(rec::style::kFirstIndent, -20);
    });
    const std::string n = std::to_string(numbered);
    const std::string body =
        Body(Convert("<Z S" + n + " >a<Z S" + n + " >b<Z S" + n + " >c<Z S0 >d<Z S" + n + " >e\0"s));
    const std::string pn = "{\\*\\pn \\pnlvlbody\\pndec\\pnstart1\\pnhang\\pnindent300{\\pntxta .}}";
    std::vector<std::string> numbers;
    for (std::size_t at = body.find("{\\pntext "); at != std::string::npos;
         at = body.find("{\\pntext ", at + 1))
        numbers.push_back(body.substr(at + 9, body.find('}', at) - at - 9));
    EXPECT_EQ(numbers, (std::vector<std::string>{"1.\\tab", "2.\\tab", "3.\\tab", "1.\\tab"}));
    EXPECT_NE(body.find(pn + "{\\pntext 1.\\tab}\\fi-300"), std::string::npos) << body;
}

TEST_F(RtfExport, BulletsUseTheSymbolFont) {
    // Numbering 10 writes a bullet: Symbol joins the font table as f1 after Arial, and the bullet
    // is its \'b7.
    const std::int32_t bullet = AddStyle("bullet", [](OVKRecord& r) { r.SetU8(rec::style::kNumbering, 10); });
    const std::string rtf = Convert("<Z S" + std::to_string(bullet) + " >a\0"s);
    EXPECT_NE(rtf.find("{\\f1\\froman\\fprq2 Symbol;}"), std::string::npos) << rtf;
    EXPECT_NE(Body(rtf).find("{\\*\\pn\\pnlvlblt\\pnf1\\pnstart1\\pnhang\\pnindent0{\\pntxtb\\'b7}}"
                             "{\\pntext\\f1\\'b7\\tab}"),
              std::string::npos)
        << rtf;
}

TEST_F(RtfExport, TableCellEdgesAndRows) {
    // A paragraph without margins leaves 11905 - 2 x 1417 = 9071 twips: 50 % gives 4535 with
    // a remainder of 50 twice, which adds up to 100 and so does not exceed it.
    const std::int32_t bare = AddStyle("bare", [](OVKRecord& r) {
        r.SetI16(rec::style::kLeftMargin, 0);
        r.SetI16(rec::style::kRightMargin, 0);
    });
    AddTable(1, 2, {{0, 50}, {0, 50}});
    const std::string s = std::to_string(bare);
    // The table tag in a paragraph, four cells that each end with <T>, two to a row, then a
    // paragraph after the table.
    const std::string rtf = Convert("<Z S"s + s + " >" + Tag(1) + "<Z S" + s + " >a<T><Z S" + s +
                                    " >b<T><Z S" + s + " >c<T><Z S" + s + " >d<T><Z S" + s + " >after\0"s);
    EXPECT_TRUE(BalancedBraces(rtf));
    const std::string row = "\\trowd\\trleft0\\trgaph0\\cellx4535\\cellx9070 ";
    const std::string body = Body(rtf);
    // The row is defined when the table opens and again after the first "\row".
    const std::size_t first = body.find(row);
    ASSERT_NE(first, std::string::npos) << body;
    EXPECT_NE(body.find("b\\cell \\row " + row, first), std::string::npos) << body;
    EXPECT_NE(body.find("\\pard\\intbl\\s1"), std::string::npos);
    // No \par between the cells: each cell's first paragraph follows its cell end directly.
    EXPECT_NE(body.find("a\\cell \\pard\\intbl"), std::string::npos) << body;
    // The last cell closes the row and the table; the following paragraph is plain again, without
    // \intbl.
    EXPECT_NE(body.find("d\\cell \\row \\pard\\plain \\s1"), std::string::npos) << body;
}

TEST_F(RtfExport, ColumnWidthsByMode) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> columns;
        const char* edges;
    };
    // Style 0 has margins of 10 pixels (150 twips) each: 9071 - 300 = 8771 twips.
    const Case cases[] = {
        // 2894.43 three times: the third remainder takes the carry past 100 and adds a twip.
        {"percentages carry their remainders",
         {{0, 33}, {0, 33}, {0, 33}},
         "\\cellx2894\\cellx5788\\cellx8683 "},
        {"fixed pixels", {{1, 96}, {1, 48}}, "\\cellx1440\\cellx2160 "},
        {"an automatic column takes what is left", {{1, 96}, {2, 0}}, "\\cellx1440\\cellx8771 "},
        {"the last automatic column grows", {{2, 0}, {2, 0}, {0, 50}}, "\\cellx30\\cellx4386\\cellx8771 "},
    };
    // Each case takes a fresh identifier; its table stays in the fixture and only the tag picks
    // which one converts. Worked for 33 %: 8771 x 33 = 289443, so 2894 remainder 43, giving edges
    // 2894, 5788, and 8682 plus the twip the carry past 100 adds.
    std::int32_t id = 1;
    for (const Case& c : cases) {
        // For the last case the first automatic column gets 30 twips, the 50 % column 4385 and the
        // last automatic column the remaining 4356, so edges 30, 4386, 8771.
        AddTable(id, 1, c.columns);
        std::string stream = "<Z S0 >" + Tag(id);
        for (std::size_t i = 0; i < c.columns.size(); ++i) stream += "<Z S0 >x<T>";
        const std::string body = Body(Convert(stream + "\0"s));
        EXPECT_NE(body.find(std::string("\\trgaph0") + c.edges), std::string::npos) << c.what << ": " << body;
        ++id;
    }
}

TEST_F(RtfExport, BordersSpacingAndCellBackgrounds) {
    struct Case {
        int pixels;
        const char* border;
    };
    // Up to 5 pixels give a single border of 15 twips per pixel; 6, 8 and 10 give a thick border
    // of half that, and 11 gives the same 75 as 10.
    const Case cases[] = {{5, "\\brdrs\\brdrw75"},   {6, "\\brdrth\\brdrw45"},  {8, "\\brdrth\\brdrw60"},
                          {11, "\\brdrth\\brdrw75"}, {10, "\\brdrth\\brdrw75"}, {1, "\\brdrs\\brdrw15"}};
    std::int32_t id = 1;
    for (const Case& c : cases) {
        // Spacing 2 pixels gives \trgaph30; a single 100 % column ends at 8771.
        AddTable(id, 1, {{0, 100}}, 2, c.pixels);
        const std::string body = Body(Convert("<Z S0 >" + Tag(id) + "<Z S0 >x<T>\0"s));
        const std::string b = c.border;
        EXPECT_NE(body.find("\\trowd\\trleft0\\trgaph30\\trbrdrt" + b + "\\trbrdrl" + b + "\\trbrdrb" + b +
                            "\\trbrdrr" + b + "\\trbrdrh" + b + "\\trbrdrv" + b + " \\clbrdrb" + b +
                            "\\clbrdrt" + b + "\\clbrdrl" + b + "\\clbrdrr" + b + "\\cellx8771 "),
                  std::string::npos)
            << c.pixels << ": " << body;
        ++id;
    }
    // Cell backgrounds: a colour is shaded in, a picture (0x03...) and transparency are not.
    TOVKoggetto& t = AddTable(100, 1, {{0, 34}, {0, 33}, {0, 33}});
    std::string cells;
    for (std::uint32_t v : {0x00336699u, 0x03000001u, 0xFFFFFFFFu})
        for (int i = 0; i < 4; ++i) cells += static_cast<char>((v >> (8 * i)) & 0xFF);
    t.SetData(cells);
    const std::string rtf = Convert("<Z S0 >" + Tag(100) + "<Z S0 >x<T><Z S0 >y<T><Z S0 >z<T>\0"s);
    EXPECT_NE(rtf.find("\\red153\\green102\\blue51;}"), std::string::npos) << rtf;
    // Only the first cell is shaded, with colour index 2. Columns 34/33/33 give 2982, 5876, 8770:
    // remainders 14 + 43 + 43 make exactly 100, so no twip is added.
    EXPECT_NE(rtf.find("\\trgaph0\\clcfpat2\\clshdng10000\\cellx2982\\cellx5876\\cellx8770 "),
              std::string::npos)
        << rtf;
}

TEST_F(RtfExport, NestedTablesWriteNoCellsOfTheirOwn) {
    AddTable(1, 1, {{0, 100}});
    AddTable(2, 2, {{0, 50}, {0, 50}});
    // An inner two-by-two table sits inside the outer single cell; "out<T>" ends the outer cell.
    const std::string rtf = Convert("<Z S0 >" + Tag(1) + "<Z S0 >in " + Tag(2) +
                                    "<Z S0 >a<T><Z S0 >b<T><Z S0 >c<T><Z S0 >d<T>out<T><Z S0 >end\0"s);
    EXPECT_TRUE(BalancedBraces(rtf));
    const std::string body = Body(rtf);
    auto count = [&](const std::string& word) {
        int n = 0;
        for (std::size_t at = body.find(word); at != std::string::npos; at = body.find(word, at + 1)) ++n;
        return n;
    };
    // One \cell, \row and \trowd each: those of the outer table alone; the inner cells come out as
    // paragraphs in the outer cell.
    EXPECT_EQ(count("\\cell "), 1) << body;
    EXPECT_EQ(count("\\row "), 1) << body;
    EXPECT_EQ(count("\\trowd"), 1) << body;
    EXPECT_NE(body.find("in \\par \r\n\\pard\\intbl\\s1"), std::string::npos) << body;
    EXPECT_NE(body.find("out\\cell \\row \\pard\\plain \\s1"), std::string::npos) << body;
}

TEST_F(RtfExport, CommentsBecomeAnnotations) {
    // Sub-kind 10 writes an annotation. The first line before \r is the author and gives the id,
    // here its initial in upper case; the other lines are joined by \par, the 0x01 drops out and
    // braces and &egrave; are escaped.
    AddMarker(1, 10, 0, "mario\rFirst line\rsecond\x01 {x} &egrave;");
    AddMarker(2, 10, 0, "no author line");
    const std::string body = Body(Convert("<Z S0 >a" + Tag(1) + "b" + Tag(2) + "\0"s));
    EXPECT_NE(
        body.find("a\\v{\\*\\atnid M}{\\*\\atnauthor mario}\\chatn {\\*\\annotation \\pard\\plain\\fs20 "
                  "\\widctlpar{\\chatn }First line\\par \r\nsecond \\{x\\} \\'e8}\\v0 b"),
        std::string::npos)
        << body;
    // Without a \r the whole text is the annotation, under a default author and id.
    EXPECT_NE(body.find("{\\*\\atnid V}{\\*\\atnauthor Vosk}\\chatn {\\*\\annotation \\pard\\plain\\fs20 "
                        "\\widctlpar{\\chatn }no author line}\\v0 "),
              std::string::npos)
        << body;
}

TEST_F(RtfExport, LinksAndPicturesWriteNothingWithoutAHook) {
    TOVKoggetto& picture = AddObject(5, TOggettiHel::immagineNew);
    const std::string stream = "<Z S0 >see <$00000001>page<%> " + Tag(5) + "!\0"s;
    const std::string body = Body(Convert(stream));
    // Without a hook the link writes only its text and the picture tag nothing at all.
    EXPECT_NE(body.find("see page"), std::string::npos) << body;
    EXPECT_NE(body.find(" !\\par"), std::string::npos) << body;

    TOVKtortf converter;
    Prepare(converter);
    std::vector<TOVKoggetto*> seen;
    // The hook gets the picture, the linked document and the output, and appends at the tag's
    // place.
    converter.SetPictureHook([&](TOVKoggetto& p, TOVKset* d, std::string& out) {
        seen.push_back(&p);
        EXPECT_EQ(d, &doc);
        out += "[pic]";
    });
    std::string rtf;
    converter.ConvertStream(stream, rtf);
    // Called once, for the picture only; the link's tag does not reach it.
    EXPECT_EQ(seen, std::vector<TOVKoggetto*>{&picture});
    EXPECT_NE(rtf.find(" [pic]!"), std::string::npos);
}

TEST_F(RtfExport, FontFamiliesComeFromTheInstalledLookup) {
    // The lookup is global: Arial gets the script family without variable pitch (\fprq1), any
    // other name decorative with variable pitch (\fprq2).
    SetFontFamilyLookup([](const std::string& name) -> std::uint8_t {
        return name == "Arial" ? fontfamily::kScript : fontfamily::kDecorative | fontfamily::kVariablePitch;
    });
    const std::string rtf = Convert("<Z S0 >a<Y F\"Odd{name}\" >b\0"s);
    // Removed before the checks, so a failing check cannot leave the lookup installed for later
    // tests.
    SetFontFamilyLookup(nullptr);
    EXPECT_NE(rtf.find("{\\f0\\fscript\\fprq1 Arial;}{\\f1\\fdecor\\fprq2 Odd\\{name\\};}"),
              std::string::npos)
        << rtf;
    EXPECT_TRUE(BalancedBraces(rtf));
}

TEST_F(RtfExport, HostileStreamsStayBalanced) {
    AddTable(1, 1, {{0, 100}});
    // Six bytes, so the 0 byte and the "x" after it stay in the marker's text.
    AddMarker(2, 10, 0, std::string("{\\}\r\0x", 6));
    std::string everyByte = "<Z S0 >";
    for (int c = 1; c < 256; ++c)
        if (c != '<' && c != '&') everyByte += static_cast<char>(c);
    std::string deep = "<Z S0 >";
    // A thousand tables nested in each other's cells, each cell opening a brace the matching <T>
    // closes.
    for (int i = 0; i < 1000; ++i) deep += Tag(1) + "<Z S0 >{";
    for (int i = 0; i < 1000; ++i) deep += "}<T>";
    const std::string cases[] = {
        everyByte + "\0"s,
        "<Z S0 >a\0b}{\\"s,
        "no markup { at all",
        "",
        "<",
        "<Z",
        "<Z S",
        "<Z S-5 >x",
        "<Z S0 F\"unterminated",
        "<Z S0 >x<Y c12",
        "<Z S0 >x<$FF00",
        "<Z S0 >" + Tag(1) + "<Z S0 >cell never ended{",
        "<Z S0 >" + Tag(2) + "<Dno end",
        "<Z S0 ><T><T>}<T>",
        deep,
    };
    for (const std::string& c : cases) {
        const std::string rtf = Convert(c);
        ASSERT_GE(rtf.size(), 2u);
        EXPECT_EQ(rtf.back(), '\0');
        // The trailing 0 byte is cut off before counting; every stream, empty and truncated ones
        // too, still gets a 0 byte at the end.
        EXPECT_TRUE(BalancedBraces(std::string_view(rtf).substr(0, rtf.size() - 1))) << c.substr(0, 40);
    }
    // Random bytes with the markup's own characters thrown in.
    std::mt19937 random(7);
    const char alphabet[] = "<>Z$TYDFR%&S0123456789ABCDEF \"{}\\\x01\xff";
    for (int round = 0; round < 300; ++round) {
        std::string s;
        const int length = static_cast<int>(random() % 200);
        // The minus one leaves out the array's terminating 0; lengths run from 0 to 199.
        for (int i = 0; i < length; ++i) s += alphabet[random() % (sizeof alphabet - 1)];
        const std::string rtf = Convert(s);
        EXPECT_TRUE(BalancedBraces(std::string_view(rtf).substr(0, rtf.size() - 1))) << s;
    }
}

TEST_F(RtfExport, ColoursOfAnEarlierConversionStay) {
    TOVKtortf converter;
    Prepare(converter);
    std::string first, second;
    converter.ConvertStream("<Z S0 cFF0000 >red\0"s, first);
    converter.ConvertStream("<Z S0 >black\0"s, second);
    // The converter keeps its tables between conversions: the red of the first stream is still
    // listed in the second.
    EXPECT_NE(second.find("{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"), std::string::npos);
    EXPECT_EQ(converter.FontTable().size(), 1u);
    EXPECT_EQ(converter.StyleList().size(), 1u);
}

} // namespace
} // namespace morvell::test
