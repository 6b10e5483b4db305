#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"

#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Interfaces/IPhysics.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/AABBTransform.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DrawUtil.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/MeshBuffers.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshGeometryData.h"
#include "Runtime/Meshes/Renderers/BlendShapeAnimationBinding.h"
#include "Runtime/Meshes/Renderers/MeshRenderingNodeData.h"
#include "Runtime/Meshes/Skinning/SkinMeshInfo.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Serialization/AllowNameConversion.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(SkinnedMeshRenderer)
IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)

namespace
{
const int kSkinnedAnyScale = 1 | 2;
const int kSkinnedNonUniformScale = 2;
const int kSkinnedOddNegativeScale = 4;

const float kAppliedBlendShapeWeight = 0.0001f;

// The device fills a geometry job's output pointer; the record's first field receives it.
static_assert(offsetof(SkinMeshInfo, outputOverride) == offsetof(GeometryJobData, vertexData),
    "a skinning record starts as a geometry job's data");
static_assert(sizeof(SkinMeshInfo::outputOverride) + sizeof(SkinMeshInfo::reserved) >= sizeof(GeometryJobData),
    "a skinning record has room for a geometry job's data");

SkinnedMeshRenderer* SkinnedRendererOf(void* receiver)
{
    return dynamic_cast<SkinnedMeshRenderer*>(static_cast<Velto::Component*>(receiver));
}

void OnSkinnedMeshRendererDidDeleteMesh(void* receiver, int, MessageData&)
{
    if (SkinnedMeshRenderer* renderer = SkinnedRendererOf(receiver))
        renderer->DidDeleteMesh();
}

void OnSkinnedMeshRendererDidModifyMesh(void* receiver, int, MessageData&)
{
    if (SkinnedMeshRenderer* renderer = SkinnedRendererOf(receiver))
        renderer->DidModifyMesh();
}

void OnSkinnedMeshRendererBecameVisible(void* receiver, int, MessageData&)
{
    if (SkinnedMeshRenderer* renderer = SkinnedRendererOf(receiver))
        renderer->BecameVisible();
}

void OnSkinnedMeshRendererBecameInvisible(void* receiver, int, MessageData&)
{
    if (SkinnedMeshRenderer* renderer = SkinnedRendererOf(receiver))
        renderer->BecameInvisible();
}

void UnloadSkinnedMeshFromDevice(Object* object)
{
    if (SkinnedMeshRenderer* renderer = dynamic_cast<SkinnedMeshRenderer*>(object))
        renderer->UnloadFromGfxDevice();
}

void ReloadSkinnedMeshToDevice(Object* object)
{
    if (SkinnedMeshRenderer* renderer = dynamic_cast<SkinnedMeshRenderer*>(object))
        renderer->ReloadToGfxDevice();
}

void DeformSkinnedMeshGeometryJob(GeometryJobData* data)
{
    DeformSkinnedMeshJob(data);
}

typedef List<ListNode<SkinnedMeshRenderer>> SkinnedRendererList;

// The visible, enabled and active skinned renderers, in the order they became so.
SkinnedRendererList& VisibleSkinnedRenderers()
{
    static SkinnedRendererList s_Visible;
    return s_Visible;
}
} // namespace

void RegisterClass_SkinnedMeshRenderer()
{
    Object::RegisterInitializeClassCallback(kClassIDSkinnedMeshRenderer, &SkinnedMeshRenderer::RegisterClass,
        &SkinnedMeshRenderer::InitializeClass, nullptr, &SkinnedMeshRenderer::CleanupClass);
}

