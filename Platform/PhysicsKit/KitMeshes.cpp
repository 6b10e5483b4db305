#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/PxPhysics.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cstring>

// Cooked bytes are our own format: a header (magic, version, kind, vertex count, triangle count,
// flags), the vertices as three floats each, then for triangle meshes three 32-bit indices and one
// 32-bit remap entry per triangle. Every count and index is checked before use.
namespace physx
{
namespace
{
const char kKitMeshMagic[4] = { 'V', 'K', 'M', 'S' };
const PxU32 kKitMeshVersion = 1;
enum KitMeshKind
{
    kKitConvexKind = 1,
    kKitTriangleKind = 2
};
// Far above what a 16-bit index buffer names; keeps a corrupt count from asking for gigabytes.
const PxU32 kKitMaxMeshVertices = 1u << 24;
const PxU32 kKitMaxMeshTriangles = 1u << 24;

struct KitMeshHeader
{
    char magic[4];
    PxU32 version;
    PxU32 kind;
    PxU32 vertexCount;
    PxU32 triangleCount;
    PxU32 flags;
};
static_assert(sizeof(KitMeshHeader) == 24, "the stored header keeps its byte layout");

bool KitWriteAll(PxOutputStream& stream, const void* data, size_t size)
{
    return size == 0 || stream.write(data, static_cast<PxU32>(size)) == size;
}

bool KitWriteMesh(PxOutputStream& stream, KitMeshKind kind, const std::vector<PxVec3>& vertices,
    const std::vector<PxU32>& indices, const std::vector<PxU32>& remap, PxU32 flags)
{
    KitMeshHeader header;
    std::memcpy(header.magic, kKitMeshMagic, sizeof(header.magic));
    header.version = kKitMeshVersion;
    header.kind = kind;
    header.vertexCount = static_cast<PxU32>(vertices.size());
    header.triangleCount = static_cast<PxU32>(remap.size());
    header.flags = flags;
    return KitWriteAll(stream, &header, sizeof(header))
        && KitWriteAll(stream, vertices.data(), vertices.size() * sizeof(PxVec3))
        && KitWriteAll(stream, indices.data(), indices.size() * sizeof(PxU32))
        && KitWriteAll(stream, remap.data(), remap.size() * sizeof(PxU32));
}

// Reads count elements in slices, so a count the stream cannot back allocates no more than it holds.
template<typename T>
bool KitReadArray(PxInputStream& stream, PxU32 count, std::vector<T>& out)
{
    const PxU32 kSlice = 4096;
    out.clear();
    while (out.size() < count)
    {
        const PxU32 take = std::min<PxU32>(kSlice, count - static_cast<PxU32>(out.size()));
        const size_t start = out.size();
        out.resize(start + take);
        const PxU32 bytes = static_cast<PxU32>(take * sizeof(T));
        if (stream.read(&out[start], bytes) != bytes)
            return false;
    }
    return true;
}

PxBounds3 KitBoundsOf(const std::vector<PxVec3>& points)
{
    PxBounds3 bounds;
    if (points.empty())
        return bounds;
    bounds.minimum = bounds.maximum = points[0];
    for (const PxVec3& p : points)
    {
        bounds.minimum
            = PxVec3(std::min(bounds.minimum.x, p.x), std::min(bounds.minimum.y, p.y), std::min(bounds.minimum.z, p.z));
        bounds.maximum
            = PxVec3(std::max(bounds.maximum.x, p.x), std::max(bounds.maximum.y, p.y), std::max(bounds.maximum.z, p.z));
    }
    return bounds;
}

bool KitReadMesh(PxInputStream& stream, KitMeshKind kind, std::vector<PxVec3>& vertices, std::vector<PxU32>& indices,
    std::vector<PxU32>& remap, PxU32& flags)
{
    KitMeshHeader header;
    if (stream.read(&header, sizeof(header)) != sizeof(header) || std::memcmp(header.magic, kKitMeshMagic, 4) != 0
        || header.version != kKitMeshVersion || header.kind != static_cast<PxU32>(kind) || header.vertexCount == 0
        || header.vertexCount > kKitMaxMeshVertices || header.triangleCount > kKitMaxMeshTriangles)
        return false;
    if ((kind == kKitConvexKind) != (header.triangleCount == 0))
        return false;
    flags = header.flags;
    if (!KitReadArray(stream, header.vertexCount, vertices) || !KitReadArray(stream, header.triangleCount * 3, indices)
        || !KitReadArray(stream, header.triangleCount, remap))
        return false;
    for (const PxVec3& v : vertices)
    {
        if (!v.isFinite())
            return false;
    }
    // Finite points can still lie so far apart that the bounds' extents or centre overflow, and
    // every query of the mesh starts from those.
    const PxBounds3 bounds = KitBoundsOf(vertices);
    if (!(bounds.maximum - bounds.minimum).isFinite() || !(bounds.maximum + bounds.minimum).isFinite())
        return false;
    for (PxU32 index : indices)
    {
        if (index >= header.vertexCount)
            return false;
    }
    return true;
}

const PxVec3& KitPointAt(const PxBoundedData& data, PxU32 index)
{
    return *reinterpret_cast<const PxVec3*>(static_cast<const PxU8*>(data.data) + size_t(index) * data.stride);
}

// The hull of the points: its vertices and, when planes is given, its face planes. False when
// the points span no volume.
bool KitComputeHull(const std::vector<PxVec3>& points, std::vector<PxVec3>& hull, std::vector<PxHullPlane>* planes)
{
    if (points.size() < 4)
        return false;
    btConvexHullComputer computer;
    if (computer.compute(&points[0].x, sizeof(PxVec3), static_cast<int>(points.size()), 0.0f, 0.0f) < 0.0f
        || computer.vertices.size() < 4 || computer.faces.size() < 4)
        return false;
    hull.clear();
    for (int i = 0; i < computer.vertices.size(); ++i)
        hull.push_back(PxVec3(computer.vertices[i].x(), computer.vertices[i].y(), computer.vertices[i].z()));
    if (planes == nullptr)
        return true;
    planes->clear();
    for (int f = 0; f < computer.faces.size(); ++f)
    {
        const btConvexHullComputer::Edge* first = &computer.edges[computer.faces[f]];
        const btConvexHullComputer::Edge* second = first->getNextEdgeOfFace();
        const btConvexHullComputer::Edge* third = second->getNextEdgeOfFace();
        const btVector3& a = computer.vertices[first->getSourceVertex()];
        const btVector3& b = computer.vertices[second->getSourceVertex()];
        const btVector3& c = computer.vertices[third->getSourceVertex()];
        btVector3 normal = (b - a).cross(c - a);
        if (normal.length2() <= 0.0f)
            continue;
        normal.normalize();
        PxHullPlane plane;
        plane.normal = PxVec3(normal.x(), normal.y(), normal.z());
        plane.distance = normal.dot(a);
        planes->push_back(plane);
    }
    return planes->size() >= 4;
}

// At most limit points of the hull: the one farthest out first, then each time the point farthest
// from those chosen, so the reduced hull keeps the shape's extremes.
void KitReducePoints(std::vector<PxVec3>& points, PxU32 limit)
{
    if (points.size() <= limit || limit < 4)
        return;
    std::vector<PxVec3> chosen;
    std::vector<PxReal> nearest(points.size(), 3.4028235e38f);
    size_t next = 0;
    for (size_t i = 1; i < points.size(); ++i)
    {
        if (points[i].magnitudeSquared() > points[next].magnitudeSquared())
            next = i;
    }
    while (chosen.size() < limit)
    {
        chosen.push_back(points[next]);
        size_t farthest = 0;
        PxReal farthestDistance = -1.0f;
        for (size_t i = 0; i < points.size(); ++i)
        {
            nearest[i] = std::min(nearest[i], (points[i] - points[next]).magnitudeSquared());
            if (nearest[i] > farthestDistance)
            {
                farthestDistance = nearest[i];
                farthest = i;
            }
        }
        next = farthest;
    }
    points.swap(chosen);
}

void KitBuildBulletTree(PxTriangleMesh& mesh)
{
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(mesh.getNbTriangles());
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh.m_Indices.data());
    part.m_triangleIndexStride = 3 * sizeof(PxU32);
    part.m_numVertices = static_cast<int>(mesh.m_Vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh.m_Vertices.data());
    part.m_vertexStride = sizeof(PxVec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    mesh.m_BulletArrays = new btTriangleIndexVertexArray();
    mesh.m_BulletArrays->addIndexedMesh(part, PHY_INTEGER);
    mesh.m_BulletShape = new btBvhTriangleMeshShape(mesh.m_BulletArrays, true, true);
}
} // namespace

PxKitCountedObject::PxKitCountedObject(const char* typeName)
    : m_KitId(KitNextId())
    , m_TypeName(typeName)
{
}

PxKitCountedObject::~PxKitCountedObject() = default;

void PxKitCountedObject::release()
{
    KIT_RECORD(m_TypeName, m_KitId, "release");
    if (m_References == 0 || --m_References > 0)
        return;
    if (PxPhysics* physics = PxGetPhysics())
        physics->ForgetMeshObject(*this);
    KitDelete(this);
}

PxConvexMesh::PxConvexMesh()
    : PxKitCountedObject("PxConvexMesh")
{
}

PxTriangleMesh::PxTriangleMesh()
    : PxKitCountedObject("PxTriangleMesh")
{
}

PxTriangleMesh::~PxTriangleMesh()
{
    delete m_BulletShape;
    delete m_BulletArrays;
}

PxHeightField::PxHeightField()
    : PxKitCountedObject("PxHeightField")
{
}

bool PxConvexMeshGeometry::isValid() const
{
    return convexMesh != nullptr && scale.scale.isFinite() && scale.scale.x != 0.0f && scale.scale.y != 0.0f
        && scale.scale.z != 0.0f && scale.rotation.isSane();
}

bool PxTriangleMeshGeometry::isValid() const
{
    return triangleMesh != nullptr && scale.scale.isFinite() && scale.scale.x != 0.0f && scale.scale.y != 0.0f
        && scale.scale.z != 0.0f && scale.rotation.isSane();
}

bool PxHeightFieldGeometry::isValid() const
{
    return heightField != nullptr && PxIsFinite(heightScale) && PxIsFinite(rowScale) && PxIsFinite(columnScale)
        && heightScale > 0.0f && rowScale > 0.0f && columnScale > 0.0f;
}

bool PxHeightField::modifySamples(PxI32 startCol, PxI32 startRow, const PxHeightFieldDesc& subfieldDesc, bool)
{
    KIT_RECORD("PxHeightField::modifySamples", getKitId(),
        KitJoin({ std::to_string(startCol), std::to_string(startRow), std::to_string(subfieldDesc.nbRows),
            std::to_string(subfieldDesc.nbColumns) }));
    if (startCol < 0 || startRow < 0 || subfieldDesc.samples.data == nullptr
        || subfieldDesc.samples.stride < sizeof(PxHeightFieldSample) || size_t(startRow) + subfieldDesc.nbRows > m_Rows
        || size_t(startCol) + subfieldDesc.nbColumns > m_Columns)
    {
        PX_KIT_INVALID_PARAMETER("PxHeightField::modifySamples: the block leaves the height field");
        return false;
    }
    for (PxU32 row = 0; row < subfieldDesc.nbRows; ++row)
    {
        for (PxU32 column = 0; column < subfieldDesc.nbColumns; ++column)
        {
            PxHeightFieldSample sample;
            std::memcpy(&sample,
                static_cast<const PxU8*>(subfieldDesc.samples.data)
                    + (size_t(row) * subfieldDesc.nbColumns + column) * subfieldDesc.samples.stride,
                sizeof(sample));
            const size_t fieldRow = size_t(startRow) + row, fieldColumn = size_t(startCol) + column;
            m_Heights[fieldRow * m_Columns + fieldColumn] = sample.height;
            m_MaterialIndices0[fieldRow * m_Columns + fieldColumn] = sample.materialIndex0;
            m_BulletHeights[fieldColumn * m_Rows + fieldRow] = sample.height;
        }
    }
    m_MinHeight = *std::min_element(m_Heights.begin(), m_Heights.end());
    m_MaxHeight = *std::max_element(m_Heights.begin(), m_Heights.end());
    return true;
}

bool PxHeightFieldDesc::isValid() const
{
    return nbRows >= 2 && nbColumns >= 2 && nbRows <= 0x8000 && nbColumns <= 0x8000 && samples.data != nullptr
        && samples.stride >= sizeof(PxHeightFieldSample) && format == PxHeightFieldFormat::eS16_TM;
}

bool PxCooking::cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream) const
{
    KIT_RECORD("PxCooking::cookConvexMesh", 0,
        KitJoin({ std::to_string(desc.points.count), KitHex(desc.flags), std::to_string(desc.vertexLimit) }));
    if (desc.points.data == nullptr || desc.points.stride < sizeof(PxVec3) || desc.points.count == 0
        || (desc.flags & PxConvexFlag::eCOMPUTE_CONVEX) == 0 || desc.vertexLimit < 4)
        return false;
    std::vector<PxVec3> points;
    points.reserve(desc.points.count);
    for (PxU32 i = 0; i < desc.points.count; ++i)
    {
        const PxVec3& p = KitPointAt(desc.points, i);
        if (p.isFinite())
            points.push_back(p);
    }
    std::vector<PxVec3> hull;
    if (!KitComputeHull(points, hull, nullptr))
        return false;
    if (hull.size() > desc.vertexLimit)
    {
        KitReducePoints(hull, desc.vertexLimit);
        std::vector<PxVec3> reduced;
        if (!KitComputeHull(hull, reduced, nullptr) || reduced.size() > desc.vertexLimit)
            return false;
        hull.swap(reduced);
    }
    return KitWriteMesh(stream, kKitConvexKind, hull, std::vector<PxU32>(), std::vector<PxU32>(), 0);
}

