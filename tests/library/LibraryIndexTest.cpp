// The library index on small ebooks written with the builder: what goes in, when an ebook is
// read again, removal, ranking, snippets, queries it refuses, a damaged database, two indexers
// at once, and the walk that finds ebooks below folders.
#include "library/LibraryIndex.h"

#include "library/LibraryFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using morvell::IndexStatus;
using morvell::LibraryIndex;
using morvell::QueryStatus;
using morvell::test::TempDir;
using morvell::test::PageSpec;
using morvell::test::WriteEbook;
using morvell::test::Consistent;

// SetUp writes "ricette" with pages 0 to 3 and "viaggi" with pages 0 and 1; hit page numbers count
// from 0. Each test gets its own TempDir.
class LibraryIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(books);
        WriteEbook(books / "ricette.ovk", "Ricette",
                   {{"Copertina", "Ricette della nonna"},
                    {"Pane", "Il pane si fa con farina, acqua e lievito. La farina deve riposare."},
                    {"Torta di mele", "Mele, zucchero e farina: la torta più semplice."},
                    {"Caffè", "Il caffè della città si beve al banco."}});
        WriteEbook(books / "viaggi.ovk", "Viaggi",
                   {{"Roma", "La città eterna e le sue fontane."}, {"Farina", "Un mulino dove nasce la farina."}});
    }
    // Searches with a limit of 50 and reports the failing query if the status is not Ok.
    std::vector<morvell::LibraryHit> Hits(LibraryIndex& index, const std::string& query) {
        auto r = index.Search(query, 50);
        EXPECT_EQ(r.status, QueryStatus::Ok) << query;
        return r.hits;
    }
    TempDir dir;
    // Books and dbPath are built from dir. They rely on dir being declared, and so constructed,
    // before them.
    fs::path books = dir / "books";
    // The "data" folder does not exist yet. Tests after the first call Add without Open, so Add
    // must open the index and create what it needs.
    fs::path dbPath = dir / "data" / "library.sqlite";
};

TEST_F(LibraryIndexTest, IndexesPagesAndListsEbooks) {
    LibraryIndex index(dbPath);
    ASSERT_TRUE(index.Open()) << index.LastError();
    const auto r = index.Add((books / "ricette.ovk").string());
    EXPECT_EQ(r.status, IndexStatus::Indexed) << r.error;
    EXPECT_EQ(r.pages, 4);
    EXPECT_EQ(r.path, LibraryIndex::IndexedPath((books / "ricette.ovk").string()));
    EXPECT_EQ(index.Add((books / "viaggi.ovk").string()).pages, 2);

    const auto ebooks = index.Ebooks();
    ASSERT_EQ(ebooks.size(), 2u);
    EXPECT_EQ(ebooks[0].title, "Ricette");
    EXPECT_EQ(ebooks[0].author, "Anna Bianchi");
    EXPECT_EQ(ebooks[0].pages, 4);
    EXPECT_EQ(ebooks[0].size, static_cast<std::int64_t>(fs::file_size(books / "ricette.ovk")));
    EXPECT_GT(ebooks[0].mtimeNs, 0);

    // Accents fold both ways, case folds, page titles are searched too.
    const auto city = Hits(index, "CITTA");
    ASSERT_EQ(city.size(), 2u);
    const auto coffee = Hits(index, "caffe");
    ASSERT_EQ(coffee.size(), 1u);
    EXPECT_EQ(coffee[0].page, 3);
    EXPECT_EQ(coffee[0].title, "Caffè");
    // "Roma" appears only as a page title, so this checks that titles are searched.
    EXPECT_EQ(Hits(index, "roma").size(), 1u);
    EXPECT_TRUE(Consistent(dbPath));
    // Nothing was written beside the ebooks.
    EXPECT_EQ(std::distance(fs::directory_iterator(books), fs::directory_iterator()), 2);
}

// Hits from both ebooks mix, so equal page numbers can repeat. "mele OR fontane" gives ricette
// page 2 and viaggi page 0, sorted to {0, 2}. "title:farina" matches only viaggi's page titled
// "Farina".
TEST_F(LibraryIndexTest, PrefixPhraseAndOperators) {
    LibraryIndex index(dbPath);
    index.Add((books / "ricette.ovk").string());
    index.Add((books / "viaggi.ovk").string());
    struct Case {
        const char* query;
        std::vector<std::int32_t> pages; // of the hits, sorted
    };
    const Case cases[] = {
        {"lievit*", {1}},
        {"\"farina deve riposare\"", {1}},
        {"\"riposare farina\"", {}},
        {"farina NOT mele", {1, 1}}, // the bread page and the mill page (page 1 of each ebook)
        {"mele OR fontane", {0, 2}},
        {"title:farina", {1}},
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> pages;
        for (const auto& h : Hits(index, c.query)) pages.push_back(h.page);
        std::sort(pages.begin(), pages.end());
        EXPECT_EQ(pages, c.pages) << c.query;
    }
}

