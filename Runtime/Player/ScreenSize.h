#pragma once

// The size of the screen in pixels as input code needs it (the pointer is kept inside it and the
// GUI flips its y): the screen manager's, or the host's current video mode before one exists.
// Tests may install a source of their own.
struct ScreenSize
{
    int width;
    int height;
};

typedef ScreenSize (*ScreenSizeSource)();

ScreenSize GetScreenSize();
// Null goes back to the screen manager (or the video mode).
void SetScreenSizeSource(ScreenSizeSource source);
