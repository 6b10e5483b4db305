#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstdint>

class BaseRenderer;

// One instance of a run the batch renderer hands to a renderer kind's multiple-draw: where it is
// drawn and what it is (a render node, or -1 with the renderer itself).
struct BatchInstanceData
{
    Matrix4x4f worldMatrix;
    BaseRenderer* renderer;
    int32_t nodeIndex;
    int32_t subMeshIndex;
    int32_t transformType;
    // The renderer's record in its kind's compact batch data, read in its place; -1 for none.
    int32_t batchRecord = -1;
};

// Consecutive instances sharing a pass.
struct RenderMultipleMeshData
{
    const BatchInstanceData* instances;
    int32_t count;
    bool allowDynamicBatching;
};
