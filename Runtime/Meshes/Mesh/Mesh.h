#pragma once

#include "Runtime/Core/Identifiers/UniqueIDGenerator.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/GfxDevice/DrawUtil.h"
#include "Runtime/GfxDevice/MeshBuffers.h"
#include "Runtime/GfxDevice/TransformVertices.h"
#include "Runtime/Meshes/Mesh/BlendShapes.h"
#include "Runtime/Meshes/Mesh/CollisionMeshData.h"
#include "Runtime/Meshes/Mesh/IntermediateUsers.h"
#include "Runtime/Meshes/Mesh/MeshGeometryData.h"
#include "Runtime/Meshes/Mesh/MeshRenderingData.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Objects/ObjectModel/UserList.h"

struct MessageIdentifier;

// The geometry asset: sub-meshes over one 16-bit index buffer, vertex data, skin, blend shapes
// and bounds. The geometry lives in a shared record that jobs and the render thread may hold; every
// change first makes it the mesh's own.
class Mesh : public NamedObject, public DrawableMesh
{
    DECLARE_OBJECT_CLASS(Mesh, NamedObject)

public:
    // Bits of the mesh state.
    enum
    {
        kVertexBuffersDirty = 1 << 0,
        kIndexBufferDirty = 1 << 1,
        kDynamic = 1 << 2,
        kBufferLabel = 1 << 3,
        kColorsInDeviceOrder = 1 << 4
    };
    enum
    {
        kMaxVertexCount = 65000,
        kMaxDynamicBatchingVertices = 300
    };

    Mesh(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Mesh() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }
    // The device buffers are counted by the device; the object itself reports no more than any.
    size_t GetRuntimeMemorySize() const override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Sharing.
    MeshGeometryData& GetGeometry() { return *m_Geometry; }
    const MeshGeometryData& GetGeometry() const { return *m_Geometry; }
    // One more reference for a reader on another thread; it releases it when done.
    MeshGeometryData* AcquireSharedMeshData();
    // Copies the geometry when anyone else holds it.
    void UnshareMeshData();

