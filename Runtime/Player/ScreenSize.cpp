#include "Runtime/Player/ScreenSize.h"

#include "Platform/TV/Host/HostSDL.h"

namespace
{
ScreenSizeSource s_Source = nullptr;
} // namespace

ScreenSize GetScreenSize()
{
    if (s_Source != nullptr)
        return s_Source();
    const HostSDL::VideoInfo* info = HostSDL::GetVideoInfo();
    return ScreenSize { info->currentWidth, info->currentHeight };
}

void SetScreenSizeSource(ScreenSizeSource source)
{
    s_Source = source;
}
