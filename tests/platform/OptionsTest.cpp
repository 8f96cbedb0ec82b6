/*
 * Checks the options layer over the Registry store, an SQLite file under the home's
 * .config/morvell or under MORVELL_CONFIG_DIR. Options, sections, full key paths and the machine
 * hive are all reached through the options functions, while Registry::Current() is used to look at
 * keys and values directly. Each test starts from its own TempHome, and the store follows the
 * environment at each call, so no test sees another's values. The tests cover case-insensitive
 * keys, closing and reopening, failure reporting, recovery from a damaged file, listing and
 * deleting subtrees, the canonical key form, and two processes writing at once.
 */
#include "platform/Options.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace morvell {
namespace {

using test::ScopedEnv;
using test::TempHome;
namespace opt = options;

// Reading a missing option gives an empty string and, as a side effect, creates both the options
// key and the store file.
TEST(Options, FirstRunReadGivesEmptyAndCreatesTheOptionsKey) {
    TempHome home;
    EXPECT_FALSE(Registry::Current().KeyExists("\\SOFTWARE\\BQ\\Morvell_\\options\\"));
    EXPECT_EQ(opt::ReadOption("LastFile"), "");
    EXPECT_TRUE(Registry::Current().KeyExists("\\SOFTWARE\\BQ\\Morvell_\\options\\"));
    EXPECT_TRUE(std::filesystem::exists(home.Path() / ".config/morvell/registry.sqlite"));
}

// Case is ignored in value names and in every part of a key path. The leading backslash is
// optional and a missing trailing one does not matter, and a write under a different case replaces
// the same value.
TEST(Options, ValuesRoundTripAndKeysCompareCaseInsensitively) {
    TempHome home;
    opt::WriteOption("LastFile", "/home/u/Libri/guida.ovk");
    EXPECT_EQ(opt::ReadOption("LastFile"), "/home/u/Libri/guida.ovk");
    EXPECT_EQ(opt::ReadOption("lastfile"), "/home/u/Libri/guida.ovk");
    EXPECT_EQ(opt::ReadKey("\\software\\bq\\MORVELL_\\Options", "LASTFILE"), "/home/u/Libri/guida.ovk");
    opt::WriteOption("LASTFILE", "b");
    EXPECT_EQ(opt::ReadOption("LastFile"), "b");

    // A section value that was never written reads as empty.
    opt::WriteSection("RecentFile", "0", "a.ovk");
    EXPECT_EQ(opt::ReadSection("recentfile", "0"), "a.ovk");
    EXPECT_EQ(opt::ReadSection("RecentFile", "1"), "");
    // Text is stored byte for byte, whatever it holds.
    std::string odd("a\0b\xE8\r\n", 6);
    // The explicit length of 6 keeps the embedded NUL; the high byte and CR LF must also come back
    // unchanged.
    opt::WriteOption("odd", odd);
    EXPECT_EQ(opt::ReadOption("odd"), odd);
}

// The reader closes the store on its way out; anything asked later opens it again.
TEST(Options, ClosedStoreKeepsWhatWasWrittenAndOpensAgain) {
    // Close can be called at any point: the write before it survives, and the next read opens the
    // store again.
    TempHome home;
    opt::WriteOption("LastFile", "a.ovk");
    Registry::Current().Close();
    // Closed, its journal is folded into the store and removed.
    EXPECT_FALSE(std::filesystem::exists(home.Path() / ".config/morvell/registry.sqlite-wal"));
    EXPECT_EQ(opt::ReadOption("LastFile"), "a.ovk");
    opt::WriteOption("LastFile", "b.ovk");
    Registry::Current().Close();
    // A second Close on a store that is already closed does nothing.
    Registry::Current().Close(); // twice is harmless
    EXPECT_EQ(opt::ReadOption("LastFile"), "b.ovk");
}

// The full-path form splits at the last backslash, so "\\Software\\X\\Y\\Name" means key
// "\\Software\\X\\Y" and value "Name"; WriteKey and ReadKey address the same value in its two
// parts.
TEST(Options, FullPathFormSplitsAtTheLastBackslash) {
    TempHome home;
    opt::WriteKey("\\Software\\X\\Y", "Name", "v1");
    EXPECT_EQ(opt::ReadPath("\\Software\\X\\Y\\Name"), "v1");
    opt::WritePath("\\Software\\X\\Y\\Other", "v2");
    EXPECT_EQ(opt::ReadKey("Software\\X\\Y\\", "Other"), "v2");
    EXPECT_EQ(opt::ReadPath("\\Software\\X\\Y\\Missing"), "");
}

// When the store cannot be opened, ReadOption gives "", ReadKey gives "notfound", and WriteOption
// loses the value without a word. Only ReadPath and WritePath report, each with one Plain message
// naming the split key and value name.
TEST(Options, StoreThatCannotBeOpenedReportsOnlyInTheFullPathForm) {
    TempHome home;
    // A regular file where the configuration folder should be: nothing can be created.
    test::WriteFile(home.Path() / "notadir", "x");
    // The config folder is a regular file, so neither the folder nor the database inside it can be
    // made.
    ScopedEnv config("MORVELL_CONFIG_DIR", (home.Path() / "notadir").string());
    RecordingMessages rec;
    ScopedMessages scoped(rec);

    EXPECT_EQ(opt::ReadOption("LastFile"), "");
    EXPECT_EQ(opt::ReadKey("\\Software\\X", "Name"), "notfound");
    opt::WriteOption("LastFile", "x"); // silently lost, never thrown
    EXPECT_TRUE(rec.Entries().empty());

    EXPECT_EQ(opt::ReadPath("\\Software\\X\\Y\\Name"), "");
    opt::WritePath("\\Software\\Z\\Val", "1");
    ASSERT_EQ(rec.Entries().size(), 2u);
    EXPECT_EQ(rec.Entries()[0].kind, MessageKind::Plain);
    EXPECT_EQ(rec.Entries()[0].text, "Key not found in registry:\\Software\\X\\Y, (string \"Name\")");
    EXPECT_EQ(rec.Entries()[1].text, "Key not found in registry:\\Software\\Z, (string \"Val\")");
}

// Filler bytes that are not a database stand where the store should be. The first access moves
// them aside to "registry.sqlite.damaged" unchanged and starts an empty store, with no message
// shown.
TEST(Options, DamagedStoreIsKeptAsideAndReplaced) {
    TempHome home;
    const auto file = home.Path() / ".config/morvell/registry.sqlite";
    const std::string junk(4096, '\x5A');
    test::WriteFile(file, junk);
    RecordingMessages rec;
    ScopedMessages scoped(rec);
    EXPECT_EQ(opt::ReadOption("LastFile"), "");
    opt::WriteOption("LastFile", "x");
    EXPECT_EQ(opt::ReadOption("LastFile"), "x");
    EXPECT_EQ(test::ReadFile(file.string() + ".damaged"), junk);
    EXPECT_TRUE(rec.Entries().empty());
}

// The store is chosen from HOME and MORVELL_CONFIG_DIR at each call. The nested TempHome sees none
// of the outer values, the config override sends writes into "elsewhere", and once both scopes end
// the outer value "1" is read again.
TEST(Options, StoreFollowsTheEnvironment) {
    TempHome first;
    opt::WriteOption("inst", "1");
    {
        TempHome second;
        EXPECT_EQ(opt::ReadOption("inst"), "");
        opt::WriteOption("inst", "7");
        test::TempDir elsewhere;
        ScopedEnv config("MORVELL_CONFIG_DIR", elsewhere.Path().string());
        EXPECT_EQ(opt::ReadOption("inst"), "");
        opt::WriteOption("inst", "9");
        EXPECT_TRUE(std::filesystem::exists(elsewhere / "registry.sqlite"));
    }
    EXPECT_EQ(opt::ReadOption("inst"), "1");
}

// ".pdf" and ".PDF" are one key, so it is listed once. The grandchild "deeper" does not appear
// among the children of "ext", the result comes out as ".doc" then ".pdf", and a key with no
// children gives an empty list.
TEST(Options, SubKeysListChildrenOnce) {
    TempHome home;
    opt::WriteSection("ext\\.pdf", "comp", "2");
    opt::WriteSection("ext\\.PDF", "appPath", "/usr/bin/evince");
    opt::WriteSection("ext\\.doc", "comp", "1");
    opt::WriteSection("ext\\.doc\\deeper", "x", "1");
    EXPECT_EQ(opt::SubKeys("ext"), (std::vector<std::string>{".doc", ".pdf"}));
    EXPECT_EQ(opt::SubKeys("nothing"), std::vector<std::string>{});
    EXPECT_EQ(opt::ReadSection("ext\\.pdf", "appPath"), "/usr/bin/evince");
}

TEST(Options, DeleteKeyRemovesTheSubtreeOnly) {
    TempHome home;
    // Names with "_" and "%" must not widen the deletion the way a LIKE pattern would.
    opt::WriteMachine("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\a_b", "Path", "/opt/a");
    opt::WriteMachine("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\a_b\\sub", "x", "1");
    opt::WriteMachine("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\axb", "Path", "/opt/x");
    opt::WriteMachine("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\a_bc", "Path", "/opt/c");
    opt::WriteKey("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\a_b", "Path", "user");

    // The key is named in a different case from the one used when it was written, and its "sub"
    // child must go with it.
    opt::DeleteMachineKey("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\A_B");
    const std::string base = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
    EXPECT_EQ(opt::ReadMachine(base + "a_b", "Path"), "");
    EXPECT_EQ(opt::ReadMachine(base + "axb", "Path"), "/opt/x");
    EXPECT_EQ(opt::ReadMachine(base + "a_bc", "Path"), "/opt/c");
    // The machine and user hives are separate trees of the same file.
    EXPECT_EQ(opt::ReadKey(base + "a_b", "Path"), "user");
    EXPECT_TRUE(
        Registry::Current().KeyExists("HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths"));
    EXPECT_FALSE(Registry::Current().KeyExists("HKLM\\" + base + "a_b\\sub"));

    opt::WriteSection("finds", "wholeword", "1");
    // Deleting a section removes only that section; its ancestor "\\SOFTWARE\\BQ\\Morvell_" stays.
    opt::DeleteKey(opt::SectionKey("finds"));
    EXPECT_FALSE(Registry::Current().KeyExists(opt::SectionKey("finds")));
    EXPECT_TRUE(Registry::Current().KeyExists("\\SOFTWARE\\BQ\\Morvell_"));
}

// With no hive, HKCU is added. Doubled backslashes collapse, trailing ones drop, long hive names
// become HKLM or HKCU whatever their case, and other parts keep their case; an empty key is just
// "HKCU".
TEST(Options, CanonicalKeys) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"\\SOFTWARE\\BQ\\Morvell_\\options\\", "HKCU\\SOFTWARE\\BQ\\Morvell_\\options"},
        {"Software\\BQ\\Vosk3.0rd\\toolbar", "HKCU\\Software\\BQ\\Vosk3.0rd\\toolbar"},
        {"\\\\a\\\\b\\", "HKCU\\a\\b"},
        {"HKLM\\Software\\x", "HKLM\\Software\\x"},
        {"hkey_local_machine\\Software", "HKLM\\Software"},
        {"HKEY_CURRENT_USER\\Software", "HKCU\\Software"},
        {"", "HKCU"},
    };
    for (const auto& c : cases) EXPECT_EQ(Registry::CanonicalKey(c.in), c.out) << c.in;
}