bool PxCooking::cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const
{
    KIT_RECORD("PxCooking::cookTriangleMesh", 0,
        KitJoin({ std::to_string(desc.points.count), std::to_string(desc.triangles.count), KitHex(desc.flags),
            KitText(desc.convexEdgeThreshold) }));
    const bool sixteenBit = (desc.flags & PxMeshFlag::e16_BIT_INDICES) != 0;
    const PxU32 indexSize = sixteenBit ? sizeof(PxU16) : sizeof(PxU32);
    if (desc.points.data == nullptr || desc.points.stride < sizeof(PxVec3) || desc.points.count == 0
        || desc.points.count > kKitMaxMeshVertices || desc.triangles.data == nullptr
        || desc.triangles.stride < 3 * indexSize || desc.triangles.count == 0
        || desc.triangles.count > kKitMaxMeshTriangles)
        return false;
    std::vector<PxVec3> vertices(desc.points.count);
    for (PxU32 i = 0; i < desc.points.count; ++i)
        vertices[i] = KitPointAt(desc.points, i);
    const bool flip = (desc.flags & PxMeshFlag::eFLIPNORMALS) != 0;
    std::vector<PxU32> indices, remap;
    indices.reserve(size_t(desc.triangles.count) * 3);
    remap.reserve(desc.triangles.count);
    for (PxU32 t = 0; t < desc.triangles.count; ++t)
    {
        const PxU8* record = static_cast<const PxU8*>(desc.triangles.data) + size_t(t) * desc.triangles.stride;
        PxU32 corner[3];
        for (int c = 0; c < 3; ++c)
        {
            if (sixteenBit)
            {
                PxU16 value;
                std::memcpy(&value, record + c * sizeof(PxU16), sizeof(value));
                corner[c] = value;
            }
            else
                std::memcpy(&corner[c], record + c * sizeof(PxU32), sizeof(PxU32));
            if (corner[c] >= desc.points.count)
                return false;
        }
        const PxVec3& a = vertices[corner[0]];
        const PxVec3& b = vertices[corner[1]];
        const PxVec3& c = vertices[corner[2]];
        // Triangles through a non-finite point, or without area, never reach the kit's tree.
        if (!a.isFinite() || !b.isFinite() || !c.isFinite() || (b - a).cross(c - a).magnitudeSquared() <= 0.0f)
            continue;
        indices.push_back(corner[0]);
        indices.push_back(flip ? corner[2] : corner[1]);
        indices.push_back(flip ? corner[1] : corner[2]);
        remap.push_back(t);
    }
    if (remap.empty())
        return false;
    // Unused non-finite points stay out of the stream's checks: they become the origin.
    for (PxVec3& v : vertices)
    {
        if (!v.isFinite())
            v = PxVec3();
    }
    return KitWriteMesh(stream, kKitTriangleKind, vertices, indices, remap, flip ? PxMeshFlag::eFLIPNORMALS : 0);
}

