#include "Modules/AI/NavMesh/NavMeshTileCarving.h"

#include "Modules/AI/NavMesh/DynamicMesh.h"
#include "Modules/AI/NavMesh/NavMeshAlloc.h"
#include "Modules/AI/NavMesh/NavMeshCarveHull.h"
#include "Modules/AI/NavMesh/NavMeshDetailMesh.h"
#include "Modules/AI/NavMesh/NavMeshGeometry.h"
#include "Modules/AI/NavMesh/NavMeshTileFormat.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
const float kCarveReachScale = 1.415f; // a little over sqrt 2: the radius reaches diagonally too
const float kFootprintWeld = 0.01f;
const float kBorderDistance = 0.01f;
const float kEdgeMaskDistanceSqr = 0.0001f;
const int kDetailBVMinTriangles = 6;
const int kSmallWelderBuckets = 64;

inline Vector3f CarveVector(const float* v)
{
    return Vector3f(v[0], v[1], v[2]);
}

struct ClippedDetailMesh
{
    ClippedDetailMesh()
        : polyIndex(-1)
        , verts(kMemTempAlloc)
        , tris(kMemTempAlloc)
    {
    }
    int polyIndex;
    dynamic_array<Vector3f> verts;
    dynamic_array<uint16_t> tris; // three per triangle
};

void BuildCarveDetailMesh(DetailMesh& detail, const dtTileSections& tile, const Vector3f& c)
{
    const dtTileHeader& header = *tile.header;
    detail.polys.resize_uninitialized(header.polyCount);
    detail.verts.reserve(header.vertCount + header.detailVertCount);
    detail.tris.assign(&tile.detailTris[0].v[0], &tile.detailTris[0].v[0] + 4 * size_t(header.detailTriCount));
    int treeTriangles = 0;
    for (int i = 0; i < header.polyCount; ++i)
    {
        const dtPoly& poly = tile.polys[i];
        const dtDetailMesh& source = tile.detailMeshes[i];
        DetailMeshPoly& record = detail.polys[i];
        record.vertBase = static_cast<int>(detail.verts.size());
        record.vertCount = poly.vertCount + source.vertCount;
        record.triBase = static_cast<int>(source.triBase);
        record.triCount = source.triCount;
        record.nodeBase = 0;
        record.nodeCount = 0;
        for (int k = 0; k < poly.vertCount; ++k)
            detail.verts.push_back(CarveVector(tile.verts + 3 * poly.verts[k]) - c);
        for (int k = 0; k < source.vertCount; ++k)
            detail.verts.push_back(CarveVector(tile.detailVerts + 3 * (source.vertBase + k)) - c);
        treeTriangles += record.triCount > kDetailBVMinTriangles ? record.triCount : 0;
    }

    detail.nodes.reserve(2 * treeTriangles);
    dynamic_array<DetailMeshBVNode> items(kMemTempAlloc);
    for (int i = 0; i < header.polyCount; ++i)
    {
        DetailMeshPoly& record = detail.polys[i];
        if (record.triCount <= kDetailBVMinTriangles)
            continue;
        items.resize_uninitialized(record.triCount);
        for (int t = 0; t < record.triCount; ++t)
        {
            DetailMeshBVNode& item = items[t];
            item.bmin = item.bmax = detail.TriangleVertex(record, t, 0);
            for (int k = 1; k < 3; ++k)
            {
                const Vector3f& v = detail.TriangleVertex(record, t, k);
                dtVmin(item.bmin.GetPtr(), v.GetPtr());
                dtVmax(item.bmax.GetPtr(), v.GetPtr());
            }
            item.index = t;
        }
        record.nodeBase = static_cast<int>(detail.nodes.size());
        BuildDetailBVTree(detail.nodes, items.data(), 0, record.triCount);
        record.nodeCount = static_cast<int>(detail.nodes.size()) - record.nodeBase;
    }
}

