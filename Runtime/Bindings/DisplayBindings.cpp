// Display: this platform has one display, the screen; the native display argument is not read.
#include "VeltoEngineDisplayBindings.gen.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/ScreenManager.h"

namespace
{
void ScreenSize(int& w, int& h)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    w = screen != nullptr ? screen->GetWidth() : 0;
    h = screen != nullptr ? screen->GetHeight() : 0;
}

ScriptingRenderBuffer BackBuffer(RenderSurfaceHandle surface)
{
    ScriptingRenderBuffer buffer;
    buffer.renderTextureInstanceID = 0;
    buffer.surface = surface.object;
    return buffer;
}
} // namespace

void Display_CUSTOM_GetSystemExtImpl(void*, int& w, int& h)
{
    ScreenSize(w, h);
}
void Display_CUSTOM_GetRenderingExtImpl(void*, int& w, int& h)
{
    ScreenSize(w, h);
}
void Display_CUSTOM_GetRenderingBuffersImpl(void*, ScriptingRenderBuffer& color, ScriptingRenderBuffer& depth)
{
    if (!IsGfxDevice())
    {
        color = BackBuffer(RenderSurfaceHandle());
        depth = BackBuffer(RenderSurfaceHandle());
        return;
    }
    GfxDevice& device = GetGfxDevice();
    color = BackBuffer(device.GetBackBufferColorSurface());
    depth = BackBuffer(device.GetBackBufferDepthSurface());
}
// Applied by the screen manager at the end of the frame, in the current full-screen mode.
void Display_CUSTOM_SetRenderingResolutionImpl(void*, int w, int h)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->RequestResolution(w, h, screen->IsFullScreen(), 0);
}
void Display_CUSTOM_ActivateDisplayImpl(void*, int, int, int) { }
void Display_CUSTOM_SetParamsImpl(void*, int, int, int, int) { }
// No second display to map the mouse to: nothing is written.
int Display_CUSTOM_RelativeMouseAtImpl(int, int, int&, int&)
{
    return 0;
}
