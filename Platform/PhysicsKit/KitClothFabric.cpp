#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/PxCloth.h"
#include "Platform/PhysicsKit/PxPhysics.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <queue>
#include <utility>

namespace physx
{
namespace
{
PxVec3 ReadClothPoint(const PxBoundedData& points, PxU32 index)
{
    PxVec3 point;
    std::memcpy(
        &point, static_cast<const PxU8*>(points.data) + static_cast<size_t>(index) * points.stride, sizeof(PxVec3));
    return point;
}

PxReal ReadClothInverseMass(const PxBoundedData& masses, PxU32 index)
{
    if (masses.data == nullptr)
        return 1.0f;
    PxReal mass;
    std::memcpy(
        &mass, static_cast<const PxU8*>(masses.data) + static_cast<size_t>(index) * masses.stride, sizeof(PxReal));
    return mass;
}

PxU32 ReadClothIndex(const PxClothMeshDesc& desc, const PxBoundedData& list, PxU32 element, PxU32 corner)
{
    const PxU8* base = static_cast<const PxU8*>(list.data) + static_cast<size_t>(element) * list.stride;
    if ((desc.flags & PxMeshFlag::e16_BIT_INDICES) != 0)
    {
        PxU16 index;
        std::memcpy(&index, base + corner * sizeof(PxU16), sizeof(index));
        return index;
    }
    PxU32 index;
    std::memcpy(&index, base + corner * sizeof(PxU32), sizeof(index));
    return index;
}

bool ClothListIsValid(const PxClothMeshDesc& desc, const PxBoundedData& list, PxU32 corners)
{
    if (list.count == 0)
        return true;
    const PxU32 indexSize = (desc.flags & PxMeshFlag::e16_BIT_INDICES) != 0 ? 2u : 4u;
    if (list.data == nullptr || list.stride < corners * indexSize)
        return false;
    for (PxU32 element = 0; element < list.count; ++element)
    {
        for (PxU32 corner = 0; corner < corners; ++corner)
        {
            if (ReadClothIndex(desc, list, element, corner) >= desc.points.count)
                return false;
        }
    }
    return true;
}

typedef std::pair<PxU32, PxU32> ClothEdge;

ClothEdge OrderedClothEdge(PxU32 a, PxU32 b)
{
    return a < b ? ClothEdge(a, b) : ClothEdge(b, a);
}

// Each edge, and the corners opposite it in the faces that share it.
typedef std::map<ClothEdge, std::vector<PxU32>> ClothEdgeMap;

void AddClothFace(ClothEdgeMap& edges, const PxU32* corners, PxU32 count)
{
    for (PxU32 i = 0; i < count; ++i)
    {
        const PxU32 a = corners[i], b = corners[(i + 1) % count];
        if (a == b)
            continue;
        // The corner across the edge: the next one after it in the face.
        edges[OrderedClothEdge(a, b)].push_back(corners[(i + 2) % count]);
    }
}

// Shortest distances from the nearest fixed particle, along the edges or straight.
void BuildClothTethers(PxClothFabric& fabric, const std::vector<PxVec3>& points, const std::vector<PxReal>& masses,
    const ClothEdgeMap& edges, bool geodesic)
{
    const PxU32 count = static_cast<PxU32>(points.size());
    std::vector<PxU32> anchors;
    for (PxU32 i = 0; i < count; ++i)
    {
        if (masses[i] <= 0.0f)
            anchors.push_back(i);
    }
    if (anchors.empty())
        return;
    std::vector<PxReal> distance(count, 3.4028235e38f);
    std::vector<PxU32> anchorOf(count, 0);
    if (geodesic)
    {
        std::vector<std::vector<std::pair<PxU32, PxReal>>> neighbours(count);
        for (const auto& edge : edges)
        {
            const PxReal length = (points[edge.first.first] - points[edge.first.second]).magnitude();
            neighbours[edge.first.first].push_back({ edge.first.second, length });
            neighbours[edge.first.second].push_back({ edge.first.first, length });
        }
        typedef std::pair<PxReal, PxU32> Entry;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        for (PxU32 anchor : anchors)
        {
            distance[anchor] = 0.0f;
            anchorOf[anchor] = anchor;
            open.push({ 0.0f, anchor });
        }
        while (!open.empty())
        {
            const Entry entry = open.top();
            open.pop();
            if (entry.first > distance[entry.second])
                continue;
            for (const auto& next : neighbours[entry.second])
            {
                const PxReal reach = entry.first + next.second;
                if (reach < distance[next.first])
                {
                    distance[next.first] = reach;
                    anchorOf[next.first] = anchorOf[entry.second];
                    open.push({ reach, next.first });
                }
            }
        }
    }
    else
    {
        for (PxU32 i = 0; i < count; ++i)
        {
            for (PxU32 anchor : anchors)
            {
                const PxReal reach = (points[i] - points[anchor]).magnitude();
                if (reach < distance[i])
                {
                    distance[i] = reach;
                    anchorOf[i] = anchor;
                }
            }
        }
    }
    for (PxU32 i = 0; i < count; ++i)
    {
        // Particles no edge path reaches from a fixed one are not tethered.
        if (masses[i] > 0.0f && distance[i] < 3.4028235e38f)
            fabric.m_Tethers.push_back({ i, anchorOf[i], distance[i] });
    }
}
} // namespace

bool PxClothMeshDesc::isValid() const
{
    if (points.count == 0 || points.data == nullptr || points.stride < sizeof(PxVec3))
        return false;
    if (invMasses.data != nullptr && invMasses.stride < sizeof(PxReal))
        return false;
    if (triangles.count == 0 && quads.count == 0)
        return false;
    return ClothListIsValid(*this, triangles, 3) && ClothListIsValid(*this, quads, 4);
}

PxClothFabric::PxClothFabric(PxPhysics& physics, PxU32 particleCount)
    : m_Physics(&physics)
    , m_KitId(KitNextId())
    , m_ParticleCount(particleCount)
{
}

PxClothFabric::~PxClothFabric() = default;

void PxClothFabric::release()
{
    KIT_RECORD("PxClothFabric::release", m_KitId);
    if (m_Users != 0)
        return PX_KIT_INVALID_PARAMETER("PxClothFabric::release: cloths still use the fabric");
    std::vector<PxClothFabric*>& fabrics = m_Physics->m_Fabrics;
    fabrics.erase(std::remove(fabrics.begin(), fabrics.end(), this), fabrics.end());
    KitDelete(this);
}

PxClothFabricPhaseType::Enum PxClothFabric::getPhaseType(PxU32 phase) const
{
    return phase < m_Phases.size() ? m_Phases[phase].type : PxClothFabricPhaseType::eINVALID;
}

PxClothFabric* PxClothFabricCreate(
    PxPhysics& physics, const PxClothMeshDesc& desc, const PxVec3& gravityDirection, bool useGeodesicTether)
{
    KIT_RECORD("PxClothFabricCreate", 0,
        KitJoin({ std::to_string(desc.points.count), std::to_string(desc.points.stride),
            std::to_string(desc.invMasses.stride), std::to_string(desc.triangles.count),
            std::to_string(desc.triangles.stride), std::to_string(desc.quads.count), KitHex(desc.flags),
            KitText(gravityDirection), useGeodesicTether ? "true" : "false" }));
    if (!desc.isValid() || !gravityDirection.isFinite())
    {
        PX_KIT_INVALID_PARAMETER("PxClothFabricCreate: the cloth mesh description is invalid");
        return nullptr;
    }
    std::vector<PxVec3> points(desc.points.count);
    std::vector<PxReal> masses(desc.points.count);
    for (PxU32 i = 0; i < desc.points.count; ++i)
    {
        points[i] = ReadClothPoint(desc.points, i);
        masses[i] = ReadClothInverseMass(desc.invMasses, i);
        if (!points[i].isFinite() || !PxIsFinite(masses[i]))
        {
            PX_KIT_INVALID_PARAMETER("PxClothFabricCreate: the points must be finite");
            return nullptr;
        }
    }
    ClothEdgeMap edges;
    for (PxU32 t = 0; t < desc.triangles.count; ++t)
    {
        const PxU32 corners[3] = { ReadClothIndex(desc, desc.triangles, t, 0),
            ReadClothIndex(desc, desc.triangles, t, 1), ReadClothIndex(desc, desc.triangles, t, 2) };
        AddClothFace(edges, corners, 3);
    }
    for (PxU32 q = 0; q < desc.quads.count; ++q)
    {
        const PxU32 corners[4] = { ReadClothIndex(desc, desc.quads, q, 0), ReadClothIndex(desc, desc.quads, q, 1),
            ReadClothIndex(desc, desc.quads, q, 2), ReadClothIndex(desc, desc.quads, q, 3) };
        AddClothFace(edges, corners, 4);
    }
    PxClothFabric* fabric = KitNew<PxClothFabric>("PxClothFabric", physics, desc.points.count);
    if (fabric == nullptr)
        return nullptr;
    // Edges within 40 degrees of gravity hold the cloth up and get the vertical set; the rest,
    // diagonals of square cells too, the horizontal.
    PxClothFabric::Phase vertical { PxClothFabricPhaseType::eVERTICAL, {} };
    PxClothFabric::Phase horizontal { PxClothFabricPhaseType::eHORIZONTAL, {} };
    PxClothFabric::Phase bending { PxClothFabricPhaseType::eBENDING, {} };
    const PxVec3 down = gravityDirection.getNormalized();
    for (const auto& edge : edges)
    {
        const PxVec3 span = points[edge.first.second] - points[edge.first.first];
        const PxReal length = span.magnitude();
        const bool alongGravity = length > 0.0f && std::fabs(span.dot(down)) > 0.766f * length;
        (alongGravity ? vertical : horizontal).constraints.push_back({ edge.first.first, edge.first.second, length });
        // Two faces on one edge: their far corners resist folding about it.
        const std::vector<PxU32>& across = edge.second;
        if (across.size() == 2 && across[0] != across[1])
        {
            const PxReal bend = (points[across[0]] - points[across[1]]).magnitude();
            bending.constraints.push_back({ across[0], across[1], bend });
        }
    }
    for (PxClothFabric::Phase* phase : { &vertical, &horizontal, &bending })
    {
        if (!phase->constraints.empty())
            fabric->m_Phases.push_back(std::move(*phase));
    }
    BuildClothTethers(*fabric, points, masses, edges, useGeodesicTether);
    physics.m_Fabrics.push_back(fabric);
    return fabric;
}
} // namespace physx
