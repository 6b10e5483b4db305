#pragma once

#include "Modules/UI/Batches.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstdint>

class Camera;
class IntermediateUsers;

namespace UI
{
class CanvasBatchIntermediateRenderer;

// The 32-bit sorting layer and order value of a canvas's one-frame renderers.
uint32_t CanvasSortingLayerAndOrder(int sortingLayerValue, int sortingOrder);

// Draws one batch straight to the current target: each pass of its material, each sub-batch with
// its own properties. Nothing without a material, and nothing of a pass that cannot be set up.
void DrawRawMesh(const Batches& batches, const Batch& batch);

// Walks a canvas's batch entries in order: drawOwn(entry) for each of its own, drawNested(i) for
// the i-th nested canvas at each placeholder while nested canvases remain. Without any entries
// every nested canvas is visited in order.
template<class OwnFunction, class NestedFunction>
void WalkBatchEntries(const Batches& batches, int nestedCount, OwnFunction drawOwn, NestedFunction drawNested)
{
    if (batches.batches.empty())
    {
        for (int i = 0; i < nestedCount; ++i)
            drawNested(i);
        return;
    }
    int nested = 0;
    for (const Batch& batch : batches.batches)
    {
        if (batch.nestedCanvas)
        {
            if (nested < nestedCount)
                drawNested(nested++);
        }
        else
            drawOwn(batch);
    }
}

// Where one canvas's one-frame renderers go and how they sort.
struct CanvasEmitTarget
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    int layer = 0;
    Camera* camera = nullptr;
    // The sorting root's mesh bounds: every renderer of one sorting tree carries them.
    MinMaxAABB bounds;
    uint32_t sortingLayerAndOrder = 0;
    IntermediateUsers* users = nullptr;
};

// Hands one batch to a camera as a one-frame renderer; null when the bounds are empty.
CanvasBatchIntermediateRenderer* DrawIntermediateRenderer(
    const Batches& batches, const Batch& batch, const CanvasEmitTarget& target, uint16_t counter);
} // namespace UI
