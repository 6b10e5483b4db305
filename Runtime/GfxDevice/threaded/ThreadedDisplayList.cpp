#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"

#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include <cstring>

namespace
{
const unsigned kValueSizes[GfxPatchInfo::kKindCount] = { 4, 16, 64, sizeof(GfxTextureParam), 4 };
const int kSheetTypes[GfxPatchInfo::kKindCount] = { ShaderPropertySheet::kPropFloat, ShaderPropertySheet::kPropVector,
    ShaderPropertySheet::kPropMatrix, ShaderPropertySheet::kPropTexture, ShaderPropertySheet::kPropComputeBuffer };

// The sheet offset of a patch's value: the recorded one, else found by name (never for textures).
int FindOffset(int kind, const GfxPatch& patch, const ShaderPropertySheet& sheet)
{
    if (patch.source >= 0 || kind == GfxPatchInfo::kTexture)
        return patch.source;
    RavidoDev::FastPropertyName name;
    name.index = patch.name;
    return sheet.FindPropertyOffset(name, kSheetTypes[kind]);
}

// The current value of one patch, written to destination (kValueSizes[kind] bytes).
void PatchValue(int kind, const GfxPatch& patch, const ShaderPropertySheet& sheet, void* destination)
{
    RavidoDev::FastPropertyName name;
    name.index = patch.name;
    const BuiltinShaderParamValues& builtins = GetRealGfxDevice().GetBuiltinParamValues();
    const unsigned size = kValueSizes[kind];
    if (name.IsBuiltin() && kind != GfxPatchInfo::kBuffer)
    {
        const int index = name.BuiltinIndex();
        switch (kind)
        {
        case GfxPatchInfo::kFloat:
        case GfxPatchInfo::kVector:
            memcpy(destination, &builtins.GetVectorParam(index), size);
            return;
        case GfxPatchInfo::kMatrix:
            memcpy(destination, &builtins.GetMatrixParam(index), size);
            return;
        default:
            builtins.GetTexEnvParam(index).PrepareData(
                patch.textureIndex, patch.samplerIndex, static_cast<GfxTextureParam*>(destination));
            return;
        }
    }
    const int offset = FindOffset(kind, patch, sheet);
    if (offset < 0)
    {
        memset(destination, 0, size);
        if (kind == GfxPatchInfo::kMatrix)
        {
            const Matrix4x4f identity(Matrix4x4f::kIdentity);
            memcpy(destination, &identity, size);
        }
        return;
    }
    if (kind == GfxPatchInfo::kTexture)
    {
        sheet.GetValueAt<RavidoDev::TexEnv>(offset).PrepareData(
            patch.textureIndex, patch.samplerIndex, static_cast<GfxTextureParam*>(destination));
        return;
    }
    memcpy(destination, sheet.GetValueBytes() + offset, size);
}
} // namespace

ThreadedDisplayList::PatchableData::PatchableData(const void* data, unsigned size, const GfxPatchInfo& patches)
    : m_Data(kMemGfxDevice)
    , m_Patches(patches)
{
    m_Data.resize_uninitialized(size);
    memcpy(m_Data.data(), data, size);
}

void ThreadedDisplayList::PatchableData::WriteParameters(
    ThreadedStreamBuffer& stream, const ShaderPropertySheet& properties) const
{
    CheckParametersValid(properties);
    for (int kind = 0; kind < GfxPatchInfo::kKindCount; ++kind)
    {
        const dynamic_array<GfxPatch>& patches = m_Patches.patches[kind];
        if (patches.empty())
            continue;
        uint8_t* piece = static_cast<uint8_t*>(gfxcmd::WritePieceBytes(stream, kValueSizes[kind] * patches.size()));
        for (unsigned i = 0; i < patches.size(); ++i)
            PatchValue(kind, patches[i], properties, piece + i * kValueSizes[kind]);
    }
}

void ThreadedDisplayList::PatchableData::Patch(ThreadedStreamBuffer& stream)
{
    for (int kind = 0; kind < GfxPatchInfo::kKindCount; ++kind)
    {
        const dynamic_array<GfxPatch>& patches = m_Patches.patches[kind];
        if (patches.empty())
            continue;
        const uint8_t* piece
            = static_cast<const uint8_t*>(gfxcmd::ReadPieceBytes(stream, kValueSizes[kind] * patches.size()));
        for (unsigned i = 0; i < patches.size(); ++i)
            memcpy(m_Data.data() + patches[i].bufferOffset, piece + i * kValueSizes[kind], kValueSizes[kind]);
    }
}

void ThreadedDisplayList::PatchableData::PatchImmediate(const ShaderPropertySheet& properties)
{
    CheckParametersValid(properties);
    for (int kind = 0; kind < GfxPatchInfo::kKindCount; ++kind)
    {
        for (const GfxPatch& patch : m_Patches.patches[kind])
            PatchValue(kind, patch, properties, m_Data.data() + patch.bufferOffset);
    }
}

ThreadedDisplayList::ThreadedDisplayList(const void* data, unsigned size, DisplayListContext& context)
    : m_Data(data, size, context.patchInfo)
    , m_CalledLists(kMemGfxDevice)
    , m_HasShaderState(context.shadersSet)
    , m_StencilRef(context.stencilRefWhenSkipped)
{
    memcpy(m_ShadersActive, context.shadersActive, sizeof(m_ShadersActive));
    m_CalledLists.swap(context.calledLists);
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    for (ThreadedDisplayList* list : m_CalledLists)
        list->Release();
}

void ThreadedDisplayList::Call(const ShaderPropertySheet& properties)
{
    CallOn(static_cast<GfxDeviceClient&>(GetGfxDevice()), properties);
}

void ThreadedDisplayList::CallOn(GfxDeviceClient& client, const ShaderPropertySheet& properties)
{
    if (client.IsSerializing())
    {
        AddRef();
        // A call recorded into another list keeps this list alive as long as that list.
        if (client.IsRecording())
            client.GetCurrentContext().calledLists.push_back(this);
        ThreadedStreamBuffer& stream = client.GetCommandQueue();
        gfxcmd::Write<kGfxCmd_DisplayListCall>(stream, this);
        m_Data.WriteParameters(stream, properties);
    }
    else
    {
        m_Data.PatchImmediate(properties);
        client.GetDeviceWorker()->CallImmediate(this);
    }
    UpdateClientDevice(client, properties);
}

void ThreadedDisplayList::UpdateClientDevice(GfxDeviceClient& client, const ShaderPropertySheet& properties)
{
    (void)properties;
    if (m_HasShaderState)
        client.UpdateShadersActive(m_ShadersActive);
    client.SetStencilRefWhenStencilWasSkipped(m_StencilRef);
}