// Clips every triangle it is handed by a plane set and passes on what is left.
class ClippedTriangleCallback : public QueryDetailBVTreeCallback
{
public:
    explicit ClippedTriangleCallback(const dynamic_array<Plane>& planes)
        : m_Planes(planes)
        , m_Triangle(kMemTempAlloc)
        , m_Tmp(kMemTempAlloc)
    {
    }
    void Process(const DetailMesh& mesh, const DetailMeshPoly& poly, const int* triangles, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            m_Triangle.resize_uninitialized(3);
            for (int k = 0; k < 3; ++k)
                m_Triangle[k] = mesh.TriangleVertex(poly, triangles[i], k);
            ClipPolygonByPlanes(m_Triangle, m_Planes, m_Tmp);
            OnClipped(m_Triangle);
        }
    }

protected:
    virtual void OnClipped(const dynamic_array<Vector3f>& polygon) = 0;

private:
    const dynamic_array<Plane>& m_Planes;
    dynamic_array<Vector3f> m_Triangle;
    dynamic_array<Vector3f> m_Tmp;
};

// Welds every part of the patch's triangles inside the volume into one point list.
class FootprintClipCallback : public ClippedTriangleCallback
{
public:
    FootprintClipCallback(const dynamic_array<Plane>& planes, VertexWelder& welder)
        : ClippedTriangleCallback(planes)
        , m_Welder(welder)
        , m_Found(false)
    {
    }
    bool TakeFound()
    {
        const bool found = m_Found;
        m_Found = false;
        return found;
    }

protected:
    void OnClipped(const dynamic_array<Vector3f>& polygon) override
    {
        for (size_t k = 0; k < polygon.size(); ++k)
            m_Welder.AddUnique(polygon[k]);
        m_Found = m_Found || !polygon.empty();
    }

private:
    VertexWelder& m_Welder;
    bool m_Found;
};

Plane FootprintEdgePlane(const Vector3f& a, const Vector3f& b)
{
    Plane plane;
    plane.SetNormalAndPosition(NormalizeSafe(Vector3f(-(b.z - a.z), 0.0f, b.x - a.x)), Vector3f(a.x, 0.0f, a.z));
    return plane;
}

