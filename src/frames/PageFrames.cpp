/*
 * Builds the frame tree a page is shown in and the timed advance its record asks for.
 * BuildPageFrames looks up the page object and, only with nested frames on, the map object its
 * record names, then reads that map. It falls back to SingleFrame when no tree came out.
 * SlideAdvanceOf turns the next-slide and delay fields into a target and an interval.
 */
#include "frames/PageFrames.h"

#include "document/TOVKset.h"
#include "frames/FrameMap.h"
#include "frames/FrameTexts.h"
#include "objects/TOVKoggetto.h"
#include "platform/Messages.h"

#include <algorithm>

namespace morvell {

namespace {
// Floor for the advance interval, so a delay of 0 seconds, or a negative one, still waits 100 ms
// instead of firing at once.
constexpr int kMinAdvanceMs = 100;
} // namespace

PageFrames BuildPageFrames(const TOVKset& document, std::int32_t page, bool showNested) {
    PageFrames result;
    const TOVKoggetto* pageObject =
        page >= 0 ? document.Object(TOggettiHel::testoHtml, page) : nullptr;
    const TOVKoggetto* map = nullptr;
    if (showNested && pageObject) {
        const std::int32_t mapIndex = pageObject->Record().I32(pagerec::kFrameMap);
        if (mapIndex >= 0 && mapIndex < document.Count(TOggettiHel::mappaFrame))
            map = document.Object(TOggettiHel::mappaFrame, mapIndex);
        if (map && map->IsFree()) map = nullptr;
    }
    if (map) {
        if (map->HasData())
            result.root = ReadFrameMap(map->DataBytes(), map->Record().I32(maprec::kRecordSize), page);
        // Only a map object that exists but gives no tree warns; a page without a map reaches here
        // with map null and stays silent.
        if (!result.root) Msg().Warning(texts::kMapProblem);
    }
    // Recorded before the fallback below, so a single frame always reports false.
    result.fromMap = result.root != nullptr;
    if (!result.root) result.root = SingleFrame(page, showNested);
    return result;
}

std::optional<SlideAdvance> SlideAdvanceOf(const OVKRecord& pageRecord) {
    const std::int32_t next = pageRecord.I32(pagerec::kNextSlide);
    if (next == -1) return std::nullopt;
    // The int16 seconds widen to 64 bits before multiplying: 30 gives 30000 ms, while -5 gives
    // -5000 and is raised to 100.
    const std::int64_t ms = std::int64_t{pageRecord.I16(pagerec::kSlideDelay)} * 1000;
    return SlideAdvance{next, static_cast<int>(std::max<std::int64_t>(ms, kMinAdvanceMs))};
}

} // namespace morvell
