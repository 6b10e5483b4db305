#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/DynamicVBOChunkHandle.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Lighting/LightingGeometry.h"

// Hands blocks (each starting with its GeometryJobData and holding a count of items) to the
// device's dynamic-buffer geometry jobs: one shared chunk, verticesPerItem vertices per item.
template<class Block>
DynamicVBOChunkHandle ScheduleLightingEffectBlocks(GfxDevice& device, const dynamic_array<Block*>& blocks,
    unsigned verticesPerItem, GeometryJobFunction* job, GfxPrimitiveType topology)
{
    const UniqueSmallID fence = device.GetGeometryJobFences().CreateID();
    dynamic_array<GeometryJobInstruction> instructions(blocks.size(), kMemTempAlloc);
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        GeometryJobInstruction& instruction = instructions[i];
        instruction = GeometryJobInstruction {};
        instruction.fence = fence;
        instruction.data = &blocks[i]->data;
        instruction.vertexStride = sizeof(LightingEffectVertex);
        instruction.vertexCount = verticesPerItem * static_cast<unsigned>(blocks[i]->count);
    }
    DynamicVBOChunkHandle chunk;
    device.ScheduleDynamicVBOGeometryJobsInternal(
        job, instructions.data(), static_cast<unsigned>(instructions.size()), topology, &chunk);
    device.PutGeometryJobFence(fence);
    return chunk;
}

// Draws geometry already in view space: view and world identity while it lives, the device's
// own matrices back after.
class ScopedViewSpaceDrawing
{
public:
    explicit ScopedViewSpaceDrawing(GfxDevice& device)
        : m_Device(device)
        , m_View(device.GetViewMatrix())
        , m_World(device.GetWorldMatrix())
    {
        device.SetViewMatrix(Matrix4x4f::identity);
        device.SetWorldMatrix(Matrix4x4f::identity);
    }
    ~ScopedViewSpaceDrawing()
    {
        m_Device.SetViewMatrix(m_View);
        m_Device.SetWorldMatrix(m_World);
    }
    ScopedViewSpaceDrawing(const ScopedViewSpaceDrawing&) = delete;
    ScopedViewSpaceDrawing& operator=(const ScopedViewSpaceDrawing&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_World;
};
