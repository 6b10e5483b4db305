// The fuzz targets the replay program can run, by name; the table is written by the build from
// the list of targets.
#pragma once

#include <cstddef>
#include <cstdint>

struct FuzzReplayTarget
{
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
};

extern const FuzzReplayTarget kFuzzReplayTargets[];
extern const size_t kFuzzReplayTargetCount;
