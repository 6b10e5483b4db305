#pragma once

#include "Runtime/Camera/Scene/IndexList.h"
#include "Runtime/Camera/Scene/RendererCullData.h"

namespace Umbra
{
class Visibility;
}

// What a cull found: per renderer list, the indices of its visible entries.
struct CullingOutput
{
    IndexList visible[kVisibleListCount];
    bool useOcclusion = false;
    Umbra::Visibility* visibility = nullptr;
};

// Sizes each visible list to its renderer list's count.
void CreateCullingOutput(const RendererCullData* lists, CullingOutput& output);
void DestroyCullingOutput(CullingOutput& output);
