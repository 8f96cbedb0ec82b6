// Writing carried files into the document's temporary folder, and what a hostile stored
// name can and cannot do there.

#include "ObjectFixture.h"

#include "objects/SafeStoredName.h"

#include <filesystem>
#include <sys/stat.h>

namespace morvell::test {
namespace {

namespace fs = std::filesystem;

// Checks how a carried file's stored name is cut down to a plain file name, and how ExtractToFile
// writes an object's bytes into the document's temporary folder. SafeStoredName is tested on its
// own. The fixture tests build a document with Builder, open it and extract through the loaded
// objects. They expect each file directly in TempFolder with owner-only permissions, the same file
// again on a second call, a fresh name on a clash or a planted link, and two errors with the
// in-memory bytes kept when the block cannot be read.
TEST(SafeName, StaysAPlainFileName) {
    struct Case {
        const char* stored;
        const char* safe;
    };
    // Drive letters and both slash kinds are stripped down to the last component. A result that is
    // empty or only dots becomes "file". Control bytes are dropped, so "a\nb\x01c.txt" gives
    // "abc.txt". Device names such as CON, nul or com1 get a "_" prefix even with an extension,
    // while look-alikes such as console or lpt10 are kept.
    const Case cases[] = {
        {"report.pdf", "report.pdf"},
        {"..\\..\\etc\\passwd", "passwd"},
        {"../../.bashrc", ".bashrc"},
        {"/etc/shadow", "shadow"},
        {"C:\\Windows\\x.exe", "x.exe"},
        {"C:evil.txt", "evil.txt"},
        {"..", "file"},
        {"dir/..", "file"},
        {"", "file"},
        {"a\nb\x01"
         "c.txt",
         "abc.txt"},
        {"CON", "_CON"},
        {"nul.txt", "_nul.txt"},
        {"com1.doc", "_com1.doc"},
        {"console.txt", "console.txt"},
        {"lpt10", "lpt10"},
    };
    for (const auto& c : cases) EXPECT_EQ(SafeStoredName(c.stored), c.safe) << c.stored;
    // 400 x's plus ".pdf" is 404 characters. It is cut to 255 with the extension kept, which
    // leaves 251 x's.
    const std::string longName = SafeStoredName(std::string(400, 'x') + ".pdf");
    EXPECT_EQ(longName.size(), 255u);
    EXPECT_TRUE(longName.ends_with(".pdf"));
}

class Extract : public ObjectTest {
protected:
    // Adds one carried-file record whose bytes sit in a data block: sub-kind byte 4, the name at
    // offset 5, the block position at 0 and the length at 85. The default -2 means the block's
    // real length, so -2 itself can never be forced as a length.
    void AddFile(ovkbuild::Builder& b, const std::string& name, const std::string& bytes,
                 std::int32_t lengthOverride = -2) {
        auto block = b.AddData(bytes);
        b.AddRecord(K::genLink, FfRecord()
                                    .U8(4, 4)
                                    .Str(5, 78, name)
                                    .I32(0, static_cast<std::int32_t>(block.offset))
                                    .I32(85, lengthOverride == -2 ? static_cast<std::int32_t>(block.length)
                                                                  : lengthOverride));
    }
};

TEST_F(Extract, TwiceWritesOneFile) {
    ovkbuild::Builder b;
    AddFile(b, "notes.txt", "hello");
    Open(b);
    TOVKoggetto& o = Obj(K::genLink, 0);
    const std::string path = o.ExtractToFile();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(m_doc.TempFolder()));
    EXPECT_EQ(fs::path(path).filename(), "notes.txt");
    EXPECT_EQ(ReadFile(path), "hello");
    EXPECT_EQ(o.FileName(), path);
    // Once written out, the object drops its in-memory bytes and its file name field holds the new
    // path.
    EXPECT_FALSE(o.HasData());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_EQ(o.ExtractToFile(), path);
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(m_doc.TempFolder())) ++files;
    EXPECT_EQ(files, 1);

    // With the file extracted, the data is read back from it.
    std::string out;
    EXPECT_EQ(o.WriteData(out, true), 5);
    // An 8-byte header whose first byte carries the length 5, then the 5 bytes, 13 in all. The
    // return value counts only the 5.
    EXPECT_EQ(out, std::string("\x05\0\0\0\0\0\0\0hello", 13));
}