PxConvexMesh* PxPhysics::createConvexMesh(PxInputStream& stream)
{
    std::vector<PxVec3> vertices;
    std::vector<PxU32> indices, remap;
    PxU32 flags = 0;
    std::vector<PxHullPlane> planes;
    std::vector<PxVec3> hull;
    if (!KitReadMesh(stream, kKitConvexKind, vertices, indices, remap, flags) || vertices.size() > 256
        || !KitComputeHull(vertices, hull, &planes))
    {
        KIT_RECORD("PxPhysics::createConvexMesh", 0, "refused");
        PX_KIT_INVALID_PARAMETER("PxPhysics::createConvexMesh: the stream holds no cooked convex mesh");
        return nullptr;
    }
    PxConvexMesh* mesh = KitNew<PxConvexMesh>("PxConvexMesh");
    if (mesh == nullptr)
        return nullptr;
    mesh->m_Vertices.swap(hull);
    mesh->m_Planes.swap(planes);
    mesh->m_Bounds = KitBoundsOf(mesh->m_Vertices);
    m_MeshObjects.push_back(mesh);
    KIT_RECORD("PxPhysics::createConvexMesh", mesh->getKitId(), std::to_string(mesh->getNbVertices()));
    return mesh;
}

PxTriangleMesh* PxPhysics::createTriangleMesh(PxInputStream& stream)
{
    PxTriangleMesh* mesh = KitNew<PxTriangleMesh>("PxTriangleMesh");
    if (mesh == nullptr)
        return nullptr;
    PxU32 flags = 0;
    if (!KitReadMesh(stream, kKitTriangleKind, mesh->m_Vertices, mesh->m_Indices, mesh->m_Remap, flags))
    {
        KitDelete(mesh);
        KIT_RECORD("PxPhysics::createTriangleMesh", 0, "refused");
        PX_KIT_INVALID_PARAMETER("PxPhysics::createTriangleMesh: the stream holds no cooked triangle mesh");
        return nullptr;
    }
    mesh->m_Bounds = KitBoundsOf(mesh->m_Vertices);
    KitBuildBulletTree(*mesh);
    m_MeshObjects.push_back(mesh);
    KIT_RECORD("PxPhysics::createTriangleMesh", mesh->getKitId(), std::to_string(mesh->getNbTriangles()));
    return mesh;
}

