// What copying a picture object puts in its private clipboard block, read back object by
// object through the memory-form reader the paste side uses.
#include "objects/picture/PictureClipboard.h"

#include "PictureFixtures.h"
#include "document/TOVKset.h"
#include "objects/PageCopy.h"
#include "objects/TOVKoggetto.h"
#include "objects/TOVKpicture.h"
#include "objects/TOVKtesto.h"
#include "objects/Visual.h"
#include "ovkbuild/Builder.h"
#include "ovkbuild/Templates.h"
#include "pagecopy/PageCopyFixture.h"
#include "platform/LittleEndian.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace morvell {
namespace {

using K = TOggettiHel;
using namespace std::string_literals;

// Colour function for the bitmap makers: it makes every pixel teal whatever its coordinates.
test::Rgb Teal(int, int) { return {0, 128, 128}; }

// The block split into its sections; `complete` is false when it ends early or runs on.
struct ParsedBlock {
    // One entry of the first section: the link's kind, the reference it was known by in the copied
    // page, and the object read back from its memory form.
    struct Link {
        std::int32_t kind = 0;
        std::int32_t localReference = 0;
        std::unique_ptr<TOVKoggetto> object;
    };
    // A picture object passed beside the instance, with its kind number.
    struct Support {
        std::int32_t kind = 0;
        std::unique_ptr<TOVKoggetto> object;
    };
    std::int32_t version = 0;
    std::vector<Link> links;
    std::vector<Support> support;
    // instanceCount, instanceKind and instanceNumber come before the instance's memory form;
    // paragraphs and text come after it, and text takes every byte that is left.
    std::int32_t instanceCount = 0;
    std::int32_t instanceKind = 0;
    std::int32_t instanceNumber = 0;
    std::unique_ptr<TOVKoggetto> instance;
    std::int32_t paragraphs = 0;
    std::string text;
    bool complete = false;
};

// Reads the block in order: the version; a link count and, for each link, its kind, local
// reference and object form; a support count and, for each support object, its kind and form; then
// the instance header, the instance form, the paragraph count, and the rest of the block as text.
// Any failed read returns at once with complete left false and keeps what was read so far,
// including an entry that was added but not filled. A negative count reads as no entries.
ParsedBlock Parse(const std::string& block) {
    ParsedBlock out;
    const ByteSpan in(reinterpret_cast<const std::uint8_t*>(block.data()), block.size());
    std::size_t pos = 0;
    auto i32 = [&](std::int32_t& v) {
        // Fails without touching v when fewer than 4 bytes remain; values are read little-endian.
        if (block.size() - pos < 4) return false;
        v = le::I32(in, static_cast<std::int64_t>(pos));
        pos += 4;
        return true;
    };
    // Each object comes from a fresh TOVKoggetto read from the block at pos. Reading continues
    // from pos as ReadFromStream leaves it.
    auto form = [&](std::unique_ptr<TOVKoggetto>& object) {
        object = std::make_unique<TOVKoggetto>();
        return object->ReadFromStream(in, pos);
    };
    std::int32_t count = 0;
    if (!i32(out.version) || !i32(count)) return out;
    for (std::int32_t i = 0; i < count; ++i) {
        ParsedBlock::Link& link = out.links.emplace_back();
        if (!i32(link.kind) || !i32(link.localReference) || !form(link.object)) return out;
    }
    if (!i32(count)) return out;
    for (std::int32_t i = 0; i < count; ++i) {
        ParsedBlock::Support& support = out.support.emplace_back();
        if (!i32(support.kind) || !form(support.object)) return out;
    }
    if (!i32(out.instanceCount) || !i32(out.instanceKind) || !i32(out.instanceNumber) ||
        !form(out.instance) || !i32(out.paragraphs))
        return out;
    out.text = block.substr(pos);
    out.complete = true;
    return out;
}

// The text every copy test expects after the instance: one S0 paragraph holding one tag, ended by
// a NUL byte.
const std::string kInstanceText = "<Z S0 ><$FF000001>\0"s;

// A control that does nothing and always reports number 3. It is enough for the copy to find that
// the object has a control.
class ControlStub : public Visual {
public:
    VisualSize SetAvailableWidth(int) override { return {}; }
    bool HiddenInMode(bool) const override { return false; }
    void Place(int, int) override {}
    void Show() override {}
    void Hide() override {}
    int Number() const override { return 3; }
};

// Gives every object it is asked for a control, as a page view would.
class Controls : public VisualFactory {
public:
    // Each control made is kept in m_made for as long as the factory lives, so the pointers handed
    // to objects stay valid. DestroyVisual therefore frees nothing.
    Visual* MakeVisual(TOVKoggetto&, PageHost*) override {
        m_made.push_back(std::make_unique<ControlStub>());
        return m_made.back().get();
    }
    void DestroyVisual(Visual*) override {}
    Printual* MakePrintual(TOVKoggetto&, TPrintOwner*) override { return nullptr; }

private:
    std::vector<std::unique_ptr<Visual>> m_made;
};

// Installs the factory only around the CreateVisual call, so no other code sees it. The factory is
// static, so the controls from every call live until the program ends.
void GiveControl(TOVKoggetto& object) {
    static Controls controls;
    SetVisualFactory(&controls);
    object.CreateVisual(nullptr);
    SetVisualFactory(nullptr);
}

// Copying a page's background picture, from an ebook on disk: the picture's bytes come from
// the file, its size from decoding it during the copy.
TEST(PictureClipboard, ImmagineCopyCarriesThePictureAndANewNamedInstance) {
    struct Case {
        std::string pictureName;
        std::string instanceName;
    };
    const Case cases[] = {
        {"sfondo", "sfondo="},
        // The record keeps 32 characters, so a long name loses its equals sign too.
        {std::string(40, 'a'), std::string(32, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictureName);
        // Each case gets its own temporary home and its own message recorder, so messages from one
        // case do not carry into the next.
        test::TempHome home;
        RecordingMessages messages;
        ScopedMessages scoped(messages);
        const std::string bmp = test::MakeBmp(7, 3, Teal);
        ovkbuild::Builder b;
        // The page is added first, then "other", then the picture under test, which makes the
        // picture under test the immagine at index 1, as checked below.
        ovkbuild::AddPage(b, "Cover");
        ovkbuild::AddImmagine(b, "other", "other.bmp", test::MakeBmp(2, 2, Teal));
        ovkbuild::AddImmagine(b, c.pictureName, "sfondo.bmp", bmp);
        const auto path = home.Path() / "copy.ovk";
        b.Write(path);
        TOVKset doc;
        ASSERT_TRUE(doc.SetOVKFileName(path.string()));
        // The page's background, as the copy command finds it.
        TOVKoggetto* page = doc.Object(K::testoHtml, 0);
        ASSERT_NE(page, nullptr);
        // The page's ShownObject is how the copy command finds the picture. With this field set to
        // 1, it is expected to resolve to the picture at index 1.
        page->Record().SetI32(85, 1);
        TOVKoggetto* immagine = page->ShownObject();
        ASSERT_NE(immagine, nullptr);
        // A size left from before the picture was decoded must not reach the instance.
        immagine->Record().SetU16(85, 1);
        immagine->Record().SetU16(87, 1);

        // The copy decodes the picture as well, and the 7 by 3 bitmap gives the decoded size.
        const auto contents = AssemblePictureClipboard(*immagine);
        ASSERT_TRUE(contents.has_value());
        ASSERT_NE(contents->picture, nullptr);
        EXPECT_EQ(contents->picture->width, 7);
        EXPECT_EQ(contents->picture->height, 3);

        const ParsedBlock block = Parse(contents->block);
        ASSERT_TRUE(block.complete);
        // The block starts with version 3 and has no links. The picture is the single support
        // object, with kind 5.
        EXPECT_EQ(block.version, 3);
        EXPECT_TRUE(block.links.empty());
        ASSERT_EQ(block.support.size(), 1u);
        EXPECT_EQ(block.support[0].kind, 5);
        const TOVKoggetto& picture = *block.support[0].object;
        EXPECT_EQ(picture.Kind(), K::immagine);
        EXPECT_EQ(picture.Index(), 1);
        EXPECT_EQ(picture.Record().U16(85), 7);
        EXPECT_EQ(picture.Record().U16(87), 3);
        EXPECT_EQ(picture.DataBytes(), bmp);

        // The instance is a new immagineNew object rather than the page's picture. Its record
        // holds picture index 1 at offset 0 and -1 at offsets 5 and 9, which AddPlaced also fills
        // with picture indices. It also holds -1 at 73 for no zones and the decoded 7 by 3 at
        // 15/17 and 19/21, not the stale 1 by 1.
        EXPECT_EQ(block.instanceCount, 1);
        EXPECT_EQ(block.instanceKind, 16);
        EXPECT_EQ(block.instanceNumber, 1);
        const OVKRecord& r = block.instance->Record();
        EXPECT_EQ(block.instance->Kind(), K::immagineNew);
        EXPECT_EQ(r.U8(4), 1);
        EXPECT_EQ(r.Str(28, 32), c.instanceName);
        EXPECT_EQ(r.I32(0), 1);
        EXPECT_EQ(r.I32(5), -1);
        EXPECT_EQ(r.I32(9), -1);
        EXPECT_EQ(r.I32(73), -1) << "no zones";
        EXPECT_EQ(r.I16(15), 7);
        EXPECT_EQ(r.I16(17), 3);
        EXPECT_EQ(r.I16(19), 7);
        EXPECT_EQ(r.I16(21), 3);
        EXPECT_EQ(block.paragraphs, 1);
        EXPECT_EQ(block.text, kInstanceText);
        EXPECT_TRUE(messages.Entries().empty());
    }
}

// A document built in memory, objects registered slot by slot.
class PlacedPictureCopy : public test::PageCopyTest {
protected:
    // Registers a picture object named "pic" with the given stored name, then attaches its bytes.
    // The decode test varies the stored name, including a metafile extension over PNG bytes.
    TOVKoggetto& AddImmagine(const std::string& storedName, const std::string& bytes) {
        TOVKoggetto& immagine = Add(K::immagine, 0, [&](OVKRecord& r) {
            r.SetStr(5, 71, "pic");
            r.SetStr(94, 75, storedName);
        });
        immagine.SetData(bytes);
        return immagine;
    }
    // A placed picture; `zones` are the link references of its first zones, and a floating
    // link makes it a floating picture.
    TOVKoggetto& AddPlaced(std::int32_t picture, std::int32_t rollover,
                           const std::vector<std::int32_t>& zones, std::int32_t floatingLink = -1) {
        // Offset 0 takes the shown picture, 9 the rollover and 69 the floating link, and each
        // given zone takes a link reference at 73 plus 16 per zone. Offset 5 gets 40 so that the
        // copy has to skip an index with no picture behind it.
        TOVKoggetto& placed = AddPicture(floatingLink != -1);
        OVKRecord& r = placed.Record();
        r.SetI32(0, picture);
        r.SetI32(5, 40); // an index that names no picture
        r.SetI32(9, rollover);
        r.SetI32(69, floatingLink);
        for (std::size_t zone = 0; zone < zones.size(); ++zone)
            r.SetI32(73 + 16 * static_cast<int>(zone), zones[zone]);
        return placed;
    }
    // Two special links that lead to each other.
    std::pair<TOVKoggetto*, TOVKoggetto*> AddSpeclinkLoop() {
        // there is made first with a target of -1, then back is made pointing to there, and
        // finally there's offset 13 is set to back, which closes the loop. Offset 13 is the field
        // the chain check below reads as a special link's target.
        TOVKoggetto& there = AddSpeclink(-1);
        TOVKoggetto& back = AddSpeclink(there.Reference());
        there.Record().SetI32(13, back.Reference());
        return {&there, &back};
    }
    // Copies `object` and reads the block back; `picture` receives the picture beside it.
    ParsedBlock Copied(TOVKoggetto& object, std::shared_ptr<const DecodedPicture>* picture = nullptr) {
        // When the copy is refused, it records a failure and returns a default ParsedBlock whose
        // complete is false, so the caller's ASSERT on complete stops the test.
        const auto contents = AssemblePictureClipboard(object);
        if (!contents) {
            ADD_FAILURE() << "refused";
            return {};
        }
        if (picture) *picture = contents->picture;
        return Parse(contents->block);
    }
};

// The zones name there, then address twice, then -1, and the floating link is back. Three links
// are expected: there, then back reached as there's target, then address once. address appears
// twice and back is also the floating link, yet each is passed only once, and following back's
// target ends because there has already been passed. Special links have kind 10 and the address
// has kind 1.
TEST_F(PlacedPictureCopy, LinksArePassedOnceEachAndALoopOfSpecialLinksEnds) {
    TOVKoggetto& shown = AddImmagine("a.bmp", test::MakeBmp(4, 2, Teal));
    TOVKoggetto& rollover = AddImmagine("b.bmp", test::MakeBmp(1, 1, Teal));
    TOVKoggetto& address = AddLink("http://x.org");
    auto [there, back] = AddSpeclinkLoop();
    TOVKoggetto& placed =
        AddPlaced(shown.Index(), rollover.Index(),
                  {there->Reference(), address.Reference(), address.Reference(), -1}, back->Reference());
    // Without a control, the copy leaves the links out (see the test at 952), so one is given
    // first.
    GiveControl(placed);

    std::shared_ptr<const DecodedPicture> picture;
    const ParsedBlock block = Copied(placed, &picture);
    ASSERT_TRUE(block.complete);
    ASSERT_EQ(block.links.size(), 3u);
    const std::int32_t wantRefs[] = {there->Reference(), back->Reference(), address.Reference()};
    const std::int32_t wantKinds[] = {10, 10, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(block.links[i].kind, wantKinds[i]) << i;
        EXPECT_EQ(block.links[i].localReference, wantRefs[i]) << i;
        EXPECT_EQ(block.links[i].object->Reference(), wantRefs[i]) << i;
    }
    EXPECT_EQ(block.links[2].object->Record().Str(5, 127), "http://x.org");

    // The shown and the rollover picture, in record order; the index naming nothing is left out.
    ASSERT_EQ(block.support.size(), 2u);
    EXPECT_EQ(block.support[0].kind, 5);
    EXPECT_EQ(block.support[0].object->Index(), shown.Index());
    EXPECT_EQ(block.support[0].object->Record().U16(85), 4) << "decoded before it was written";
    EXPECT_EQ(block.support[1].object->Index(), rollover.Index());
    // The instance keeps the placed picture's own reference, and its floating link still names
    // back.
    EXPECT_EQ(block.instance->Reference(), placed.Reference());
    EXPECT_EQ(block.instance->Record().I32(69), back->Reference());
    EXPECT_EQ(block.text, kInstanceText);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 4);
    EXPECT_TRUE(m_messages.Entries().empty());
}

// In a display copy the loop is held as a chain of private copies, so following targets does not
// end after two as it does at 890. Six links are expected: the zone's link and five levels below
// it. Each link's target at offset 13 must equal the next link's local reference, and every local
// reference must have the top byte 0x6F that the test expects of references the page copy uses.
TEST_F(PlacedPictureCopy, LinksOfAShownPictureComeFromItsPageCopy) {
    AddImmagine("a.bmp", test::MakeBmp(4, 2, Teal));
    auto [there, back] = AddSpeclinkLoop();
    TOVKoggetto& placed = AddPlaced(0, -1, {there->Reference()});
    TOVKoggetto& page = AddPage("<Z S0 >" + test::Tag(test::Ref(K::immagineNew, placed.Index())) + "\0"s);
    std::unique_ptr<TOVKtesto> copy = MakeDisplayCopy(page, 0, nullptr, nullptr);
    ASSERT_EQ(copy->Instances().size(), 1u);
    TOVKoggetto& shownCopy = *copy->Instances()[0];
    GiveControl(shownCopy);

    const ParsedBlock block = Copied(shownCopy);
    ASSERT_TRUE(block.complete);
    // The page copy holds the loop as a chain of private copies; the zone's own link and five
    // levels of targets below it are passed, under the references the copied page uses.
    ASSERT_EQ(block.links.size(), 6u);
    EXPECT_EQ(block.links[0].localReference, shownCopy.Record().I32(73));
    for (const ParsedBlock::Link& link : block.links) {
        EXPECT_EQ(link.kind, 10);
        EXPECT_EQ(static_cast<std::uint32_t>(link.localReference) >> 24, 0x6Fu);
    }
    for (std::size_t i = 1; i < block.links.size(); ++i)
        EXPECT_EQ(block.links[i - 1].object->Record().I32(13), block.links[i].localReference) << i;
    EXPECT_TRUE(m_messages.Entries().empty());
}

// The placed picture has a link but no control. The copy still succeeds and reports exactly one
// Information message. It leaves the links out but still carries the picture and the instance.
TEST_F(PlacedPictureCopy, WithoutAControlTheCopyGoesWithoutLinksAfterSayingSo) {
    AddImmagine("a.bmp", test::MakeBmp(4, 2, Teal));
    TOVKoggetto& placed = AddPlaced(0, -1, {AddLink("http://x.org").Reference()});

    std::shared_ptr<const DecodedPicture> picture;
    const ParsedBlock block = Copied(placed, &picture);
    ASSERT_EQ(m_messages.Entries().size(), 1u);
    EXPECT_EQ(m_messages.Entries()[0].kind, MessageKind::Information);
    EXPECT_EQ(m_messages.Entries()[0].text, "Mah.Occorre salvare oggetti reg?");
    ASSERT_TRUE(block.complete);
    EXPECT_TRUE(block.links.empty());
    EXPECT_EQ(block.support.size(), 1u);
    EXPECT_EQ(block.instance->Reference(), placed.Reference());
    EXPECT_NE(picture, nullptr);
}

// Three inputs that do not decode are used, and both the picture itself and its placed instance
// are copied. Each copy must give a complete block carrying the picture, a null decoded picture
// and no message. When the picture itself is copied, the new instance's size at 19 and 21 is 0
// because nothing was decoded.
TEST_F(PlacedPictureCopy, APictureThatDoesNotDecodeStillGivesTheBlockAndNoMessage) {
    struct Case {
        const char* what;
        std::string storedName;
        std::string bytes;
    };
    const Case cases[] = {
        {"damaged bitmap", "a.bmp", "BM not really"},
        {"no bytes at all", "a.bmp", ""},
        {"a metafile name over other bytes", "a.wmf", test::MakePng(2, 2, {1, 2, 3}, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.Clear();
        TOVKoggetto& immagine = AddImmagine(c.storedName, c.bytes);
        TOVKoggetto& placed = AddPlaced(immagine.Index(), -1, {});
        GiveControl(placed);
        for (TOVKoggetto* object : {&immagine, &placed}) {
            std::shared_ptr<const DecodedPicture> picture;
            const ParsedBlock block = Copied(*object, &picture);
            EXPECT_EQ(picture, nullptr);
            ASSERT_TRUE(block.complete);
            ASSERT_EQ(block.support.size(), 1u);
            EXPECT_EQ(block.support[0].object->Index(), immagine.Index());
            if (object == &immagine) {
                EXPECT_EQ(block.instance->Record().I16(19), 0);
                EXPECT_EQ(block.instance->Record().I16(21), 0);
            }
        }
        EXPECT_TRUE(m_messages.Entries().empty());
    }
}

// The placed picture names no document picture (-1) but has its own picture loaded from a file
// outside the document. The support section stays empty, and the instance carries the file's path
// as its "externalfile" attribute. The decoded picture still comes from the file, which is why its
// height is 5.
TEST_F(PlacedPictureCopy, AnExternalPictureTravelsByItsPath) {
    test::TempDir dir;
    const auto file = dir.Path() / "outside.bmp";
    test::WriteFile(file, test::MakeBmp(3, 5, Teal));
    TOVKoggetto& placed = AddPlaced(-1, -1, {});
    auto own = std::make_unique<TOVKpicture>();
    own->SetImageNameL(file.string());
    ASSERT_FALSE(own->IsEmpty());
    placed.SetOwnPicture(std::move(own));
    GiveControl(placed);

    std::shared_ptr<const DecodedPicture> picture;
    const ParsedBlock block = Copied(placed, &picture);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->height, 5);
    ASSERT_TRUE(block.complete);
    EXPECT_TRUE(block.support.empty());
    EXPECT_EQ(block.instance->GetAttribute("externalfile"), file.string());
}

// Each of these kinds is refused with no value and exactly one Error message. The recorder is
// cleared each round, and the kind is printed as a number when a check fails.
TEST_F(PlacedPictureCopy, OtherKindsAreRefused) {
    for (K kind : {K::testoHtml, K::speclink, K::genLink, K::bottoneCGI}) {
        m_messages.Clear();
        TOVKoggetto& object = Add(kind, 1);
        EXPECT_FALSE(AssemblePictureClipboard(object).has_value()) << static_cast<int>(kind);
        ASSERT_EQ(m_messages.Entries().size(), 1u);
        EXPECT_EQ(m_messages.Entries()[0].kind, MessageKind::Error);
        EXPECT_EQ(m_messages.Entries()[0].text, "Allowed only for immagine");
    }
}

} // namespace
} // namespace morvell
