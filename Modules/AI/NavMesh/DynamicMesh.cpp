#include "Modules/AI/NavMesh/DynamicMesh.h"

#include "Modules/AI/NavMesh/NavMeshGeometry.h"

#include <cfloat>

namespace
{
const int kDynamicMeshWelderBuckets = 2048;
const float kMergeJointMinArea = 0.01f;

inline float DynamicMeshArea2D(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return dtTriArea2D(a.GetPtr(), b.GetPtr(), c.GetPtr());
}

inline bool IsCarveTriangleDegenerate(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return SqrMagnitude(Cross(b - a, c - a)) == 0.0f;
}

void AddCarvePiece(DynamicMesh::PolygonList& pieces, DynamicMesh::Polygon& tri, const Vector3f& a, const Vector3f& b,
    const Vector3f& c)
{
    tri.resize_uninitialized(3);
    tri[0] = a;
    tri[1] = b;
    tri[2] = c;
    pieces.push_back(tri);
}

bool HullAppliesTo(const DynamicMesh::DetailHull& hull, int value)
{
    for (size_t i = 0; i < hull.polys.size(); ++i)
    {
        if (hull.polys[i] == value)
            return true;
    }
    return false;
}
} // namespace

struct DynamicMesh::ClipScratch
{
    ClipScratch()
        : outer(kMemTempAlloc)
        , inner(kMemTempAlloc)
        , tmp(kMemTempAlloc)
        , tri(kMemTempAlloc)
        , tags(kMemTempAlloc)
    {
    }
    // Sized for a full polygon plus one vertex per plane, the most a convex polygon can grow to.
    void Reserve(size_t planeCount)
    {
        const size_t most = kMaxVertsPerPoly + planeCount;
        outer.reserve(kMaxVertsPerPoly);
        inner.reserve(most);
        tmp.reserve(most);
        tags.reserve(most);
        tri.reserve(3);
    }
    Polygon outer, inner, tmp, tri;
    dynamic_array<uint8_t> tags;
    PolygonList pieces;
};

DynamicMesh::DynamicMesh(float tolerance)
    : m_Polys(kMemTempAlloc)
    , m_Vertices(kMemTempAlloc)
    , m_Data(kMemTempAlloc)
    , m_Welder(m_Vertices, kDynamicMeshWelderBuckets, tolerance)
    , m_Tolerance(tolerance)
    , m_Overflowed(false)
    , m_TagScratch(kMemTempAlloc)
    , m_FirstScratch(kMemTempAlloc)
    , m_LastScratch(kMemTempAlloc)
    , m_UsedScratch(kMemTempAlloc)
{
}

void DynamicMesh::Reserve(int vertexCount, int polygonCount)
{
    m_Vertices.reserve(vertexCount);
    m_Polys.reserve(polygonCount);
    m_Data.reserve(polygonCount);
}

bool DynamicMesh::AddPolygon(const uint16_t* ids, const int& value, unsigned count)
{
    if (count < 3 || count > kMaxVertsPerPoly)
        return false;
    if (m_Polys.size() >= static_cast<size_t>(kMaxPolygons))
    {
        m_Overflowed = true;
        return false;
    }
    for (unsigned i = 0; i < count; ++i)
    {
        if (ids[i] >= m_Vertices.size())
            return false;
    }
    const int copy = value;
    Poly poly = {};
    for (unsigned i = 0; i < count; ++i)
        poly.m_VertexIDs[i] = ids[i];
    poly.m_VertexCount = static_cast<uint8_t>(count);
    m_Polys.push_back(poly);
    m_Data.push_back(copy);
    return true;
}

bool DynamicMesh::AddPolygon(const Polygon& points, const int& value, unsigned status)
{
    if (points.size() < 3 || points.size() > static_cast<size_t>(kMaxVertsPerPoly))
        return false;
    if (m_Polys.size() >= static_cast<size_t>(kMaxPolygons))
    {
        m_Overflowed = true;
        return false;
    }
    const int copy = value;
    const Poly poly = CreatePolygon(points, status);
    if (poly.m_VertexCount != points.size())
        return false;
    m_Polys.push_back(poly);
    m_Data.push_back(copy);
    return true;
}