void SkinnedMeshRenderer::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDSkinnedMeshRenderer, kDidDeleteMesh, &OnSkinnedMeshRendererDidDeleteMesh, kClassIDMesh);
    Velto::GameObject::RegisterMessageHandler(kClassIDSkinnedMeshRenderer, kDidModifyMesh,
        &OnSkinnedMeshRendererDidModifyMesh, MessageIdentifier::kNoParameter);
    Velto::GameObject::RegisterMessageHandler(
        kClassIDSkinnedMeshRenderer, kBecameVisible, &OnSkinnedMeshRendererBecameVisible, 0);
    Velto::GameObject::RegisterMessageHandler(
        kClassIDSkinnedMeshRenderer, kBecameInvisible, &OnSkinnedMeshRendererBecameInvisible, 0);
    RegisterAllowNameConversion(GetClassStringStatic(), "m_LodMesh", "m_Mesh");
    RegisterAllowNameConversion(GetClassStringStatic(), "m_Animation", "m_DisableAnimationWhenOffscreen");
    GfxDeviceSetupHooks& hooks = GetGfxDeviceSetupHooks();
    hooks.unloadSkinnedMesh = &UnloadSkinnedMeshFromDevice;
    hooks.reloadSkinnedMesh = &ReloadSkinnedMeshToDevice;
    // The animation module starts before the classes, so its interface is there in the player.
    InitializeBlendShapeAnimationBindingInterface();
}

void SkinnedMeshRenderer::CleanupClass()
{
    CleanupBlendShapeAnimationBindingInterface();
    GfxDeviceSetupHooks& hooks = GetGfxDeviceSetupHooks();
    if (hooks.unloadSkinnedMesh == &UnloadSkinnedMeshFromDevice)
        hooks.unloadSkinnedMesh = nullptr;
    if (hooks.reloadSkinnedMesh == &ReloadSkinnedMeshToDevice)
        hooks.reloadSkinnedMesh = nullptr;
}

SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererSkinnedMesh, label, mode)
    , m_Quality(0)
    , m_UpdateWhenOffscreen(false)
    , m_Mesh()
    , m_Bones()
    , m_BlendShapeWeights(label)
    , m_RootBone()
    , m_AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f))
    , m_DirtyAABB(true)
    , m_CachedMesh(nullptr)
    , m_BlendShapeChannelCount(0)
    , m_MeshNode(this)
    , m_VisibleNode(this)
    , m_VertexBuffer(nullptr)
    , m_GPUPoseBuffer(nullptr)
    , m_SkinningInstance(0)
    , m_MeshChannels(0)
    , m_SeenByCamera(false)
    , m_NeedsSkinning(false)
    , m_Cloth(nullptr)
    , m_CPUOutput(label)
{
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    ClearCachedAnimatorBinding();
    m_MeshNode.Clear();
    m_VisibleNode.RemoveFromList();
    // Normally gone with the main-thread clean-up; a renderer deleted without it still returns
    // its buffers to the device.
    DeleteDeviceBuffers();
}

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_AABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
}

void SkinnedMeshRenderer::MainThreadCleanup()
{
    ClearCachedAnimatorBinding();
    m_MeshNode.Clear();
    m_VisibleNode.RemoveFromList();
    m_CachedMesh = nullptr;
    DeleteDeviceBuffers();
    Super::MainThreadCleanup();
}

void SkinnedMeshRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    ReloadToGfxDevice();
    Super::AwakeFromLoad(mode);
    UpdateCachedMesh();
    UpdateVisibleSkinnedMeshQueue(IsActive());
    m_TransformDirty = true;
}

void SkinnedMeshRenderer::Deactivate(Velto::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    m_VisibleNode.RemoveFromList();
    ClearCachedAnimatorBinding();
}

void SkinnedMeshRenderer::DeleteDeviceBuffers()
{
    EndSkinningInstance();
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    if (m_VertexBuffer != nullptr)
        device->DeleteBuffer(m_VertexBuffer);
    if (m_GPUPoseBuffer != nullptr)
        device->DeleteGPUSkinPoseBuffer(m_GPUPoseBuffer);
    m_VertexBuffer = nullptr;
    m_GPUPoseBuffer = nullptr;
}

void SkinnedMeshRenderer::UnloadFromGfxDevice()
{
    DeleteDeviceBuffers();
}

void SkinnedMeshRenderer::ReloadToGfxDevice()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device != nullptr && m_GPUPoseBuffer == nullptr)
        m_GPUPoseBuffer = device->CreateGPUSkinPoseBuffer();
}

void SkinnedMeshRenderer::EndSkinningInstance()
{
    if (m_SkinningInstance == 0)
        return;
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->PutGeometryJobFence(m_SkinningInstance);
    m_SkinningInstance = 0;
}

void SkinnedMeshRenderer::BecameVisible()
{
    m_SeenByCamera = true;
    if (m_UpdateWhenOffscreen || !m_RootBone.IsNull())
        m_TransformDirty = true;
    UpdateVisibleSkinnedMeshQueue(IsActive());
    m_NeedsSkinning = true;
}

