/*
 * Tests two page-copy behaviours: a page's previous and next neighbours in its browse sequence,
 * and how a display copy of a page builds its text box. The sequence test sets each page's group,
 * position, opt-out flag and deleted byte directly in its record. For the text box, Controls
 * stands in for the visual factory and numbers each control it makes from 7. Boxes stands in for
 * the text-box factory and keeps what it is handed: the background, the header and page streams,
 * the floating pictures and the objects. Both factories are installed just around CreateVisual and
 * reset to null right after.
 */
#include "PageCopyFixture.h"

#include "objects/PageTextBox.h"
#include "objects/Visual.h"

#include <gmock/gmock.h>

#include <vector>

namespace morvell::test {
namespace {

using ::testing::ElementsAre;

// A single zero byte, appended to every stream as its terminator.
const std::string kZero(1, '\0');

TEST_F(PageCopyTest, BrowseSequenceNeighbours) {
    struct PageSpec {
        int group, position, optOut;
        bool deleted;
    };
    // Index:                 0           1           2           3           4
    const PageSpec pages[] = {{1, 0, 0, false},
                              {1, 1, 0, false},
                              {1, 2, 0, false},
                              {1, 5, 0, false},
                              {2, 3, 0, false},
                              // 5: not in a sequence; 6: opted out; 7: deleted; 8: ties with page 3
                              {1, -1, 0, false},
                              {1, 4, 1, false},
                              {1, 3, 0, true},
                              {1, 5, 0, false}};
    // Each page is built with its group at field 77, position at 79, opt-out at 189, and byte 4
    // set to 3 when deleted.
    for (const PageSpec& p : pages) {
        TOVKoggetto& page = AddPage("<Z S0 >" + kZero);
        page.Record().SetI16(77, static_cast<std::int16_t>(p.group));
        page.Record().SetI16(79, static_cast<std::int16_t>(p.position));
        page.Record().SetU8(189, static_cast<std::uint8_t>(p.optOut));
        if (p.deleted) page.Record().SetU8(4, 3);
    }
    struct Case {
        int page, previous, next;
    };
    // When a page has no neighbour on one side, the expected result is the page's own index, not
    // -1.
    const Case cases[] = {
        {0, 0, 1}, // first of its group: no previous
        {2, 1, 3}, // after position 2 comes 5 (4 opted out, 3 deleted); the tie goes to the lower index
        {3, 2, 3}, // before 5 comes 2; nothing after
        {4, 4, 4}, // alone in its group
        {5, 5, 5}, // negative position: not in a sequence
        {6, 6, 6}, // opted out itself
    };
    // The pages are looked up by index among the testoHtml objects, in the order they were added.
    for (const Case& c : cases) {
        const TOVKoggetto& page = *m_doc.Object(K::testoHtml, c.page);
        EXPECT_EQ(PreviousInSequence(page), c.previous) << "page " << c.page;
        EXPECT_EQ(NextInSequence(page), c.next) << "page " << c.page;
    }
}

// Controls numbered from 7 up; markers (shortObj) have none.
class NumberedVisual : public Visual {
public:
    explicit NumberedVisual(int number) : m_number(number) {}
    VisualSize SetAvailableWidth(int) override { return {}; }
    bool HiddenInMode(bool) const override { return false; }
    void Place(int, int) override {}
    void Show() override {}
    void Hide() override {}
    // The only member with an effect; the other overrides do nothing, so the test sees numbers and
    // nothing else.
    int Number() const override { return m_number; }

private:
    int m_number;
};

class Controls : public VisualFactory {
public:
    Visual* MakeVisual(TOVKoggetto& object, PageHost*) override {
        // Markers get no control and use up no number, so the next control still takes the next
        // value.
        if (object.Kind() == K::shortObj) return nullptr;
        m_made.push_back(std::make_unique<NumberedVisual>(m_next++));
        return m_made.back().get();
    }
    void DestroyVisual(Visual*) override {}
    Printual* MakePrintual(TOVKoggetto&, TPrintOwner*) override { return nullptr; }

