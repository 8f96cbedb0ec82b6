#pragma once
// Plain text of a paragraph stream: paragraphs end with CR LF, table cells are separated by
// tabs and rows end with CR LF, reference placeholders become "!Ref" markers with their
// target, and the markup's character references become the characters they stand for.

#include "export/TOVKconv.h"

namespace morvell {

class TOVKtoTxt : public TOVKconv {
public:
    // Appends the text and one 0 byte; nothing at all when the stream holds no '<'.
    bool ConvertStream(std::string_view source, std::string& destination) override;
};

} // namespace morvell