DynamicMesh::Poly DynamicMesh::CreatePolygon(const Polygon& points, unsigned status)
{
    Poly poly = {};
    poly.m_Status = static_cast<uint8_t>(status);
    const size_t count = points.size() < static_cast<size_t>(kMaxVertsPerPoly) ? points.size() : kMaxVertsPerPoly;
    for (size_t i = 0; i < count; ++i)
    {
        const int id = m_Welder.AddUnique(points[i]);
        if (id >= kMaxVertices)
        {
            // 16-bit ids cannot name it: the polygon is left short and the caller refuses it.
            m_Overflowed = true;
            return poly;
        }
        poly.m_VertexIDs[i] = static_cast<uint16_t>(id);
        poly.m_VertexCount = static_cast<uint8_t>(i + 1);
    }
    return poly;
}

void DynamicMesh::FromPoly(Polygon& out, const Poly& poly) const
{
    out.resize_uninitialized(poly.m_VertexCount);
    for (int i = 0; i < poly.m_VertexCount; ++i)
        out[i] = m_Vertices[poly.m_VertexIDs[i]];
}

void DynamicMesh::Intersection(
    Polygon& poly, const dynamic_array<Plane>& planes, Polygon& tmp, dynamic_array<uint8_t>& tags) const
{
    const size_t inputCount = poly.size();
    // Tags name input vertices below kPlaneTag and planes above it, so neither may reach 128.
    if (planes.size() > static_cast<size_t>(kMaxHullPlanes) || inputCount >= kPlaneTag)
    {
        poly.resize_uninitialized(0);
        tags.resize_uninitialized(0);
        return;
    }
    tags.resize_uninitialized(inputCount);
    for (size_t i = 0; i < inputCount; ++i)
        tags[i] = static_cast<uint8_t>(i);

    const float tolerance = m_Tolerance;
    for (size_t k = 0; k < planes.size() && !poly.empty(); ++k)
    {
        const Plane& plane = planes[k];
        const uint8_t planeTag = static_cast<uint8_t>(kPlaneTag | k);
        auto distance = [&](const Vector3f& p)
        {
            const float d = plane.GetDistanceToPoint(p);
            return std::fabs(d) < tolerance ? 0.0f : d;
        };
        float dmax = -FLT_MAX, dmin = FLT_MAX;
        for (size_t i = 0; i < poly.size(); ++i)
        {
            const float d = distance(poly[i]);
            dmax = d > dmax ? d : dmax;
            dmin = d < dmin ? d : dmin;
        }
        if (dmax < 0.0f)
            continue;
        if (dmin > 0.0f)
        {
            poly.resize_uninitialized(0);
            tags.resize_uninitialized(0);
            return;
        }
        if (poly.size() == 1)
            continue;

        tmp.resize_uninitialized(0);
        m_TagScratch.resize_uninitialized(0);
        size_t previous = poly.size() - 1;
        float dp = distance(poly[previous]);
        for (size_t c = 0; c < poly.size(); ++c)
        {
            const float dc = distance(poly[c]);
            if (dc < 0.0f && dp > 0.0f)
            {
                tmp.push_back(poly[c] + (poly[previous] - poly[c]) * (-dc / (dp - dc)));
                m_TagScratch.push_back(planeTag);
            }
            else if (dc > 0.0f && dp < 0.0f)
            {
                tmp.push_back(poly[previous] + (poly[c] - poly[previous]) * (-dp / (dc - dp)));
                m_TagScratch.push_back(tags[c]);
            }
            if (!(dc > 0.0f))
            {
                tmp.push_back(poly[c]);
                m_TagScratch.push_back(dp > 0.0f && dc == 0.0f ? planeTag : tags[c]);
            }
            previous = c;
            dp = dc;
        }
        poly.assign(tmp.begin(), tmp.end());
        tags.assign(m_TagScratch.begin(), m_TagScratch.end());
    }
}