void SkinnedMeshRenderer::BecameInvisible()
{
    m_SeenByCamera = false;
    UpdateVisibleSkinnedMeshQueue(IsActive());
}

void SkinnedMeshRenderer::UpdateVisibleSkinnedMeshQueue(bool active)
{
    const bool wanted = m_SeenByCamera && GetEnabled() && active;
    if (wanted == m_VisibleNode.IsInList())
        return;
    if (wanted)
        VisibleSkinnedRenderers().push_back(m_VisibleNode);
    else
        m_VisibleNode.RemoveFromList();
}

void SkinnedMeshRenderer::UpdateRenderer()
{
    const bool active = IsActive();
    if (GetEnabled() && active && (m_UpdateWhenOffscreen || !m_RootBone.IsNull()))
    {
        // Bounds that follow the bones are refreshed every frame.
        UpdateManagerState(true);
        m_TransformDirty = true;
    }
    UpdateVisibleSkinnedMeshQueue(active);
    Super::UpdateRenderer();
}

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    m_Mesh = PPtr<Mesh>(mesh != nullptr ? mesh->GetInstanceID() : 0);
    UpdateCachedMesh();
}

void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Resolve();
    if (mesh != m_CachedMesh)
    {
        m_CachedMesh = mesh;
        BoundsChanged();
        m_TransformDirty = true;
        m_MeshNode.Clear();
        if (mesh != nullptr)
            mesh->GetObjectUsers().AddUser(m_MeshNode);
        m_BlendShapeChannelCount = mesh != nullptr ? static_cast<int>(mesh->GetBlendShapeData().channels.size()) : 0;
        if (m_Cloth != nullptr)
            UpdateClothData();
    }
    m_BlendShapeChannelCount = mesh != nullptr ? static_cast<int>(mesh->GetBlendShapeData().channels.size()) : 0;
    ClearCachedAnimatorBinding();
}

void SkinnedMeshRenderer::SetCloth(Velto::Cloth* cloth)
{
    m_Cloth = cloth;
    // A cloth renderer is drawn without its root's scale, which reaches the vertices instead.
    m_TransformDirty = true;
    BoundsChanged();
}

void SkinnedMeshRenderer::DidDeleteMesh()
{
    m_CachedMesh = nullptr;
    m_BlendShapeChannelCount = 0;
    m_ReportedBoneMismatchMesh = nullptr;
}

void SkinnedMeshRenderer::DidModifyMesh()
{
    m_ReportedBoneMismatchMesh = nullptr;
}

void SkinnedMeshRenderer::SetBones(const std::vector<PPtr<Velto::Transform>>& bones)
{
    m_Bones = bones;
    if (!m_Bones.empty())
        ClearCachedAnimatorBinding();
    BoundsChanged();
}

void SkinnedMeshRenderer::SetRootBone(PPtr<Velto::Transform> root)
{
    m_RootBone = root;
    m_TransformDirty = true;
    BoundsChanged();
}

void SkinnedMeshRenderer::SetLocalAABB(const AABB& bounds)
{
    m_AABB = bounds;
    m_DirtyAABB = false;
    BoundsChanged();
}

void SkinnedMeshRenderer::SetBlendShapeWeight(unsigned index, float weight)
{
    const unsigned channels = static_cast<unsigned>(m_BlendShapeChannelCount);
    if (index >= channels)
    {
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, GetInstanceID(),
            "Array index (%d) is out of bounds (size=%d)", static_cast<int>(index), m_BlendShapeChannelCount);
        return;
    }
    if (m_BlendShapeWeights.size() < channels)
        m_BlendShapeWeights.resize_initialized(channels, 0.0f);
    m_BlendShapeWeights[index] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(unsigned index) const
{
    if (index < static_cast<unsigned>(m_BlendShapeChannelCount) && index < m_BlendShapeWeights.size())
        return m_BlendShapeWeights[index];
    return 0.0f;
}

int SkinnedMeshRenderer::GetBindposeCount() const
{
    return m_CachedMesh != nullptr ? static_cast<int>(m_CachedMesh->GetBindposes().size()) : 0;
}