PxHeightField* PxPhysics::createHeightField(const PxHeightFieldDesc& desc)
{
    KIT_RECORD(
        "PxPhysics::createHeightField", 0, KitJoin({ std::to_string(desc.nbRows), std::to_string(desc.nbColumns) }));
    if (!desc.isValid())
    {
        PX_KIT_INVALID_PARAMETER("PxPhysics::createHeightField: invalid description");
        return nullptr;
    }
    PxHeightField* field = KitNew<PxHeightField>("PxHeightField");
    if (field == nullptr)
        return nullptr;
    field->m_Rows = desc.nbRows;
    field->m_Columns = desc.nbColumns;
    const size_t count = size_t(desc.nbRows) * desc.nbColumns;
    field->m_Heights.resize(count);
    field->m_BulletHeights.resize(count);
    field->m_MinHeight = 32767;
    field->m_MaxHeight = -32768;
    field->m_MaterialIndices0.resize(count);
    field->m_SampleStride = desc.samples.stride;
    field->m_Thickness = desc.thickness;
    field->m_ConvexEdgeThreshold = desc.convexEdgeThreshold;
    for (size_t i = 0; i < count; ++i)
    {
        PxHeightFieldSample sample;
        std::memcpy(&sample, static_cast<const PxU8*>(desc.samples.data) + i * desc.samples.stride, sizeof(sample));
        field->m_Heights[i] = sample.height;
        field->m_MaterialIndices0[i] = sample.materialIndex0;
        field->m_MinHeight = std::min(field->m_MinHeight, sample.height);
        field->m_MaxHeight = std::max(field->m_MaxHeight, sample.height);
    }
    for (PxU32 row = 0; row < desc.nbRows; ++row)
    {
        for (PxU32 column = 0; column < desc.nbColumns; ++column)
            field->m_BulletHeights[size_t(column) * desc.nbRows + row]
                = field->m_Heights[size_t(row) * desc.nbColumns + column];
    }
    m_MeshObjects.push_back(field);
    return field;
}

