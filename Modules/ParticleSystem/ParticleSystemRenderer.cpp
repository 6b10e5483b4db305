#include "Modules/ParticleSystem/ParticleSystemRenderer.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemVertexGeneration.h"
#include "Runtime/Camera/Scene/BatchInstanceData.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/AABBTransform.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Meshes/Mesh/VertexLayouts.h"
#include "Runtime/Meshes/Processing/TriangleStrips.h"
#include "Runtime/Meshes/Renderers/LineBuilder.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(ParticleSystemRenderer)
IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

namespace
{
// Billboard records are split where the shared quad index pattern ends.
const unsigned kParticlesPerDrawRecord = kMaxParticleQuadsPerDraw;

VertexDeclaration* DeclarationFor(MeshVertexFormat* format, const ChannelAssigns& channels)
{
    return format != nullptr ? format->GetVertexDeclaration(channels.GetSourceMap(), nullptr) : nullptr;
}

ParticleSystem* ParticleSystemBeside(const ParticleSystemRenderer& renderer)
{
    if (renderer.GetGameObjectPtr() == nullptr)
        return nullptr;
    return static_cast<ParticleSystem*>(
        renderer.GetGameObject().QueryComponentExactTypeImplementation(kClassIDParticleSystem));
}

void OnParticleRendererDidDeleteMesh(void* receiver, int, MessageData& data)
{
    if (ParticleSystemRenderer* renderer
        = dynamic_cast<ParticleSystemRenderer*>(static_cast<Velto::Component*>(receiver)))
        renderer->OnDidDeleteMesh(data.GetData<Mesh*>());
}

bool ListHoldsOwner(UserList& list, const Object* owner)
{
    for (int i = 0; i < list.GetSize(); ++i)
        if (list.GetEntry(i).other->GetOwner() == owner)
            return true;
    return false;
}

// The sub-mesh's triangles as a list: strips are unrolled, other topologies give none.
void CacheTriangles(const Mesh& mesh, dynamic_array<std::uint16_t>& out)
{
    out.clear();
    const SubMesh& subMesh = mesh.GetSubMesh(0);
    const std::uint16_t* indices = mesh.GetSubMeshBuffer16(0);
    const int count = static_cast<int>(mesh.GetSubMeshIndexCountInBuffer(0));
    if (indices == nullptr || count == 0)
        return;
    if (subMesh.topology == kPrimitiveTriangleStrip)
    {
        out.reserve(static_cast<std::size_t>(CountTrianglesInStrip(indices, count)) * 3);
        Destripify(indices, count, out);
    }
    else if (subMesh.topology == kPrimitiveTriangles)
        out.assign(indices, indices + count);
}

bool HasVertexData(const Mesh* mesh)
{
    return mesh != nullptr && mesh->GetVertexCount() != 0 && mesh->GetVertexData().GetDataPtr() != nullptr;
}

// Closes the running segment before particle p (or at the end) with the totals so far.
struct SegmentWalk
{
    ParticleSystemTempMeshData& data;
    int vertexTotal = 0;
    int indexTotal = 0;

    void Close(int particle)
    {
        const int s = data.segmentCount++;
        data.segmentParticleEnd[s] = particle;
        data.segmentVertexEnd[s] = vertexTotal;
        data.segmentIndexEnd[s] = indexTotal;
    }
};
} // namespace

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererParticleSystem, label, mode)
    , m_CachedMeshes {}
    , m_MeshUserNodes { UserListNode(this), UserListNode(this), UserListNode(this), UserListNode(this) }
    , m_CachedIndices { dynamic_array<std::uint16_t>(kMemDynamicArray), dynamic_array<std::uint16_t>(kMemDynamicArray),
        dynamic_array<std::uint16_t>(kMemDynamicArray), dynamic_array<std::uint16_t>(kMemDynamicArray) }
    , m_WorldBounds(Vector3f(0, 0, 0), Vector3f(0, 0, 0))
{
    Reset();
    m_ReflectionProbeUsage = 0;
    SetVisible(false);
}

