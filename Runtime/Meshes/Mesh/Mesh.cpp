#include "Runtime/Meshes/Mesh/Mesh.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"

IMPLEMENT_OBJECT_CLASS(Mesh)
IMPLEMENT_OBJECT_SERIALIZE(Mesh)

void RegisterClass_Mesh()
{
    Mesh::RegisterClass();
}

UniqueIDGenerator& GetMeshIDGenerator()
{
    static UniqueIDGenerator* s_Generator = new UniqueIDGenerator(kMemRenderer);
    return *s_Generator;
}

Mesh::Mesh(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Geometry(VELTO_NEW(MeshGeometryData, kMemVertexData)())
    , m_RenderingData(VELTO_NEW(MeshRenderingData, kMemVertexData)())
    , m_ReportedTooManyStreams(false)
    , m_MeshCompression(0)
    , m_IsReadable(true)
    , m_KeepVertices(false)
    , m_KeepIndices(false)
    , m_StateFlags(kVertexBuffersDirty | kIndexBufferDirty)
    , m_LocalAABB(AABB::zero)
    , m_BoneNameHashes(kMemGeometry)
    , m_CachedBonesAABB(kMemGeometry)
    , m_RootBoneNameHash(0)
    , m_MaxBoneIndex(-1)
    , m_MeshUsageFlags(0)
    , m_MeshID(0)
    , m_ObjectUsers(this)
    , m_Owner(0)
    , m_GpuSkinSourceBuffers()
{
}

Mesh::~Mesh()
{
    m_CollisionMesh.Cleanup();
    if (m_Geometry != nullptr)
        m_Geometry->Release();
    if (m_RenderingData != nullptr)
        m_RenderingData->Release();
}

void Mesh::MainThreadCleanup()
{
    MessageData data;
    data.SetData(this, kClassIDMesh);
    m_ObjectUsers.SendMessage(kDidDeleteMesh, data);
    m_ObjectUsers.Clear();
    m_IntermediateUsers.UnlinkAll();
    m_CollisionMesh.Cleanup();
    UnloadFromGfxDevice();
    if (m_Geometry != nullptr)
        m_Geometry->Release();
    m_Geometry = nullptr;
    if (m_RenderingData != nullptr)
        m_RenderingData->Release();
    m_RenderingData = nullptr;
    if (m_MeshID != 0)
        GetMeshIDGenerator().DestroyID(m_MeshID);
    m_MeshID = 0;
    Super::MainThreadCleanup();
}

void Mesh::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    m_CollisionMesh.AwakeFromLoadThreaded(*this, m_MeshUsageFlags);
}

void Mesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ValidateSubMeshes();
    m_CollisionMesh.AwakeFromLoad(*this, mode);
    UploadMeshData(!m_IsReadable);
    if (m_MeshID == 0)
        m_MeshID = GetMeshIDGenerator().CreateID();
}

MeshGeometryData* Mesh::AcquireSharedMeshData()
{
    m_Geometry->AddRef();
    return m_Geometry;
}

void Mesh::UnshareMeshData()
{
    if (m_Geometry == nullptr)
        m_Geometry = VELTO_NEW(MeshGeometryData, kMemVertexData)();
    if (m_Geometry->GetRefCount() == 1)
        return;
    MeshGeometryData* copy = VELTO_NEW(MeshGeometryData, kMemVertexData)(*m_Geometry);
    m_Geometry->Release();
    m_Geometry = copy;
}

void Mesh::ValidateSubMeshes()
{
    MeshGeometryData& geometry = *m_Geometry;
    const uint64_t indexBytes = geometry.indexBuffer.size() & ~1u;
    for (uint32_t s = 0; s < geometry.subMeshes.size(); ++s)
    {
        SubMesh& subMesh = geometry.subMeshes[s];
        const uint64_t end = uint64_t(subMesh.firstByte) + uint64_t(subMesh.indexCount) * 2;
        const char* fault = nullptr;
        if ((subMesh.firstByte & 1) != 0 || end > indexBytes)
            fault = "its indices lie outside the index buffer";
        else if (subMesh.topology < 0 || subMesh.topology >= kPrimitiveTypeCount)
            fault = "its topology is unknown";
        else if (!ValidateVertexCount(
                     GetVertexCount(), geometry.GetIndices() + subMesh.firstByte / 2, subMesh.indexCount))
            fault = "its indices name vertices the mesh does not have";
        if (fault == nullptr)
            continue;
        DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, GetInstanceID(),
            "Mesh '%s': sub-mesh %u is emptied because %s.", GetName(), s, fault);
        const uint32_t firstByte = std::min<uint64_t>(subMesh.firstByte & ~1u, indexBytes);
        subMesh = SubMesh();
        subMesh.firstByte = firstByte;
    }
}