void DynamicMesh::Subtract(PolygonList& pieces, const Polygon& outer, const Polygon& inner, Polygon& tri,
    const dynamic_array<uint8_t>& tags, const dynamic_array<Plane>& planes) const
{
    pieces.clear();
    const int outerCount = static_cast<int>(outer.size());
    const int innerCount = static_cast<int>(inner.size());
    if (outerCount < 3 || innerCount == 0 || tags.size() != inner.size())
        return;

    dynamic_array<uint8_t>& used = m_UsedScratch;
    used.resize_uninitialized(0);
    used.resize_initialized(outerCount, 0);
    for (int i = 0; i < innerCount; ++i)
    {
        if (tags[i] < kPlaneTag && tags[i] < outerCount)
            used[tags[i]] = 1;
    }

    auto addPiece = [&](const Vector3f& a, const Vector3f& b, const Vector3f& c)
    {
        if (IsCarveTriangleDegenerate(a, b, c))
            return false;
        AddCarvePiece(pieces, tri, a, b, c);
        return true;
    };

    if (innerCount == 1)
    {
        for (int s = 0; s < outerCount; ++s)
        {
            const int e = (s + 1) % outerCount;
            if (!used[e])
                addPiece(inner[0], outer[s], outer[e]);
        }
        return;
    }

    // Each carved edge with the outer vertex farthest beyond its plane.
    dynamic_array<int>& first = m_FirstScratch;
    dynamic_array<int>& last = m_LastScratch;
    first.resize_uninitialized(0);
    last.resize_uninitialized(0);
    first.resize_initialized(innerCount, -1);
    last.resize_initialized(innerCount, -1);
    for (int j = 0; j < innerCount; ++j)
    {
        const int h = j == 0 ? innerCount - 1 : j - 1;
        if (!(tags[j] & kPlaneTag))
            continue;
        const size_t planeIndex = tags[j] & (kPlaneTag - 1);
        if (planeIndex >= planes.size())
            continue;
        const Plane& plane = planes[planeIndex];
        int farthest = -1;
        float farthestDistance = m_Tolerance;
        for (int m = 0; m < outerCount; ++m)
        {
            const float d = plane.GetDistanceToPoint(outer[m]);
            if (d > farthestDistance)
            {
                farthest = m;
                farthestDistance = d;
            }
        }
        if (farthest < 0)
            continue;
        first[j] = farthest;
        last[h] = farthest;
        addPiece(inner[j], inner[h], outer[farthest]);
    }

    // Fans from each inner vertex over the outer vertices between its two far vertices. A walk
    // never takes more steps than the outer polygon has edges.
    for (int k = 0; k < innerCount; ++k)
    {
        if (first[k] != -1)
        {
            int m = first[k];
            for (int step = 0; m != last[k] && step < outerCount; ++step)
            {
                const int n = (m + 1) % outerCount;
                if (used[n] || !addPiece(inner[k], outer[m], outer[n]))
                    break;
                used[n] = 1;
                m = n;
            }
        }
        if (last[k] != -1)
        {
            int m = last[k];
            for (int step = 0; m != first[k] && step < outerCount; ++step)
            {
                const int q = m == 0 ? outerCount - 1 : m - 1;
                if (used[m] || !addPiece(inner[k], outer[q], outer[m]))
                    break;
                used[m] = 1;
                m = q;
            }
        }
    }
}

bool DynamicMesh::MergePolygons(Polygon& out, const Polygon& a, const Polygon& b)
{
    const int na = static_cast<int>(a.size());
    const int nb = static_cast<int>(b.size());
    if (na < 3 || nb < 3 || na + nb - 2 > kMaxVertsPerPoly)
        return false;

    int ia = -1, ib = -1;
    for (int i = 0; i < na && ia < 0; ++i)
    {
        for (int j = 0; j < nb; ++j)
        {
            if (a[i] == b[(j + 1) % nb] && a[(i + 1) % na] == b[j])
            {
                ia = i;
                ib = j;
                break;
            }
        }
    }
    if (ia < 0)
        return false;

    const Vector3f& aPrev = a[(ia + na - 1) % na];
    const Vector3f& aNext = a[(ia + 1) % na];
    const Vector3f& aNextNext = a[(ia + 2) % na];
    const Vector3f& bNextNext = b[(ib + 2) % nb];
    const Vector3f& bPrev = b[(ib + nb - 1) % nb];
    if (!(DynamicMeshArea2D(aPrev, a[ia], bNextNext) > 0.0f) || !(DynamicMeshArea2D(aNext, aNextNext, bPrev) > 0.0f))
        return false;

    Vector3f merged[2 * kMaxVertsPerPoly];
    int count = 0;
    for (int k = 1; k < na; ++k)
        merged[count++] = a[(ia + k) % na];
    for (int k = 1; k < nb; ++k)
        merged[count++] = b[(ib + k) % nb];
    for (int k = 0; k < count; ++k)
    {
        const Vector3f& previous = merged[(k + count - 1) % count];
        const Vector3f& next = merged[(k + 1) % count];
        if (DynamicMeshArea2D(previous, merged[k], next) <= kMergeJointMinArea)
            return false;
    }
    // Written last, so out may be either input.
    out.assign(merged, merged + count);
    return true;
}