    int m_next = 7;
    std::vector<std::unique_ptr<Visual>> m_made;
};

class Boxes : public TextBoxFactory {
public:
    // Keeps the background it was given and returns a new box numbered 1, owned by m_boxes.
    Visual* MakeTextBox(TOVKtesto&, PageHost*, const TextBoxBackground& background) override {
        m_background = background;
        m_boxes.push_back(std::make_unique<NumberedVisual>(1));
        return m_boxes.back().get();
    }
    void DestroyTextBox(Visual*) override { ++m_destroyed; }
    void AddHeaderFooterFloating(PageHost*, TOVKoggetto& picture) override { m_floating.push_back(&picture); }
    // Keeps the header copy's stream, or an empty string when there is none, then the page's
    // stream, and takes ownership of the objects handed over.
    void ReadTexts(Visual*, TOVKtesto& copy, std::vector<std::unique_ptr<TOVKoggetto>> objects) override {
        m_texts = {copy.HeaderCopy() ? copy.HeaderCopy()->DataBytes() : "", copy.DataBytes()};
        m_objects = std::move(objects);
    }

    TextBoxBackground m_background;
    std::vector<std::unique_ptr<Visual>> m_boxes;
    int m_destroyed = 0;
    std::vector<TOVKoggetto*> m_floating;
    std::vector<std::string> m_texts;
    std::vector<std::unique_ptr<TOVKoggetto>> m_objects;
};

// Expects each reference tag to be rewritten with its control number: 7 for the page's picture and
// 8 for the header's floating picture. The marker has no control and gets the all-F tag.
TEST_F(PageCopyTest, TextBoxNumbersTheControlsIntoTheTags) {
    TOVKoggetto& picture = AddPicture();
    TOVKoggetto& floating = AddPicture(true);
    TOVKoggetto& marker = Add(K::shortObj, 15);
    TOVKoggetto& header = AddPage("<Z S0 >" + Tag(Ref(K::immagineNew, floating.Index())) + kZero);
    TOVKoggetto& page = AddPage("<Z S0 >" + Tag(Ref(K::immagineNew, picture.Index())) +
                                    Tag(Ref(K::shortObj, marker.Index())) + kZero,
                                header.Index());
    // A colour at field 101 and a picture mode at 288, expected back unchanged in the text box
    // background.
    page.Record().SetU32(101, 0x00C0FFEE);
    page.Record().SetU8(288, 2);
    auto copy = MakeDisplayCopy(page, 0, nullptr, nullptr);

    // Without a text box factory the page has no control and keeps its lists.
    EXPECT_EQ(copy->CreateVisual(nullptr), nullptr);
    // The page picture, the marker and the header's floating picture, all still held by the copy.
    EXPECT_EQ(copy->Instances().size(), 3u);

    Controls controls;
    Boxes boxes;
    SetVisualFactory(&controls);
    SetTextBoxFactory(&boxes);
    Visual* box = copy->CreateVisual(nullptr);
    // Reset at once so the factories, which are locals, are not left installed after this test.
    SetTextBoxFactory(nullptr);
    SetVisualFactory(nullptr);

    ASSERT_NE(box, nullptr);
    EXPECT_EQ(copy->CurrentVisual(), box);
    EXPECT_EQ(boxes.m_background.colour, 0x00C0FFEEu);
    EXPECT_EQ(boxes.m_background.pictureMode, 2);
    EXPECT_THAT(boxes.m_texts,
                ElementsAre("<Z S0 ><$FF000008>" + kZero, "<Z S0 ><$FF000007><$FFFFFFFF>" + kZero));
    ASSERT_EQ(boxes.m_objects.size(), 3u);
    // The page's own picture comes first and took control 7; the header's picture, last, took 8.
    EXPECT_EQ(boxes.m_objects[0]->ControlNumber(), 7);
    EXPECT_EQ(boxes.m_objects[2]->Kind(), K::immagineNew);
    // The floating picture handed to AddHeaderFooterFloating is the very object moved into
    // m_objects, not a second copy.
    EXPECT_THAT(boxes.m_floating, ElementsAre(boxes.m_objects[2].get()));
    // Once handed to the box, the copy's instance and tag lists are empty.
    EXPECT_TRUE(copy->Instances().empty());
    EXPECT_TRUE(copy->TagPositions().empty());
}

} // namespace
} // namespace morvell::test