Velto::Transform* SkinnedMeshRenderer::GetActualRootBone() const
{
    Velto::Transform* root = m_RootBone.Resolve();
    return root != nullptr ? root : GetTransform();
}

bool SkinnedMeshRenderer::CalculateAnimatedPoses(Matrix4x4f* poses, int count) const
{
    if (IsOptimized())
        return const_cast<SkinnedMeshRenderer*>(this)->CalculateOptimizedMatrices(poses, count, true);
    if (static_cast<int>(m_Bones.size()) < count)
        return false;
    bool found = false;
    for (int bone = 0; bone < count; ++bone)
    {
        Velto::Transform* transform = m_Bones[bone].Resolve();
        poses[bone] = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
        found = found || transform != nullptr;
    }
    return found;
}

bool SkinnedMeshRenderer::CalculateSkinningMatrices(const Matrix4x4f& rootInverse, Matrix4x4f* out, int count) const
{
    if (m_CachedMesh == nullptr || static_cast<int>(m_CachedMesh->GetBindposes().size()) < count)
        return false;
    if (IsOptimized())
        return const_cast<SkinnedMeshRenderer*>(this)->CalculateOptimizedMatrices(out, count, false);
    // The poses go straight into the output, each then turned into its skinning matrix.
    if (!CalculateAnimatedPoses(out, count))
        return false;
    for (int bone = 0; bone < count; ++bone)
    {
        Matrix4x4f skinning = rootInverse;
        skinning *= out[bone];
        skinning *= m_CachedMesh->GetBindposes()[bone];
        out[bone] = skinning;
    }
    return true;
}

int SkinnedMeshRenderer::GetBonesPerVertexCount() const
{
    if (m_Quality != 0)
        return m_Quality;
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrent().blendWeights : QualitySettings::QualitySetting().blendWeights;
}

int SkinnedMeshRenderer::GetValidBlendShapeWeightCount() const
{
    const int considered = std::min(m_BlendShapeChannelCount, static_cast<int>(m_BlendShapeWeights.size()));
    int count = 0;
    for (int index = 0; index < considered; ++index)
        if (m_BlendShapeWeights[index] > kAppliedBlendShapeWeight)
            count = index + 1;
    return count;
}

