#include "Modules/UI/CanvasRenderer.h"

#include "Modules/UI/CanvasPipeline.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/AABBTransform.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/TextureTypes.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshGeometryData.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(UI::CanvasRenderer)
IMPLEMENT_OBJECT_SERIALIZE(UI::CanvasRenderer)

namespace UI
{
namespace
{
// Canvas-space bounds closer to the canvas plane than this count as flat.
const float kFlatTolerance = 0.001f;

int32_t InstanceIDOf(Velto::Material* material)
{
    return material != nullptr ? material->GetInstanceID() : 0;
}

void OnTransformChangedMessage(void* receiver, int, MessageData& data)
{
    static_cast<CanvasRenderer*>(receiver)->OnTransformChanged(data.GetData<int>());
}

void OnCanvasGroupChangedMessage(void* receiver, int, MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->OnCanvasGroupChanged();
}

void OnCanvasHierarchyChangedMessage(void* receiver, int, MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->OnCanvasHierarchyChanged();
}
} // namespace

CanvasRenderer::CanvasRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

CanvasRenderer::~CanvasRenderer()
{
    // A renderer destroyed without its clean-up (a failed load) must not leave its handles in the
    // canvas's list.
    DetachFromCanvasData();
    if (m_MeshData != nullptr)
        m_MeshData->Release();
}

void CanvasRenderer::InitializeClass()
{
    InstallCanvasPipeline();
    Velto::GameObject::RegisterMessageHandler(kClassIDCanvasRenderer, kTransformChanged, &OnTransformChangedMessage, 0);
    Velto::GameObject::RegisterMessageHandler(
        kClassIDCanvasRenderer, kCanvasGroupChanged, &OnCanvasGroupChangedMessage, 0);
    Velto::GameObject::RegisterMessageHandler(
        kClassIDCanvasRenderer, kCanvasHierarchyChanged, &OnCanvasHierarchyChangedMessage, 0);
}

void CanvasRenderer::CleanupClass()
{
    UninstallCanvasPipeline();
}

void CanvasRenderer::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    DirtySyncTypeFlag(kSyncColor);
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    uint32_t id = 0;
    bool alphaTexture = false;
    if (texture != nullptr)
    {
        id = texture->GetTextureID();
        m_TexelSizeX = texture->GetTexelSizeX();
        m_TexelSizeY = texture->GetTexelSizeY();
        m_TextureWidth = static_cast<float>(texture->GetDataWidth());
        m_TextureHeight = static_cast<float>(texture->GetDataHeight());
        if (texture->GetClassID() == kClassIDTexture2D)
            alphaTexture = static_cast<Texture2D*>(texture)->GetDataFormat() == kTexFormatAlpha8;
    }
    else
    {
        m_TexelSizeX = m_TexelSizeY = m_TextureWidth = m_TextureHeight = 0.0f;
    }
    if (id == m_TextureID && alphaTexture == m_AlphaTexture)
        return;
    m_TextureID = id;
    m_AlphaTexture = alphaTexture;
    DirtySyncTypeFlag(kSyncMaterial);
}

void CanvasRenderer::SetMaterialOf(dynamic_array<PPtr<Velto::Material>>& list, Velto::Material* material, int index)
{
    if (static_cast<unsigned>(index) >= list.size())
    {
        ErrorString("Failed setting material. Index is out of bounds.");
        return;
    }
    PPtr<Velto::Material>& slot = list[static_cast<size_t>(index)];
    if (slot.GetInstanceID() == InstanceIDOf(material))
        return;
    slot = PPtr<Velto::Material>(material);
    DirtySyncTypeFlag(kSyncMaterial);
}

void CanvasRenderer::SetMaterial(Velto::Material* material, int index)
{
    SetMaterialOf(m_Materials, material, index);
}

void CanvasRenderer::SetPopMaterial(Velto::Material* material, int index)
{
    SetMaterialOf(m_PopMaterials, material, index);
}

Velto::Material* CanvasRenderer::GetMaterial(int index) const
{
    return static_cast<unsigned>(index) < m_Materials.size() ? m_Materials[static_cast<size_t>(index)].Resolve()
                                                             : nullptr;
}

Velto::Material* CanvasRenderer::GetPopMaterial(int index) const
{
    return static_cast<unsigned>(index) < m_PopMaterials.size() ? m_PopMaterials[static_cast<size_t>(index)].Resolve()
                                                                : nullptr;
}

