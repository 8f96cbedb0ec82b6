// Frame maps on arbitrary bytes: the first byte picks the record size (0 the current one),
// the next two the client area; the rest is the map stream. The tree is read, laid out,
// searched, partly replaced by the same map read into one of its frames, and its splitters
// dragged, in both read-only and editable frame sets.

#include "frames/FrameLayout.h"
#include "frames/FrameMap.h"
#include "frames/TOVKFrameRecord.h"

#include <cstdint>
#include <string_view>

using namespace morvell;

namespace {

void DragAll(TOVKFrameNode& frame, int offset, const FrameLayoutOptions& options) {
    for (std::size_t i = 0; i < frame.Children().size(); ++i) (void)DragSplitter(frame, i, offset, options);
    for (const auto& child : frame.Children()) DragAll(*child, -offset, options);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int recordSize = data[0] == 0 ? TOVKFrameRecord::kCurrentSize : data[0];
    const int width = data[1] * 8, height = data[2] * 8;
    const std::string_view map(reinterpret_cast<const char*>(data) + 3, size - 3);

    auto root = ReadFrameMap(map, recordSize, 1);
    if (!root) root = SingleFrame(1, true);
    for (const bool readOnly : {true, false}) {
        const FrameLayoutOptions options{.readOnly = readOnly, .panelBarWidth = 10};
        ArrangeFrames(*root, {0, 0, width, height}, options);
        DragAll(*root, width / 3 - 40, options);
        PlaceFrames(*root, {0, 0, height, width}, options);
    }
    (void)root->Find("frame");
    if (!root->Children().empty()) {
        TOVKFrameNode& last = *root->Children().back();
        (void)ReadFrameMapInto(last, map, recordSize);
        ArrangeFrames(*root, {0, 0, width, height});
        last.ShowPage(2);
    }
    return 0;
}
