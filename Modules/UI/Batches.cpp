#include "Modules/UI/Batches.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

namespace UI
{
void SubBatch::Destroy()
{
    if (properties != nullptr)
        properties->Release();
    properties = nullptr;
}

void WaitOnBatchGeneration(Batches& batches)
{
    if (batches.fence.IsSet())
        SyncFence(batches.fence);
    if (batches.geometryJob != 0 && IsGfxDevice())
    {
        GetGfxDevice().PutGeometryJobFence(batches.geometryJob);
        batches.geometryJob = 0;
    }
}

void Batches::Destroy()
{
    WaitOnBatchGeneration(*this);
    for (SubBatch& subBatch : subBatches)
        subBatch.Destroy();
    subBatches.clear();
    batches.clear();
    usedSubBatches = 0;
    bounds.Init();
    if ((vertexBuffer != nullptr || indexBuffer != nullptr) && IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        if (vertexBuffer != nullptr)
            device.DeleteBuffer(vertexBuffer);
        if (indexBuffer != nullptr)
            device.DeleteBuffer(indexBuffer);
    }
    vertexBuffer = indexBuffer = nullptr;
    vertexDeclaration = nullptr;
}
} // namespace UI
