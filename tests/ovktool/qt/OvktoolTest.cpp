// Runs the built ovktool and ovkbuild programs and checks their output, which other tools rely on.
#include "document/OVKKinds.h"
#include "ovkbuild/Templates.h"
#include "platform/LittleEndian.h"
#include "support/RunProgram.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>


#include <filesystem>
#include <sstream>

extern char** environ;

namespace {

using morvell::test::ReadFile;
using morvell::test::TempDir;
using morvell::test::WriteFile;
namespace le = morvell::le;

using morvell::test::RunProgram;
using morvell::test::RunResult;

// An old-format ebook made byte by byte, without the builder: version 1, nine sections, one
// page in a 700-byte record, a latin-1 title.
std::string HandMadeEbook() {
    // The size is 2790: a 1978-byte header, nine 12-byte section entries, a 4-byte record-area
    // length and one 700-byte record. info reports dataStart 2090, where the table ends, and
    // dataBase 2790 (2090 + 700).
    std::string bytes(1978 + 12 * 9 + 4 + 700, '\0');
    morvell::MutableByteSpan b(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
    le::SetBytes(b, 0, "qElB");
    // The title is stored in latin-1; info must print it as UTF-8 "Libro è".
    le::SetStr(b, 4, 255, "Libro \xE8");
    le::SetStr(b, 1540, 79, "removed for version 1");
    // Bytes 1620 and 1621 hold what info reports as lastSection 8 and version 1. The rejected-file
    // cases below patch these same bytes.
    le::SetU8(b, 1620, 8);
    le::SetI16(b, 1621, 1);
    // info reads these three values back as summaryPage 3, coverPage 4 and revision 5.
    le::SetI32(b, 1624, 3);
    le::SetI32(b, 1628, 4);
    le::SetI32(b, 1632, 5);
    // info reads this back as pixelsPerInch 120.
    le::SetI16(b, 1722, 120);
    le::SetI32(b, 1724, 77);
    // info reads these four bytes back as toc true, tileOrigin 0, fullScreen 1 and windowMode 2.
    le::SetU8(b, 1783, 1);
    le::SetU8(b, 1784, 0);
    le::SetU8(b, 1785, 1);
    le::SetU8(b, 1786, 2);
    // Each entry holds an offset, a record size and a count. Only section 0 holds a record, at
    // offset 0. Every other section is empty and has offset 700, the end of the area.
    for (int i = 0; i <= 8; ++i) {
        le::SetI32(b, 1978 + 12 * i, i == 0 ? 0 : 700);
        le::SetI32(b, 1978 + 12 * i + 4, 700);
        le::SetI32(b, 1978 + 12 * i + 8, i == 0 ? 1 : 0);
    }
    // The record-area length sits after the nine entries; the single page record follows at 2090.
    le::SetI32(b, 1978 + 12 * 9, 700);
    // The page record's title starts at byte 5 of the record. peek 0x0 prints this title as UTF-8.
    le::SetStr(b, 2090 + 5, 71, "Pagina \xE8");
    return bytes;
}

// info also derives exportPrefix from the file name and reports -1 for the unset default header
// and footer.
TEST(Ovktool, InfoOfAHandMadeOldEbook) {
    TempDir dir;
    const std::string path = (dir / "My Book.ovk").string();
    WriteFile(path, HandMadeEbook());
    RunResult r = RunProgram("ovktool", {"info", path}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["file"], path);
    EXPECT_EQ(j["title"], "Libro \xC3\xA8");
    EXPECT_EQ(j["version"], 1);
    EXPECT_EQ(j["lastSection"], 8);
    EXPECT_EQ(j["recordAreaLength"], 700);
    EXPECT_EQ(j["dataStart"], 2090);
    EXPECT_EQ(j["dataBase"], 2790);
    ASSERT_EQ(j["sections"].size(), 9u);
    EXPECT_EQ(j["sections"][0],
              nlohmann::json({{"kind", "testoHtml"}, {"offset", 0}, {"recordSize", 700}, {"count", 1}}));
    EXPECT_EQ(j["sections"][8]["kind"], "tabellaHtml");
    EXPECT_EQ(j["summaryPage"], 3);
    EXPECT_EQ(j["coverPage"], 4);
    EXPECT_EQ(j["revision"], 5);
    EXPECT_EQ(j["author"], "");
    EXPECT_EQ(j["company"], "");
    EXPECT_EQ(j["rights"], "");
    EXPECT_EQ(j["exportPrefix"], "my_book_");
    EXPECT_EQ(j["pixelsPerInch"], 120);
    EXPECT_EQ(j["defaultHeader"], -1);
    EXPECT_EQ(j["defaultFooter"], -1);
    EXPECT_EQ(j["toc"], true);
    EXPECT_EQ(j["tileOrigin"], 0);
    EXPECT_EQ(j["fullScreen"], 1);
    EXPECT_EQ(j["windowMode"], 2);

    RunResult peek = RunProgram("ovktool", {"peek", path, "0x0"}, dir);
    EXPECT_EQ(peek.exitCode, 0);
    EXPECT_EQ(peek.out, "Pagina \xC3\xA8\n");
    // peek on a reference that names no stored object still exits 0 and prints an empty line. The
    // references here are index 1 when section 0 holds one record, a negative number, and
    // 0x04000000.
    for (const char* ref : {"1", "-1", "0x04000000"}) {
        peek = RunProgram("ovktool", {"peek", path, ref}, dir);
        EXPECT_EQ(peek.exitCode, 0) << ref;
        EXPECT_EQ(peek.out, "\n") << ref;
    }
}

// Depends on the samples build target having written samples/welcome.ovk into the source tree.
TEST(Ovktool, InfoOfTheWelcomeSample) {
    const std::string sample = std::string(MORVELL_SOURCE_DIR) + "/samples/welcome.ovk";
    ASSERT_TRUE(std::filesystem::exists(sample)) << "the samples target makes " << sample;
    TempDir dir;
    RunResult r = RunProgram("ovktool", {"info", sample}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["title"], "Welcome to Morvell");
    EXPECT_EQ(j["author"], "The Morvell developers");
    EXPECT_EQ(j["sections"].size(), 27u);
    EXPECT_GE(j["sections"][0]["count"], 1);
    EXPECT_EQ(RunProgram("ovktool", {"peek", sample, "0"}, dir).out, "Welcome\n");
}

// Each case patches one field of the hand-made ebook. info then prints the reader's message boxes
// to stderr as "title: text", followed by the read-error line, and exits 1 with nothing on stdout.
// Version 3 is refused, and so is version 2 with a last section of 27. Version 1 with a last
// section of 7 instead of 8 gets the old-version warning. Files cut short give only the read-error
// line.
TEST(Ovktool, RejectedFilesPrintTheReadersBoxes) {
    const std::string readError = "Informazione: Errore nella lettura file: ";
    const std::string unsupported =
        "File non supportato dalla corrente versione del programma.\n"
        "Contattare support@morvell.example per ottenere una versione pi\xC3\xB9recente "
        "del programma.\n";
    struct Case {
        const char* what;
        void (*change)(std::string&);
        std::string boxes; // before the read-error line
    } cases[] = {
        {"wrong magic", [](std::string& b) { b[3] = 'X'; }, "Informazione: Formato sconosciuto.\n"},
        {"version 3", [](std::string& b) { b[1621] = 3; }, "Errore!: " + unsupported},
        {"last section 27", [](std::string& b) { b[1621] = 2, b[1620] = 27; },
         "Informazione: " + unsupported},
        {"version 1 before 0.98", [](std::string& b) { b[1620] = 7; },
         "Informazione: Attenzione: file salvato con una versione del programma\nanteriore alla 0.98. Non "
         "pi\xC3\xB9 "
         "supportato. UNSUPPORTED\n\n"},
        {"shorter than the header", [](std::string& b) { b.resize(1000); }, ""},
        {"table cut short", [](std::string& b) { b.resize(2000); }, ""},
    };
    for (const Case& k : cases) {
        TempDir dir;
        const std::string path = (dir / "bad.ovk").string();
        // Each case starts from fresh valid bytes in its own folder, so one change never leaks
        // into the next.
        std::string bytes = HandMadeEbook();
        k.change(bytes);
        WriteFile(path, bytes);
        RunResult r = RunProgram("ovktool", {"info", path}, dir);
        EXPECT_EQ(r.exitCode, 1) << k.what;
        EXPECT_EQ(r.out, "") << k.what;
        EXPECT_EQ(r.err, k.boxes + readError + path + "\n") << k.what;
    }
}

// A missing file gets a warning and exit 1, yet peek on it still prints an empty line.
TEST(Ovktool, MissingAndEmptyFiles) {
    TempDir dir;
    const std::string missing = (dir / "gone.ovk").string();
    RunResult r = RunProgram("ovktool", {"info", missing}, dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Attenzione!: " + missing + " non esiste\n");
    EXPECT_EQ(RunProgram("ovktool", {"peek", missing, "0"}, dir).out, "\n");

    // A zero-length file opens as a new, empty ebook of that name.
    const std::string empty = (dir / "New Book.ovk").string();
    WriteFile(empty, "");
    // The zero-length file opens as a new ebook: default title, version 2, all 27 sections and a
    // data start of 2306.
    r = RunProgram("ovktool", {"info", empty}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["title"], "Senza titolo");
    EXPECT_EQ(j["version"], 2);
    EXPECT_EQ(j["lastSection"], 26);
    EXPECT_EQ(j["revision"], 2);
    EXPECT_EQ(j["exportPrefix"], "new_book");
    EXPECT_EQ(j["defaultHeader"], -1);
    EXPECT_EQ(j["tileOrigin"], 1);
    EXPECT_EQ(j["dataStart"], 2306);
    EXPECT_EQ(j["sections"].size(), 27u);
}

TEST(Ovktool, NeverDeletesAnEbookThatAsksForIt) {
    // "delonex" is the reader's business; a tool that looks at the file leaves it in place.
    TempDir dir;
    ovkbuild::Builder b;
    ovkbuild::AddPropertyList(b, {{"delonex", "1"}});
    ovkbuild::AddPage(b, "Pagina", "<Z S0 >testo");
    const std::string path = (dir / "del.ovk").string();
    b.Write(path);
    const std::string bytes = ReadFile(path);
    // info runs again after objects, so the file is compared with its original bytes after each of
    // the three runs. None of them may delete or rewrite it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info", path}, {"objects", path}, {"info", path}}) {
        RunResult r = RunProgram("ovktool", args, dir);
        EXPECT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
        EXPECT_EQ(ReadFile(path), bytes) << args[0];
    }
}

TEST(Ovktool, UsageErrors) {
    TempDir dir;
    EXPECT_EQ(RunProgram("ovktool", {"info"}, dir).exitCode, 2);
    EXPECT_EQ(RunProgram("ovktool", {"peek", "x.ovk"}, dir).exitCode, 2);
    // Each reference is a usage error: no digits, a bare prefix, trailing junk, or a value too
    // large for 32 bits.
    for (const char* ref : {"abc", "0x", "12z", "0x1FFFFFFFF", "99999999999"})
        EXPECT_EQ(RunProgram("ovktool", {"peek", "x.ovk", ref}, dir).exitCode, 2) << ref;
}

TEST(Ovkbuild, Command) {
    TempDir dir;
    WriteFile(
        dir / "m.json",
        R"({"header": {"title": "Built"}, "records": {"testoHtml": [{"template": "page", "title": "P"}]}})");
    const std::string out = (dir / "out.ovk").string();
    RunResult r = RunProgram("ovkbuild", {(dir / "m.json").string(), "-o", out}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The output is 2306 bytes, the data start of a new ebook, plus one 668-byte page record. 668
    // is the same record size the object verb shows.
    EXPECT_EQ(ReadFile(out).size(), 2306u + 668);
    EXPECT_EQ(RunProgram("ovktool", {"peek", out, "0"}, dir).out, "P\n");

    // An unknown header member exits 1 with a message starting "ovkbuild: ". No arguments at all
    // exits 2.
    WriteFile(dir / "bad.json", R"({"header": {"nope": 1}})");
    r = RunProgram("ovkbuild", {(dir / "bad.json").string(), "-o", out}, dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("ovkbuild: ", 0), 0u) << r.err;
    EXPECT_EQ(RunProgram("ovkbuild", {}, dir).exitCode, 2);
}

// --- object verbs --------------------------------------------------------------------------------

std::vector<nlohmann::json> JsonLines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    // Parses one JSON value per output line; a malformed line throws from parse and fails the
    // test.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

ovkbuild::Record ShortObjRecordForTest(ovkbuild::Builder& b) {
    ovkbuild::Record r;
    r.U8(4, 15).I32(5, -1);
    // The attributes go through b.Encode, so the euro sign is stored in the ebook's windows-1252.
    // The object and attr verbs must give it back as UTF-8.
    ovkbuild::AttachAttributes(b, morvell::TOggettiHel::shortObj, r,
                               b.Encode("name=\"Marker \xE2\x82\xAC\" onclick='x'"));
    return r;
}

// One object of each kind the verbs care about, in a windows-1252 ebook.
std::string ObjectsBook(const TempDir& dir) {
    using namespace ovkbuild;
    // The references the tests expect follow from these calls and the kind in the top byte. Page 0
    // is 0x00000000, the genLink is 0x03000000, the marker shortObj is 0x0B000000, and the "data"
    // block is 0x0D000001, behind the property list at dbloc 0.
    Builder b;
    b.SetCharSet("windows-1252");
    AddPropertyList(b, {{"CharSet", "windows-1252"}, {"GlobalMargin", "12"}, {"Colour", "blu \xE2\x82\xAC"}});
    AddPage(b, "Caf\xC3\xA9");
    AddPage(b, "Free");
    // Byte 4 is the status byte (04 means in use, as checked below). A value of 3 makes the
    // objects listing report this page as free.
    b.RecordAt(morvell::TOggettiHel::testoHtml, 1).U8(4, 3);
    // The stored name has parent steps; extract must use only the last component.
    AddGenLink(b, "../../evil.txt", "hello");
    AddImmagine(b, "Logo", "logo.gif", "GIF89a-bytes");
    AddInternetLink(b, "http://example.org/");
    AddKeyword(b, "kw");
    Record marker = ShortObjRecordForTest(b);
    b.AddRecord(morvell::TOggettiHel::shortObj, marker);
    AddNodeList(b, "a0,-2,Guide\r\na1,-3,Part\r\na3,0,x\r\na2,0,x\r\na1,83886080,x\r\n");
    AddDbloc(b, "data", {{"Name", "Ada"}, {"note", "two\r\nlines"}});
    const std::string path = (dir / "objects.ovk").string();
    b.Write(path);
    return path;
}

// The listing keeps object order, one JSON object per line. --kind accepts a kind name or its
// number, and both select only the genLink. An unknown kind exits 1.
TEST(OvktoolObjects, ListsEveryObjectOnALine) {
    TempDir dir;
    const std::string book = ObjectsBook(dir);
    RunResult r = RunProgram("ovktool", {"objects", book}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto lines = JsonLines(r.out);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], nlohmann::json({{"ref", "0x00000000"},
                                        {"kind", 0},
                                        {"kindName", "testoHtml"},
                                        {"index", 0},
                                        {"free", false},
                                        {"name", "Caf\xC3\xA9"},
                                        {"describe", "Caf\xC3\xA9|Collegamento a: Caf\xC3\xA9"},
                                        {"storedFileName", ""},
                                        {"dataLength", 0},
                                        {"extraLength", 0}}));
    EXPECT_EQ(lines[1]["free"], true);
    EXPECT_EQ(lines[2]["ref"], "0x01000000");
    EXPECT_EQ(lines[3]["kindName"], "genLink");
    EXPECT_EQ(lines[3]["storedFileName"], "../../evil.txt");
    EXPECT_EQ(lines[3]["dataLength"], 5);

    for (const char* kind : {"genLink", "3"}) {
        r = RunProgram("ovktool", {"objects", book, "--kind", kind}, dir);
        ASSERT_EQ(r.exitCode, 0) << kind;
        lines = JsonLines(r.out);
        ASSERT_EQ(lines.size(), 1u) << kind;
        EXPECT_EQ(lines[0]["ref"], "0x03000000");
    }
    r = RunProgram("ovktool", {"objects", book, "--kind", "nonsense"}, dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Errore!: unknown object kind nonsense\n");
}

TEST(OvktoolObjects, OneObjectInFull) {
    TempDir dir;
    const std::string book = ObjectsBook(dir);
    RunResult r = RunProgram("ovktool", {"object", book, "0x03000000"}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["name"], "../../evil.txt");
    // The record is the raw record as lowercase hex, two characters per byte, so byte 4 sits at
    // characters 8 and 9.
    const std::string record = j["record"];
    ASSERT_EQ(record.size(), 2u * 668);
    EXPECT_EQ(record.substr(8, 2), "04") << "status in use";
    EXPECT_EQ(record.find_first_not_of("0123456789abcdef"), std::string::npos);

    // The reference is given in decimal here; the tool accepts it as well as hex.
    r = RunProgram(
        "ovktool",
        {"object", book, std::to_string(morvell::MakeReference(morvell::TOggettiHel::shortObj, 0))}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["attributes"], "name=\"Marker \xE2\x82\xAC\" onclick='x'");

    // dbloc fields come back with lower-case keys, and values keep their CR LF.
    r = RunProgram("ovktool", {"object", book, "0x0D000001"}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["fields"],
              nlohmann::json({{"name", "Ada"}, {"note", "two\r\nlines"}}));

    // An absent object exits 1, while a reference that does not parse is a usage error with exit
    // 2.
    r = RunProgram("ovktool", {"object", book, "0x03000009"}, dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Errore!: no object 0x03000009\n");
    EXPECT_EQ(RunProgram("ovktool", {"object", book, "zz"}, dir).exitCode, 2);
}

TEST(OvktoolObjects, TreePropsAndAttributes) {
    TempDir dir;
    const std::string book = ObjectsBook(dir);
    RunResult r = RunProgram("ovktool", {"tree", book}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // tree prints the nodes it could load, indented by depth, and still exits 0 after reporting
    // the load error on stderr. With --custom the output is only a root named after the file.
    EXPECT_EQ(r.out, "root: Guide\n  chapter: Part\n    leaf 0: Caf\xC3\xA9\n  plain: *\n");
    EXPECT_EQ(r.err, "Errore!: error loading nodes\n");
    r = RunProgram("ovktool", {"tree", book, "--custom"}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "root: objects.ovk\n");

    // Property keys come back lowercased, and windows-1252 values are converted to UTF-8.
    r = RunProgram("ovktool", {"props", book}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out),
              nlohmann::json(
                  {{"charset", "windows-1252"}, {"globalmargin", "12"}, {"colour", "blu \xE2\x82\xAC"}}));

    const std::string marker = "0x0B000000";
    // Attribute names match regardless of case. A missing attribute exits 1 with empty stdout.
    r = RunProgram("ovktool", {"attr", book, marker, "NAME"}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Marker \xE2\x82\xAC\n");
    r = RunProgram("ovktool", {"attr", book, marker, "nope"}, dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Errore!: no attribute nope\n");

    r = RunProgram("ovktool", {"info", book}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    // Both pages are counted, the free one as well. charset and globalMargin come from the
    // property list.
    EXPECT_EQ(j["pages"], 2);
    EXPECT_EQ(j["charset"], "windows-1252");
    EXPECT_EQ(j["fontCharset"], 1);
    EXPECT_EQ(j["globalMargin"], 12);
}

// Extraction keeps only the file name, so ../../evil.txt lands in out and never in dir. When a
// symlink already holds that name, the file goes to the next name, "evil (2).txt", and the link's
// target keeps its contents.
TEST(OvktoolObjects, ExtractNeverLeavesTheFolderNorWritesThroughAPlantedFile) {
    TempDir dir;
    const std::string book = ObjectsBook(dir);
    const auto out = dir / "out";
    std::filesystem::create_directory(out);
    RunResult r = RunProgram("ovktool", {"extract", book, "0x03000000", out.string()}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, (out / "evil.txt").string() + "\n");
    EXPECT_EQ(ReadFile(out / "evil.txt"), "hello");
    EXPECT_FALSE(std::filesystem::exists(dir / "evil.txt"));

    // A link planted under the next name: the file goes beside it, the target stays untouched.
    WriteFile(dir / "target.txt", "keep");
    std::filesystem::remove(out / "evil.txt");
    std::filesystem::create_symlink(dir / "target.txt", out / "evil.txt");
    r = RunProgram("ovktool", {"extract", book, "0x03000000", out.string()}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, (out / "evil (2).txt").string() + "\n");
    EXPECT_EQ(ReadFile(dir / "target.txt"), "keep");
    EXPECT_EQ(ReadFile(out / "evil (2).txt"), "hello");

    r = RunProgram("ovktool", {"extract", book, "0x05000000", out.string()}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFile(out / "logo.gif"), "GIF89a-bytes");

    // Only genLink and immagine objects carry a file. A destination folder that does not exist
    // also fails with exit 1.
    r = RunProgram("ovktool", {"extract", book, "0", out.string()}, dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Errore!: 0 carries no file (only genLink and immagine objects do)\n");
    r = RunProgram("ovktool", {"extract", book, "0x03000000", (dir / "nowhere").string()}, dir);
    EXPECT_EQ(r.exitCode, 1);
}

} // namespace