ParticleSystemRenderer::~ParticleSystemRenderer()
{
    for (UserListNode& node : m_MeshUserNodes)
        node.Clear();
}

void ParticleSystemRenderer::Reset()
{
    Super::Reset();
    m_RenderMode = kSRMBillboard;
    m_SortMode = kSSMNone;
    m_MinParticleSize = 0.0f;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_NormalDirection = 1.0f;
    m_RenderAlignment = kRenderSpaceView;
    m_Pivot = Vector3f(0, 0, 0);
    m_MeshBoundsExtent = 0.0f;
}

void ParticleSystemRenderer::ClampStoredModes()
{
    SetRenderMode(m_RenderMode);
    SetSortMode(m_SortMode);
    SetRenderAlignment(m_RenderAlignment);
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    m_MinParticleSize = std::max(m_MinParticleSize, 0.0f);
    m_MaxParticleSize = std::max(m_MaxParticleSize, m_MinParticleSize);
    m_NormalDirection = std::min(std::max(m_NormalDirection, 0.0f), 1.0f);
    ClampStoredModes();
}

void ParticleSystemRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateCachedMesh();
}

void ParticleSystemRenderer::MainThreadCleanup()
{
    for (UserListNode& node : m_MeshUserNodes)
        node.Clear();
    Super::MainThreadCleanup();
}

void ParticleSystemRenderer::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDParticleSystemRenderer, kDidDeleteMesh, &OnParticleRendererDidDeleteMesh, kClassIDMesh);
}

void ParticleSystemRenderer::CleanupClass() { }

void ParticleSystemRenderer::UpdateCachedMesh()
{
    m_MeshBoundsExtent = 0.0f;
    int packed = 0;
    for (int i = 0; i < kMaxNumParticleMeshes; ++i)
    {
        m_CachedMeshes[i] = nullptr;
        m_MeshUserNodes[i].Clear();
    }
    for (int i = 0; i < kMaxNumParticleMeshes; ++i)
    {
        Mesh* mesh = m_Meshes[i].Resolve();
        if (mesh == nullptr)
            continue;
        if (mesh->GetSubMeshCount() != 1)
        {
            m_CachedIndices[i].clear();
            continue;
        }
        m_CachedMeshes[packed] = mesh;
        CacheTriangles(*mesh, m_CachedIndices[packed]);
        if (!ListHoldsOwner(mesh->GetObjectUsers(), this))
            mesh->GetObjectUsers().AddUser(m_MeshUserNodes[packed]);
        m_MeshBoundsExtent = std::max(m_MeshBoundsExtent, Magnitude(mesh->GetBounds().GetExtent()));
        ++packed;
    }
}

void ParticleSystemRenderer::SetMesh(PPtr<Mesh> mesh)
{
    m_Meshes[0] = mesh;
    UpdateCachedMesh();
}

void ParticleSystemRenderer::OnDidDeleteMesh(Mesh* mesh)
{
    for (int i = 0; i < kMaxNumParticleMeshes; ++i)
    {
        if (m_CachedMeshes[i] != mesh)
            continue;
        m_CachedMeshes[i] = nullptr;
        m_MeshUserNodes[i].Clear();
    }
}

ParticleSystemRendererData ParticleSystemRenderer::GetRendererData() const
{
    ParticleSystemRendererData data;
    data.renderMode = static_cast<std::uint16_t>(ClampedParticleEnum(m_RenderMode, kSRMCount));
    data.sortMode = static_cast<std::uint16_t>(ClampedParticleEnum(m_SortMode, kSSMCount));
    data.minParticleSize = m_MinParticleSize;
    data.maxParticleSize = m_MaxParticleSize;
    data.cameraVelocityScale = m_CameraVelocityScale;
    data.velocityScale = m_VelocityScale;
    data.lengthScale = m_LengthScale;
    data.sortingFudge = m_SortingFudge;
    data.normalDirection = m_NormalDirection;
    data.renderAlignment = ClampedParticleEnum(m_RenderAlignment, kRenderSpaceCount);
    data.pivot = m_Pivot;
    data.meshBoundsExtent = m_MeshBoundsExtent;
    for (int i = 0; i < kMaxNumParticleMeshes; ++i)
        data.cachedMeshes[i] = m_CachedMeshes[i];
    return data;
}