SkinMeshInfo* SkinnedMeshRenderer::PrepareSkin(unsigned flags)
{
    m_NeedsSkinning = false;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || mesh->GetVertexCount() == 0)
        return nullptr;
    int bones = GetBindposeCount();
    const int weights = GetValidBlendShapeWeightCount();
    bool skinning = bones > 0;
    if (bones > 0)
    {
        if (!mesh->VerifyBoneIndices(bones))
        {
            if (m_ReportedBoneMismatchMesh != mesh || m_ReportedBoneMismatchBones != bones)
            {
                DebugStringToFileFormatted(
                    kLogModeError, __FILE__, __LINE__, GetInstanceID(), "Bone influences do not match bones.");
                m_ReportedBoneMismatchMesh = mesh;
                m_ReportedBoneMismatchBones = bones;
            }
            return nullptr;
        }
        m_ReportedBoneMismatchMesh = nullptr;
        // Without bone transforms the skeleton to follow is the Animator's, when it binds.
        skinning = !mesh->GetBoneWeights().empty() && (!m_Bones.empty() || !GetOptBones().empty());
    }
    if (!skinning)
        bones = 0;
    const bool blendShapes = skinning ? weights > 0 : m_BlendShapeChannelCount > 0;
    const int appliedWeights = blendShapes ? weights : 0;

    SkinMeshInfo* info = SkinMeshInfo::Allocate(bones, appliedWeights);
    info->vertexCount = static_cast<int>(mesh->GetVertexCount());
    info->gpuSkinning = false;
    m_MeshChannels = mesh->GetAvailableChannels();
    if (skinning)
    {
        info->bonesPerVertex = GetBonesPerVertexCount();
        info->compactSkin = mesh->GetSkinInfluence(info->bonesPerVertex);
        Velto::Transform* root = GetActualRootBone();
        const Matrix4x4f rootInverse = root != nullptr ? root->GetWorldToLocalMatrixNoScale() : Matrix4x4f::identity;
        if (info->compactSkin == nullptr || !CalculateSkinningMatrices(rootInverse, info->cachedPose, bones))
        {
            SkinMeshInfo::Deallocate(info);
            return nullptr;
        }
    }
    else if (m_Cloth != nullptr)
    {
        // Unskinned cloth still takes the root's world scale into its vertices.
        Velto::Transform* root = GetActualRootBone();
        const Vector3f scale = root != nullptr ? root->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
        info->cachedPose[0].SetScale(scale);
    }
    else
        info->cachedPose = nullptr;
    if (appliedWeights > 0)
    {
        memcpy(info->blendshapeWeights, m_BlendShapeWeights.data(), sizeof(float) * size_t(appliedWeights));
        info->blendshapes = &mesh->GetBlendShapeData();
    }

    const VertexData& vertices = mesh->GetVertexData();
    const StreamInfo& stream = vertices.GetStream(0);
    info->inVertices = vertices.GetDataPtr() + stream.offset;
    info->inStride = info->outStride = stream.stride;
    const unsigned bufferSize = unsigned(info->vertexCount) * stream.stride;

    if ((flags & kPrepareKeepVertexBuffer) == 0)
    {
        GfxDevice& device = GetGfxDevice();
        const GfxBufferMode mode = device.GetRenderer() == 0 ? kGfxBufferModeCircular : kGfxBufferModeDynamic;
        if (m_VertexBuffer == nullptr)
            m_VertexBuffer = device.CreateVertexBuffer();
        if (m_VertexBuffer == nullptr)
        {
            SkinMeshInfo::Deallocate(info);
            return nullptr;
        }
        if (m_VertexBuffer->GetMode() != mode || m_VertexBuffer->IsLost() || m_VertexBuffer->GetSize() != bufferSize)
            device.UpdateBuffer(m_VertexBuffer, mode, kGfxBufferLabelInternal, bufferSize, nullptr, 0);
    }

    if ((flags & kPrepareCPUOutput) != 0)
    {
        m_CPUOutput.resize_uninitialized(bufferSize);
        info->outVertices = m_CPUOutput.data();
    }

    // Normals and tangents in the first stream turn with the bones.
    const int channels[2] = { kShaderChannelNormal, kShaderChannelTangent };
    for (int channel : channels)
    {
        if (!vertices.HasChannel(channel) || vertices.GetStreamIndex(channel) != 0)
            continue;
        const int offset = static_cast<int>(vertices.GetChannelOffset(channel) - stream.offset);
        if (channel == kShaderChannelNormal)
        {
            info->skinNormals = true;
            info->normalOffset = offset;
        }
        else
        {
            info->skinTangents = true;
            info->tangentOffset = offset;
        }
    }
    return info;
}

void SkinnedMeshRenderer::SkinMesh(
    SkinMeshInfo* info, bool lastGPU, GfxDevice& device, GeometryJobInstruction* instructions, unsigned& count)
{
    (void)lastGPU;
    EndSkinningInstance();
    if (m_VertexBuffer == nullptr)
    {
        SkinMeshInfo::Deallocate(info);
        return;
    }
    // The job reads the mesh's vertices after the mesh may have changed: it keeps them alive.
    info->sharedData = m_CachedMesh->AcquireSharedMeshData();
    m_SkinningInstance = device.GetGeometryJobFences().CreateID();
    GeometryJobInstruction& instruction = instructions[count++];
    instruction = GeometryJobInstruction {};
    instruction.fence = m_SkinningInstance;
    instruction.data = reinterpret_cast<GeometryJobData*>(info);
    instruction.vertexBuffer = m_VertexBuffer;
    instruction.vertexOffset = 0;
    instruction.vertexSize = m_VertexBuffer->GetSize();
}

void SkinnedMeshRenderer::HandVerticesToCloth(const SkinMeshInfo& info, bool readBack)
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr || m_Cloth == nullptr || info.outVertices == nullptr)
        return;
    uint8_t* vertices = static_cast<uint8_t*>(info.outVertices);
    physics->SetUpSkinnedBuffersOnSkinnedCloth(*m_Cloth, vertices,
        info.skinNormals ? vertices + info.normalOffset : nullptr,
        info.skinTangents ? vertices + info.tangentOffset : nullptr, static_cast<unsigned>(info.outStride), readBack);
}