    // Queries.
    const VertexData& GetVertexData() const { return m_Geometry->vertexData; }
    unsigned GetVertexCount() const { return m_Geometry->vertexData.GetVertexCount(); }
    unsigned GetAvailableChannels() const { return m_Geometry->vertexData.GetChannelMask(); }
    bool HasChannel(int channel) const { return m_Geometry->vertexData.HasChannel(channel); }
    int GetSubMeshCount() const override { return static_cast<int>(m_Geometry->subMeshes.size()); }
    const SubMesh& GetSubMesh(int index) const { return m_Geometry->subMeshes[static_cast<uint32_t>(index)]; }
    unsigned GetTotalIndexCount() const { return m_Geometry->GetIndexCount(); }
    // The sub-mesh's first index, or null when it lies outside the index buffer.
    const uint16_t* GetSubMeshBuffer16(int index) const;
    // The sub-mesh's indices that lie inside the index buffer (all of them once awake has checked).
    uint32_t GetSubMeshIndexCountInBuffer(int index) const;
    int GetPrimitiveCount() const;
    int CalculateTriangleCount() const;
    unsigned GetTopologyMask() const;
    bool HasTopology(int topology) const { return (GetTopologyMask() & (1u << topology)) != 0; }
    // Every index (of the list, or of the whole buffer) below vertexCount.
    bool ValidateVertexCount(unsigned vertexCount, const uint16_t* indices = nullptr, unsigned count = 0) const;
    bool IsSuitableSizeForDynamicBatching() const;
    bool CanAccessFromScript() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    const AABB& GetBounds() const { return m_LocalAABB; }
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    BlendShapeData& GetWriteBlendShapeDataInternal() { return m_Shapes; }
    const dynamic_array<BoneInfluence>& GetBoneWeights() const { return m_Geometry->skinning.skin; }
    const dynamic_array<Matrix4x4f, 16>& GetBindposes() const { return m_Geometry->skinning.bindPose; }
    dynamic_array<uint32_t>& GetBoneNameHashes() { return m_BoneNameHashes; }
    const dynamic_array<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }
    int GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(int level) { m_MeshCompression = static_cast<uint8_t>(level); }
    uint8_t GetStateFlags() const { return m_StateFlags; }
    void SetStateFlags(uint8_t flags) { m_StateFlags = flags; }
    UniqueSmallID GetMeshID() const { return m_MeshID; }
    int GetOwner() const { return m_Owner; }
    void SetOwner(int instanceID) { m_Owner = instanceID; }
    UserList& GetObjectUsers() { return m_ObjectUsers; }
    IntermediateUsers& GetIntermediateUsers() { return m_IntermediateUsers; }

    // Physics meshes, made through the physics module on first request.
    PhysicsModuleMesh* GetSharedPxMesh() { return m_CollisionMesh.GetSharedNxMesh(*this); }
    PhysicsModuleMesh* GetSharedPxConvexMesh() { return m_CollisionMesh.GetSharedNxConvexMesh(*this); }
    const CollisionMeshData& GetCollisionMeshData() const { return m_CollisionMesh; }
    int GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int flags) { m_MeshUsageFlags = flags; }

    // Bones: largest bone index below boneCount and none negative.
    bool VerifyBoneIndices(int boneCount);
    // One box per bind pose around the vertices its bone moves; empty (with an error) when a bone
    // index lies outside the bind poses.
    const dynamic_array<MinMaxAABB>& GetCachedBonesBounds();

    // Channel reads into plain arrays, converting formats.
    void ExtractVertexArray(Vector3f* destination) const;
    void ExtractNormalArray(Vector3f* destination) const;
    void ExtractUvArray(int set, float* destination, int dimension) const;
    void ExtractTangentArray(Vector4f* destination) const;
    void ExtractColorArray(ColorRGBAf* destination) const;
    void ExtractColorArray(ColorRGBA32* destination) const;

    // Iterators over a channel of the asked format and at least the asked dimension, else null.
    StrideIterator<Vector3f> GetVertexBegin() const;
    StrideIterator<Vector3f> GetNormalBegin() const;
    StrideIterator<Vector4f> GetTangentBegin() const;
    StrideIterator<Vector2f> GetUvBegin(int set) const;
    StrideIterator<ColorRGBA32> GetColorBegin() const;
    ChannelFormatDimension GetChannelType(int channel) const;

    void NotifyObjectUsers(const MessageIdentifier& message);
    void SetBounds(const AABB& bounds);
    void SetBounds(int subMesh, const AABB& bounds);

    // Vertex colours between the device's byte order and the neutral one (the same on this
    // platform: only the state bit follows).
    void SwizzleVertexColorsIfNeeded(bool apply);
    void UnswizzleVertexColors(bool apply);

    // Layout building blocks of the editing operations.
    VertexStreamsLayout CalculateStreamsLayout() const;
    void ResizeVertices(unsigned vertexCount, unsigned channels, unsigned reformatChannels,
        const VertexChannelsLayout& channelsLayout, const VertexStreamsLayout& streamsLayout);
    void ResizeVertices(unsigned vertexCount, unsigned channels);

    // The skin caches derived from the bone weights: dropped whenever those change.
    void ClearSkinCache();
    // The skin in the format of bonesPerVertex (1, 2 or 4), see MeshSkinningData.
    const void* GetSkinInfluence(int bonesPerVertex) { return m_Geometry->skinning.GetSkinInfluence(bonesPerVertex); }
    // The device copy of that skin that skinning on the device reads, made on first request; null
    // without a skin or before the mesh has device vertex buffers.
    GfxBuffer* QueryGpuSkinSourceBuffer(int bonesPerVertex);
    void InvalidateGpuSkinSourceBuffers();

    // Editing. Every refusal logs its error and leaves the geometry as it was.
    void CreateDefaultFormatChannel(int channel);
    void CreateCustomFormatChannel(int channel, int format, int dimension);
    void RemoveChannel(int channel);
    void InitChannelsToDefaultValues(unsigned firstVertex, unsigned count, unsigned channels);
    void SetChannelsDirty(unsigned channels, bool indicesChanged);
    void UpdateSubMeshVertexRange(int subMesh);
    bool SetVertices(const Vector3f* positions, unsigned count);
    void SetNormals(const Vector3f* normals, unsigned count);
    void SetTangents(const Vector4f* tangents, unsigned count);
    void SetUv(int set, const float* values, int dimension, unsigned count);
    void SetUv(int set, const Vector2f* values, unsigned count)
    {
        SetUv(set, reinterpret_cast<const float*>(values), 2, count);
    }
    void SetColors(const ColorRGBA32* colors, unsigned count);
    void SetColors(const ColorRGBAf* colors, unsigned count);
    bool SetBoneWeights(const BoneInfluence* weights, unsigned count);
    void SetBindposes(const Matrix4x4f* poses, unsigned count);

    // Indices and sub-meshes.
    enum
    {
        kIndices16Bit = 1,
        kRebuildCollisionTriangles = 4,
        kOnlySizeIndexRange = 8,
        kSubMeshSpansMesh = 0x10,
        kDontRecalculateSubMeshBounds = 0x20
    };
    void SetSubMeshCount(unsigned count, bool recalculateBounds = true);
    bool SetIndices(const uint16_t* indices, unsigned count, int subMesh, int topology);
    bool SetIndices(const uint32_t* indices, unsigned count, int subMesh, int topology);
    bool SetIndicesComplex(const void* indices, unsigned count, int subMesh, int topology, int options);
    void GetIndices(dynamic_array<uint32_t>& out, int subMesh) const;
    void GetTriangles(dynamic_array<uint32_t>& out, int subMesh) const;
    void GetTriangles(dynamic_array<uint32_t>& out) const;
    void AppendTriangles(dynamic_array<uint32_t>& out, int subMesh) const;
    bool ExtractTriangle(unsigned triangleIndex, uint32_t* out) const;

    // Bounds, normals and the whole mesh.
    void RecalculateBounds();
    void RecalculateSubmeshBounds(int subMesh);
    void RecalculateNormals();
    void Clear(bool keepVertexLayout);
    // Becomes a copy of source with positions, normals and tangents moved by matrix; the bounds
    // are copied as they are (the caller sets transformed ones).
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);
    void SetVertexData(const void* source, size_t elementSize, unsigned count, unsigned firstVertex, int stream);
    void GetVertexData(void* destination, size_t elementSize, unsigned count, int stream) const;
    // The highest texture set present at or below the asked one, else -1.
    int GetPreferredTexCoordChannel(int channel) const;

    // Device buffers. The upload happens when the buffers are out of date and next needed.
    MeshRenderingData& GetRenderingData() { return *m_RenderingData; }
    MeshRenderingData* AcquireSharedMeshRenderingData();
    void UnshareMeshRenderingData();
    // Prepares the formats and creates the buffers; markNoLongerReadable closes scripts out.
    void UploadMeshData(bool markNoLongerReadable);
    void CreateMeshIfNeeded();
    void CreateMesh();
    // Half and signed-byte channels the device cannot read become floats; skinned meshes take
    // the hot/cold stream split.
    void UpdateVertexFormat();
    void CheckIfBuffersLost();
    void UnloadFromGfxDevice();
    void MarkDynamic() { m_StateFlags |= kDynamic; }
    // After a device reset: uploads again from the CPU copy, or reloads the mesh from its file.
    void ReloadToGfxDevice();
    // Replaces the blend shapes with a copy of data and tells the users.
    void SwapBlendShapeData(const BlendShapeData& data);

    // Drawing.
    DrawBuffersRange GetSubMeshDrawBuffersRange(int subMesh, bool stripsAsTriangles) const override;
    void GetMeshBuffers(MeshBuffers& buffers, unsigned channelsNeeded, DrawableMesh* second, bool streamsOnly) override;
    // False when there is nothing to draw. A second mesh's and the default streams are added only
    // when all of them fit; otherwise the mesh draws alone, with an error once.
    bool FillMeshBuffers(MeshBuffers& buffers, unsigned channelsNeeded, Mesh* second, bool streamsOnly);
    void GetVertexBufferData(VertexBufferData& out) const;

