#pragma once
// The toolbar buttons' pictures, drawn as shapes at whatever size the toolbar asks for. The
// style's own icons are read from image files in three sizes each, which made them a tenth of
// the reader's start; shapes cost nothing to load and stay sharp at any size.

#include <QIcon>

namespace morvell {

// MoreRight and MoreDown are the chevrons of a bar's button for the commands that do not fit.
enum class ToolbarIcon { Back, Forward, Open, Print, Cover, Summary, Search, Frames, MoreRight, MoreDown };

QIcon MakeToolbarIcon(ToolbarIcon kind);

// Draws the toolbar buttons' pictures at `side` x `side` pixels, in their normal and disabled
// looks, for the icons to take the first time a toolbar asks for them: the reader's start-up
// worker does it while the main thread builds the window. Any thread.
void PrepareToolbarIcons(int side);

} // namespace morvell