void BuildDetailHulls(DynamicMesh::HullList& hulls, const DetailMesh& detail, const dtTileSections& tile,
    const Vector3f& c, unsigned count, const NavMeshCarveData* records, float h, float r)
{
    const int polyCount = tile.header->polyCount;
    dynamic_array<Plane> planes(kMemTempAlloc);
    dynamic_array<uint8_t> touched(kMemTempAlloc);
    dynamic_array<uint8_t> inPatch(kMemTempAlloc);
    dynamic_array<int> patch(kMemTempAlloc);
    dynamic_array<Vector3f> points(kMemTempAlloc);
    dynamic_array<Vector2f> footprintPoints(kMemTempAlloc);
    dynamic_array<Vector2f> footprint(kMemTempAlloc);

    // Boxes of each polygon's own and detail vertices.
    dynamic_array<Vector3f> polyMin(kMemTempAlloc), polyMax(kMemTempAlloc);
    polyMin.resize_uninitialized(polyCount);
    polyMax.resize_uninitialized(polyCount);
    for (int i = 0; i < polyCount; ++i)
    {
        const DetailMeshPoly& record = detail.polys[i];
        polyMin[i] = polyMax[i] = detail.verts[record.vertBase];
        for (int k = 1; k < record.vertCount; ++k)
        {
            dtVmin(polyMin[i].GetPtr(), detail.verts[record.vertBase + k].GetPtr());
            dtVmax(polyMax[i].GetPtr(), detail.verts[record.vertBase + k].GetPtr());
        }
    }

    for (unsigned n = 0; n < count; ++n)
    {
        const NavMeshCarveData& record = records[n];
        bool built = false;
        if (record.shape == kObstacleShapeCapsule)
            built = CalculateCapsuleCarveHull(planes, record, c, h, r);
        else if (record.shape == kObstacleShapeBox)
            built = CalculateBoxCarveHull(planes, record, c, h, r);
        if (!built)
            continue;

        const Vector3f reachMin
            = record.bounds.m_Min - c - Vector3f(kCarveReachScale * r, kCarveReachScale * h, kCarveReachScale * r);
        const Vector3f reachMax = record.bounds.m_Max - c + Vector3f(kCarveReachScale * r, 0.0f, kCarveReachScale * r);
        touched.resize_uninitialized(0);
        touched.resize_initialized(polyCount, 0);
        for (int i = 0; i < polyCount; ++i)
            touched[i]
                = dtOverlapBounds(polyMin[i].GetPtr(), polyMax[i].GetPtr(), reachMin.GetPtr(), reachMax.GetPtr());

        inPatch.resize_uninitialized(0);
        inPatch.resize_initialized(polyCount, 0);
        for (int seed = 0; seed < polyCount; ++seed)
        {
            if (!touched[seed] || inPatch[seed])
                continue;
            // Flood fill over links inside the tile; a polygon across the border is another tile's.
            patch.resize_uninitialized(0);
            patch.push_back(seed);
            inPatch[seed] = 1;
            for (size_t p = 0; p < patch.size(); ++p)
            {
                const dtPoly& poly = tile.polys[patch[p]];
                for (int k = 0; k < poly.vertCount; ++k)
                {
                    const int code = poly.neis[k];
                    if (code < 1 || code > kInternalLinkMax)
                        continue;
                    const int neighbour = code - 1;
                    if (neighbour < polyCount && touched[neighbour] && !inPatch[neighbour])
                    {
                        inPatch[neighbour] = 1;
                        patch.push_back(neighbour);
                    }
                }
            }

            points.resize_uninitialized(0);
            VertexWelder welder(points, kSmallWelderBuckets, kFootprintWeld);
            FootprintClipCallback clip(planes, welder);
            for (size_t p = 0; p < patch.size();)
            {
                QueryDetailBVTree(detail, detail.polys[patch[p]], reachMin, reachMax, clip);
                if (clip.TakeFound())
                {
                    ++p;
                    continue;
                }
                patch[p] = patch.back();
                patch.pop_back();
            }
            if (points.empty())
                continue;

            footprintPoints.resize_uninitialized(0);
            for (size_t k = 0; k < points.size(); ++k)
                footprintPoints.push_back(Vector2f(points[k].x, points[k].z));
            CalculateConvexHull(footprint, footprintPoints);
            SimplifyConvexHull(footprint, kFootprintWeld);
            if (footprint.size() <= 2)
                continue;

            hulls.emplace_back();
            DynamicMesh::DetailHull& hull = hulls.back();
            for (size_t k = 0; k < footprint.size(); ++k)
            {
                const Vector2f& a = footprint[k];
                const Vector2f& b = footprint[(k + 1) % footprint.size()];
                hull.planes.push_back(FootprintEdgePlane(Vector3f(a.x, 0, a.y), Vector3f(b.x, 0, b.y)));
            }
            hull.polys.assign(patch.begin(), patch.end());
        }
    }
}

// The detail surface's height under a point: inside a triangle exactly, else the nearest edge.
class PickHeightCallback : public QueryDetailBVTreeCallback
{
public:
    explicit PickHeightCallback(const Vector3f& point)
        : m_Point(point)
        , m_Height(point.y)
        , m_Best(FLT_MAX)
    {
    }
    void Process(const DetailMesh& mesh, const DetailMeshPoly& poly, const int* triangles, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            const Vector3f* v[3] = { &mesh.TriangleVertex(poly, triangles[i], 0),
                &mesh.TriangleVertex(poly, triangles[i], 1), &mesh.TriangleVertex(poly, triangles[i], 2) };
            float height;
            if (dtClosestHeightPointTriangle(m_Point.GetPtr(), v[0]->GetPtr(), v[1]->GetPtr(), v[2]->GetPtr(), height))
            {
                m_Height = height;
                m_Best = 0.0f;
            }
            for (int k = 0; k < 3 && m_Best > 0.0f; ++k)
            {
                const Vector3f& a = *v[k];
                const Vector3f& b = *v[(k + 1) % 3];
                float t;
                const float distance = dtDistancePtSegSqr2D(m_Point.GetPtr(), a.GetPtr(), b.GetPtr(), t);
                if (distance < m_Best)
                {
                    m_Best = distance;
                    m_Height = a.y + (b.y - a.y) * t;
                }
            }
        }
    }
    float GetHeight() const { return m_Height; }

