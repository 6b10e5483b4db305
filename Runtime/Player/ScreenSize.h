#pragma once

// The size of the screen in pixels as input code needs it (the pointer is kept inside it and the
// GUI flips its y). The screen manager installs itself as the source when it starts; until then
// the size of the host's current video mode answers.
struct ScreenSize
{
    int width;
    int height;
};

typedef ScreenSize (*ScreenSizeSource)();

ScreenSize GetScreenSize();
// Null goes back to the video mode's size.
void SetScreenSizeSource(ScreenSizeSource source);
