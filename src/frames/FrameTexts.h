#pragma once
// The frames' own texts.

namespace morvell::texts {

// A top frame is named after its page: "Pag" and the page identifier.
inline constexpr const char* kTopFramePrefix = "Pag";
// A frame-map object without a layout stream (or one that cannot be read).
inline constexpr const char* kMapProblem = "Map problem.";
// The name that means the whole frame set, compared in lower case.
inline constexpr const char* kRootFrameName = "_root";

} // namespace morvell::texts
