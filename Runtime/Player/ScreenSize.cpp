#include "Runtime/Player/ScreenSize.h"

#include "Platform/TV/Host/HostSDL.h"
#include "Runtime/Player/ScreenManager.h"

namespace
{
ScreenSizeSource s_Source = nullptr;
} // namespace

ScreenSize GetScreenSize()
{
    if (s_Source != nullptr)
        return s_Source();
    if (const ScreenManager* screen = GetScreenManagerPtr())
        return ScreenSize { screen->GetWidth(), screen->GetHeight() };
    const HostSDL::VideoInfo* info = HostSDL::GetVideoInfo();
    return ScreenSize { info->currentWidth, info->currentHeight };
}

void SetScreenSizeSource(ScreenSizeSource source)
{
    s_Source = source;
}