// A lower rank sorts first. The page titled "Farina" leads, then "Pane" with the word twice in its
// text, then "Torta di mele" with it once.
TEST_F(LibraryIndexTest, RanksTitlesAndDenserPagesFirstAndMarksSnippets) {
    LibraryIndex index(dbPath);
    index.Add((books / "ricette.ovk").string());
    index.Add((books / "viaggi.ovk").string());
    const auto hits = Hits(index, "farina");
    ASSERT_EQ(hits.size(), 3u);
    // The page named after the word first, then the page saying it twice, then once.
    EXPECT_EQ(fs::path(hits[0].path).filename(), "viaggi.ovk");
    EXPECT_EQ(hits[0].page, 1);
    EXPECT_EQ(hits[1].title, "Pane");
    EXPECT_EQ(hits[2].title, "Torta di mele");
    EXPECT_LT(hits[0].rank, hits[1].rank);
    EXPECT_LT(hits[1].rank, hits[2].rank);
    // The snippet keeps the page's own spelling, with the matches marked.
    const auto coffee = Hits(index, "citta");
    bool marked = false;
    for (const auto& h : coffee)
        marked = marked || h.snippet.find("\x02" "città\x03") != std::string::npos;
    EXPECT_TRUE(marked) << coffee[0].snippet;
}

TEST_F(LibraryIndexTest, ReindexesOnlyWhatChangedAndDropsWhatVanished) {
    LibraryIndex index(dbPath);
    const std::string ricette = (books / "ricette.ovk").string();
    const std::string viaggi = (books / "viaggi.ovk").string();
    EXPECT_EQ(index.Add(ricette).status, IndexStatus::Indexed);
    EXPECT_EQ(index.Add(viaggi).status, IndexStatus::Indexed);
    // The file is the same as before, so the second Add reports Unchanged and still gives the page
    // count of 4.
    const auto again = index.Add(ricette);
    EXPECT_EQ(again.status, IndexStatus::Unchanged);
    EXPECT_EQ(again.pages, 4);

    // Other text and a later modification time: read again, the old words are gone.
    WriteEbook(ricette, "Ricette", {{"Copertina", "Ricette della zia"},
                                    {"Pane", "Il pane si fa con semola, acqua e lievito. La semola deve riposare."},
                                    {"Torta di mele", "Mele, zucchero e semola: la torta più semplice."},
                                    {"Caffè", "Il caffè della città si beve al banco."}});
    // The modification time is pushed 5 seconds ahead. The rewrite then counts as newer even if it
    // fell within the same timestamp as the first write.
    fs::last_write_time(ricette, fs::last_write_time(ricette) + std::chrono::seconds(5));
    const auto changed = index.Add(ricette);
    EXPECT_EQ(changed.status, IndexStatus::Indexed);
    EXPECT_EQ(Hits(index, "zia").size(), 1u);
    EXPECT_TRUE(Hits(index, "nonna").empty());
    // "farina" is gone from ricette, so only viaggi page 1 remains.
    EXPECT_EQ(Hits(index, "farina").size(), 1u); // only the mill is left
    EXPECT_TRUE(Consistent(dbPath));

    fs::remove(viaggi);
    // DropVanished returns how many ebooks it dropped. Here only the deleted viaggi.ovk goes.
    EXPECT_EQ(index.DropVanished(), 1);
    EXPECT_TRUE(Hits(index, "farina").empty());
    EXPECT_EQ(index.Ebooks().size(), 1u);
    EXPECT_TRUE(Consistent(dbPath));
}

// Remove returns the number of ebooks removed, so removing viaggi a second time gives 0.
TEST_F(LibraryIndexTest, RemovesAnEbookOrAFolder) {
    LibraryIndex index(dbPath);
    fs::create_directories(books / "sub");
    WriteEbook(books / "sub" / "a.ovk", "A", {{"Uno", "alfa"}});
    for (const char* f : {"ricette.ovk", "viaggi.ovk", "sub/a.ovk"}) index.Add((books / f).string());
    EXPECT_EQ(index.Remove((books / "viaggi.ovk").string()), 1);
    EXPECT_EQ(index.Remove((books / "viaggi.ovk").string()), 0);
    // A folder takes what is below it, and only that: "sub" is no prefix of "subway".
    EXPECT_EQ(index.Remove((books / "su").string()), 0);
    // With the trailing slash, the path is taken as a folder and removes sub/a.ovk; ricette stays.
    EXPECT_EQ(index.Remove((books / "sub").string() + "/"), 1);
    ASSERT_EQ(index.Ebooks().size(), 1u);
    EXPECT_TRUE(Hits(index, "alfa").empty());
    EXPECT_TRUE(Consistent(dbPath));
}