void DynamicMesh::MergePolygons(PolygonList& list)
{
    Polygon current(kMemTempAlloc);
    Polygon merged(kMemTempAlloc);
    for (size_t i = 0; i < list.size(); ++i)
    {
        current = list[i];
        for (size_t j = list.size(); j-- > i + 1;)
        {
            if (MergePolygons(merged, current, list[j]))
            {
                current = merged;
                list.erase(list.begin() + j);
            }
        }
        list[i] = current;
    }
}

void DynamicMesh::MergePolygons()
{
    Polygon current(kMemTempAlloc);
    Polygon other(kMemTempAlloc);
    Polygon merged(kMemTempAlloc);
    for (size_t i = 0; i < m_Polys.size(); ++i)
    {
        FromPoly(current, m_Polys[i]);
        for (size_t j = m_Polys.size(); j-- > i + 1 && current.size() < static_cast<size_t>(kMaxVertsPerPoly);)
        {
            if (m_Data[j] != m_Data[i])
                continue;
            FromPoly(other, m_Polys[j]);
            if (MergePolygons(merged, current, other))
            {
                current = merged;
                m_Polys.erase(m_Polys.begin() + j);
                m_Data.erase(m_Data.begin() + j);
            }
        }
        const Poly poly = CreatePolygon(current, 1);
        if (poly.m_VertexCount == current.size())
            m_Polys[i] = poly;
    }
}

bool DynamicMesh::ClipPolygon(int index, const dynamic_array<Plane>& planes, ClipScratch& scratch)
{
    FromPoly(scratch.outer, m_Polys[index]);
    scratch.inner.assign(scratch.outer.begin(), scratch.outer.end());
    Intersection(scratch.inner, planes, scratch.tmp, scratch.tags);
    if (scratch.inner.empty())
        return false;
    Subtract(scratch.pieces, scratch.outer, scratch.inner, scratch.tri, scratch.tags, planes);
    MergePolygons(scratch.pieces);
    const int value = m_Data[index];
    for (size_t i = 0; i < scratch.pieces.size(); ++i)
        AddPolygon(scratch.pieces[i], value, 1);
    return true;
}

void DynamicMesh::CompactRemoved(const dynamic_array<int>& removed)
{
    // The k-th removed polygon swaps with the one at k, so the removed gather at the front.
    for (size_t k = 0; k < removed.size(); ++k)
    {
        const int from = removed[k];
        const Poly poly = m_Polys[from];
        m_Polys[from] = m_Polys[k];
        m_Polys[k] = poly;
        const int value = m_Data[from];
        m_Data[from] = m_Data[k];
        m_Data[k] = value;
    }
    m_Polys.erase(m_Polys.begin(), m_Polys.begin() + removed.size());
    m_Data.erase(m_Data.begin(), m_Data.begin() + removed.size());
}

bool DynamicMesh::ClipPolys(const HullList& hulls)
{
    size_t mostPlanes = 0;
    for (size_t h = 0; h < hulls.size(); ++h)
        mostPlanes = hulls[h].planes.size() > mostPlanes ? hulls[h].planes.size() : mostPlanes;
    ClipScratch scratch;
    scratch.Reserve(mostPlanes);

    bool changed = false;
    dynamic_array<int> removed(kMemTempAlloc);
    for (size_t h = 0; h < hulls.size(); ++h)
    {
        const DetailHull& hull = hulls[h];
        // A volume without planes or beyond the tag limit carves nothing.
        if (hull.planes.empty() || hull.planes.size() > static_cast<size_t>(kMaxHullPlanes))
            continue;
        removed.resize_uninitialized(0);
        const size_t count = m_Polys.size();
        for (size_t j = 0; j < count; ++j)
        {
            if (HullAppliesTo(hull, m_Data[j]) && ClipPolygon(static_cast<int>(j), hull.planes, scratch))
                removed.push_back(static_cast<int>(j));
        }
        CompactRemoved(removed);
        changed = changed || !removed.empty();
    }
    return changed;
}

