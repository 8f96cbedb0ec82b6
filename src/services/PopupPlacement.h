#pragma once
// Where a pop-up window opens for a click: a little left of the click, kept on the screen,
// above the click when there is no room below it.

namespace morvell {

struct PopupPlace {
    int left = 0;
    int top = 0;
    int height = 0; // the window's height, cut to the screen's when it is taller
};

PopupPlace PlaceAtClick(int screenWidth, int screenHeight, int clickX, int clickY, int width, int height);

} // namespace morvell