void ParticleSystemRenderer::PrepareForMeshRender(
    ParticleSystemTempMeshData& meshData, ParticleSystem& system, MeshVertexFormat** formatOut) const
{
    meshData = ParticleSystemTempMeshData();
    int meshCount = 0;
    while (meshCount < kMaxNumParticleMeshes && HasVertexData(m_CachedMeshes[meshCount]))
        ++meshCount;
    meshData.meshCount = static_cast<std::uint16_t>(meshCount);
    if (meshCount == 0)
        return;

    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    for (int j = 0; j < meshCount; ++j)
    {
        Mesh& mesh = *m_CachedMeshes[j];
        ParticleSystemTempMeshData::MeshEntry& entry = meshData.meshes[j];
        entry.data = mesh.AcquireSharedMeshData();
        const VertexData& vertices = entry.data->vertexData;
        for (int k = 0; k < 4; ++k)
        {
            const ChannelInfo& channel = vertices.GetChannel(kShaderChannelTexCoord0 + k);
            entry.uvDimension[k]
                = channel.format == kVertexFormatFloat ? std::min<std::uint8_t>(channel.dimension, 4) : 0;
            if (entry.uvDimension[k] == 0)
                continue;
            ChannelFormatDimension& formatDimension = layout.channels[kShaderChannelTexCoord0 + k];
            formatDimension.dimension = std::max(formatDimension.dimension, entry.uvDimension[k]);
            meshData.uvChannelCount
                = std::max<std::uint16_t>(meshData.uvChannelCount, static_cast<std::uint16_t>(k + 1));
        }
        entry.indexCount = static_cast<int>(m_CachedIndices[j].size());
        entry.indices = m_CachedIndices[j].data();
        entry.vertexCount = vertices.GetVertexCount();
        meshData.maxMeshVertexCount = std::max(meshData.maxMeshVertexCount, static_cast<int>(entry.vertexCount));
    }
    for (int k = 0; k < meshData.uvChannelCount; ++k)
        meshData.formatUVDimension[k] = layout.channels[kShaderChannelTexCoord0 + k].dimension;

    SegmentWalk walk { meshData };
    const int count = static_cast<int>(system.GetParticleCount());
    const ParticleSystemParticles& particles = system.GetParticles();
    int segmentVertices = 0;
    for (int p = 0; p < count && meshData.segmentCount < kMaxParticleMeshSegments; ++p)
    {
        const ParticleSystemTempMeshData::MeshEntry& entry
            = meshData.meshes[meshData.PickMesh(particles.randomSeed[p])];
        const int vertices = static_cast<int>(entry.vertexCount);
        if (segmentVertices + vertices > kMaxParticleSegmentVertices)
        {
            walk.Close(p);
            segmentVertices = 0;
            if (meshData.segmentCount == kMaxParticleMeshSegments)
                break;
        }
        segmentVertices += vertices;
        walk.vertexTotal += vertices;
        walk.indexTotal += entry.indexCount;
    }
    if (meshData.segmentCount == kMaxParticleMeshSegments)
        WarningString("Mesh particle system has too many vertices - some particles will be ignored");
    else
        walk.Close(count);

    const MeshGeometryData& first = *meshData.meshes[0].data;
    if (first.vertexData.HasChannel(kShaderChannelTangent))
        meshData.normalTangentMask = (1 << kShaderChannelNormal) | (1 << kShaderChannelTangent);
    else if (first.vertexData.HasChannel(kShaderChannelNormal))
        meshData.normalTangentMask = 1 << kShaderChannelNormal;
    meshData.channelMask = static_cast<std::uint32_t>(meshData.normalTangentMask) | (1u << kShaderChannelVertex)
        | (1u << kShaderChannelColor);
    for (int k = 0; k < meshData.uvChannelCount; ++k)
        meshData.channelMask |= 1u << (kShaderChannelTexCoord0 + k);

    VertexChannelsInfo info;
    meshData.vertexStride
        = static_cast<std::uint16_t>(BuildSingleStreamChannelInfo(meshData.channelMask, layout, info.channels));
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetMeshVertexFormat(info);
    meshData.vertexDeclaration = format != nullptr && IsGfxDevice()
        ? format->GetVertexDeclaration(GetGfxDevice(), meshData.channelMask)
        : nullptr;
    if (formatOut != nullptr)
        *formatOut = format;
}