const uint16_t* Mesh::GetSubMeshBuffer16(int index) const
{
    const MeshGeometryData& geometry = *m_Geometry;
    if (geometry.indexBuffer.empty() || index < 0 || index >= GetSubMeshCount())
        return nullptr;
    const SubMesh& subMesh = GetSubMesh(index);
    if (subMesh.firstByte >= geometry.indexBuffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(geometry.indexBuffer.data() + subMesh.firstByte);
}

uint32_t Mesh::GetSubMeshIndexCountInBuffer(int index) const
{
    if (GetSubMeshBuffer16(index) == nullptr)
        return 0;
    const SubMesh& subMesh = GetSubMesh(index);
    return std::min(subMesh.indexCount, (m_Geometry->indexBuffer.size() - subMesh.firstByte) / 2);
}

int Mesh::GetPrimitiveCount() const
{
    int count = 0;
    for (const SubMesh& subMesh : m_Geometry->subMeshes)
    {
        const int n = static_cast<int>(subMesh.indexCount);
        switch (subMesh.topology)
        {
        case kPrimitiveTriangles:
            count += n / 3;
            break;
        case kPrimitiveTriangleStrip:
            count += n - 2;
            break;
        case kPrimitiveQuads:
            count += (n / 4) * 2;
            break;
        case kPrimitiveLines:
            count += n / 2;
            break;
        case kPrimitiveLineStrip:
            count += n - 1;
            break;
        case kPrimitivePoints:
            count += n;
            break;
        default:
            break;
        }
    }
    return count;
}

int Mesh::CalculateTriangleCount() const
{
    int count = 0;
    for (int s = 0; s < GetSubMeshCount(); ++s)
    {
        const SubMesh& subMesh = GetSubMesh(s);
        if (subMesh.topology == kPrimitiveTriangles)
            count += static_cast<int>(subMesh.indexCount / 3);
        const uint16_t* indices = GetSubMeshBuffer16(s);
        if (subMesh.topology != kPrimitiveTriangleStrip || indices == nullptr)
            continue;
        const uint32_t stripLength = GetSubMeshIndexCountInBuffer(s);
        for (uint32_t k = 0; k + 2 < stripLength; ++k)
        {
            const uint16_t a = indices[k], b = indices[k + 1], c = indices[k + 2];
            count += a != b && b != c && a != c ? 1 : 0;
        }
    }
    return count;
}

unsigned Mesh::GetTopologyMask() const
{
    unsigned mask = 0;
    for (const SubMesh& subMesh : m_Geometry->subMeshes)
        if (subMesh.topology >= 0 && subMesh.topology < 32)
            mask |= 1u << subMesh.topology;
    return mask;
}

bool Mesh::ValidateVertexCount(unsigned vertexCount, const uint16_t* indices, unsigned count) const
{
    if (indices == nullptr)
    {
        indices = m_Geometry->GetIndices();
        count = m_Geometry->GetIndexCount();
    }
    for (unsigned i = 0; i < count; ++i)
        if (indices[i] >= vertexCount)
            return false;
    return true;
}

bool Mesh::IsSuitableSizeForDynamicBatching() const
{
    for (const SubMesh& subMesh : m_Geometry->subMeshes)
        if (subMesh.vertexCount > kMaxDynamicBatchingVertices)
            return false;
    return true;
}

void Mesh::NotifyObjectUsers(const MessageIdentifier& message)
{
    MessageData data;
    data.SetData(this, kClassIDMesh);
    m_ObjectUsers.SendMessage(message, data);
}

void Mesh::SetBounds(const AABB& bounds)
{
    m_LocalAABB = bounds;
    NotifyObjectUsers(kDidModifyBounds);
    m_IntermediateUsers.Notify(IntermediateUsers::kBoundsChanged);
}

void Mesh::SetBounds(int subMesh, const AABB& bounds)
{
    if (subMesh < 0 || subMesh >= GetSubMeshCount())
        return;
    UnshareMeshData();
    m_Geometry->subMeshes[static_cast<uint32_t>(subMesh)].localAABB = bounds;
    NotifyObjectUsers(kDidModifyBounds);
    m_IntermediateUsers.Notify(IntermediateUsers::kBoundsChanged);
}

void Mesh::SwizzleVertexColorsIfNeeded(bool apply)
{
    const ChannelInfo& color = GetVertexData().GetChannel(kShaderChannelColor);
    if (color.dimension == 0 || color.format != kVertexFormatColor)
    {
        m_StateFlags &= ~kColorsInDeviceOrder;
        return;
    }
    // The device takes colours in their stored byte order here: no bytes move.
    m_StateFlags |= kColorsInDeviceOrder;
}

void Mesh::UnswizzleVertexColors(bool apply)
{
    m_StateFlags &= ~kColorsInDeviceOrder;
}

void Mesh::SwapIndexBytes()
{
    uint16_t* indices = m_Geometry->GetIndices();
    for (uint32_t i = 0; i < m_Geometry->GetIndexCount(); ++i)
        indices[i] = static_cast<uint16_t>((indices[i] >> 8) | (indices[i] << 8));
}

void Mesh::ClearSkinCache()
{
    m_CachedBonesAABB.clear();
    m_Geometry->skinning.ClearCaches();
    m_MaxBoneIndex = -1;
    InvalidateGpuSkinSourceBuffers();
}

ChannelFormatDimension Mesh::GetChannelType(int channel) const
{
    const ChannelInfo& info = GetVertexData().GetChannel(channel);
    return { info.format, info.dimension };
}