bool PxPhysics::ownsMeshObject(const PxKitCountedObject* object) const
{
    return object != nullptr && std::find(m_MeshObjects.begin(), m_MeshObjects.end(), object) != m_MeshObjects.end();
}

void PxPhysics::ForgetMeshObject(PxKitCountedObject& object)
{
    m_MeshObjects.erase(std::remove(m_MeshObjects.begin(), m_MeshObjects.end(), &object), m_MeshObjects.end());
}

void KitAcquireGeometryObjects(const PxGeometryHolder& geometry)
{
    switch (geometry.getType())
    {
    case PxGeometryType::eCONVEXMESH:
        geometry.convexMesh().convexMesh->acquireReference();
        break;
    case PxGeometryType::eTRIANGLEMESH:
        geometry.triangleMesh().triangleMesh->acquireReference();
        break;
    case PxGeometryType::eHEIGHTFIELD:
        geometry.heightField().heightField->acquireReference();
        break;
    default:
        break;
    }
}

void KitReleaseGeometryObjects(const PxGeometryHolder& geometry)
{
    switch (geometry.getType())
    {
    case PxGeometryType::eCONVEXMESH:
        geometry.convexMesh().convexMesh->release();
        break;
    case PxGeometryType::eTRIANGLEMESH:
        geometry.triangleMesh().triangleMesh->release();
        break;
    case PxGeometryType::eHEIGHTFIELD:
        geometry.heightField().heightField->release();
        break;
    default:
        break;
    }
}
} // namespace physx