bool DynamicMesh::ClipPolys(const PlaneSetList& planeSets)
{
    size_t mostPlanes = 0;
    for (size_t h = 0; h < planeSets.size(); ++h)
        mostPlanes = planeSets[h].size() > mostPlanes ? planeSets[h].size() : mostPlanes;
    ClipScratch scratch;
    scratch.Reserve(mostPlanes);

    bool changed = false;
    dynamic_array<int> removed(kMemTempAlloc);
    for (size_t h = 0; h < planeSets.size(); ++h)
    {
        const dynamic_array<Plane>& planes = planeSets[h];
        if (planes.empty() || planes.size() > static_cast<size_t>(kMaxHullPlanes))
            continue;
        removed.resize_uninitialized(0);
        const size_t count = m_Polys.size();
        for (size_t j = 0; j < count; ++j)
        {
            if (ClipPolygon(static_cast<int>(j), planes, scratch))
                removed.push_back(static_cast<int>(j));
        }
        CompactRemoved(removed);
        changed = changed || !removed.empty();
    }
    return changed;
}

void DynamicMesh::FindNeighbors()
{
    RemoveDegeneratePolygons();
    RemoveDegenerateEdges();
    RemoveUnusedVertices();
    ConnectPolygons();
}

void DynamicMesh::RemovePolygonUnordered(int i)
{
    m_Polys[i] = m_Polys.back();
    m_Polys.pop_back();
    m_Data[i] = m_Data.back();
    m_Data.pop_back();
}

void DynamicMesh::CollapseEdge(int from, int to)
{
    for (size_t i = 0; i < m_Polys.size(); ++i)
    {
        Poly& poly = m_Polys[i];
        for (int k = 0; k < poly.m_VertexCount; ++k)
        {
            if (poly.m_VertexIDs[k] == from)
                poly.m_VertexIDs[k] = static_cast<uint16_t>(to);
        }
    }
}

void DynamicMesh::RemoveDegeneratePolygons()
{
    const float sliverScale = 0.01f * m_Tolerance;
    for (size_t i = 0; i < m_Polys.size();)
    {
        const Poly& poly = m_Polys[i];
        const int n = poly.m_VertexCount;
        bool degenerate = n < 3;
        if (!degenerate)
        {
            const Vector3f& p0 = m_Vertices[poly.m_VertexIDs[0]];
            float area = 0.0f, reach = 0.0f;
            for (int k = 1; k < n; ++k)
            {
                const Vector3f& pk = m_Vertices[poly.m_VertexIDs[k]];
                if (k >= 2)
                    area += DynamicMeshArea2D(p0, m_Vertices[poly.m_VertexIDs[k - 1]], pk);
                const float d = SqrMagnitude(pk - p0);
                reach = d > reach ? d : reach;
            }
            degenerate = area <= 0.0f || area * area <= sliverScale * sliverScale * reach;
        }
        if (degenerate)
            CollapsePolygonUnordered(static_cast<int>(i));
        else
            ++i;
    }
}

void DynamicMesh::CollapsePolygonUnordered(int i)
{
    const Poly poly = m_Polys[i];
    int n = poly.m_VertexCount;
    uint16_t ids[kMaxVertsPerPoly];
    float lengths[kMaxVertsPerPoly];
    for (int k = 0; k < n; ++k)
    {
        ids[k] = poly.m_VertexIDs[k];
        lengths[k] = SqrMagnitude(m_Vertices[poly.m_VertexIDs[(k + 1) % n]] - m_Vertices[poly.m_VertexIDs[k]]);
    }
    const float limit = m_Tolerance * m_Tolerance;
    while (n > 2)
    {
        int shortest = 0;
        for (int k = 1; k < n; ++k)
        {
            if (lengths[k] < lengths[shortest])
                shortest = k;
        }
        if (lengths[shortest] > limit)
            break;
        const int from = ids[shortest];
        const int to = ids[(shortest + 1) % n];
        if (from != to)
            CollapseEdge(from, to);
        for (int k = shortest; k + 1 < n; ++k)
        {
            ids[k] = ids[k + 1];
            lengths[k] = lengths[k + 1];
        }
        --n;
    }
    RemovePolygonUnordered(i);
}

