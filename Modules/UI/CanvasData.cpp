#include "Modules/UI/CanvasData.h"

#include "Runtime/Meshes/Mesh/MeshGeometryData.h"

namespace UI
{
void UIInstruction::ClearSharedMeshData()
{
    if (meshData != nullptr)
        meshData->Release();
    meshData = nullptr;
}

CanvasData::~CanvasData()
{
    DestroyCanvasData(*this);
}

void AddCanvasRendererToCanvas(CanvasHandle* handle, CanvasData& data)
{
    handle->handleIndex = static_cast<int32_t>(data.handles.size());
    handle->canvasData = &data;
    handle->instructionIndex = AddPlaceholderInstruction(data);
    data.handles.push_back(handle);
}

int AddPlaceholderInstruction(CanvasData& data)
{
    data.instructions.push_back(UIInstruction());
    data.SetDirty(kCanvasDataRebuildBatches | kCanvasDataRebuildOrder);
    return static_cast<int>(data.instructions.size()) - 1;
}

void RemoveCanvasRendererFromCanvas(CanvasHandle* handle, CanvasData& data)
{
    if (handle->IsAttached())
    {
        const size_t instruction = static_cast<size_t>(handle->instructionIndex);
        const size_t slot = static_cast<size_t>(handle->handleIndex);
        if (instruction < data.instructions.size())
            data.instructions[instruction].ClearSharedMeshData();
        if (slot < data.handles.size() && data.handles[slot] == handle)
            data.handles[slot] = nullptr;
        handle->Reset();
    }
    data.SetDirty(kCanvasDataRebuildBatches | kCanvasDataRebuildOrder);
}

void ClearCanvasData(CanvasData& data)
{
    for (CanvasHandle* handle : data.handles)
        if (handle != nullptr && handle->canvasData == &data)
            handle->Reset();
    // Emptied with their storage kept: a new collection refills them at once.
    data.handles.resize_uninitialized(0);
    for (UIInstruction& instruction : data.instructions)
        instruction.ClearSharedMeshData();
    data.instructions.resize_uninitialized(0);
    data.vertexTotal = 0;
    data.indexTotal = 0;
}

void DestroyCanvasData(CanvasData& data)
{
    ClearCanvasData(data);
    data.handles.clear();
    data.instructions.clear();
}

UIInstruction& GetUIInstructionWritable(CanvasHandle& handle)
{
    handle.canvasData->SetDirty(kCanvasDataRebuildBatches);
    return handle.canvasData->instructions[static_cast<size_t>(handle.instructionIndex)];
}

UIInstruction& GetUIInstruction(CanvasHandle& handle, bool preserveBatch)
{
    if (!preserveBatch)
        return GetUIInstructionWritable(handle);
    return handle.canvasData->instructions[static_cast<size_t>(handle.instructionIndex)];
}
} // namespace UI
