#pragma once

#include <string>

namespace RavidoDev
{
enum RenderQueue
{
    kBackgroundQueue = 1000,
    kGeometryQueue = 2000,
    kAlphaTestQueue = 2450,
    kTransparentQueue = 3000,
    kOverlayQueue = 4000
};

// A queue name in any letter case, optionally followed by a signed decimal offset ("Geometry+1",
// "Transparent-10", "Geometry 5"). False, and the queue left alone, for any other text.
bool ParseQueueAndOffset(const std::string& text, int& queue);
} // namespace RavidoDev