void SkinnedMeshRenderer::UpdateClothData()
{
    if (m_Cloth == nullptr)
        return;
    SkinMeshInfo* info = PrepareSkin(kPrepareKeepVertexBuffer | kPrepareCPUOutput);
    if (info == nullptr)
        return;
    DeformSkinnedMesh(*info);
    HandVerticesToCloth(*info, true);
    SkinMeshInfo::Deallocate(info);
}

void SkinnedMeshRenderer::UploadCloths(
    SkinnedMeshRenderer* const* renderers, const AABB* clothWorldBounds, size_t count)
{
    GfxDevice& device = GetGfxDevice();
    for (size_t index = 0; index < count; ++index)
    {
        SkinnedMeshRenderer& renderer = *renderers[index];
        if (renderer.m_CPUOutput.empty())
            continue;
        renderer.EndSkinningInstance();
        GfxBuffer* buffer = renderer.m_VertexBuffer;
        const unsigned size = static_cast<unsigned>(renderer.m_CPUOutput.size());
        if (buffer != nullptr && buffer->GetSize() >= size)
        {
            if (void* destination = device.BeginBufferWrite(buffer, 0, size))
            {
                memcpy(destination, renderer.m_CPUOutput.data(), size);
                device.EndBufferWrite(buffer, size);
            }
        }
        Velto::Transform* root = renderer.GetActualRootBone();
        if (root != nullptr)
            InverseTransformAABB(clothWorldBounds[index], root->GetPosition(), root->GetRotation(), renderer.m_AABB);
        else
            renderer.m_AABB = clothWorldBounds[index];
        renderer.m_DirtyAABB = false;
        renderer.BoundsChanged();
    }
}

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(UpdateType type, dynamic_array<SkinnedMeshRenderer*>* processed)
{
    SkinnedRendererList& visible = VisibleSkinnedRenderers();
    if (visible.empty())
        return;
    const bool skinningPass = type == kUpdateSkinning;
    dynamic_array<SkinnedMeshRenderer*> renderers(kMemTempAlloc);
    for (ListNode<SkinnedMeshRenderer>& node : visible)
        if ((node.GetData()->m_Cloth == nullptr) == skinningPass)
            renderers.push_back(node.GetData());
    if (!skinningPass)
    {
        // The cloth's vertices are needed in memory before the simulation: each is deformed at
        // once into the renderer's own output and handed over.
        for (SkinnedMeshRenderer* renderer : renderers)
        {
            SkinMeshInfo* info = renderer->PrepareSkin(kPrepareCPUOutput);
            if (info == nullptr)
                continue;
            DeformSkinnedMesh(*info);
            renderer->HandVerticesToCloth(*info, false);
            SkinMeshInfo::Deallocate(info);
            if (processed != nullptr)
                processed->push_back(renderer);
        }
        return;
    }
    if (renderers.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    dynamic_array<GeometryJobInstruction> instructions(kMemTempAlloc);
    instructions.resize_uninitialized(renderers.size());
    unsigned count = 0;
    for (SkinnedMeshRenderer* renderer : renderers)
    {
        SkinMeshInfo* info = renderer->PrepareSkin(kPrepareAllowGPU);
        if (info == nullptr)
            continue;
        info->freeAfterJob = true;
        renderer->SkinMesh(info, false, device, instructions.data(), count);
        if (processed != nullptr)
            processed->push_back(renderer);
    }
    if (count != 0)
        device.ScheduleGeometryJobsInternal(&DeformSkinnedMeshGeometryJob, instructions.data(), count);
}

bool SkinnedMeshRenderer::SkinMeshImmediate()
{
    SkinMeshInfo* info = PrepareSkin(0);
    if (info == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    GeometryJobInstruction instruction;
    unsigned count = 0;
    SkinMesh(info, false, device, &instruction, count);
    if (count != 0)
        device.ScheduleGeometryJobsInternal(&DeformSkinnedMeshGeometryJob, &instruction, count);
    return true;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& target)
{
    Mesh* source = m_CachedMesh;
    if (source == nullptr)
        return;
    if (&target == source)
    {
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, GetInstanceID(),
            "BakeMesh: the target mesh is the renderer's own mesh; bake into another mesh.");
        return;
    }
    // The pose is taken relative to the renderer itself, whatever its root bone.
    const PPtr<Velto::Transform> rootBone = m_RootBone;
    m_RootBone = PPtr<Velto::Transform>();
    SkinMeshInfo* info = PrepareSkin(kPrepareKeepVertexBuffer);
    if (info != nullptr)
    {
        target.UnshareMeshData();
        MeshGeometryData& baked = target.GetGeometry();
        const MeshGeometryData& from = source->GetGeometry();
        baked.skinning.skin.clear();
        // Every stream in the source's layout: the first is overwritten by the deformation, the
        // others are the source's as they are.
        const VertexData& fromVertices = from.vertexData;
        VertexData copy(fromVertices, fromVertices.GetChannelMask(), fromVertices.GetStreamsLayout(),
            fromVertices.GetChannelsLayout());
        baked.vertexData.Swap(copy);
        info->outVertices = baked.vertexData.GetDataPtr() + baked.vertexData.GetStream(0).offset;
        info->outputOverride = nullptr;
        DeformSkinnedMesh(*info);
        SkinMeshInfo::Deallocate(info);
        baked.indexBuffer = from.indexBuffer;
        baked.subMeshes = from.subMeshes;
        target.ClearSkinCache();
        target.SetStateFlags(static_cast<uint8_t>((target.GetStateFlags() & ~Mesh::kColorsInDeviceOrder)
            | (source->GetStateFlags() & Mesh::kColorsInDeviceOrder)));
        target.SetChannelsDirty(target.GetAvailableChannels(), true);

        Velto::Transform* root = GetActualRootBone();
        MinMaxAABB bones;
        if (root != nullptr)
        {
            // The baked vertices are in the root's space without scale, as the skinning matrices put them.
            const Matrix4x4f rootInverse = root->GetWorldToLocalMatrixNoScale();
            if (CalculateBoundsFromBones(&rootInverse, bones))
                target.SetBounds(AABB(bones));
        }
    }
    m_RootBone = rootBone;
}

bool SkinnedMeshRenderer::CalculateBoneBasedBounds(const Matrix4x4f* poses, int count, MinMaxAABB& out) const
{
    if (m_CachedMesh == nullptr || !m_CachedMesh->VerifyBoneIndices(count))
        return false;
    const dynamic_array<MinMaxAABB>& boxes = m_CachedMesh->GetCachedBonesBounds();
    if (static_cast<int>(boxes.size()) < count)
        return false;
    out.Init();
    for (int bone = 0; bone < count; ++bone)
    {
        if (!boxes[bone].IsValid())
            continue;
        AABB moved;
        TransformAABB(AABB(boxes[bone]), poses[bone], moved);
        out.Encapsulate(moved.GetCenter() - moved.GetExtent());
        out.Encapsulate(moved.GetCenter() + moved.GetExtent());
    }
    return out.IsValid();
}

bool SkinnedMeshRenderer::CalculateBoundsFromBones(const Matrix4x4f* root, MinMaxAABB& out) const
{
    const int count = GetBindposeCount();
    if (count <= 0)
        return false;
    dynamic_array<Matrix4x4f> poses(kMemTempAlloc);
    poses.resize_uninitialized(size_t(count));
    if (!CalculateAnimatedPoses(poses.data(), count))
        return false;
    if (root != nullptr)
        for (Matrix4x4f& pose : poses)
        {
            Matrix4x4f relative = *root;
            relative *= pose;
            pose = relative;
        }
    return CalculateBoneBasedBounds(poses.data(), count, out);
}

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    Velto::Transform* root = GetActualRootBone();
    if (root == nullptr)
    {
        m_TransformInfo.worldMatrix = Matrix4x4f::identity;
        m_TransformInfo.transformType = 0;
        m_TransformInfo.localAABB = m_AABB;
        m_TransformInfo.worldAABB = m_AABB;
        return;
    }
    const bool skinned = m_CachedMesh == nullptr || !m_CachedMesh->GetBoneWeights().empty();
    Matrix4x4f noScale;
    const int fullType = root->CalculateTransformMatrixDisableScale(noScale);
    const bool rootHasScale = (fullType & kSkinnedAnyScale) != 0;
    const Matrix4x4f full = root->GetLocalToWorldMatrix();
    if (skinned || m_Cloth != nullptr || !rootHasScale)
    {
        // Scale reaches skinned vertices through the skinning matrices: the world matrix keeps
        // only the root's position and rotation.
        m_TransformInfo.worldMatrix = noScale;
        m_TransformInfo.transformType = fullType & kSkinnedOddNegativeScale;
    }
    else
        m_TransformInfo.transformType = root->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    if (GetBonesPerVertexCount() != 1)
        m_TransformInfo.transformType |= kSkinnedNonUniformScale;

    if (m_UpdateWhenOffscreen && skinned)
    {
        MinMaxAABB bones;
        if (CalculateBoundsFromBones(nullptr, bones))
        {
            m_TransformInfo.worldAABB = AABB(bones);
            InverseTransformAABB(
                m_TransformInfo.worldAABB, root->GetPosition(), root->GetRotation(), m_TransformInfo.localAABB);
            return;
        }
    }
    if (m_DirtyAABB)
    {
        MinMaxAABB bones;
        const Matrix4x4f rootInverse = root->GetWorldToLocalMatrix();
        // Set here rather than through SetLocalAABB: the bounds are being brought up to date.
        m_DirtyAABB = false;
        if (m_CachedMesh != nullptr && m_CachedMesh->GetBoneWeights().empty())
            m_AABB = m_CachedMesh->GetBounds();
        else if (CalculateBoundsFromBones(&rootInverse, bones))
            m_AABB = AABB(bones);
        else
        {
            m_AABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
            m_DirtyAABB = true;
        }
    }
    if (rootHasScale)
    {
        Matrix4x4f toDraw = root->GetWorldToLocalMatrixNoScale();
        toDraw *= full;
        TransformAABB(m_AABB, toDraw, m_TransformInfo.localAABB);
        TransformAABB(m_AABB, full, m_TransformInfo.worldAABB);
    }
    else
    {
        m_TransformInfo.localAABB = m_AABB;
        TransformAABB(m_AABB, noScale, m_TransformInfo.worldAABB);
    }
}

