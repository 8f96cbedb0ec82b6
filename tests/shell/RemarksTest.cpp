// Remarks files: the key an ebook's file is known by, the escaping of one remark onto one line,
// and reading and writing ".rem" files that may be damaged, read-only, links or huge, with the
// old file surviving a writer that is killed.
#include "shell/Remarks.h"

#include "platform/Options.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace morvell;
using morvell::test::ReadFile;
using morvell::test::TempHome;
using morvell::test::WriteFile;
namespace fs = std::filesystem;

namespace {

const std::string kPara = "\xC2\xA7"; // "§"

TEST(RemarksKey, KeepsAsciiLettersAndDigitsAndFallsBack) {
    struct Case {
        std::string title, author, key;
    } cases[] = {
        {"Guida all'uso 2", "Ada", "Guida_all_uso_2"},
        {"Citt\xE0", "", "Citt_"}, // one byte of the code page, one "_"
        {"", "B. Rossi", "B__Rossi"},
        {"", "", "Senza nome"},
    };
    for (const Case& c : cases) EXPECT_EQ(RemarksKey(c.title, c.author), c.key) << c.title;
}

TEST(RemarksFile, StoredPathWinsOverTheEbookFolder) {
    TempHome home;
    EXPECT_EQ(RemarksFile("/books/guida.ovk", "Guida"), "/books/Guida.rem");
    options::WriteSection("remarkfiles", "Guida", "/elsewhere/mine.rem");
    EXPECT_EQ(RemarksFile("/books/guida.ovk", "Guida"), "/elsewhere/mine.rem");
}

TEST(RemarkEscaping, OneLineEachWayAsStored) {
    struct Case {
        std::string text, line;
    } cases[] = {
        {"l'ultimo\r\nriga", "l''ultimo" + kPara + "!riga"},
        {"a\nb\rc", "a" + kPara + "!b" + kPara + "!c"},
        {"\r\r\n\n", kPara + "!" + kPara + "!" + kPara + "!"},
        {kPara + "!", kPara + kPara + "!"},
        {"''", "''''"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeRemark(c.text), c.line);
        EXPECT_EQ(UnescapeRemark(c.line), NormalizeRemark(c.text));
    }
    // Reading what no writer makes: an unknown escape loses its "§", a lone apostrophe stays.
    EXPECT_EQ(UnescapeRemark(kPara + "x'" + kPara), "x'");
    EXPECT_EQ(NormalizeRemark("a\nb"), "a\r\nb");
    EXPECT_EQ(NormalizeRemark(std::string("a\0b", 3)), "ab");
    // A NUL between the two bytes of "§" goes before escaping: what is left is a "§" of the text.
    EXPECT_EQ(UnescapeRemark(EscapeRemark(std::string("\xC2\0\xA7!", 4))), kPara + "!");
}

class RemarksFileTest : public ::testing::Test {
protected:
    TempHome home;
    std::string file = (home.Path() / "Guida.rem").string();
};

TEST_F(RemarksFileTest, RemarksRoundTripAndKeepEachOther) {
    const std::string big = std::string(10 * 1024 * 1024, 'x') + kPara;
    const std::vector<std::pair<std::int32_t, std::string>> remarks = {
        {0, "l'ultimo\r\nriga"},
        {3, "  spaces at both ends  "},
        {7, "\"quoted\""},
        {12, "Gr\xC3\xBC\xC3\x9F " + kPara + " \xF0\x9F\x93\x96 [9]\r\nremark=x"},
        {2, big},
        {5, ""},
    };
    for (const auto& [page, text] : remarks) ASSERT_TRUE(WriteRemark(file, page, text)) << page;
    for (const auto& [page, text] : remarks) EXPECT_EQ(ReadRemark(file, page), text) << page;
    EXPECT_EQ(ReadRemark(file, 99), "");
    EXPECT_EQ(ReadRemark((home.Path() / "none.rem").string(), 0), "");
    // One line per remark, escaped as stored.
    const std::string stored = ReadFile(file);
    EXPECT_NE(stored.find("[0]\nremark=\"l''ultimo" + kPara + "!riga\"\n"), std::string::npos)
        << stored.substr(0, 200);
    // Rewriting one remark leaves the others.
    ASSERT_TRUE(WriteRemark(file, 3, "changed"));
    EXPECT_EQ(ReadRemark(file, 3), "changed");
    EXPECT_EQ(ReadRemark(file, 0), "l'ultimo\r\nriga");
    EXPECT_EQ(ReadRemark(file, 2), big);
}

// A file written by an older reader holds its remarks in the Windows code page, unquoted.
TEST_F(RemarksFileTest, OldFilesInTheWindowsCodePageAreRead) {
    WriteFile(file, "[4]\r\nremark=Perch\xE9 l''ultimo\xA7!va\xA7\xA7 \r\n");
    EXPECT_EQ(ReadRemark(file, 4), "Perch\xC3\xA9 l'ultimo\r\nva" + kPara);
}

TEST_F(RemarksFileTest, FilesThatAreNotOursAreNeitherReadNorReplaced) {
    const std::string binary = std::string("\x7F"
                                           "ELF\0\0[1]\nremark=x\n",
                                           19);
    WriteFile(file, binary);
    EXPECT_EQ(ReadRemark(file, 1), std::nullopt);
    EXPECT_FALSE(WriteRemark(file, 1, "mine"));
    EXPECT_EQ(ReadFile(file), binary);

    // Read-only: readable, kept as it is. The mode bits decide, so even root leaves it alone.
    fs::remove(file);
    ASSERT_TRUE(WriteRemark(file, 1, "old"));
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    const std::string before = ReadFile(file);
    EXPECT_FALSE(WriteRemark(file, 1, "new"));
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(ReadRemark(file, 1), "old");

    // A folder or a FIFO in the file's place: no hang, no write.
    for (const std::string odd : {"folder.rem", "fifo.rem"}) {
        const std::string path = (home.Path() / odd).string();
        if (odd == "folder.rem")
            fs::create_directory(path);
        else
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        EXPECT_EQ(ReadRemark(path, 1), std::nullopt) << odd;
        EXPECT_FALSE(WriteRemark(path, 1, "x")) << odd;
    }
}

// A link beside the ebook that points elsewhere is not followed: saving replaces the link by a
// file of remarks and what it pointed at stays as it was.
TEST_F(RemarksFileTest, ALinkIsReplacedNeverWrittenThrough) {
    const fs::path target = home.Path() / "important.txt";
    WriteFile(target, "[1]\nremark=secret\n");
    fs::create_symlink(target, file);
    EXPECT_EQ(ReadRemark(file, 1), std::nullopt);
    ASSERT_TRUE(WriteRemark(file, 1, "mine"));
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(ReadRemark(file, 1), "mine");
    EXPECT_EQ(ReadFile(target), "[1]\nremark=secret\n");
}

// A writer killed at any moment leaves one whole file: the old remarks or the new ones.
TEST_F(RemarksFileTest, AWriterKilledMidWayLeavesAWholeFile) {
    const std::string a(3 * 1024 * 1024, 'a');
    const std::string b(3 * 1024 * 1024, 'b');
    ASSERT_TRUE(WriteRemark(file, 1, a));
    for (int round = 0; round < 6; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                WriteRemark(file, 1, b);
                WriteRemark(file, 1, a);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(15 + 23 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const auto text = ReadRemark(file, 1);
        ASSERT_TRUE(text.has_value());
        EXPECT_TRUE(*text == a || *text == b) << "round " << round << ": " << text->size() << " bytes";
    }
}

} // namespace
