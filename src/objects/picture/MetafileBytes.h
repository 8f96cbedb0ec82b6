#pragma once
// Reading the fixed parts of WMF and EMF headers, shared by the header checks (always in the
// reader) and the decoders (loaded with the metafile libraries only when a metafile is shown).

#include "objects/picture/MetafileDecoder.h"

#include <cstdint>
#include <string_view>

namespace morvell::metafile_bytes {

// Metafiles are drawn at the resolution of a common screen, as Windows shows them.
constexpr std::int64_t kDotsPerInch = 96;

constexpr std::size_t kPlaceableHeaderBytes = 22;
constexpr std::size_t kWmfHeaderBytes = 18;
constexpr std::size_t kEmfHeaderMinBytes = 88;
constexpr std::uint32_t kEmfEof = 14;

inline std::uint16_t Le16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}
inline std::uint32_t Le32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(Le16(b, at)) | (static_cast<std::uint32_t>(Le16(b, at + 2)) << 16);
}
inline std::int16_t Sg16(std::string_view b, std::size_t at) { return static_cast<std::int16_t>(Le16(b, at)); }
inline std::int32_t Sg32(std::string_view b, std::size_t at) { return static_cast<std::int32_t>(Le32(b, at)); }

inline bool IsPlaceable(std::string_view b) { return b.size() >= 4 && Le32(b, 0) == 0x9AC6CDD7u; }

inline bool IsWmfHeaderAt(std::string_view b, std::size_t at) {
    if (b.size() < at + kWmfHeaderBytes) return false;
    const std::uint16_t type = Le16(b, at);
    const std::uint16_t version = Le16(b, at + 4);
    return (type == 1 || type == 2) && Le16(b, at + 2) == 9 && (version == 0x0100 || version == 0x0300);
}

inline bool IsEmfHeader(std::string_view b) {
    return b.size() >= kEmfHeaderMinBytes && Le32(b, 0) == 1 && Le32(b, 40) == 0x464D4520u;
}

} // namespace morvell::metafile_bytes