TEST_F(LibraryIndexTest, FailuresAreListedWithTheirReason) {
    LibraryIndex index(dbPath);
    morvell::test::WriteFile(books / "broken.ovk", "not an ebook at all");
    struct Case {
        fs::path path;
        const char* reasonPart;
    };
    // A missing file must mention "No such file" and a folder must mention "folder". The broken
    // file only needs some error, since find("") always matches at 0.
    const Case cases[] = {{books / "missing.ovk", "No such file"}, {books, "folder"}, {books / "broken.ovk", ""}};
    for (const Case& c : cases) {
        const auto r = index.Add(c.path.string());
        EXPECT_EQ(r.status, IndexStatus::Failed) << c.path;
        EXPECT_FALSE(r.error.empty()) << c.path;
        EXPECT_NE(r.error.find(c.reasonPart), std::string::npos) << r.error;
    }
    // An ebook that was indexed and then broke leaves the index.
    const std::string ricette = (books / "ricette.ovk").string();
    EXPECT_EQ(index.Add(ricette).status, IndexStatus::Indexed);
    morvell::test::WriteFile(ricette, "garbage");
    // Rewriting an indexed ebook as garbage makes the next Add fail. The fail also removes its
    // ebook row and pages.
    EXPECT_EQ(index.Add(ricette).status, IndexStatus::Failed);
    EXPECT_TRUE(index.Ebooks().empty());
    EXPECT_TRUE(Hits(index, "farina").empty());
}

TEST_F(LibraryIndexTest, QueriesItCannotRunAreToldApart) {
    LibraryIndex index(dbPath);
    index.Add((books / "ricette.ovk").string());
    struct Case {
        std::string query;
        QueryStatus status;
    };
    // Blank input gives Empty. Unclosed quotes, bare operators, a trailing AND, an unknown column
    // and unclosed brackets give Invalid. An empty phrase and a single 100 KiB word must still
    // run.
    const Case cases[] = {
        {"", QueryStatus::Empty},
        {"   \t", QueryStatus::Empty},
        {"\"unclosed", QueryStatus::Invalid},
        {"AND OR NOT", QueryStatus::Invalid},
        {"farina AND", QueryStatus::Invalid},
        {"nocolumn:farina", QueryStatus::Invalid},
        {"((farina", QueryStatus::Invalid},
        {"\"\"", QueryStatus::Ok},
        {std::string(100 * 1024, 'a'), QueryStatus::Ok},
    };
    for (const Case& c : cases) EXPECT_EQ(index.Search(c.query, 10).status, c.status) << c.query.substr(0, 40);
    // A long query of many words still answers (here: nothing has all of them).
    std::string many;
    while (many.size() < 100 * 1024) many += "farina ";
    const auto r = index.Search(many, 10);
    EXPECT_EQ(r.status, QueryStatus::Ok);
    EXPECT_EQ(r.hits.size(), 2u);
}

TEST_F(LibraryIndexTest, DamagedDatabaseIsSetAsideAndRebuilt) {
    // 8192 bytes of 'x' are not a SQLite database. Open must move them aside to ".damaged" with
    // the content intact and start a fresh index.
    morvell::test::WriteFile(dbPath, std::string(8192, 'x'));
    LibraryIndex index(dbPath);
    ASSERT_TRUE(index.Open()) << index.LastError();
    EXPECT_EQ(morvell::test::ReadFile(dbPath.string() + ".damaged"), std::string(8192, 'x'));
    EXPECT_EQ(index.Add((books / "ricette.ovk").string()).status, IndexStatus::Indexed);
    EXPECT_EQ(Hits(index, "lievito").size(), 1u);
}

TEST_F(LibraryIndexTest, FollowsTheDataFolderOfTheEnvironment) {
    morvell::test::TempHome home;
    // With no override, the path lies under the home folder's .local/share/morvell.
    // MORVELL_DATA_DIR replaces that folder for as long as the ScopedEnv lives.
    EXPECT_EQ(LibraryIndex::DefaultPath(), home.Path() / ".local/share/morvell/library.sqlite");
    morvell::test::ScopedEnv data("MORVELL_DATA_DIR", (dir / "elsewhere").string());
    EXPECT_EQ(LibraryIndex::DefaultPath(), dir / "elsewhere" / "library.sqlite");
}