void CanvasRenderer::SetMaterialCountOf(dynamic_array<PPtr<Velto::Material>>& list, int count)
{
    // A script's negative count would otherwise become a list of billions of slots.
    if (count < 0 || static_cast<unsigned>(count) == list.size())
        return;
    list.resize_initialized(static_cast<unsigned>(count), PPtr<Velto::Material>());
    DirtySyncTypeFlag(kSyncMaterial);
}

void CanvasRenderer::SetMaterialCount(int count)
{
    SetMaterialCountOf(m_Materials, count);
}

void CanvasRenderer::SetPopMaterialCount(int count)
{
    SetMaterialCountOf(m_PopMaterials, count);
}

void CanvasRenderer::SetMesh(Mesh* mesh)
{
    if (m_MeshData != nullptr)
        m_MeshData->Release();
    m_MeshData = nullptr;
    m_SubMeshes.resize_uninitialized(0);
    m_LocalBounds.Init();
    if (mesh != nullptr)
    {
        m_MeshData = mesh->AcquireSharedMeshData();
        m_LocalBounds = MinMaxAABB(mesh->GetBounds());
        const int count = mesh->GetSubMeshCount();
        if (count > kMaxUISubMeshes)
            WarningStringMsg("Mesh has more than the %d submeshes. Extra submeshes will be ignored.", kMaxUISubMeshes);
        for (int i = 0; i < count; ++i)
            m_SubMeshes.push_back(mesh->GetSubMesh(i));
    }
    DirtySyncTypeFlag(kSyncWorldRect | kSyncBounds | kSyncVertexPtr);
}

void CanvasRenderer::EnableRectClipping(const RectT<float>& rect)
{
    if (m_RectClipping && rect.x == m_ClipRect.x && rect.y == m_ClipRect.y && rect.width == m_ClipRect.width
        && rect.height == m_ClipRect.height)
        return;
    m_RectClipping = true;
    m_ClipRect = rect;
    DirtySyncTypeFlag(kSyncClipRect);
}

void CanvasRenderer::DisableRectClipping()
{
    if (!m_RectClipping)
        return;
    m_RectClipping = false;
    DirtySyncTypeFlag(kSyncClipRect);
}

void CanvasRenderer::SetShouldCull(bool cull)
{
    if (cull == m_Culled)
        return;
    m_Culled = cull;
    DirtySyncTypeFlag(kSyncCulling);
}

void CanvasRenderer::Clear()
{
    SetMesh(nullptr);
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    SetMaterialCount(0);
    SetTexture(nullptr);
    DirtySyncTypeFlag(kSyncWhileInactive | kSyncColor | kSyncVertexPtr | kSyncMaterial | kSyncBounds | kSyncWorldRect);
}

CanvasRenderer::SyncFlag CanvasRenderer::GetSyncFlag() const
{
    int flag = kSyncNone;
    if (m_InstructionHandle.IsAttached())
        flag |= kSyncMain;
    if (m_PopInstructionHandle.IsAttached())
        flag |= kSyncPop;
    return static_cast<SyncFlag>(flag);
}

void CanvasRenderer::UpdatePotentialMeshCounts()
{
    if (!m_InstructionHandle.IsAttached())
        return;
    int vertices = 0;
    int indices = 0;
    if (!m_Culled)
    {
        const size_t count = std::min<size_t>(m_SubMeshes.size(), kMaxUISubMeshes);
        for (size_t i = 0; i < count; ++i)
        {
            vertices += static_cast<int>(m_SubMeshes[i].vertexCount);
            indices += static_cast<int>(m_SubMeshes[i].indexCount);
        }
    }
    if (m_HasPopInstruction)
    {
        vertices *= 2;
        indices *= 2;
    }
    CanvasData& data = *m_InstructionHandle.canvasData;
    data.vertexTotal += vertices - m_PotentialVertexCount;
    data.indexTotal += indices - m_PotentialIndexCount;
    m_PotentialVertexCount = vertices;
    m_PotentialIndexCount = indices;
}

void CanvasRenderer::SyncDepth(SyncFlag flag)
{
    if (flag & kSyncMain)
        GetUIInstructionWritable(m_InstructionHandle).depth = m_InstructionHandle.instructionIndex;
    if (flag & kSyncPop)
        GetUIInstructionWritable(m_PopInstructionHandle).depth = m_PopInstructionHandle.instructionIndex;
}

