#pragma once

#include "Runtime/Camera/Scene/BatchInstanceData.h"

class ChannelAssigns;
class RenderNodeQueue;

// Draws a run of mesh instances that share a pass as cheaply as each part allows: instances of one
// static batch as one draw over several ranges, small compatible meshes transformed on the CPU
// into one dynamic batch, everything else one by one. shared: the first instance's property
// overrides are handed to the device shared rather than copied.
// The queue form reads the instances' render nodes (the mesh nodes' multiple-draw callback).
void RenderMultipleMeshes(
    const RenderNodeQueue& queue, const RenderMultipleMeshData& data, const ChannelAssigns& channels, bool shared);
// The renderer form reads the mesh renderers themselves.
void RenderMultipleMeshes(const RenderMultipleMeshData& data, const ChannelAssigns& channels, bool shared);

// The shader's channels widened for batching: every channel between the lowest and the highest of
// colour and the texture coordinates is kept, so batched vertices keep one layout.
unsigned CalculateBatchChannelMask(unsigned shaderChannels);

namespace BatchingLimits
{
enum
{
    kMaxDynamicBatchedVertices = 300,
    kMaxVertexAttributes = 900,
    kMaxDynamicBatchIndices = 32000,
    kMaxDynamicBatchVertexTotal = 65536,
    kFirstStripCost = 1,
    kJoinedStripCost = 3
};
}
