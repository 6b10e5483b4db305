#pragma once

#include "Modules/UI/UIInstruction.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstdint>

namespace UI
{
struct CanvasData;

// Where one canvas renderer's instruction lives: its canvas's data and its slots there.
struct CanvasHandle
{
    CanvasData* canvasData = nullptr;
    int32_t instructionIndex = -1;
    int32_t handleIndex = -1;
    // Drawing-order number over the sorting tree.
    int32_t eventIndex = -1;

    bool IsAttached() const { return canvasData != nullptr; }
    void Reset() { *this = CanvasHandle(); }
};

// Bits of CanvasData::dirtyFlags.
enum CanvasDataDirtyFlags
{
    // The batches must be built again.
    kCanvasDataRebuildBatches = 2,
    // The renderers must be collected again (which then rebuilds the batches).
    kCanvasDataRebuildOrder = 4
};

// One canvas's instructions, in hierarchy order, with the handles of the renderers that own them.
struct CanvasData
{
    // World-to-local matrix of the root canvas.
    Matrix4x4f matrix = Matrix4x4f::identity;
    // A slot is null once its renderer has left.
    dynamic_array<CanvasHandle*> handles { kMemRenderer };
    dynamic_array<UIInstruction> instructions { kMemRenderer };
    // Sums of what the attached renderers may add: they size the canvas's buffers.
    int32_t vertexTotal = 0;
    int32_t indexTotal = 0;
    uint16_t dirtyFlags = 0;

    CanvasData() = default;
    CanvasData(const CanvasData&) = delete;
    CanvasData& operator=(const CanvasData&) = delete;
    ~CanvasData();

    void SetDirty(uint16_t flags) { dirtyFlags |= flags; }
    bool IsDirty(uint16_t flags) const { return (dirtyFlags & flags) != 0; }
};

// Appends a new instruction slot for the handle.
void AddCanvasRendererToCanvas(CanvasHandle* handle, CanvasData& data);
// Appends a slot no renderer owns (a nested canvas's placeholder) and returns its index.
int AddPlaceholderInstruction(CanvasData& data);
void RemoveCanvasRendererFromCanvas(CanvasHandle* handle, CanvasData& data);
// Detaches every handle, drops every instruction's mesh data and empties both arrays.
void ClearCanvasData(CanvasData& data);
// As ClearCanvasData, and frees the arrays' memory.
void DestroyCanvasData(CanvasData& data);

// The handle's instruction, marking its canvas's batches for a rebuild.
UIInstruction& GetUIInstructionWritable(CanvasHandle& handle);
// The handle's instruction; marks the batches for a rebuild unless preserveBatch.
UIInstruction& GetUIInstruction(CanvasHandle& handle, bool preserveBatch);
} // namespace UI
