#include "Runtime/Shaders/RenderQueue.h"

#include "Runtime/Core/Strings/StringUtilities.h"

#include <cstdlib>
#include <cstring>

namespace RavidoDev
{
bool ParseQueueAndOffset(const std::string& text, int& queue)
{
    struct NamedQueue
    {
        const char* name;
        int value;
    };
    static const NamedQueue kQueues[] = {
        { "BACKGROUND", kBackgroundQueue },
        { "GEOMETRY", kGeometryQueue },
        { "ALPHATEST", kAlphaTestQueue },
        { "TRANSPARENT", kTransparentQueue },
        { "OVERLAY", kOverlayQueue },
    };
    const VeltoStr upper = ToUpper(text);
    for (const NamedQueue& named : kQueues)
    {
        const size_t length = strlen(named.name);
        if (upper.size() < length || upper.compare(0, length, named.name) != 0)
            continue;
        if (upper.size() == length)
        {
            queue = named.value;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        const long offset = strtol(rest, &end, 10);
        if (end != rest)
        {
            queue = named.value + static_cast<int>(offset);
            return true;
        }
    }
    return false;
}
} // namespace RavidoDev
