#pragma once
// Pieces both converters use to walk a paragraph stream: where the text ends, skipping tags and
// the blocks that are left out, and reading an object tag's reference.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvell::streamscan {

// Where the text ends: its 0 byte at or after `from`, else the end of the buffer.
std::size_t TextEnd(std::string_view data, std::size_t from);
// Moves past the next '>' from `p`; to `end` when there is none.
void SkipPastClose(std::string_view data, std::size_t end, std::size_t& p);
// At "<D", "<F" or "<R": moves past the matching lower-case closing tag, or to `end` when the
// block is never closed.
void SkipBlock(std::string_view data, std::size_t end, std::size_t& p);
// At "<$": the reference of its 8 hex digits, `p` moved past the tag's '>'. False (and `p` at
// `end`) when the text ends inside the tag.
bool ReadReference(std::string_view data, std::size_t end, std::size_t& p, std::uint32_t& reference);

} // namespace morvell::streamscan
