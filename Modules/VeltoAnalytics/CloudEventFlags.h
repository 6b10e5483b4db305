#pragma once

#include <cstdint>

// How a queued event treats its session container: bit 0 closes the container at once (and is
// counted in the data block's flagged count), bit 1 writes the container to disk at once.
typedef uint32_t CloudEventFlags;
enum
{
    kCloudEventFlagNone = 0,
    kCloudEventFlagHighPriority = 1,
    kCloudEventFlagCacheImmediately = 2
};
