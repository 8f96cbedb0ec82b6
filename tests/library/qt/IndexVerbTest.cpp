// ovktool index and thumbnail: the command-line contract, and an indexer killed halfway.
#include "library/LibraryFixture.h"
#include "library/LibraryIndex.h"
#include "support/RunProgram.h"
#include "support/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

// Declared here so posix_spawn below can hand the child this process's environment, which carries
// the MORVELL_DATA_DIR the fixture sets, so the spawned indexer writes the same database the later
// runs read.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using morvell::test::RunResult;
using morvell::test::TempDir;
using nlohmann::json;

// Parses each output line as its own JSON value; a line that is not JSON makes json::parse throw
// and fails the test, and empty output gives an empty vector.
std::vector<json> Lines(const std::string& out) {
    std::vector<json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
}

// Each test starts from a fresh temporary dir holding two ebooks and one file that is not an
// ebook, with the data dir pointed inside it, so no run sees another test's database.
class IndexVerb : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(books / "more");
        morvell::test::WriteEbook(books / "ricette.ovk", "Ricette",
                                  {{"Copertina", "Ricette della nonna"},
                                   {"Pane", "Il pane si fa con farina e lievito. La farina riposa."},
                                   {"Caffè", "Il caffè della città."}});
        morvell::test::WriteEbook(books / "more" / "viaggi.ovk", "Viaggi", {{"Roma", "La città eterna."}});
        // These bytes are not an ebook, so every add of the books folder has one failure to
        // report.
        morvell::test::WriteFile(books / "more" / "rotto.ovk", "not an ebook");
    }
    // Each call is a separate process, so state passes between calls only through the database
    // under dir/data.
    RunResult Ovktool(const std::vector<std::string>& args) { return morvell::test::RunProgram("ovktool", args, dir); }
    TempDir dir;
    // Members are initialised in declaration order, so books and data must stay below dir, which
    // they are built from.
    fs::path books = dir / "books";
    morvell::test::ScopedEnv data{"MORVELL_DATA_DIR", (dir / "data").string()};
};

TEST_F(IndexVerb, AddListsEveryEbookAndGoesOnPastFailures) {
    // A folder and a path that does not exist: one line per ebook found or path given, and exit
    // code 1 because at least one of them failed, yet the rest are still indexed.
    RunResult r = Ovktool({"index", "add", books.string(), (dir / "nowhere.ovk").string()});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const auto lines = Lines(r.out);
    // Four lines: ricette.ovk, then more/rotto.ovk (failed), more/viaggi.ovk (indexed), then the
    // missing path; the folder's own file comes before its subfolder's.
    ASSERT_EQ(lines.size(), 4u) << r.out;
    // Expected paths are built from the form IndexedPath gives the folder, not from the path as
    // typed.
    const std::string root = morvell::LibraryIndex::IndexedPath(books.string());
    // Compared as a whole object, so a success line has exactly these four keys and a null error.
    EXPECT_EQ(lines[0], json::parse(R"({"path": ")" + root + R"(/ricette.ovk", "pages": 3, "status": "indexed",
                                        "error": null})"));
    EXPECT_EQ(lines[1]["path"], root + "/more/rotto.ovk");
    EXPECT_EQ(lines[1]["status"], "failed");
    EXPECT_FALSE(lines[1]["error"].get<std::string>().empty());
    EXPECT_EQ(lines[2]["status"], "indexed");
    EXPECT_EQ(lines[3]["status"], "failed");
    EXPECT_NE(lines[3]["error"].get<std::string>().find("No such file"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "data" / "library.sqlite"));

    // Adding the same unchanged file again is no failure: exit 0 and status "unchanged".
    RunResult again = Ovktool({"index", "add", (books / "ricette.ovk").string()});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(Lines(again.out)[0]["status"], "unchanged");

    // The list holds only the two ebooks that went in; rotto.ovk left no entry.
    RunResult list = Ovktool({"index", "list"});
    const auto ebooks = Lines(list.out);
    ASSERT_EQ(ebooks.size(), 2u);
    EXPECT_EQ(ebooks[0]["title"], "Viaggi");
    EXPECT_EQ(ebooks[1]["author"], "Anna Bianchi");
    EXPECT_EQ(ebooks[1]["pages"], 3);
    // The stored size is the file's byte size on disk.
    EXPECT_EQ(ebooks[1]["size"], fs::file_size(books / "ricette.ovk"));
    EXPECT_GT(ebooks[1]["mtime"].get<long long>(), 1700000000LL);
}

