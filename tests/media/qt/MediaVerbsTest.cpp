// ovktool media and filelink: the JSON each prints for an ebook written here, with the file
// link's options read from a private options store.
#include "ovkbuild/Builder.h"
#include "ovkbuild/MediaTemplates.h"
#include "ovkbuild/Templates.h"
#include "platform/Options.h"
#include "support/RunProgram.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using morvell::MakeReference;
using morvell::TOggettiHel;
using morvell::test::RunProgram;
using morvell::test::RunResult;
using morvell::test::TempDir;
using Json = nlohmann::json;

// Each test reuses the ebook SetUp writes into a fresh temporary folder and runs ovktool on it as
// a separate process. genLink indices follow the order of the AddGenLink calls, from 0 for
// ding.wav to 5 for odd.bin. multiMedia indices 0 to 3 follow the AddMultimedia calls.
class MediaVerbs : public ::testing::Test {
protected:
    void SetUp() override {
        ovkbuild::Builder b;
        ovkbuild::AddPropertyList(b, {{"mmode", "1"}});
        const int wav = ovkbuild::AddGenLink(b, "ding.wav", "RIFF");
        const int ogv = ovkbuild::AddGenLink(b, "clip.ogv", "OggS");
        const int mov = ovkbuild::AddGenLink(b, "intro.mov", "moov");
        const int pdf = ovkbuild::AddGenLink(b, "Manual.PDF", "%PDF");
        const int now = ovkbuild::AddGenLink(b, "readme.txt", "hello");
        // Gives readme.txt a byte of 1 at offset 84; the file-link test expects this to give
        // "open", though no option section names .txt.
        b.RecordAt(TOggettiHel::genLink, static_cast<std::size_t>(now)).U8(84, 1);
        ovkbuild::AddGenLink(b, "odd.bin", "x");
        // Record 5 is odd.bin, added just above; with 9 at offset 84 the filelink verb reports a
        // null action for it.
        b.RecordAt(TOggettiHel::genLink, 5).U8(84, 9);
        const int proto = ovkbuild::AddCustom(b, "Campo", 3);
        auto ref = [](TOggettiHel k, int i) { return MakeReference(k, i); };
        ovkbuild::AddMultimedia(b, {.kind = 2, .file = ref(TOggettiHel::genLink, wav), .autoplay = true, .plays = 3});
        ovkbuild::AddMultimedia(b, {.kind = 3, .file = ref(TOggettiHel::genLink, ogv), .autoplay = false, .plays = 0});
        // No autoplay or plays are given, and for this Flash kind the media verb reports both as
        // null.
        ovkbuild::AddMultimedia(b, {.kind = 5, .file = ref(TOggettiHel::genLink, mov)});
        // Kind 6 points at a custom object rather than a file link, and the verb still reports it
        // as "custom".
        ovkbuild::AddMultimedia(b, {.kind = 6, .file = ref(TOggettiHel::custom, proto)});
        ovkbuild::AddDbloc(b, "icon", {}, 12);
        // The trailing NUL must be appended as a char, since the literal's own terminator is not
        // part of the std::string.
        ovkbuild::AddPage(b, "Page", std::string("<Z S0 >x") + '\0');
        path = (dir / "m.ovk").string();
        b.Write(path);
        (void)pdf;
    }
    // Runs ovktool in the temporary folder and checks its exit code. Output is parsed only on a
    // zero exit, so failure cases get a null Json instead of a parse of an error message. Output
    // that is not JSON on success throws and fails the test.
    Json Run(const std::vector<std::string>& args, int expectedExit = 0) {
        const RunResult r = RunProgram("ovktool", args, dir);
        EXPECT_EQ(r.exitCode, expectedExit) << r.err;
        if (r.exitCode != 0) return Json();
        return Json::parse(r.out);
    }
    // References go on the command line as the decimal form of MakeReference's value.
    static std::string Ref(TOggettiHel kind, int index) { return std::to_string(MakeReference(kind, index)); }

    TempDir dir;
    std::string path;
};

