#include "Platform/TV/Player/SplashScreen.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Textures/LoadImageIntoTexture.h"

namespace
{
SplashScreen::ImageDrawer s_Drawer = nullptr;

int RoundDownToMultipleOf4(int value)
{
    return value & ~3;
}

ColorRGBAf BackgroundColor(const ImageReference& image, int mode)
{
    if (mode != SplashScreen::kScaleModeCenterWithMargins)
        return ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
    // The corner the image starts with, as the texture stores it: its first row is its bottom.
    const uint8_t* corner = image.GetRowPtr(0);
    return ColorRGBAf(corner[0] / 255.0f, corner[1] / 255.0f, corner[2] / 255.0f, 1.0f);
}

void DrawSplashImage(const ImageReference& image, int mode, const SplashScreen::Placement& placement)
{
    GetGfxDevice().Clear(kGfxClearAll, BackgroundColor(image, mode), 1.0f, 0);
    if (s_Drawer != nullptr)
        s_Drawer(image, placement);
}
} // namespace

namespace SplashScreen
{
Placement CalculatePlacement(int mode, float screenWidth, float screenHeight, int imageWidth, int imageHeight)
{
    const float aspect = static_cast<float>(imageWidth) / static_cast<float>(imageHeight);
    int width = imageWidth;
    int height = imageHeight;
    if (mode == kScaleModeCenterWithMargins || mode == kScaleModeCenter)
    {
        const bool margins = mode == kScaleModeCenterWithMargins;
        const int marginX = margins ? RoundDownToMultipleOf4(imageWidth / 5) : 0;
        const int marginY = margins ? RoundDownToMultipleOf4(imageHeight / 3) : 0;
        if (screenWidth < static_cast<float>(imageWidth - marginX))
        {
            width = static_cast<int>(screenWidth + static_cast<float>(marginX));
            height = static_cast<int>(static_cast<float>(width) / aspect);
        }
        if (screenHeight < static_cast<float>(height - marginY))
        {
            height = static_cast<int>(screenHeight + static_cast<float>(marginY));
            width = static_cast<int>(static_cast<float>(height) * aspect);
        }
    }
    else if (mode == kScaleModeFit || mode == kScaleModeFill)
    {
        const bool wider = screenWidth / screenHeight <= aspect;
        if (wider != (mode == kScaleModeFill))
        {
            width = static_cast<int>(screenWidth);
            height = static_cast<int>(screenWidth / aspect);
        }
        else
        {
            height = static_cast<int>(screenHeight);
            width = static_cast<int>(screenHeight * aspect);
        }
    }
    Placement placement;
    placement.x = static_cast<int>((screenWidth - static_cast<float>(width)) * 0.5f);
    placement.y = static_cast<int>(screenHeight) - static_cast<int>((screenHeight - static_cast<float>(height)) * 0.5f);
    placement.width = width;
    placement.height = -height;
    return placement;
}

void SetImageDrawer(ImageDrawer drawer)
{
    s_Drawer = drawer;
}

bool Render(const unsigned char* data, unsigned length, ScaleMode mode, int frames)
{
    Image image;
    if (!DecodeImageBuffer(data, length, kTexFormatRGBA32, image) || !IsGfxDevice())
        return false;
    const ScreenManager* screen = GetScreenManagerPtr();
    const float screenWidth = screen != nullptr ? static_cast<float>(screen->GetWidth()) : 0.0f;
    const float screenHeight = screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0f;
    const Placement placement
        = CalculatePlacement(mode, screenWidth, screenHeight, image.GetWidth(), image.GetHeight());

    GfxDevice& device = GetGfxDevice();
    if (frames == 0)
    {
        DrawSplashImage(image, mode, placement);
        return true;
    }
    for (int frame = 0; frame < frames; ++frame)
    {
        device.BeginFrame();
        if (!device.IsValidState() && !device.HandleInvalidState())
            return false;
        DrawSplashImage(image, mode, placement);
        device.EndFrame();
        device.PresentFrame();
    }
    return true;
}
} // namespace SplashScreen