TEST_F(IndexVerb, SearchPrintsRankedPagesAndRefusesBadQueries) {
    Ovktool({"index", "add", books.string()});
    // The query has no accent yet matches "città" on two pages, the Caffè page and the Roma page.
    RunResult r = Ovktool({"index", "search", "citta", "--limit", "5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto hits = Lines(r.out);
    ASSERT_EQ(hits.size(), 2u);
    for (const auto& h : hits) {
        // Exactly five fields per hit, and the snippet brackets the matched word as the page
        // writes it.
        EXPECT_EQ(h.size(), 5u);
        EXPECT_NE(h["snippet"].get<std::string>().find("[città]"), std::string::npos) << h;
    }
    // Hits come out with the lower rank first.
    EXPECT_LE(hits[0]["rank"].get<double>(), hits[1]["rank"].get<double>());
    EXPECT_EQ(Lines(Ovktool({"index", "search", "citta", "--limit", "1"}).out).size(), 1u);
    // A quoted phrase matches only the Pane page; pages count from 0 in the order written, so
    // Copertina is 0 and Pane is 1.
    const auto bread = Lines(Ovktool({"index", "search", "\"farina e lievito\""}).out);
    ASSERT_EQ(bread.size(), 1u);
    EXPECT_EQ(bread[0]["page"], 1);
    EXPECT_EQ(bread[0]["title"], "Pane");

    // The last one is 100 KB of quotes that never close.
    const std::vector<std::string> queries = {"", "\"farina", "AND", "farina NEAR(", std::string(100 * 1024 + 1, '"')};
    for (const std::string& bad : queries) {
        RunResult e = Ovktool({"index", "search", bad});
        // Exit code 2 marks a refused query, apart from the 1 used when an ebook fails.
        EXPECT_EQ(e.exitCode, 2) << bad.substr(0, 20);
        EXPECT_EQ(e.out, "");
        EXPECT_FALSE(e.err.empty());
        // Our words, not the database's.
        EXPECT_EQ(e.err.find("fts5"), std::string::npos) << e.err;
        EXPECT_EQ(e.err.find("near \""), std::string::npos) << e.err;
    }
    // A limit of 0 is refused the same way.
    EXPECT_EQ(Ovktool({"index", "search", "citta", "--limit", "0"}).exitCode, 2);
}

TEST_F(IndexVerb, RemoveTakesEbooksAndFolders) {
    Ovktool({"index", "add", books.string()});
    // The folder removes its one indexed ebook (rotto.ovk never went in); the other path matches
    // nothing, which gives "removed": 0 and exit code 1.
    RunResult r = Ovktool({"index", "remove", (books / "more").string(), (dir / "nothing").string()});
    EXPECT_EQ(r.exitCode, 1);
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["removed"], 1);
    EXPECT_EQ(lines[1]["removed"], 0);
    EXPECT_EQ(Lines(Ovktool({"index", "list"}).out).size(), 1u);
    // Viaggi's pages left the search index along with its list entry.
    EXPECT_EQ(Ovktool({"index", "search", "roma"}).out, "");
}

TEST_F(IndexVerb, OddFileNamesComeOutAsValidJson) {
    // A name with a newline, a blank and a byte that is not valid UTF-8.
    const fs::path odd = books / "a\nb \xff.ovk";
    fs::copy_file(books / "ricette.ovk", odd);
    RunResult r = Ovktool({"index", "add", odd.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // One newline only: the newline in the name is escaped inside the JSON string.
    ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    const auto line = Lines(r.out).at(0);
    // The invalid byte comes out as a valid three-byte UTF-8 sequence, so the line still parses.
    EXPECT_NE(line["path"].get<std::string>().find("a\nb \xEF\xBF\xBD.ovk"), std::string::npos);
    // The raw name still reaches the ebook.
    EXPECT_EQ(Lines(Ovktool({"index", "remove", odd.string()}).out).at(0)["removed"], 1);
}

// The cover is scaled so its longer side equals --size; without the option that side is 256.
TEST_F(IndexVerb, ThumbnailFitsTheCoverInTheSquare) {
    const std::string png = (dir / "cover.png").string();
    RunResult r = Ovktool({"thumbnail", (books / "ricette.ovk").string(), png, "--size", "96"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(std::max(image.width(), image.height()), 96);
    // A width over 10 keeps the image from being a thin strip, so the scaling kept the cover's
    // shape.
    EXPECT_GT(image.width(), 10);
    RunResult plain = Ovktool({"thumbnail", (books / "ricette.ovk").string(), png});
    EXPECT_EQ(std::max(QImage(QString::fromStdString(png)).width(), QImage(QString::fromStdString(png)).height()),
              256);
    // A file that is not an ebook fails with 1; a size of 0 is refused with 2.
    EXPECT_EQ(Ovktool({"thumbnail", (books / "more" / "rotto.ovk").string(), png}).exitCode, 1);
    EXPECT_EQ(Ovktool({"thumbnail", (books / "ricette.ovk").string(), png, "--size", "0"}).exitCode, 2);
}

// A big ebook whose indexing takes a good part of a second, so the kill lands inside it.
TEST_F(IndexVerb, KilledHalfwayLeavesAConsistentIndex) {
    // 6000 pages of about 3000 characters each; page i ends with the word "unica" plus i, so one
    // search shows whether the last page made it in.
    ovkbuild::Builder b;
    b.SetCharSet("windows-1252");
    std::string text = "<Z S0 >";
    // Appends "parola0 " … "parola499 " and around again until the text reaches 3000 characters.
    for (int w = 0; text.size() < 3000; ++w) text += "parola" + std::to_string(w % 500) + " ";
    for (int i = 0; i < 6000; ++i) ovkbuild::AddPage(b, "Pagina " + std::to_string(i), text + "unica" + std::to_string(i));
    const fs::path big = books / "grande.ovk";
    b.Write(big);
    // A small ebook indexed first, so after the kill the list should hold exactly it.
    Ovktool({"index", "add", (books / "ricette.ovk").string()});

    // Spawned directly instead of through the fixture so the test holds the pid to kill.
    const std::string exe = std::string(MORVELL_BINARY_DIR) + "/ovktool";
    std::vector<std::string> all = {exe, "index", "add", big.string()};
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Nothing reads the child's standard output, so it goes to /dev/null.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Killed once the write-ahead log shows it is writing pages.
    const fs::path wal = dir / "data" / "library.sqlite-wal";
    // Polls every 5 ms for up to 60 s until the write-ahead log passes 512 KiB; the error_code
    // overloads keep a missing file from throwing.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::error_code ec;
    while (std::chrono::steady_clock::now() < deadline && !(fs::exists(wal, ec) && fs::file_size(wal, ec) > 512 * 1024))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // If the indexer had already finished, the checks below would prove nothing, so the test stops
    // here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the indexer ended before it was killed";

    EXPECT_TRUE(morvell::test::Consistent(dir / "data" / "library.sqlite"));
    const auto listed = Lines(Ovktool({"index", "list"}).out);
    ASSERT_EQ(listed.size(), 1u); // the big one never went in
    // No page of the killed run is searchable: none of its writes survived.
    EXPECT_EQ(Lines(Ovktool({"index", "search", "unica5999"}).out).size(), 0u);
    // Status "indexed" rather than "unchanged" shows that nothing of the first attempt was
    // recorded, and all 6000 pages go in this time.
    const auto redo = Lines(Ovktool({"index", "add", big.string()}).out);
    EXPECT_EQ(redo.at(0)["status"], "indexed");
    EXPECT_EQ(redo.at(0)["pages"], 6000);
    EXPECT_EQ(Lines(Ovktool({"index", "search", "unica5999"}).out).size(), 1u);
    EXPECT_TRUE(morvell::test::Consistent(dir / "data" / "library.sqlite"));
}

} // namespace