void ParticleSystemRenderer::Update(const AABB& worldBounds)
{
    m_WorldBounds = worldBounds;
    UpdateManagerState(true);
}

void ParticleSystemRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    if (ParticleSystem* system = ParticleSystemBeside(*this))
        system->RendererBecameVisible();
}

void ParticleSystemRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    if (ParticleSystem* system = ParticleSystemBeside(*this))
        system->RendererBecameInvisible();
}

void ParticleSystemRenderer::UpdateLocalAABB()
{
    Velto::Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponentTransform() : nullptr;
    if (transform == nullptr)
    {
        m_TransformInfo.localAABB = m_WorldBounds;
        return;
    }
    TransformAABBSlow(m_WorldBounds, transform->GetWorldToLocalMatrix(), m_TransformInfo.localAABB);
}

void ParticleSystemRenderer::UpdateTransformInfo()
{
    Velto::Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponentTransform() : nullptr;
    if (transform != nullptr && IsTransformDirty())
        m_TransformInfo.transformType = transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    if (AreBoundsDirty())
        UpdateLocalAABB();
    m_TransformInfo.worldAABB = m_WorldBounds;
}

void ParticleSystemRenderer::UpdateRenderer()
{
    if (ParticleSystemBeside(*this) != nullptr)
    {
        SetVisible(true);
        BoundsChanged();
    }
    else
        UpdateManagerState(false);
    Super::UpdateRenderer();
}

void ParticleSystemRenderer::Render(int, const ChannelAssigns& channels)
{
    BaseRenderer* self = this;
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererParticleSystem].Invoke(
        &self, 1u, GetRendererCurrentCamera());
    BatchInstanceData instance;
    instance.worldMatrix = Matrix4x4f::identity;
    instance.renderer = this;
    instance.nodeIndex = -1;
    instance.subMeshIndex = 0;
    instance.transformType = 0;
    RenderMultipleMeshData batch = { &instance, 1, false };
    RenderMultiple(batch, channels);
}

void ParticleSystemRenderer::DrawMeshParticles(const ChannelAssigns& channels) const
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const ParticleSystemRendererGeometry& geometry = m_Geometry;
    const ParticleSystemTempMeshData& mesh = geometry.meshData;
    if (!vbo.IsHandleValid(geometry.chunkHandle))
        return;
    device.SetWorldMatrixAndType(geometry.drawMatrix, static_cast<TransformType>(0));
    if (const ShaderPropertySheet* properties = GetCustomProperties())
        device.SetShaderPropertiesShared(*properties);
    VertexDeclaration* declaration = DeclarationFor(geometry.meshVertexFormat, channels);
    for (int s = 0; s < mesh.segmentCount; ++s)
    {
        const int vertexStart = s == 0 ? 0 : mesh.segmentVertexEnd[s - 1];
        const int indexStart = s == 0 ? 0 : mesh.segmentIndexEnd[s - 1];
        const int vertices = mesh.segmentVertexEnd[s] - vertexStart;
        if (vertices == 0)
            continue;
        DynamicVBO::DrawParams params;
        params.stride = mesh.vertexStride;
        params.vertexOffset = static_cast<std::uint32_t>(geometry.vertexByteOffset + mesh.vertexStride * vertexStart);
        params.vertexCount = static_cast<std::uint32_t>(vertices);
        params.indexOffset = static_cast<std::uint32_t>(geometry.indexByteOffset + 2 * indexStart);
        params.indexCount = static_cast<std::uint32_t>(mesh.segmentIndexEnd[s] - indexStart);
        vbo.DrawChunk(geometry.chunkHandle, channels, mesh.channelMask, declaration, &params, 1);
    }
}

void ParticleSystemRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    for (int i = 0; i < data.count; ++i)
    {
        const ParticleSystemRenderer* renderer
            = dynamic_cast<const ParticleSystemRenderer*>(data.instances[i].renderer);
        if (renderer != nullptr && renderer->IsMeshMode() && renderer->m_Geometry.particleCount != 0
            && renderer->m_Geometry.meshData.meshCount != 0)
            renderer->DrawMeshParticles(channels);
    }

    // The billboards of one camera share a chunk and one draw; a renderer with its own property
    // sheet draws its records after applying it, and geometry kept from another camera's chunk
    // draws on its own.
    device.SetWorldMatrixAndType(Matrix4x4f::identity, static_cast<TransformType>(0));
    VertexDeclaration* declaration
        = DeclarationFor(GetMeshVertexFormatManager().GetDefault(kParticleBillboardChannels), channels);
    dynamic_array<DynamicVBO::DrawParams> records(kMemTempAlloc);
    records.reserve(static_cast<std::size_t>(data.count) * 2);
    const DynamicVBOChunkHandle* chunk = nullptr;
    auto flush = [&]()
    {
        if (chunk != nullptr && !records.empty())
            vbo.DrawChunk(*chunk, channels, kParticleBillboardChannels, declaration, records.data(),
                static_cast<int>(records.size()));
        records.clear();
        chunk = nullptr;
    };
    for (int i = 0; i < data.count; ++i)
    {
        const ParticleSystemRenderer* renderer
            = dynamic_cast<const ParticleSystemRenderer*>(data.instances[i].renderer);
        if (renderer == nullptr || renderer->IsMeshMode() || renderer->m_Geometry.particleCount == 0)
            continue;
        const ParticleSystemRendererGeometry& geometry = renderer->m_Geometry;
        if (!vbo.IsHandleValid(geometry.chunkHandle))
            continue;
        const ShaderPropertySheet* properties = renderer->GetCustomProperties();
        if (chunk != nullptr && (properties != nullptr || chunk->id != geometry.chunkHandle.id))
            flush();
        if (properties != nullptr)
            device.SetShaderPropertiesShared(*properties);
        chunk = &geometry.chunkHandle;
        const unsigned count = static_cast<unsigned>(geometry.particleCount);
        for (unsigned first = 0; first < count; first += kParticlesPerDrawRecord)
        {
            const unsigned n = std::min(count - first, kParticlesPerDrawRecord);
            DynamicVBO::DrawParams record;
            record.stride = sizeof(ParticleBillboardVertex);
            record.vertexOffset
                = static_cast<std::uint32_t>(geometry.vertexByteOffset) + first * kParticleBillboardBytes;
            record.vertexCount = 4 * n;
            record.indexOffset = 0;
            record.indexCount = 6 * n;
            records.push_back(record);
        }
        if (properties != nullptr)
            flush();
    }
    flush();
}

void RegisterClass_ParticleSystemRenderer()
{
    Object::RegisterInitializeClassCallback(kClassIDParticleSystemRenderer, &ParticleSystemRenderer::RegisterClass,
        &ParticleSystemRenderer::InitializeClass, nullptr, &ParticleSystemRenderer::CleanupClass);
}
