#include "Runtime/Camera/Scene/CullingOutput.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"

void InitIndexList(IndexList& list, int count)
{
    list.indices
        = count > 0 ? static_cast<int32_t*>(VELTO_MALLOC_ALIGNED(kMemTempAlloc, sizeof(int32_t) * count, 16)) : nullptr;
    list.size = 0;
    list.reservedSize = count > 0 ? count : 0;
}

void DestroyIndexList(IndexList& list)
{
    if (list.indices != nullptr)
        VELTO_FREE(kMemTempAlloc, list.indices);
    list.indices = nullptr;
    list.size = 0;
    list.reservedSize = 0;
}

void CreateCullingOutput(const RendererCullData* lists, CullingOutput& output)
{
    for (int list = 0; list < kVisibleListCount; ++list)
        InitIndexList(output.visible[list], lists[list].count);
}

void DestroyCullingOutput(CullingOutput& output)
{
    for (int list = 0; list < kVisibleListCount; ++list)
        DestroyIndexList(output.visible[list]);
}
