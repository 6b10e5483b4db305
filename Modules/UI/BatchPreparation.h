#pragma once

#include "Modules/UI/Batches.h"
#include "Modules/UI/UIInstruction.h"
#include "Runtime/Core/Math/Color.h"

namespace UI
{
// One sub-batch holds at most this many vertices: its indices are 16-bit.
const unsigned kMaxSubBatchVertices = 65535;

// The running state of one preparation.
struct ProcessedUIInfo
{
    int32_t vertexTotal = 0;
    int32_t indexTotal = 0;
    int32_t written = 0;
    MinMaxAABB bounds;
    bool linearColorSpace = false;
    ColorRGBAf canvasColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    // The canvas colour as every vertex colour is multiplied by it: quantised to bytes, and
    // linearised in linear space.
    ColorRGBAf canvasFactor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    // One per instruction, sized by the caller.
    TransformGeometryInstruction* output = nullptr;
};

// Cuts the sorted instructions into batches and sub-batches, fills each sub-batch's properties and
// writes one transform-geometry instruction per drawn sub-mesh into out. The caller has emptied
// the batch entries, the used sub-batch count and the bounds. Returns how many records of out it
// wrote, from the first on: fewer than count when oversized instructions were left out.
int PrepareBatchess(Batches& batches, const RenderableUIInstruction* sorted, TransformGeometryInstruction* out,
    int count, ColorRGBAf canvasColor);
// One batch from first on; returns the instructions it consumed (at least 1).
int PrepareBatch(
    const RenderableUIInstruction* first, const RenderableUIInstruction* last, Batches& batches, ProcessedUIInfo& info);
// One sub-batch from first on; returns the instructions it took.
int PrepareSubBatch(
    const RenderableUIInstruction* first, const RenderableUIInstruction* last, Batches& batches, ProcessedUIInfo& info);
void CreateTransformGeometryInstruction(
    const RenderableUIInstruction& instruction, ProcessedUIInfo& info, unsigned baseVertex);
void CreateNullTransformGeometryInstruction(const RenderableUIInstruction& instruction, ProcessedUIInfo& info);
// The property names every sub-batch sets, registered once.
void InitializeUIShaderPropertyNames();
} // namespace UI
