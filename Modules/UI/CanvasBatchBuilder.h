#pragma once

#include "Modules/UI/Batches.h"
#include "Modules/UI/UIInstruction.h"

#include <cstddef>
#include <cstdint>

namespace UI
{
// A canvas vertex: position, normal, colour, uv0, uv1 and tangent in one stream (channel mask 159).
const unsigned kCanvasVertexChannels = 0x9F;
const unsigned kCanvasVertexStride = 60;

// What the build chain needs of its canvas.
struct CanvasJobData
{
    // The effective render mode is not world space: empty rectangles are not drawn.
    bool notWorld = true;
    float sortingBucketNormalizedSize = 0.1f;
    int32_t minimumBucketSize = 1;
};

// Builds the batches of count instructions into the canvas's one vertex and one index buffer:
// gather the drawable sub-meshes, depth sort them, cut them into batches and write the geometry.
// The chain's steps are jobs ordered by fences; without worker threads each runs when scheduled.
void ScheduleUIJobsForInstructions(Batches& batches, unsigned count, const UIInstruction* instructions, float alpha,
    unsigned vertexTotal, unsigned indexTotal, const CanvasJobData* jobData);
// Makes the buffers hold at least the totals (they never shrink) and sets up the vertex format.
void PrepareOutput(Batches& batches, unsigned vertexTotal, unsigned indexTotal);
// Copies what the renderable of sub-mesh slot k carries of the instruction, marked renderable
// until the checks below say otherwise; takes no mesh reference.
void CopyToRenderableUIInstruction(const UIInstruction& instruction, int k, RenderableUIInstruction& renderable);
// The renderable of sub-mesh slot k of the instruction; false when it is not worth drawing.
bool BuildRenderableUIInstruction(
    const UIInstruction& instruction, int k, bool notWorld, RenderableUIInstruction& renderable);
// Writes the geometry instructions in order into canvas vertices and 16-bit indices, as far as the
// room goes: the geometry job's work.
void WriteCanvasGeometry(const TransformGeometryInstruction* instructions, size_t count, bool linearColorSpace,
    uint8_t* vertexOut, unsigned vertexRoom, uint16_t* indexOut, unsigned indexRoom);
// The canvas colour byte of an alpha.
uint8_t CanvasAlphaByte(float alpha);
} // namespace UI
