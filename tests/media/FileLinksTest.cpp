// File links and plug-in links: which action a link's byte and its extension's options choose,
// the options as the store keeps them, the argument vector of a configured program, and the
// address a plug-in block makes.
#include "pagecopy/PageCopyFixture.h"
#include "platform/Options.h"
#include "services/FileLinks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace morvell::test {
namespace {

// Builds link objects in the fixture's document and wraps a plain map as the extension lookup
// PlanFileLink takes.
class FileLinkPlanTest : public PageCopyTest {
protected:
    // Stores the name and the action byte in the new file-link object's record.
    TOVKoggetto& Link(const std::string& name, int action) {
        return Add(K::genLink, 4, [&](OVKRecord& r) {
            r.SetStr(5, 78, name);
            r.SetU8(84, static_cast<std::uint8_t>(action));
        });
    }
    ExtensionOptions Options(std::map<std::string, ExtensionChoice> table) {
        // The map is moved into the lambda, so the returned lookup owns its table; an extension
        // not in it gets a default ExtensionChoice.
        return [table = std::move(table)](const std::string& ext) {
            auto it = table.find(ext);
            return it == table.end() ? ExtensionChoice{} : it->second;
        };
    }
};

TEST_F(FileLinkPlanTest, ActionByteThenTheExtensionsChoice) {
    // Mapping shown by the cases below: "1" saves, "2" opens, "3" starts the program, "0" and an
    // absent extension show the window, while "7" and "abc" do nothing.
    const ExtensionOptions options = Options({{".pdf", {"1", ""}},
                                              {".txt", {"2", ""}},
                                              {".odt", {"3", "/usr/bin/lowriter"}},
                                              {".doc", {"0", "/usr/bin/never"}},
                                              {".zip", {"7", ""}},
                                              {".xls", {"abc", ""}}});
    struct Case {
        const char* name;
        int action;
        FileLinkAction expected;
    };
    // Byte 0 defers to the extension's choice, byte 1 opens, and 2 or 255 do nothing.
    const Case cases[] = {
        // The byte 1 opens at once whatever the extension says.
        {"Manual.pdf", 1, FileLinkAction::Open},
        // The extension is compared in lower case.
        {"Manual.PDF", 0, FileLinkAction::Save},
        {"notes.txt", 0, FileLinkAction::Open},
        {"letter.odt", 0, FileLinkAction::Program},
        {"old.doc", 0, FileLinkAction::Window},
        {"no-options.png", 0, FileLinkAction::Window},
        {"no-extension", 0, FileLinkAction::Window},
        {"archive.zip", 0, FileLinkAction::None},
        {"sheet.xls", 0, FileLinkAction::None},
        {"Manual.pdf", 2, FileLinkAction::None},
        {"Manual.pdf", 255, FileLinkAction::None},
    };
    for (const Case& c : cases) {
        const FileLinkPlan plan = PlanFileLink(Link(c.name, c.action), options);
        EXPECT_EQ(plan.action, c.expected) << c.name << " " << c.action;
        // The stored name comes back as given, whatever the action.
        EXPECT_EQ(plan.storedName, c.name);
        // Only the Program action carries a program; .doc has a path set, yet its plan's program
        // is empty.
        EXPECT_EQ(plan.program, c.expected == FileLinkAction::Program ? "/usr/bin/lowriter" : "") << c.name;
    }
}

TEST_F(FileLinkPlanTest, TheOptionsStoreHoldsTheChoicesAndGainsNoKeysFromReading) {
    // A temporary home gives an empty options store, so only the three keys written here exist.
    TempHome home;
    // The backslash splits the section into an "ext" level and the extension, as SubKeys("ext")
    // shows below.
    options::WriteSection("ext\\.pdf", "comp", "1");
    options::WriteSection("ext\\.odt", "comp", "3");
    options::WriteSection("ext\\.odt", "appPath", "/opt/office/bin/writer");
    // Without an options argument PlanFileLink reads the store, and still compares the extension
    // in lower case.
    EXPECT_EQ(PlanFileLink(Link("Manual.PDF", 0)).action, FileLinkAction::Save);
    const FileLinkPlan odt = PlanFileLink(Link("a.odt", 0));
    EXPECT_EQ(odt.action, FileLinkAction::Program);
    EXPECT_EQ(odt.program, "/opt/office/bin/writer");
    EXPECT_EQ(PlanFileLink(Link("a.png", 0)).action, FileLinkAction::Window);
    // Asking about .png left no sub-section behind.
    const std::vector<std::string> keys = options::SubKeys("ext");
    // Only the two sections that were written, listed in sorted order; the .png lookup did not add
    // a third.
    EXPECT_EQ(keys, (std::vector<std::string>{".odt", ".pdf"}));
}

// The configured program is split into words and the file is appended whole as the last argument,
// so its ';' and "$(" stay plain characters.
TEST(ProgramArguments, AProgramAndTheFileNeverMeetAShell) {
    TempDir dir;
    // The program is a file that exists and whose name has a blank in it.
    const std::string spaced = (dir / "my viewer").string();
    WriteFile(spaced, "#!/bin/sh\n");
    struct Case {
        std::string program;
        std::vector<std::string> argv;
    };
    const std::string file = "/tmp/x; rm -rf ~ $(reboot).txt";
    const Case cases[] = {
        {"/usr/bin/lowriter", {"/usr/bin/lowriter", file}},
        {"lowriter --writer", {"lowriter", "--writer", file}},
        {"\"/opt/a b/viewer\" -x", {"/opt/a b/viewer", "-x", file}},
        // An existing file with a blank in its name is one program, not two words.
        {spaced, {spaced, file}},
        {"   ", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ProgramArguments(c.program, file), c.argv) << c.program;
}

// Lines after the first two are joined without separators up to a line that is exactly a marker;
// "\r\n", "\n" and "\r" all end lines.
TEST(PluginAddress, LinesTwoOnUpToTheMarker) {
    struct Case {
        std::string block;
        std::string address;
    };
    const Case cases[] = {
        {"viewer\r\nunused\r\nhttp://example.org/\r\nbook?p=3\r\n$$qelb-heads$$\r\ntrailer", "http://example.org/book?p=3"},
        {"viewer\nunused\na\nb\n$$qelb-future$$\nc\n", "ab"},
        {"viewer\runused\ra\rb", "ab"},
        {"viewer\r\nunused\r\n$$qelb-heads$$\r\nx", ""},
        // A marker must be the whole line.
        {"v\nu\na\n $$qelb-heads$$\nb", "a $$qelb-heads$$b"},
        {"v\nu\na\n$$QELB-HEADS$$\nb", "a$$QELB-HEADS$$b"},
        // Fewer than three lines give nothing.
        {"viewer\r\nunused", ""},
        {"viewer\r\nunused\r\n", ""},
        {"", ""},
        {"only one line", ""},
        {"a\r\n\r\nmiddle empty", "middle empty"},
    };
    for (const Case& c : cases) EXPECT_EQ(PluginAddress(c.block), c.address) << c.block;
}

TEST(PluginAddress, TenThousandLines) {
    // Lines p0 to p9999 are joined; the second call checks that the marker stops at the end of the
    // first copy.
    std::string block = "viewer\r\nunused\r\n";
    std::string expected;
    for (int i = 0; i < 10000; ++i) {
        const std::string part = "p" + std::to_string(i);
        block += part + "\r\n";
        expected += part;
    }
    EXPECT_EQ(PluginAddress(block), expected);
    EXPECT_EQ(PluginAddress(block + "$$qelb-heads$$\r\n" + block), expected);
    // Ten thousand empty lines and a marker at the end.
    EXPECT_EQ(PluginAddress("v\nu\n" + std::string(10000, '\n') + "$$qelb-future$$\nz"), "");
}

} // namespace
} // namespace morvell::test