private:
    Vector3f m_Point;
    float m_Height;
    float m_Best;
};

void PickDetailPolyHeight(DynamicMesh& mesh, const DetailMesh& detail)
{
    dynamic_array<int> source(kMemTempAlloc);
    source.resize_initialized(mesh.VertexCount(), -1);
    for (int i = 0; i < mesh.PolyCount(); ++i)
    {
        const DynamicMesh::Poly& poly = mesh.GetPoly(i);
        if (poly.m_Status != 1)
            continue;
        for (int k = 0; k < poly.m_VertexCount; ++k)
            source[poly.m_VertexIDs[k]] = mesh.GetData(i);
    }
    const Vector3f margin(0.1f, 0.0f, 0.1f);
    for (int v = 0; v < mesh.VertexCount(); ++v)
    {
        if (source[v] < 0)
            continue;
        Vector3f vertex = mesh.GetVertex(v);
        PickHeightCallback pick(vertex);
        QueryDetailBVTree(detail, detail.polys[source[v]], vertex - margin, vertex + margin, pick);
        vertex.y = pick.GetHeight();
        mesh.SetVertex(v, vertex);
    }
}

// Clips the source polygon's detail triangles to one carved polygon and welds them.
class DetailClipCallback : public ClippedTriangleCallback
{
public:
    DetailClipCallback(const dynamic_array<Plane>& planes, ClippedDetailMesh& out, float tolerance)
        : ClippedTriangleCallback(planes)
        , m_Out(out)
        , m_Welder(out.verts, kSmallWelderBuckets, tolerance)
    {
    }

protected:
    void OnClipped(const dynamic_array<Vector3f>& polygon) override
    {
        if (polygon.size() < 2)
            return;
        const int w0 = m_Welder.AddUnique(polygon[0]);
        int w1 = m_Welder.AddUnique(polygon[1]);
        for (size_t k = 2; k < polygon.size(); ++k)
        {
            const int w2 = m_Welder.AddUnique(polygon[k]);
            if (w0 != w1 && w1 != w2 && w0 != w2)
            {
                m_Out.tris.push_back(static_cast<uint16_t>(w0));
                m_Out.tris.push_back(static_cast<uint16_t>(w1));
                m_Out.tris.push_back(static_cast<uint16_t>(w2));
            }
            w1 = w2;
        }
    }

private:
    ClippedDetailMesh& m_Out;
    VertexWelder m_Welder;
};

// A detail index is 16 bits and counts the polygon's vertices first.
const size_t kMaxClippedDetailVerts = 0xFFFF - kNavMeshVertsPerPoly;