int SkinnedMeshRenderer::AddAsRenderNode(RenderNodeQueue& queue, int sourceList, int sourceIndex, int overrideTagId)
{
    if (m_CachedMesh == nullptr || m_CachedMesh->GetSubMeshCount() == 0)
        return -1;
    m_CachedMesh->CreateMeshIfNeeded();
    // A renderer that became visible this frame has not been through the frame's pass yet.
    if ((m_NeedsSkinning || m_VertexBuffer == nullptr || m_VertexBuffer->IsLost()) && !SkinMeshImmediate())
        return -1;
    EndSkinningInstance();
    const int index = FlattenToRenderQueue(queue, *this, sourceList, sourceIndex, overrideTagId);
    const int dataOffset = queue.ReserveAdditionalData(sizeof(MeshRenderingNodeData));
    RenderNodeQueue::Node& node = queue.GetNode(index);
    node.rendererType = kRendererSkinnedMesh;
    node.rendererDataOffset = dataOffset;
    MeshRenderingNodeData& data = *reinterpret_cast<MeshRenderingNodeData*>(queue.GetExtraData(dataOffset));
    data.Init(m_CachedMesh, nullptr, GetInstanceID(), m_VertexBuffer);
    node.drawCallback = &DrawUtil::DrawMeshRawFromNodeQueue;
    node.renderMultipleCallback = nullptr;
    node.cleanupCallback = &DrawUtil::CleanupDrawMeshRawFromNodeQueue;
    return index;
}

void SkinnedMeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    if (m_CachedMesh == nullptr)
        return;
    if ((m_NeedsSkinning || m_VertexBuffer == nullptr || m_VertexBuffer->IsLost()) && !SkinMeshImmediate())
        return;
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetShaderPropertiesShared(*m_CustomProperties);
    EndSkinningInstance();
    MeshBuffers buffers;
    m_CachedMesh->GetMeshBuffers(buffers, channels.GetSourceMap(), nullptr, false);
    if (buffers.vertexStreamCount < 1)
        return;
    buffers.vertexStreams[0].buffer = m_VertexBuffer;
    DrawUtil::DrawMeshBuffersRaw(buffers, *m_CachedMesh, channels, subsetIndex, GetInstanceID());
}