void DynamicMesh::RemoveDegenerateEdges()
{
    for (size_t i = 0; i < m_Polys.size();)
    {
        Poly& poly = m_Polys[i];
        for (int k = 0; k < poly.m_VertexCount && poly.m_VertexCount > 1;)
        {
            const int next = (k + 1) % poly.m_VertexCount;
            if (poly.m_VertexIDs[k] != poly.m_VertexIDs[next])
            {
                ++k;
                continue;
            }
            for (int m = next; m + 1 < poly.m_VertexCount; ++m)
            {
                poly.m_VertexIDs[m] = poly.m_VertexIDs[m + 1];
                poly.m_Neis[m] = poly.m_Neis[m + 1];
            }
            --poly.m_VertexCount;
        }
        if (poly.m_VertexCount <= 2)
            RemovePolygonUnordered(static_cast<int>(i));
        else
            ++i;
    }
}

void DynamicMesh::RemoveUnusedVertices()
{
    dynamic_array<int> remap(kMemTempAlloc);
    remap.resize_initialized(m_Vertices.size(), -1);
    dynamic_array<Vector3f> kept(kMemTempAlloc);
    kept.reserve(m_Vertices.size());
    for (size_t i = 0; i < m_Polys.size(); ++i)
    {
        Poly& poly = m_Polys[i];
        for (int k = 0; k < poly.m_VertexCount; ++k)
        {
            const uint16_t old = poly.m_VertexIDs[k];
            if (remap[old] < 0)
            {
                remap[old] = static_cast<int>(kept.size());
                kept.push_back(m_Vertices[old]);
            }
            poly.m_VertexIDs[k] = static_cast<uint16_t>(remap[old]);
        }
    }
    m_Vertices.assign(kept.begin(), kept.end());
}

void DynamicMesh::ConnectPolygons()
{
    const uint16_t kNone = 0xFFFF;
    dynamic_array<Edge> edges(kMemTempAlloc);
    dynamic_array<int> firstEdge(kMemTempAlloc);
    dynamic_array<int> nextEdge(kMemTempAlloc);
    firstEdge.resize_initialized(m_Vertices.size(), -1);

    for (size_t j = 0; j < m_Polys.size(); ++j)
    {
        Poly& poly = m_Polys[j];
        for (int e = 0; e < kMaxVertsPerPoly; ++e)
            poly.m_Neis[e] = 0;
        for (int e = 0; e < poly.m_VertexCount; ++e)
        {
            const uint16_t a = poly.m_VertexIDs[e];
            const uint16_t b = poly.m_VertexIDs[(e + 1) % poly.m_VertexCount];
            if (a >= b)
                continue;
            const Edge edge = { a, b, static_cast<uint16_t>(j), kNone, static_cast<uint16_t>(e), kNone };
            nextEdge.push_back(firstEdge[a]);
            firstEdge[a] = static_cast<int>(edges.size());
            edges.push_back(edge);
        }
    }
    for (size_t j = 0; j < m_Polys.size(); ++j)
    {
        const Poly& poly = m_Polys[j];
        for (int e = 0; e < poly.m_VertexCount; ++e)
        {
            const uint16_t a = poly.m_VertexIDs[e];
            const uint16_t b = poly.m_VertexIDs[(e + 1) % poly.m_VertexCount];
            if (a <= b)
                continue;
            for (int k = firstEdge[b]; k >= 0; k = nextEdge[k])
            {
                if (edges[k].vertB == a)
                {
                    edges[k].polyB = static_cast<uint16_t>(j);
                    edges[k].edgeB = static_cast<uint16_t>(e);
                    break;
                }
            }
        }
    }
    for (size_t k = 0; k < edges.size(); ++k)
    {
        const Edge& edge = edges[k];
        if (edge.polyB == kNone)
            continue;
        m_Polys[edge.polyA].m_Neis[edge.edgeA] = static_cast<uint16_t>(edge.polyB + 1);
        m_Polys[edge.polyB].m_Neis[edge.edgeB] = static_cast<uint16_t>(edge.polyA + 1);
    }
}