// Two processes write many values at the same time; every value of both must survive.
TEST(Options, TwoProcessesWritingAtOnceLoseNothing) {
    TempHome home;
    opt::ReadOption("warm"); // the parent's connection exists before the fork
    constexpr int kPerProcess = 200;
    // Both children wait on the pipe until the parent closes it, so their writes overlap.
    int gate[2];
    // Each child closes its own write end, so its read sees end of file only once the parent
    // closes the last write end below; that releases both children together.
    ASSERT_EQ(::pipe(gate), 0);
    pid_t children[2];
    for (int p = 0; p < 2; ++p) {
        children[p] = ::fork();
        ASSERT_GE(children[p], 0);
        if (children[p] == 0) {
            ::close(gate[1]);
            char c;
            while (::read(gate[0], &c, 1) > 0) {
            }
            // Each child writes 200 distinct names, such as "p0_5" and "p1_5", into the same
            // section.
            for (int i = 0; i < kPerProcess; ++i)
                opt::WriteSection("race", "p" + std::to_string(p) + "_" + std::to_string(i),
                                  std::to_string(i));
            ::_exit(0);
        }
    }
    ::close(gate[0]);
    ::close(gate[1]);
    // Each child must end with status 0; a crash or a non-zero exit fails the test before values
    // are counted.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // 400 values prove that no write of either process was lost; the loop below then checks every
    // 37th value, i = 0, 37, … 185, six for each process.
    auto values = Registry::Current().Values(opt::SectionKey("race"));
    EXPECT_EQ(values.size(), 2u * kPerProcess);
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < kPerProcess; i += 37)
            EXPECT_EQ(opt::ReadSection("race", "p" + std::to_string(p) + "_" + std::to_string(i)),
                      std::to_string(i));
}

} // namespace
} // namespace morvell