void CanvasRenderer::SyncTransform(SyncFlag flag, bool preserveBatch)
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    const Matrix4x4f localToWorld = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    for (CanvasHandle* handle : { &m_InstructionHandle, &m_PopInstructionHandle })
    {
        if ((handle == &m_InstructionHandle ? (flag & kSyncMain) : (flag & kSyncPop)) == 0)
            continue;
        UIInstruction& instruction = GetUIInstruction(*handle, preserveBatch);
        MultiplyMatrices3x4(handle->canvasData->matrix, localToWorld, instruction.matrix);
    }
}

void CanvasRenderer::SyncCulling(SyncFlag flag)
{
    UpdatePotentialMeshCounts();
    if (flag & kSyncMain)
        GetUIInstructionWritable(m_InstructionHandle).culled = m_Culled;
    if (flag & kSyncPop)
        GetUIInstructionWritable(m_PopInstructionHandle).culled = m_Culled;
}

void CanvasRenderer::SyncVertexPtr(SyncFlag flag)
{
    UpdatePotentialMeshCounts();
    const int subMeshes = std::min<int>(static_cast<int>(m_SubMeshes.size()), kMaxUISubMeshes);
    for (int which = 0; which < 2; ++which)
    {
        if ((flag & (which == 0 ? kSyncMain : kSyncPop)) == 0)
            continue;
        UIInstruction& instruction
            = GetUIInstructionWritable(which == 0 ? m_InstructionHandle : m_PopInstructionHandle);
        instruction.ClearSharedMeshData();
        if (m_MeshData != nullptr)
            m_MeshData->AddRef();
        instruction.meshData = m_MeshData;
        for (int i = 0; i < subMeshes; ++i)
            instruction.subMeshes[i] = m_SubMeshes[static_cast<size_t>(i)];
        const int materials = which == 0 ? GetMaterialCount() : GetPopMaterialCount();
        instruction.count = std::min(subMeshes, std::min(materials, kMaxUISubMeshes));
    }
}

void CanvasRenderer::SyncBounds(SyncFlag flag)
{
    if (flag & kSyncMain)
        GetUIInstructionWritable(m_InstructionHandle).localBounds = m_LocalBounds;
    if (flag & kSyncPop)
        GetUIInstructionWritable(m_PopInstructionHandle).localBounds = m_LocalBounds;
}

void CanvasRenderer::SyncWorldRect(SyncFlag flag, bool preserveBatch)
{
    for (int which = 0; which < 2; ++which)
    {
        if ((flag & (which == 0 ? kSyncMain : kSyncPop)) == 0)
            continue;
        UIInstruction& instruction
            = GetUIInstruction(which == 0 ? m_InstructionHandle : m_PopInstructionHandle, preserveBatch);
        if (instruction.localBounds.IsValid())
            TransformAABBSlow(instruction.localBounds, instruction.matrix, instruction.canvasBounds);
        else
            instruction.canvasBounds.Init();
        SetOverlapBoxes(instruction.canvasBounds, instruction.lowerBox, instruction.upperBox);
        instruction.flat = std::fabs(instruction.canvasBounds.m_Min.z) <= kFlatTolerance
            && std::fabs(instruction.canvasBounds.m_Max.z) <= kFlatTolerance;
    }
}

void CanvasRenderer::SyncClipRect(SyncFlag flag, bool preserveBatch)
{
    const Vector4f rect(m_ClipRect.x, m_ClipRect.y, m_ClipRect.width, m_ClipRect.height);
    for (int which = 0; which < 2; ++which)
    {
        if ((flag & (which == 0 ? kSyncMain : kSyncPop)) == 0)
            continue;
        UIInstruction& instruction
            = GetUIInstruction(which == 0 ? m_InstructionHandle : m_PopInstructionHandle, preserveBatch);
        instruction.rectClipping = m_RectClipping;
        instruction.clipRect = rect;
    }
}

void CanvasRenderer::SyncColor(SyncFlag flag)
{
    if (flag & kSyncMain)
        GetUIInstructionWritable(m_InstructionHandle).color = m_Color;
    if (flag & kSyncPop)
        GetUIInstructionWritable(m_PopInstructionHandle).color = m_Color;
}