void ClipDetailMeshes(
    dynamic_array<ClippedDetailMesh*>& clipped, const DynamicMesh& mesh, const DetailMesh& detail, const Vector3f& c)
{
    clipped.resize_initialized(mesh.PolyCount(), nullptr);
    dynamic_array<Plane> planes(kMemTempAlloc);
    const float widen = 2.0f * mesh.GetTolerance();
    for (int i = 0; i < mesh.PolyCount(); ++i)
    {
        const DynamicMesh::Poly& poly = mesh.GetPoly(i);
        const DetailMeshPoly& source = detail.polys[mesh.GetData(i)];
        if (poly.m_Status != 1 || poly.m_VertexCount == source.vertCount)
            continue;
        planes.resize_uninitialized(0);
        Vector3f boxMin = mesh.GetVertex(poly.m_VertexIDs[0]), boxMax = boxMin;
        for (int j = 0; j < poly.m_VertexCount; ++j)
        {
            const Vector3f& a = mesh.GetVertex(poly.m_VertexIDs[j]);
            const Vector3f& b = mesh.GetVertex(poly.m_VertexIDs[(j + 1) % poly.m_VertexCount]);
            planes.push_back(FootprintEdgePlane(a, b));
            dtVmin(boxMin.GetPtr(), a.GetPtr());
            dtVmax(boxMax.GetPtr(), a.GetPtr());
        }
        boxMin -= Vector3f(widen, 0.0f, widen);
        boxMax += Vector3f(widen, 0.0f, widen);

        ClippedDetailMesh* out = VELTO_NEW(ClippedDetailMesh, kMemTempAlloc)();
        out->polyIndex = i;
        {
            DetailClipCallback clip(planes, *out, mesh.GetTolerance());
            QueryDetailBVTree(detail, source, boxMin, boxMax, clip);
        }
        if (out->verts.size() > kMaxClippedDetailVerts || out->tris.size() / 3 > 0xFFFF)
        {
            // Beyond what 16-bit detail indices and counts reach: the polygon keeps a plain fan.
            VELTO_DELETE(out, kMemTempAlloc);
            continue;
        }
        for (size_t k = 0; k < out->verts.size(); ++k)
            out->verts[k] += c;
        clipped[i] = out;
    }
}

void FreeClippedDetailMeshes(dynamic_array<ClippedDetailMesh*>& clipped)
{
    for (size_t i = 0; i < clipped.size(); ++i)
        VELTO_DELETE(clipped[i], kMemTempAlloc);
    clipped.resize_uninitialized(0);
}

uint16_t BorderCode(const Vector3f& a, const Vector3f& b, const dtTileHeader& header)
{
    auto near = [](float v, float bound) { return std::fabs(v - bound) < kBorderDistance; };
    if (b.z < a.z && near(a.x, header.bmax[0]) && near(b.x, header.bmax[0]))
        return kExternalLink | 0;
    if (b.x > a.x && near(a.z, header.bmax[2]) && near(b.z, header.bmax[2]))
        return kExternalLink | 2;
    if (b.z > a.z && near(a.x, header.bmin[0]) && near(b.x, header.bmin[0]))
        return kExternalLink | 4;
    if (b.x < a.x && near(a.z, header.bmin[2]) && near(b.z, header.bmin[2]))
        return kExternalLink | 6;
    return 0;
}

// A polygon keeps its source detail only while it is the source polygon unchanged; otherwise it
// is rebuilt from the clipped mesh, or a fan when it has none.
enum CarveDetailKind
{
    kDetailSource,
    kDetailClipped,
    kDetailFan
};

CarveDetailKind DetailKindOf(const DynamicMesh::Poly& poly, const dtPoly& sourcePoly, const ClippedDetailMesh* clipped)
{
    if (poly.m_Status != 1 && poly.m_VertexCount == sourcePoly.vertCount)
        return kDetailSource;
    return clipped != nullptr ? kDetailClipped : kDetailFan;
}

