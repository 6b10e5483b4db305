#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"

#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/AABBTransform.h"
#include "Runtime/GfxDevice/DrawUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderingNodeData.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Serialization/AllowNameConversion.h"
#include "Runtime/Shaders/Material.h"

IMPLEMENT_OBJECT_CLASS(SkinnedMeshRenderer)
IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)

namespace
{
const int kSkinnedOddNegativeScale = 4;

void OnSkinnedMeshRendererDidDeleteMesh(void* receiver, int, MessageData&)
{
    if (SkinnedMeshRenderer* renderer = dynamic_cast<SkinnedMeshRenderer*>(static_cast<Velto::Component*>(receiver)))
        renderer->DidDeleteMesh();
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
    RegisterAllowNameConversion(GetClassStringStatic(), "m_LodMesh", "m_Mesh");
    RegisterAllowNameConversion(GetClassStringStatic(), "m_Animation", "m_DisableAnimationWhenOffscreen");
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
{
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    m_MeshNode.Clear();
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
    m_MeshNode.Clear();
    m_CachedMesh = nullptr;
    Super::MainThreadCleanup();
}

void SkinnedMeshRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateCachedMesh();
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
    }
    m_BlendShapeChannelCount = mesh != nullptr ? static_cast<int>(mesh->GetBlendShapeData().channels.size()) : 0;
}

void SkinnedMeshRenderer::DidDeleteMesh()
{
    m_CachedMesh = nullptr;
    m_BlendShapeChannelCount = 0;
}

void SkinnedMeshRenderer::SetBones(const std::vector<PPtr<Velto::Transform>>& bones)
{
    m_Bones = bones;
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

bool SkinnedMeshRenderer::CalculateSkinningMatrices(const Matrix4x4f& rootInverse, Matrix4x4f* out, int count) const
{
    if (m_CachedMesh == nullptr || static_cast<int>(m_Bones.size()) < count
        || static_cast<int>(m_CachedMesh->GetBindposes().size()) < count)
        return false;
    for (int bone = 0; bone < count; ++bone)
    {
        Velto::Transform* transform = m_Bones[bone].Resolve();
        const Matrix4x4f pose = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
        Matrix4x4f rootPose = rootInverse;
        rootPose *= pose;
        rootPose *= m_CachedMesh->GetBindposes()[bone];
        out[bone] = rootPose;
    }
    return true;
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
    // Scale reaches skinned vertices through the skinning matrices: the world matrix keeps only
    // the root's position and rotation.
    const int type = root->CalculateTransformMatrixDisableScale(m_TransformInfo.worldMatrix);
    m_TransformInfo.transformType = type & kSkinnedOddNegativeScale;
    if (m_DirtyAABB && m_CachedMesh != nullptr && m_CachedMesh->GetBoneWeights().empty())
    {
        m_AABB = m_CachedMesh->GetBounds();
        m_DirtyAABB = false;
    }
    m_TransformInfo.localAABB = m_AABB;
    TransformAABB(m_AABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

int SkinnedMeshRenderer::AddAsRenderNode(RenderNodeQueue& queue, int sourceList, int sourceIndex, int overrideTagId)
{
    if (m_CachedMesh == nullptr || m_CachedMesh->GetSubMeshCount() == 0)
        return -1;
    m_CachedMesh->CreateMeshIfNeeded();
    const int index = FlattenToRenderQueue(queue, *this, sourceList, sourceIndex, overrideTagId);
    const int dataOffset = queue.ReserveAdditionalData(sizeof(MeshRenderingNodeData));
    RenderNodeQueue::Node& node = queue.GetNode(index);
    node.rendererType = kRendererSkinnedMesh;
    node.rendererDataOffset = dataOffset;
    MeshRenderingNodeData& data = *reinterpret_cast<MeshRenderingNodeData*>(queue.GetExtraData(dataOffset));
    data.Init(m_CachedMesh, nullptr, GetInstanceID(), nullptr);
    node.drawCallback = &DrawUtil::DrawMeshRawFromNodeQueue;
    node.renderMultipleCallback = nullptr;
    node.cleanupCallback = &DrawUtil::CleanupDrawMeshRawFromNodeQueue;
    return index;
}

void SkinnedMeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    if (m_CachedMesh == nullptr)
        return;
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetShaderPropertiesShared(*m_CustomProperties);
    DrawUtil::DrawMeshRaw(channels, *m_CachedMesh, subsetIndex, GetInstanceID(), nullptr);
}