void CanvasRenderer::SyncMaterial(SyncFlag flag)
{
    const int subMeshes = std::min<int>(static_cast<int>(m_SubMeshes.size()), kMaxUISubMeshes);
    for (int which = 0; which < 2; ++which)
    {
        if ((flag & (which == 0 ? kSyncMain : kSyncPop)) == 0)
            continue;
        const dynamic_array<PPtr<Velto::Material>>& list = which == 0 ? m_Materials : m_PopMaterials;
        UIInstruction& instruction
            = GetUIInstructionWritable(which == 0 ? m_InstructionHandle : m_PopInstructionHandle);
        const int materials = std::min<int>(static_cast<int>(list.size()), kMaxUISubMeshes);
        for (int i = 0; i < kMaxUISubMeshes; ++i)
            instruction.materials[i] = i < materials ? list[static_cast<size_t>(i)].GetInstanceID() : 0;
        instruction.count = std::min(materials, subMeshes);
        instruction.textureID = m_TextureID;
        instruction.texelSizeX = m_TexelSizeX;
        instruction.texelSizeY = m_TexelSizeY;
        instruction.textureWidth = m_TextureWidth;
        instruction.textureHeight = m_TextureHeight;
        instruction.alphaTexture = m_AlphaTexture;
    }
}

void CanvasRenderer::SyncInheritedAlpha(SyncFlag flag)
{
    const float alpha = CalculateInheritedAlpha();
    if (flag & kSyncMain)
        GetUIInstructionWritable(m_InstructionHandle).inheritedAlpha = alpha;
    if (flag & kSyncPop)
        GetUIInstructionWritable(m_PopInstructionHandle).inheritedAlpha = alpha;
}

void CanvasRenderer::DirtySyncTypeFlag(uint16_t flags)
{
    DirtySyncTypeFlagPreservingBatch(static_cast<uint16_t>(flags | kSyncRebuildBatches));
}

void CanvasRenderer::DirtySyncTypeFlagPreservingBatch(uint16_t flags)
{
    m_SyncFlags = static_cast<uint16_t>(m_SyncFlags | flags);
    RegisterDirty();
}

void CanvasRenderer::AttachToCanvasData(Canvas* canvas, CanvasData& data, InstructionType type)
{
    m_Canvas = canvas;
    CanvasHandle& handle = type == kMainInstruction ? m_InstructionHandle : m_PopInstructionHandle;
    AddCanvasRendererToCanvas(&handle, data);
    data.instructions[static_cast<size_t>(handle.instructionIndex)].rendererID = GetInstanceID();
    m_PotentialVertexCount = 0;
    m_PotentialIndexCount = 0;
    DirtySyncTypeFlag(kSyncEverything);
}

void CanvasRenderer::DetachFromCanvasData()
{
    if (m_InstructionHandle.IsAttached())
        RemoveCanvasRendererFromCanvas(&m_InstructionHandle, *m_InstructionHandle.canvasData);
    if (m_PopInstructionHandle.IsAttached())
        RemoveCanvasRendererFromCanvas(&m_PopInstructionHandle, *m_PopInstructionHandle.canvasData);
}

void CanvasRenderer::SyncDirtyElements()
{
    if (!m_InstructionHandle.IsAttached() || m_SyncFlags == 0)
        return;
    if (!IsActive() && (m_SyncFlags & kSyncWhileInactive) == 0)
        return;
    const SyncFlag flag = GetSyncFlag();
    const bool preserveBatch = (m_SyncFlags & kSyncRebuildBatches) == 0;
    const uint16_t flags = m_SyncFlags;
    if (flags & kSyncDepth)
        SyncDepth(flag);
    if (flags & kSyncTransform)
        SyncTransform(flag, preserveBatch);
    if (flags & kSyncCulling)
        SyncCulling(flag);
    if (flags & kSyncVertexPtr)
        SyncVertexPtr(flag);
    if (flags & kSyncBounds)
        SyncBounds(flag);
    if (flags & kSyncWorldRect)
        SyncWorldRect(flag, preserveBatch);
    if (flags & kSyncClipRect)
        SyncClipRect(flag, preserveBatch);
    if (flags & kSyncColor)
        SyncColor(flag);
    if (flags & kSyncInheritedAlpha)
        SyncInheritedAlpha(flag);
    if (flags & kSyncMaterial)
        SyncMaterial(flag);
    m_SyncFlags = 0;
}
} // namespace UI

void RegisterClass_CanvasRenderer()
{
    Object::RegisterInitializeClassCallback(kClassIDCanvasRenderer, &UI::CanvasRenderer::RegisterClass,
        &UI::CanvasRenderer::InitializeClass, nullptr, &UI::CanvasRenderer::CleanupClass);
}
