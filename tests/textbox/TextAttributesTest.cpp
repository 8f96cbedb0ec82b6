// The selection serialiser: the internal clipboard format and the plain characters.

#include "../text/TextFixture.h"

#include "platform/AsciiText.h"
#include "text/TOVKTextAttributes.h"
#include "platform/LittleEndian.h"

namespace morvell::test {
namespace {

using namespace std::string_literals;

// Adapter that gives TOVKTextAttributes a TextModel's paragraphs and document as its selection
// source. The range lives in the public `from`/`to` fields, so each test sets them before
// serialising. The caret is reported at `from`, and there is no text object.
class ModelSource : public SelectionSource {
public:
    explicit ModelSource(TextModel& model) : m_model(model) {}
    const ParagraphList& SourceParagraphs() const override { return m_model.Paragraphs(); }
    TextPoint SourceSelectionStart() const override { return from; }
    TextPoint SourceSelectionEnd() const override { return to; }
    TextPoint SourceCaret() const override { return from; }
    TOVKtesto* SourceTextObject() const override { return nullptr; }
    TOVKset* SourceDocument() const override { return m_model.Document(); }
    // These stay as constructed until a test assigns them. The second test serialises once before
    // assigning and expects empty output.
    TextPoint from, to;

private:
    TextModel& m_model;
};

class TextAttributesTest : public TextTest {
protected:
    // Registers an internet-link object in the fixture's document and returns the reference that a
    // `<$...>` markup tag uses to point at it. `release()` hands the object to the document. The
    // reference combines the link type with the index that RegisterObject returned.
    std::int32_t AddLink(const std::string& address) {
        auto link = TOVKoggetto::Create(TOggettiHel::internetLink);
        link->SetDocument(&doc);
        link->Record().SetU8(4, 4);
        link->Record().SetStr(5, 127, address);
        const std::int32_t index = doc.RegisterObject(link.release(), -1);
        return MakeReference(TOggettiHel::internetLink, index);
    }
    // The reference as eight hex digits, the form the `<$` tag in loaded markup takes.
    static std::string Hex(std::int32_t ref) {
        std::string s;
        AppendHex(s, static_cast<std::uint32_t>(ref), 8);
        return s;
    }
};

TEST_F(TextAttributesTest, InternalFormatCarriesLinksStylesAndTheRange) {
    const std::int32_t ref = AddLink("http://example.org");
    model->Load("<Z S0 >one <$"s + Hex(ref) + ">two<%> three<Z S0 >Hello world\0"s);
    model->LayOut();
    ModelSource source(*model);
    // Character 4 of paragraph 0 is just after "one ", so the selection starts at the link text
    // "two". {1, 5} ends after "Hello".
    source.from = {0, 4};
    source.to = {1, 5};
    TOVKTextAttributes attributes(&source);

    std::string out;
    EXPECT_EQ(attributes.WriteSelection(out, 0), nullptr);
    ASSERT_GE(out.size(), 8u);
    std::size_t pos = 0;
    // Reads a little-endian 32-bit value at `pos` and advances `pos` by 4. The checks below must
    // therefore follow the stream's order exactly.
    auto i32 = [&] {
        const std::int32_t v = le::I32(AsBytes(out), static_cast<std::int64_t>(pos));
        pos += 4;
        return v;
    };
    EXPECT_EQ(i32(), 1);
    ASSERT_EQ(i32(), 1); // the one link the selection uses
    EXPECT_EQ(i32(), static_cast<std::int32_t>(TOggettiHel::internetLink));
    EXPECT_EQ(i32(), ref);
    ASSERT_EQ(attributes.LinkObjects().size(), 1u);
    std::string linkForm;
    attributes.LinkObjects()[0]->WriteToStream(linkForm);
    // Compared against the link object's own WriteToStream output, so the test does not depend on
    // the link record's layout.
    EXPECT_EQ(out.substr(pos, linkForm.size()), linkForm);
    pos += linkForm.size();
    // Style 0, once although both paragraphs use it.
    ASSERT_EQ(i32(), 1);
    EXPECT_EQ(i32(), static_cast<std::int32_t>(TOggettiHel::stileParagrafo));
    std::string styleForm;
    attributes.SupportObjects()[0]->WriteToStream(styleForm);
    // The style's bytes are skipped, not compared.
    pos += styleForm.size();
    EXPECT_EQ(i32(), 0); // no embedded objects
    EXPECT_EQ(i32(), 2); // paragraphs
    std::string range;
    WriteRange(range, model->Paragraphs(), source.from, source.to, 0);
    // The tail must equal WriteRange over the same two points, so the paragraph part of the stream
    // is exactly WriteRange's format.
    EXPECT_EQ(out.substr(pos), range);
    EXPECT_EQ(out.back(), '\0');

    EXPECT_EQ(attributes.WritePlainText(), "two three\nHello");
    // The paragraph break becomes "\n" in plain text and "\par" plus a newline in RTF.
    EXPECT_EQ(attributes.WriteRtf(), "{\\rtf1\\ansi\\deff0 two three\\par\nHello}");
}

TEST_F(TextAttributesTest, NothingWithoutASelectionStartAndConvertersWhenInstalled) {
    // The five characters a, {, b, }, 0xE9, so {0, 5} covers the whole paragraph.
    model->Load("<Z S0 >a{b}\xe9\0"s);
    ModelSource source(*model);
    TOVKTextAttributes attributes(&source);
    std::string out;
    attributes.WriteSelection(out, 0);
    EXPECT_TRUE(out.empty());

    source.from = {0, 0};
    source.to = {0, 5};
    // RTF specials are escaped and high bytes written as hex in the fallback.
    EXPECT_EQ(attributes.WriteRtf(), "{\\rtf1\\ansi\\deff0 a\\{b\\}\\'e9}");

    std::string seen;
    // The converter is static and outlives this test. It captures `seen` by reference, so it must
    // be reset to nullptr before `seen` goes out of scope. Resetting it also gives later tests the
    // built-in plain text again.
    TOVKTextAttributes::SetPlainTextConverter([&](std::string_view stream, const SelectionContext&) {
        seen = std::string(stream);
        return std::string("converted");
    });
    EXPECT_EQ(attributes.WritePlainText(), "converted");
    EXPECT_EQ(seen, attributes.SelectionStream());
    EXPECT_EQ(seen.back(), '\0');
    TOVKTextAttributes::SetPlainTextConverter(nullptr);
}

} // namespace
} // namespace morvell::test