TEST_F(LibraryIndexTest, TwoIndexersAtOnceKeepEveryEbookWhole) {
    // Two connections as two readers would have them, each indexing the same ten ebooks.
    std::vector<std::string> files;
    // Ten ebooks of 30 pages each, 300 pages in all, every page holding "comune".
    for (int i = 0; i < 10; ++i) {
        std::vector<PageSpec> pages;
        for (int p = 0; p < 30; ++p) pages.push_back({"P" + std::to_string(p), "parola comune numero" + std::to_string(i)});
        const fs::path f = books / ("many" + std::to_string(i) + ".ovk");
        WriteEbook(f, "Libro " + std::to_string(i), pages);
        files.push_back(f.string());
    }
    // Each worker writes only its own vectors, which are read only after both joins.
    std::vector<IndexStatus> statuses[2];
    std::vector<std::string> errors[2];
    std::thread workers[2];
    for (int w = 0; w < 2; ++w) {
        // w is captured by value because the loop variable changes before the thread runs.
        workers[w] = std::thread([&, w] {
            LibraryIndex index(dbPath);
            for (const auto& f : files) {
                const morvell::IndexOutcome outcome = index.Add(f);
                statuses[w].push_back(outcome.status);
                errors[w].push_back(outcome.error);
            }
        });
    }
    for (auto& t : workers) t.join();
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Each ebook went in once; the other indexer found it done.
        EXPECT_NE(statuses[0][i], IndexStatus::Failed) << errors[0][i];
        EXPECT_NE(statuses[1][i], IndexStatus::Failed) << errors[1][i];
        // For each ebook, at least one of the two indexers must report Unchanged, meaning one
        // connection indexed it and the other found it done.
        EXPECT_TRUE(statuses[0][i] == IndexStatus::Unchanged || statuses[1][i] == IndexStatus::Unchanged);
    }
    LibraryIndex index(dbPath);
    EXPECT_EQ(index.Ebooks().size(), 10u);
    // All 300 pages match, so Hits stops at its limit of 50, and a limit of 1000 returns all 300.
    EXPECT_EQ(Hits(index, "comune").size(), 50u); // the limit
    EXPECT_EQ(index.Search("comune", 1000).hits.size(), 300u);
    EXPECT_TRUE(Consistent(dbPath));
}

// The .ovk extension matches regardless of case, and notes.txt is skipped. A name with a newline
// and non-UTF-8 bytes is passed through as it is. Each real folder is walked once even when links
// reach it twice. The missing argument still goes to found, not to problems.
TEST(CollectEbooks, WalksFoldersOnceSkippingWhatItCannotRead) {
    TempDir dir;
    const fs::path root = dir / "root";
    for (const char* f : {"b.ovk", "a.OVK", "notes.txt", "deep/c.ovk", "deep/deeper/d.ovk", "locked/e.ovk"})
        morvell::test::WriteFile(root / f, "x");
    const std::string odd = std::string("new\nline \xff\xfe.ovk");
    morvell::test::WriteFile(root / odd, "x");
    // This link points back at root, so following it without tracking visited folders would never
    // end.
    fs::create_directory_symlink(root, root / "deep" / "loop");
    fs::create_directory_symlink(root / "deep", root / "also-deep");
    // With no permissions, a non-root walk cannot read "locked". Permissions are restored right
    // after the walk so the temporary tree can be deleted.
    fs::permissions(root / "locked", fs::perms::none);
    std::vector<std::string> found, problems;
    morvell::CollectEbooks({root.string(), (dir / "missing.ovk").string()},
                           [&](const std::string& f) { found.push_back(fs::path(f).lexically_relative(dir.Path()).string()); },
                           [&](const std::string& f, const std::string&) { problems.push_back(f); });
    fs::permissions(root / "locked", fs::perms::owner_all);
    // The expected order puts a folder's files before its subfolders. "deep" is reached only
    // through "also-deep", so its files appear under that path.
    std::vector<std::string> expected = {"root/a.OVK", "root/b.ovk", "root/" + odd, "root/also-deep/c.ovk",
                                         "root/also-deep/deeper/d.ovk", "missing.ovk"};
    // A process with effective user id 0 reads the folder despite its permissions, so e.ovk is
    // found instead of a problem being reported.
    if (::geteuid() == 0) {
        // root reads a folder whatever its permissions say.
        expected.insert(expected.end() - 1, "root/locked/e.ovk");
    } else {
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(fs::path(problems[0]).filename(), "locked");
    }
    EXPECT_EQ(found, expected);
}

} // namespace