int WriteCarvedTile(unsigned char** data, int* dataSize, const DynamicMesh& mesh, const dtTileSections& tile,
    const dynamic_array<ClippedDetailMesh*>& clipped, const Vector3f& c)
{
    const int vertCount = mesh.VertexCount();
    const int polyCount = mesh.PolyCount();
    int64_t detailVerts = 0, detailTris = 0;
    for (int i = 0; i < polyCount; ++i)
    {
        const DynamicMesh::Poly& poly = mesh.GetPoly(i);
        const int sourceIndex = mesh.GetData(i);
        switch (DetailKindOf(poly, tile.polys[sourceIndex], clipped[i]))
        {
        case kDetailSource:
            detailVerts += tile.detailMeshes[sourceIndex].vertCount;
            detailTris += tile.detailMeshes[sourceIndex].triCount;
            break;
        case kDetailClipped:
            detailVerts += clipped[i]->verts.size();
            detailTris += clipped[i]->tris.size() / 3;
            break;
        case kDetailFan:
            detailTris += poly.m_VertexCount - 2;
            break;
        }
    }
    const int64_t size = int64_t(sizeof(dtTileHeader)) + 12 * int64_t(vertCount) + 32 * int64_t(polyCount)
        + 12 * int64_t(polyCount) + 12 * detailVerts + 8 * detailTris;
    if (size > 0x7fffffff)
        return kCarveTileCarved;
    unsigned char* blob = static_cast<unsigned char*>(dtAlloc(static_cast<int>(size)));
    if (blob == nullptr)
        return kCarveTileCarved;
    memset(blob, 0, size_t(size));

    dtTileHeader& header = *reinterpret_cast<dtTileHeader*>(blob);
    header = *tile.header;
    header.polyCount = polyCount;
    header.vertCount = vertCount;
    header.detailMeshCount = polyCount;
    header.detailVertCount = static_cast<int>(detailVerts);
    header.detailTriCount = static_cast<int>(detailTris);
    header.bvNodeCount = 0;
    const dtTileSections out = dtGetTileSections(blob);

    for (int v = 0; v < vertCount; ++v)
        dtVcopy(out.verts + 3 * v, (mesh.GetVertex(v) + c).GetPtr());

    for (int i = 0; i < polyCount; ++i)
    {
        const DynamicMesh::Poly& poly = mesh.GetPoly(i);
        const dtPoly& sourcePoly = tile.polys[mesh.GetData(i)];
        dtPoly& target = out.polys[i];
        target.vertCount = poly.m_VertexCount;
        target.area = sourcePoly.area;
        target.flags = sourcePoly.area < kNavMeshAreaCount ? 1u << sourcePoly.area : 0u;
        for (int k = 0; k < poly.m_VertexCount; ++k)
        {
            target.verts[k] = poly.m_VertexIDs[k];
            target.neis[k] = poly.m_Neis[k];
            if (target.neis[k] == 0)
            {
                const Vector3f a = mesh.GetVertex(poly.m_VertexIDs[k]) + c;
                const Vector3f b = mesh.GetVertex(poly.m_VertexIDs[(k + 1) % poly.m_VertexCount]) + c;
                target.neis[k] = BorderCode(a, b, header);
            }
        }
    }

    uint32_t vertBase = 0, triBase = 0;
    dynamic_array<uint8_t> masks(kMemTempAlloc);
    for (int i = 0; i < polyCount; ++i)
    {
        const DynamicMesh::Poly& poly = mesh.GetPoly(i);
        const int sourceIndex = mesh.GetData(i);
        const int n = poly.m_VertexCount;
        dtDetailMesh& target = out.detailMeshes[i];
        const CarveDetailKind kind = DetailKindOf(poly, tile.polys[sourceIndex], clipped[i]);
        if (kind == kDetailSource)
        {
            const dtDetailMesh& source = tile.detailMeshes[sourceIndex];
            target = { vertBase, triBase, source.vertCount, source.triCount };
            memcpy(
                out.detailVerts + 3 * vertBase, tile.detailVerts + 3 * source.vertBase, 12 * size_t(source.vertCount));
            memcpy(out.detailTris + triBase, tile.detailTris + source.triBase, 8 * size_t(source.triCount));
        }
        else if (kind == kDetailClipped)
        {
            const ClippedDetailMesh& detail = *clipped[i];
            const int verts = static_cast<int>(detail.verts.size());
            const int tris = static_cast<int>(detail.tris.size() / 3);
            target = { vertBase, triBase, static_cast<uint16_t>(verts), static_cast<uint16_t>(tris) };
            masks.resize_uninitialized(verts);
            for (int k = 0; k < verts; ++k)
            {
                dtVcopy(out.detailVerts + 3 * (vertBase + k), detail.verts[k].GetPtr());
                masks[k] = 0;
                for (int j = 0; j < n; ++j)
                {
                    const float* a = out.verts + 3 * poly.m_VertexIDs[j];
                    const float* b = out.verts + 3 * poly.m_VertexIDs[(j + 1) % n];
                    float t;
                    if (dtDistancePtSegSqr2D(detail.verts[k].GetPtr(), a, b, t) < kEdgeMaskDistanceSqr)
                        masks[k] |= uint8_t(1 << j);
                }
            }
            for (int t = 0; t < tris; ++t)
            {
                const uint16_t* v = &detail.tris[3 * t];
                dtDetailTri& tri = out.detailTris[triBase + t];
                tri.v[0] = static_cast<uint16_t>(v[0] + n);
                tri.v[1] = static_cast<uint16_t>(v[1] + n);
                tri.v[2] = static_cast<uint16_t>(v[2] + n);
                tri.v[3] = static_cast<uint16_t>(((masks[v[0]] & masks[v[1]]) ? 1 : 0)
                    | ((masks[v[1]] & masks[v[2]]) ? 4 : 0) | ((masks[v[0]] & masks[v[2]]) ? 16 : 0));
            }
        }
        else
        {
            target = { 0, triBase, 0, static_cast<uint16_t>(n - 2) };
            for (int k = 2; k < n; ++k)
            {
                dtDetailTri& tri = out.detailTris[triBase + k - 2];
                tri.v[0] = 0;
                tri.v[1] = static_cast<uint16_t>(k - 1);
                tri.v[2] = static_cast<uint16_t>(k);
                tri.v[3] = static_cast<uint16_t>(4 | (k == 2 ? 1 : 0) | (k == n - 1 ? 16 : 0));
            }
        }
        vertBase += target.vertCount;
        triBase += target.triCount;
    }

    // Only a blob the runtime would accept leaves here.
    if (dtStatusFailed(dtValidateTileData(blob, size_t(size))))
    {
        dtFree(blob);
        return kCarveTileFailed;
    }
    *data = blob;
    *dataSize = static_cast<int>(size);
    return kCarveTileCarved;
}
} // namespace

