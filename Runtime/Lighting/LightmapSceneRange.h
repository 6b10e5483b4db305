#pragma once

#include "Runtime/Core/Identifiers/VeltoGUID.h"

// The share of one loaded scene in a list merged across scenes (lightmaps, realtime-GI systems):
// entries [first, first + count) came with the scene of that handle.
struct LightmapSceneRange
{
    VeltoGUID sceneGUID;
    int sceneHandle = 0;
    int first = 0;
    int count = 0;

    LightmapSceneRange() = default;
    LightmapSceneRange(int handle, int firstIndex, int entryCount)
        : sceneHandle(handle)
        , first(firstIndex)
        , count(entryCount)
    {
    }
};

// What erasing a scene's share does to the indices that point into the list: those at or above
// firstShifted move by shift (never negative). (-1, 0) when nothing moves.
struct LightmapIndexShift
{
    int firstShifted = -1;
    int shift = 0;
};
