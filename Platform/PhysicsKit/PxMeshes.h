#pragma once

#include "Platform/PhysicsKit/PxGeometry.h"

#include <vector>

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

// Cooked meshes and height fields: the kit objects that mesh and height-field geometries point to,
// the descriptions they are cooked or made from and the streams cooked bytes travel through.
// Each is counted: a shape that uses one holds a reference, and release() drops the creator's.
namespace physx
{
class PxOutputStream
{
public:
    virtual ~PxOutputStream() = default;
    virtual PxU32 write(const void* src, PxU32 count) = 0;
};

class PxInputStream
{
public:
    virtual ~PxInputStream() = default;
    // Copies up to count bytes; fewer at the end of the stream.
    virtual PxU32 read(void* dest, PxU32 count) = 0;
};

struct PxBoundedData
{
    PxU32 count = 0;
    PxU32 stride = 0;
    const void* data = nullptr;
};

struct PxConvexFlag
{
    enum Enum
    {
        e16_BIT_INDICES = 1 << 0,
        eCOMPUTE_CONVEX = 1 << 1,
        eINFLATE_CONVEX = 1 << 3
    };
};

struct PxConvexMeshDesc
{
    PxBoundedData points;
    PxBoundedData polygons;
    PxBoundedData indices;
    PxU16 flags = 0;
    PxU16 vertexLimit = 256;
};

struct PxMeshFlag
{
    enum Enum
    {
        eFLIPNORMALS = 1 << 0,
        e16_BIT_INDICES = 1 << 1
    };
};

struct PxTriangleMeshDesc
{
    PxBoundedData points;
    PxBoundedData triangles;
    PxU16 flags = 0;
    PxBoundedData materialIndices;
    PxReal convexEdgeThreshold = 0.001f;
};

// One plane of a convex hull: points x inside have normal.dot(x) <= distance.
struct PxHullPlane
{
    PxVec3 normal;
    PxReal distance = 0.0f;
};

class PxKitCountedObject
{
public:
    // Drops one reference; the last frees the object.
    void release();
    void acquireReference() { ++m_References; }
    PxU32 getReferenceCount() const { return m_References; }
    int getKitId() const { return m_KitId; }

    virtual ~PxKitCountedObject();

protected:
    explicit PxKitCountedObject(const char* typeName);

private:
    PxU32 m_References = 1;
    int m_KitId;
    const char* m_TypeName;
};

class PxConvexMesh : public PxKitCountedObject
{
public:
    PxConvexMesh();
    PxU32 getNbVertices() const { return static_cast<PxU32>(m_Vertices.size()); }
    const PxVec3* getVertices() const { return m_Vertices.data(); }
    PxU32 getNbPolygons() const { return static_cast<PxU32>(m_Planes.size()); }
    // The box around the hull in the mesh's own space.
    PxBounds3 getLocalBounds() const { return m_Bounds; }

    std::vector<PxVec3> m_Vertices;
    std::vector<PxHullPlane> m_Planes;
    PxBounds3 m_Bounds;
};

class PxTriangleMesh : public PxKitCountedObject
{
public:
    PxTriangleMesh();
    ~PxTriangleMesh() override;
    PxU32 getNbVertices() const { return static_cast<PxU32>(m_Vertices.size()); }
    const PxVec3* getVertices() const { return m_Vertices.data(); }
    PxU32 getNbTriangles() const { return static_cast<PxU32>(m_Indices.size() / 3); }
    // Three 32-bit indices per triangle.
    const void* getTriangles() const { return m_Indices.data(); }
    // The index of each triangle in the description it was cooked from.
    const PxU32* getTrianglesRemap() const { return m_Remap.data(); }
    PxBounds3 getLocalBounds() const { return m_Bounds; }

    // Bullet's tree over the triangles, made with the mesh and shared by every shape.
    btBvhTriangleMeshShape& GetBulletShape() const { return *m_BulletShape; }

    std::vector<PxVec3> m_Vertices;
    std::vector<PxU32> m_Indices;
    std::vector<PxU32> m_Remap;
    PxBounds3 m_Bounds;
    btTriangleIndexVertexArray* m_BulletArrays = nullptr;
    btBvhTriangleMeshShape* m_BulletShape = nullptr;
};

struct PxHeightFieldSample
{
    PxI16 height = 0;
    PxU8 materialIndex0 = 0;
    PxU8 materialIndex1 = 0;
};

struct PxHeightFieldFormat
{
    enum Enum
    {
        eS16_TM = 1 << 0
    };
};

struct PxHeightFieldDesc
{
    PxU32 nbRows = 0;
    PxU32 nbColumns = 0;
    PxHeightFieldFormat::Enum format = PxHeightFieldFormat::eS16_TM;
    PxBoundedData samples;
    PxReal thickness = -1.0f;
    PxReal convexEdgeThreshold = 0.0f;
    PxU16 flags = 0;
    bool isValid() const;
};

class PxHeightField : public PxKitCountedObject
{
public:
    PxHeightField();
    PxU32 getNbRows() const { return m_Rows; }
    PxU32 getNbColumns() const { return m_Columns; }
    PxReal getHeight(PxU32 row, PxU32 column) const { return m_Heights[row * m_Columns + column]; }
    PxI16 getMinHeight() const { return m_MinHeight; }
    PxI16 getMaxHeight() const { return m_MaxHeight; }
    // Overwrites the block of samples the description holds, its first row at startRow and its
    // first column at startCol; false (and nothing changed) when the block leaves the field.
    bool modifySamples(
        PxI32 startCol, PxI32 startRow, const PxHeightFieldDesc& subfieldDesc, bool shrinkBounds = false);

    PxU32 m_Rows = 0;
    PxU32 m_Columns = 0;
    // Row after row, as the description gave them.
    std::vector<PxI16> m_Heights;
    // The same samples column after column, the order Bullet reads.
    std::vector<PxI16> m_BulletHeights;
    PxI16 m_MinHeight = 0;
    PxI16 m_MaxHeight = 0;
    // What the description gave beside the heights, for tests to read.
    std::vector<PxU8> m_MaterialIndices0;
    PxU32 m_SampleStride = 0;
    PxReal m_Thickness = 0.0f;
    PxReal m_ConvexEdgeThreshold = 0.0f;
};

// Kit-internal: references held by a geometry that points to a mesh or height field.
void KitAcquireGeometryObjects(const PxGeometryHolder& geometry);
void KitReleaseGeometryObjects(const PxGeometryHolder& geometry);
} // namespace physx