TEST_F(Extract, SameNameGetsAnotherFile) {
    ovkbuild::Builder b;
    AddFile(b, "same.txt", "one");
    AddFile(b, "SAME2.txt", "two"); // renamed in place below, after loading
    Open(b);
    // Making the clash only after Open keeps the load-time rename of duplicate names out of the
    // way. The second extraction then has to choose its own name: "re", six hex digits and the
    // extension.
    Obj(K::genLink, 1).Record().SetStr(5, 78, "same.txt");
    const std::string first = Obj(K::genLink, 0).ExtractToFile();
    const std::string second = Obj(K::genLink, 1).ExtractToFile();
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_THAT(fs::path(second).filename().string(), ::testing::MatchesRegex("re[0-9a-f]{6}\\.txt"));
    EXPECT_EQ(ReadFile(first), "one");
    EXPECT_EQ(ReadFile(second), "two");
}

TEST_F(Extract, HostileNamesStayInTheFolder) {
    ovkbuild::Builder b;
    // Backslash and slash climbs, an absolute path and a bare ".." must each end up as a file
    // directly inside TempFolder.
    for (const char* name : {"..\\..\\escape.txt", "/tmp/abs.txt", "..", "sub/../../x"})
        AddFile(b, name, "x");
    Open(b);
    const fs::path folder = m_doc.TempFolder();
    for (int i = 0; i < 4; ++i) {
        const std::string path = Obj(K::genLink, i).ExtractToFile();
        ASSERT_FALSE(path.empty()) << i;
        EXPECT_EQ(fs::path(path).parent_path(), folder) << path;
    }
    EXPECT_FALSE(fs::exists(m_dir / "escape.txt"));
    EXPECT_FALSE(fs::exists(folder.parent_path() / "escape.txt"));
}

TEST_F(Extract, PlantedSymlinkIsNeverFollowed) {
    ovkbuild::Builder b;
    AddFile(b, "victim.txt", "payload");
    Open(b);
    const fs::path folder = m_doc.TempFolder();
    const fs::path target = m_dir / "target.txt";
    WriteFile(target, "original");
    // A link planted under the wanted name must not be written through. Extraction takes another
    // name, and the linked file keeps its text.
    fs::create_symlink(target, folder / "victim.txt");
    const std::string path = Obj(K::genLink, 0).ExtractToFile();
    ASSERT_FALSE(path.empty());
    EXPECT_NE(fs::path(path).filename(), "victim.txt");
    EXPECT_EQ(ReadFile(target), "original");
    EXPECT_EQ(ReadFile(path), "payload");
}

TEST_F(Extract, DataPastTheEndFailsWithTheBoxesAndKeepsTheData) {
    ovkbuild::Builder b;
    // Both lengths fall outside the 4-byte block: one runs far past the end of the file, the other
    // is negative.
    AddFile(b, "big.bin", "tiny", 0x7FFFFFFF);
    AddFile(b, "neg.bin", "tiny", -7);
    Open(b);
    for (int i = 0; i < 2; ++i) {
        m_messages.Clear();
        TOVKoggetto& o = Obj(K::genLink, i);
        EXPECT_EQ(o.ExtractToFile(), "");
        EXPECT_EQ(o.FileName(), "");
        EXPECT_TRUE(o.HasData());
        // The unreadable block is reported first, then the extraction that could not be made.
        ASSERT_EQ(m_messages.Entries().size(), 2u);
        EXPECT_EQ(m_messages.Entries()[0].kind, MessageKind::Error);
        EXPECT_EQ(m_messages.Entries()[0].text, "Errore nell'apertura file: " + m_path);
        EXPECT_EQ(m_messages.Entries()[1].kind, MessageKind::Error);
        EXPECT_THAT(m_messages.Entries()[1].text,
                    ::testing::StartsWith(
                        "Lo spazio su HD potrebbe essere insufficiente! Errore nella scorporazione file: "));
        std::vector<std::string> problems;
        std::string out;
        // With the block unreadable, WriteData returns 0 and writes nothing, not even a header,
        // and it lists the same open error in problems.
        EXPECT_EQ(o.WriteData(out, true, &problems), 0);
        EXPECT_EQ(out, "");
        EXPECT_EQ(problems, std::vector<std::string>{"Errore nell'apertura file: " + m_path});
    }
}

TEST_F(Extract, NoNameOrNoDataGivesTheFileNameField) {
    ovkbuild::Builder b;
    AddFile(b, "", "x");
    Open(b);
    EXPECT_EQ(Obj(K::genLink, 0).ExtractToFile(), "");
    auto noData = Loose(K::genLink, &m_doc);
    // An object with no data writes nothing and returns its file name field unchanged.
    noData->SetFileName("/some/where.pdf");
    EXPECT_EQ(noData->ExtractToFile(), "/some/where.pdf");
    // Without data and without an existing file the block is empty, with its header.
    std::string out;
    EXPECT_EQ(noData->WriteData(out, true), 0);
    EXPECT_EQ(out, std::string(8, '\0'));
}

} // namespace
} // namespace morvell::test
