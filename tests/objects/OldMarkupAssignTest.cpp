// A copy of a page whose text is still in the first markup is converted by Assign itself, in a
// program that has never made a display copy of a page (this test program makes none).
#include "ObjectFixture.h"

#include "objects/OldMarkup.h"

namespace morvell::test {
namespace {

TEST(OldMarkupAssign, CopyOfAnOldPageIsConvertedWithoutADisplayCopy) {
    RecordingMessages messages;
    ScopedMessages scoped(messages);
    TOVKset doc;
    doc.New();
    const std::string oldText = "a<B>b</B>c<FONT SIZE=5>d";

    auto source = Loose(K::testoHtml, &doc);
    source->Record().SetU8(195, 1);
    source->SetData(oldText);
    auto copy = Loose(K::testoHtml, &doc);
    copy->Assign(*source);

    auto expected = Loose(K::testoHtml, &doc);
    expected->Assign(*source);
    expected->Record().SetU8(195, 1);
    expected->SetData(oldText);
    ConvertOldMarkup(*expected);

    EXPECT_EQ(copy->Record().U8(195), 2);
    EXPECT_EQ(copy->DataBytes(), expected->DataBytes());
    EXPECT_NE(copy->DataBytes(), oldText);
    EXPECT_EQ(source->Record().U8(195), 1) << "the page copied from keeps its stored text";
    EXPECT_EQ(source->DataBytes(), oldText);
}

} // namespace
} // namespace morvell::test
