#pragma once

class ImageReference;

// One image drawn full-screen before the first scene exists: the host entry hands it the game's
// "app_splash.png" and asks for three presented frames, so every buffer of the swap chain shows it.
namespace SplashScreen
{
enum ScaleMode
{
    // Natural size with margins allowed; the background is the image's corner pixel.
    kScaleModeCenterWithMargins = -1,
    kScaleModeCenter = 0,
    // Inside the screen: a wider image is letterboxed, a narrower one pillarboxed.
    kScaleModeFit = 1,
    // Over the whole screen, cropping what does not fit.
    kScaleModeFill = 2
};

// Where the image goes on the screen, in pixels from the bottom-left corner: the top edge is at y
// and the height is negative, so rows run downwards from the top.
struct Placement
{
    int x;
    int y;
    int width;
    int height;
};
Placement CalculatePlacement(int mode, float screenWidth, float screenHeight, int imageWidth, int imageHeight);

// Draws an image into a placement on the current frame; the layer that can draw textures
// installs it. Without one, the frames are only cleared.
// The image is RGBA32, rows bottom-up.
typedef void (*ImageDrawer)(const ImageReference& image, const Placement& placement);
void SetImageDrawer(ImageDrawer drawer);

// Decodes the PNG or JPEG bytes and shows them for the number of frames (0: into the current
// frame only). False when the image does not decode or the device is lost.
bool Render(const unsigned char* data, unsigned length, ScaleMode mode, int frames);
} // namespace SplashScreen