private:
    template<class TransferFunction>
    void TransferVertexStreams(TransferFunction& transfer);
    template<class TransferFunction>
    void TransferVertexArraysOfVersion5(TransferFunction& transfer);
    // Old meshes kept their channels in separate arrays; lays them into the vertex data.
    void ApplyVersion5Arrays(const dynamic_array<Vector3f>& vertices, const dynamic_array<Vector2f>& uv,
        const dynamic_array<Vector2f>& uv1, const dynamic_array<Vector4f>& tangents,
        const dynamic_array<Vector3f>& normals, const dynamic_array<ColorRGBA32>& colors);
    void SwapIndexBytes();
    // Sub-meshes from a file that leave the index buffer or name missing vertices are emptied.
    void ValidateSubMeshes();

    // A null or empty array removes the channel; one of another size than the vertices is refused.
    template<typename T>
    void SetDefaultFormatChannel(int channel, const T* values, unsigned count, const char* name);
    // The box of the positions the sub-mesh's indices name; zero without indices.
    AABB CalculateSubMeshBounds(int subMesh) const;
    // Appends the mesh's own streams, up to the first missing one.
    void AppendStreams(MeshBuffers& buffers) const;

    MeshGeometryData* m_Geometry;
    MeshRenderingData* m_RenderingData;
    bool m_ReportedTooManyStreams;
    uint8_t m_MeshCompression;
    bool m_IsReadable;
    bool m_KeepVertices;
    bool m_KeepIndices;
    uint8_t m_StateFlags;
    AABB m_LocalAABB;
    BlendShapeData m_Shapes;
    dynamic_array<uint32_t> m_BoneNameHashes;
    dynamic_array<MinMaxAABB> m_CachedBonesAABB;
    uint32_t m_RootBoneNameHash;
    int m_MaxBoneIndex;
    CollisionMeshData m_CollisionMesh;
    int m_MeshUsageFlags;
    UniqueSmallID m_MeshID;
    UserList m_ObjectUsers;
    IntermediateUsers m_IntermediateUsers;
    int m_Owner;
    // The skin on the device: 4 bones, 2 bones, and any other count.
    GfxBuffer* m_GpuSkinSourceBuffers[3];
};

void RegisterClass_Mesh();
// The mesh that belongs to owner alone (behind a renderer's own-mesh property): mesh itself when
// it is already the owner's, else a copy named "<name> Instance"; a missing mesh or one without
// vertex data becomes an empty mesh named after the owner (mesh itself is reused when given).
Mesh* GetInstantiatedMesh(Mesh* mesh, Object& owner);
// The small ids of live meshes.
UniqueIDGenerator& GetMeshIDGenerator();

#include "Runtime/Meshes/Mesh/MeshTransfer.h"