TEST_F(MediaVerbs, MediaTellsKindFilePlaysModeAndLabel) {
    const Json audio = Run({"media", path, Ref(TOggettiHel::multiMedia, 0)});
    // The audio object reports a null mmode even though the book sets it to 1; only the video
    // below reports it. On a plain read-only run its label is null.
    EXPECT_EQ(audio, Json::parse(R"({"kind":"audio","file":"ding.wav","autoplay":true,"plays":3,"mmode":null,"label":null})"));
    const Json video = Run({"media", path, Ref(TOggettiHel::multiMedia, 1)});
    EXPECT_EQ(video["kind"], "video");
    EXPECT_EQ(video["mmode"], 1);
    EXPECT_EQ(video["plays"], 0);
    EXPECT_EQ(video["autoplay"], false);
    // --edit asks for the label an editable page would show.
    const Json edit = Run({"media", path, Ref(TOggettiHel::multiMedia, 1), "--edit"});
    EXPECT_EQ(edit["label"], "F11 per vedere Multimedia.\r\nTasto destro mouse per l'edit.");
    EXPECT_EQ(Run({"media", path, Ref(TOggettiHel::multiMedia, 0), "--autojump"})["label"], "Multimedia");
    const Json flash = Run({"media", path, Ref(TOggettiHel::multiMedia, 2)});
    // Flash has neither autoplay nor a play count, and its label is its file name.
    EXPECT_EQ(flash, Json::parse(R"({"kind":"flash","file":"intro.mov","autoplay":null,"plays":null,"mmode":null,"label":"intro.mov"})"));
    EXPECT_EQ(Run({"media", path, Ref(TOggettiHel::multiMedia, 3)})["kind"], "custom");
    EXPECT_EQ(Run({"media", path, Ref(TOggettiHel::dbloc, 1)})["kind"], "dbloc");
    // Objects that are not media, and references that are not references.
    Run({"media", path, Ref(TOggettiHel::testoHtml, 0)}, 1);
    // An index past the four multimedia objects written exits 1, like an object that is not media.
    // A reference that is not a number exits 2.
    Run({"media", path, Ref(TOggettiHel::multiMedia, 99)}, 1);
    Run({"media", path, "twelve"}, 2);
}

// genLink 3 is Manual.PDF, whose uppercase extension still finds the ext\.pdf section with comp 1
// and gives "save". 1 is clip.ogv, where comp 3 plus appPath gives "program" with that path. 2 is
// intro.mov, where comp 2 gives "open". 0 is ding.wav, with no section, giving "window".
TEST_F(MediaVerbs, FileLinkFollowsTheActionByteAndTheOptions) {
    // Kept alive for the whole test so the options written below stay in this test's private store
    // while ovktool runs.
    morvell::test::TempHome home;
    // The section names carry a backslash before the dot, which the C++ literal doubles.
    morvell::options::WriteSection("ext\\.pdf", "comp", "1");
    morvell::options::WriteSection("ext\\.ogv", "comp", "3");
    morvell::options::WriteSection("ext\\.ogv", "appPath", "/usr/bin/totem");
    morvell::options::WriteSection("ext\\.mov", "comp", "2");
    const Json none = nullptr;
    EXPECT_EQ(Run({"filelink", path, Ref(TOggettiHel::genLink, 3)}),
              Json::parse(R"({"action":"save","file":"Manual.PDF","program":null})"));
    EXPECT_EQ(Run({"filelink", path, Ref(TOggettiHel::genLink, 1)}),
              Json::parse(R"({"action":"program","file":"clip.ogv","program":"/usr/bin/totem"})"));
    EXPECT_EQ(Run({"filelink", path, Ref(TOggettiHel::genLink, 2)})["action"], "open");
    EXPECT_EQ(Run({"filelink", path, Ref(TOggettiHel::genLink, 0)})["action"], "window");
    EXPECT_EQ(Run({"filelink", path, Ref(TOggettiHel::genLink, 4)})["action"], "open");
    EXPECT_EQ(Run({"filelink", path, Ref(TOggettiHel::genLink, 5)})["action"], none);
    // A multimedia reference is not a file link, so filelink exits 1.
    Run({"filelink", path, Ref(TOggettiHel::multiMedia, 0)}, 1);
}

} // namespace
