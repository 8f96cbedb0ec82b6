// The object helpers and manifest templates, read back through the document as the reader
// reads them: the objects must be in use, named, and carry their blocks.
#include "ovkbuild/Templates.h"
#include "document/TOVKset.h"
#include "objects/TOVKoggetto.h"
#include "ovkbuild/Manifest.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace ovkbuild {
namespace {

using morvell::TOggettiHel;
using morvell::TOVKoggetto;

// The same ebook from the library calls and from a manifest.
Builder FromHelpers() {
    // Each helper appends one object in call order. The test expects the property list to be dbloc
    // 0 and the "data" block dbloc 1, so AddPropertyList must come before AddDbloc.
    Builder b;
    AddPropertyList(b, {{"CharSet", "iso-8859-1"}, {"Author", "Ada"}});
    AddKeyword(b, "alpha");
    AddPage(b, "Home", b.Encode("<Z S0 >Hi"), {0});
    AddGenLink(b, "notes.txt", "file bytes");
    AddImmagine(b, "Logo", "logo.gif", "GIF89a");
    AddInternetLink(b, "mailto:a@b.c");
    AddNodeList(b, "a0,-2,Root\r\na1,0,x\r\n");
    AddDbloc(b, "data", {{"Key", "v"}});
    AddSpeclink(b, 1, 0, 5);
    AddParagraphStyle(b, "Body");
    return b;
}

// The manifest mirrors FromHelpers entry for entry. The order inside the dbloc array decides the
// indexes, so the propertyList entry comes first. The hex string must give the same image bytes
// the helper passes directly. Only this path sets a name attribute on the tree holder.
Builder FromManifest() {
    return BuildFromManifest(nlohmann::json::parse(R"({
        "records": {
            "dbloc": [{"template": "dbloc", "propertyList": true,
                       "fields": [["CharSet", "iso-8859-1"], ["Author", "Ada"]]},
                      {"template": "dbloc", "name": "data", "fields": {"Key": "v"}}],
            "keyword": [{"template": "keyword", "keyword": "alpha"}],
            "testoHtml": [{"template": "page", "title": "Home", "text": "<Z S0 >Hi", "keywords": [0]}],
            "genLink": [{"template": "genLink", "fileName": "notes.txt", "text": "file bytes"}],
            "immagine": [{"template": "immagine", "name": "Logo", "fileName": "logo.gif", "hex": "474946383961"}],
            "internetLink": [{"template": "internetLink", "address": "mailto:a@b.c"}],
            "shortObj": [{"template": "shortObj", "treeHolder": true, "text": "a0,-2,Root\r\na1,0,x\r\n",
                          "attributes": "name=\"holder\""}],
            "speclink": [{"template": "speclink", "subKind": 1, "target": 0, "mode": 5}],
            "stileParagrafo": [{"template": "stileParagrafo", "name": "Body"}]
        }})"),
                             ".");
}

// Both builders must produce a file the document opens without raising any message. ScopedMessages
// routes every message of this scope to the recorder, which is checked to be empty.
TEST(Templates, HelpersAndManifestMakeObjectsTheReaderReads) {
    for (bool manifest : {false, true}) {
        morvell::test::TempDir dir;
        Builder b = manifest ? FromManifest() : FromHelpers();
        b.Write(dir / "t.ovk");
        morvell::RecordingMessages messages;
        morvell::ScopedMessages scoped(messages);
        morvell::TOVKset doc;
        ASSERT_TRUE(doc.SetOVKFileName((dir / "t.ovk").string())) << manifest;
        EXPECT_TRUE(messages.Entries().empty()) << manifest;

        // Fetches an object and checks that it exists and is not free before the caller reads its
        // fields.
        auto object = [&](TOggettiHel kind, int i) -> TOVKoggetto& {
            TOVKoggetto* o = doc.Object(kind, i);
            EXPECT_NE(o, nullptr);
            EXPECT_FALSE(o->IsFree()) << morvell::KindName(kind);
            return *o;
        };
        // Property names match regardless of case: "Author" is stored, "author" is looked up.
        EXPECT_EQ(doc.Property("author"), "Ada") << manifest;
        EXPECT_EQ(object(TOggettiHel::keyword, 0).DisplayName(), "alpha");
        TOVKoggetto& page = object(TOggettiHel::testoHtml, 0);
        EXPECT_EQ(page.DisplayName(), "Home");
        EXPECT_EQ(page.Record().I32(105), 0) << "first keyword slot";
        // The page was given only keyword 0, so the next slot holds -1.
        EXPECT_EQ(page.Record().I32(109), -1);
        TOVKoggetto& file = object(TOggettiHel::genLink, 0);
        EXPECT_EQ(file.StoredFileName(), "notes.txt");
        EXPECT_EQ(file.DataBytes(), "file bytes");
        TOVKoggetto& picture = object(TOggettiHel::immagine, 0);
        EXPECT_EQ(picture.StoredFileName(), "logo.gif");
        EXPECT_EQ(picture.DataBytes(), "GIF89a");
        EXPECT_EQ(object(TOggettiHel::internetLink, 0).Record().U8(4), 8) << "an e-mail address";
        EXPECT_EQ(doc.TreeHolder()->DataBytes(), "a0,-2,Root\r\na1,0,x\r\n");
        // Only the manifest gives the tree holder attributes, so only that run checks the name.
        if (manifest) {
            EXPECT_EQ(doc.TreeHolder()->GetAttribute("name"), "holder");
        }
        // Field names also match regardless of case. Index 1 is the "data" block because the
        // property list takes dbloc 0.
        EXPECT_EQ(object(TOggettiHel::dbloc, 1).GetField("key"), "v");
        EXPECT_EQ(object(TOggettiHel::speclink, 0).Record().U8(18), 5);
        TOVKoggetto& style = object(TOggettiHel::stileParagrafo, 0);
        EXPECT_EQ(style.DisplayName(), "Body");
        // Neither builder sets these two fields; they are the defaults the paragraph-style
        // template writes.
        EXPECT_EQ(style.Record().I16(94), -32000);
        EXPECT_EQ(style.Record().Str(39, 32), "Arial");
    }
}

// Each call must throw BuildError: attributes attached to a keyword record, a page given 21
// keyword indexes, and a genLink entry with a "data" member in place of the ones its template
// reads.
TEST(Templates, Refusals) {
    Builder b;
    Record r;
    EXPECT_THROW(AttachAttributes(b, TOggettiHel::keyword, r, "a=\"b\""), BuildError);
    EXPECT_THROW(AddPage(b, "p", "", std::vector<std::int32_t>(21, 0)), BuildError);
    EXPECT_THROW(
        BuildFromManifest(
            nlohmann::json::parse(R"({"records": {"genLink": [{"template": "genLink", "data": "nope"}]}})"),
            "."),
        BuildError);
}

} // namespace
} // namespace ovkbuild
