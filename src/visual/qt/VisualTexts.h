#pragma once
// The texts the page-object controls show.

namespace morvell::visualtext {

inline constexpr const char* kParentFrameSet = "Parent insieme?";
inline constexpr const char* kNoZoneLink = "...";

} // namespace morvell::visualtext
