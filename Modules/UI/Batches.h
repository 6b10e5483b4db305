#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Identifiers/UniqueIDGenerator.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"

#include <cstdint>

class GfxBuffer;
class ShaderPropertySheet;
class VertexDeclaration;

namespace UI
{
// A run of one material in draw order, or the place a nested canvas draws.
struct Batch
{
    bool nestedCanvas = false;
    int32_t material = 0;
    int32_t firstSubBatch = 0;
    int32_t subBatchCount = 0;
};

// A run of a batch that also shares texture, clipping and the alpha-texture flag and fits 16-bit
// indices: one draw with its own properties. Records and sheets are reused from build to build.
struct SubBatch
{
    ShaderPropertySheet* properties = nullptr;
    DrawBuffersRange range = DrawBuffersRange { static_cast<GfxPrimitiveType>(-1), 0, 0, 0, 0, 0, 0 };

    // Drops the reference to the sheet.
    void Destroy();
};

// One canvas's batches over its one vertex and one index buffer.
struct Batches
{
    dynamic_array<Batch> batches { kMemRenderer };
    dynamic_array<SubBatch> subBatches { kMemRenderer };
    int32_t usedSubBatches = 0;
    MinMaxAABB bounds;

    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    unsigned vertexStride = 0;
    VertexDeclaration* vertexDeclaration = nullptr;
    // The running build chain's last step, and the geometry job writing the buffers.
    JobFence fence;
    UniqueSmallID geometryJob = 0;

    Batches() = default;
    Batches(const Batches&) = delete;
    Batches& operator=(const Batches&) = delete;
    ~Batches() { Destroy(); }

    // Waits for the build, releases the sheets, the geometry job and both buffers.
    void Destroy();
    // The sub-batches of one batch entry.
    const SubBatch* SubBatchesOf(const Batch& batch) const { return subBatches.data() + batch.firstSubBatch; }
};

// Completes the build chain and ends the buffer writes; every build and every draw calls it first.
void WaitOnBatchGeneration(Batches& batches);
} // namespace UI