int CarveNavMeshTile(unsigned char** data, int* dataSize, const unsigned char* source, int sourceSize, unsigned count,
    const NavMeshCarveData* records, float h, float r, float tileSize)
{
    *data = nullptr;
    *dataSize = 0;
    if (count == 0 || records == nullptr)
        return kCarveTileUnchanged;
    if (source == nullptr || sourceSize < int(sizeof(dtTileHeader)))
        return kCarveTileFailed;
    // The source was accepted when it was added; checking again keeps a bad blob from being read.
    if (dtStatusFailed(dtValidateTileData(source, size_t(sourceSize))))
        return kCarveTileFailed;
    const dtTileSections tile = dtGetTileSections(const_cast<unsigned char*>(source));
    const dtTileHeader& header = *tile.header;
    if (header.polyCount == 0)
        return kCarveTileUnchanged;
    const Vector3f c = (CarveVector(header.bmin) + CarveVector(header.bmax)) * 0.5f;

    DetailMesh detail;
    BuildCarveDetailMesh(detail, tile, c);

    DynamicMesh::HullList hulls;
    BuildDetailHulls(hulls, detail, tile, c, count, records, h, r);

    DynamicMesh mesh(tileSize / 16384.0f);
    mesh.Reserve(header.vertCount, header.polyCount);
    for (int v = 0; v < header.vertCount; ++v)
        mesh.AddVertex(CarveVector(tile.verts + 3 * v) - c);
    for (int i = 0; i < header.polyCount; ++i)
        mesh.AddPolygon(tile.polys[i].verts, i, tile.polys[i].vertCount);

    if (!mesh.ClipPolys(hulls))
        return kCarveTileUnchanged;
    if (mesh.HasOverflowed())
        return kCarveTileFailed;
    if (mesh.PolyCount() == 0)
        return kCarveTileCarved;

    PickDetailPolyHeight(mesh, detail);
    mesh.FindNeighbors();
    if (mesh.PolyCount() == 0)
        return kCarveTileCarved;

    dynamic_array<ClippedDetailMesh*> clipped(kMemTempAlloc);
    ClipDetailMeshes(clipped, mesh, detail, c);
    const int status = WriteCarvedTile(data, dataSize, mesh, tile, clipped, c);
    FreeClippedDetailMeshes(clipped);
    return status;
}
