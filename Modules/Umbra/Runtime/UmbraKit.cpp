#include "Modules/Umbra/Runtime/UmbraKit.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Utilities/BoundedReader.h"

#include <algorithm>
#include <cmath>

namespace Umbra
{
namespace
{
std::vector<int> s_HiddenObjects;
bool s_QueriesFail = false;

bool ReadVector(BoundedReader& reader, Vector3f& value)
{
    value.x = reader.Read<float>();
    value.y = reader.Read<float>();
    value.z = reader.Read<float>();
    return !reader.Failed();
}

// Records fit when they lie wholly inside the data, whatever the counts claim.
bool RecordsFit(uint32_t offset, uint32_t count, uint32_t recordSize, uint32_t size)
{
    const uint64_t end = static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) * recordSize;
    return offset >= kTomeHeaderSize && end <= size;
}

bool BoxMeetsPlanes(const Vector3f& minimum, const Vector3f& maximum, const std::vector<Plane>& planes)
{
    AABB box;
    box.m_Center = (minimum + maximum) * 0.5f;
    box.m_Extent = (maximum - minimum) * 0.5f;
    for (const Plane& plane : planes)
    {
        const Vector3f& n = plane.normal;
        const float distance = Dot(n, box.m_Center) + plane.distance;
        const float radius
            = std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y + std::fabs(n.z) * box.m_Extent.z;
        if (distance + radius < 0.0f)
            return false;
    }
    return true;
}
} // namespace

Tome* Tome::Load(const uint8_t* data, uint32_t size, uint32_t& status)
{
    status = 1;
    if (data == nullptr || size < kTomeHeaderSize)
        return nullptr;
    BoundedReader reader(data, size);
    const uint32_t magic = reader.Read<uint32_t>();
    const uint32_t version = reader.Read<uint32_t>();
    const uint32_t storedStatus = reader.Read<uint32_t>();
    const uint32_t objectCount = reader.Read<uint32_t>();
    const uint32_t clusterCount = reader.Read<uint32_t>();
    const uint32_t gateCount = reader.Read<uint32_t>();
    const uint32_t objectsOffset = reader.Read<uint32_t>();
    const uint32_t clustersOffset = reader.Read<uint32_t>();
    const uint32_t gatesOffset = reader.Read<uint32_t>();
    const uint32_t totalSize = reader.Read<uint32_t>();
    if (reader.Failed() || magic != kTomeMagic || version != kTomeVersion || totalSize != size)
        return nullptr;
    if (storedStatus != 0)
    {
        status = storedStatus;
        return nullptr;
    }
    if (!RecordsFit(objectsOffset, objectCount, kTomeObjectSize, size)
        || !RecordsFit(clustersOffset, clusterCount, kTomeClusterSize, size)
        || !RecordsFit(gatesOffset, gateCount, kTomeGateSize, size) || clusterCount > 0x7FFFFFFFu)
        return nullptr;

    Tome* tome = VELTO_NEW(Tome, kMemCulling)();
    tome->m_Bytes.assign(data, data + size);
    tome->m_ClusterCount = static_cast<int>(clusterCount);
    BoundedReader objects(data + objectsOffset, static_cast<size_t>(objectCount) * kTomeObjectSize);
    tome->m_Objects.resize(objectCount);
    for (TomeObject& object : tome->m_Objects)
    {
        object.userID = objects.Read<int32_t>();
        ReadVector(objects, object.minimum);
        ReadVector(objects, object.maximum);
        object.gate = objects.Read<int32_t>();
        object.cluster = objects.Read<int32_t>();
        // A gate or cluster past the counts stands for none.
        if (object.gate < -1 || object.gate >= static_cast<int32_t>(gateCount))
            object.gate = -1;
        if (object.cluster < -1 || object.cluster >= static_cast<int32_t>(clusterCount))
            object.cluster = -1;
    }
    BoundedReader gates(data + gatesOffset, static_cast<size_t>(gateCount) * kTomeGateSize);
    tome->m_GateUserIDs.resize(gateCount);
    for (int32_t& userID : tome->m_GateUserIDs)
        userID = gates.Read<int32_t>();
    if (objects.Failed() || gates.Failed())
    {
        VELTO_DELETE(tome, kMemCulling);
        return nullptr;
    }
    status = 0;
    return tome;
}

void Tome::Free(const Tome* tome)
{
    Tome* owned = const_cast<Tome*>(tome);
    if (owned != nullptr)
        VELTO_DELETE(owned, kMemCulling);
}

void OcclusionBuffer::SetPlanes(const Plane* planes, int count)
{
    m_Views.assign(1, std::vector<Plane>(planes, planes + (count > 0 ? count : 0)));
}

void OcclusionBuffer::Combine(const OcclusionBuffer& other)
{
    m_Views.insert(m_Views.end(), other.m_Views.begin(), other.m_Views.end());
}

bool OcclusionBuffer::IsBoxVisible(const Vector3f& minimum, const Vector3f& maximum) const
{
    for (const std::vector<Plane>& view : m_Views)
    {
        if (BoxMeetsPlanes(minimum, maximum, view))
            return true;
    }
    return false;
}

uint32_t GetGateStateSize(const Tome& tome)
{
    return static_cast<uint32_t>(tome.GetGateCount());
}

int QueryPortalVisibility(const Tome& tome, const uint8_t* gateStates, const Plane* planes, int planeCount,
    Visibility& visibility, int job, int jobCount)
{
    if (s_QueriesFail)
        return kQueryFailed;
    visibility.buffer.SetPlanes(planes, planeCount);
    const std::vector<Plane> view(planes, planes + (planeCount > 0 ? planeCount : 0));
    const int count = tome.GetObjectCount();
    const int perJob = jobCount > 0 ? (count + jobCount - 1) / jobCount : count;
    const int begin = std::min(count, job * perJob);
    const int end = std::min(count, begin + perJob);
    visibility.objectCount = 0;
    visibility.clusterCount = 0;
    for (int index = begin; index < end; ++index)
    {
        const TomeObject& object = tome.GetObject(index);
        if (object.gate >= 0 && (gateStates == nullptr || gateStates[object.gate] == 0))
            continue;
        if (std::find(s_HiddenObjects.begin(), s_HiddenObjects.end(), index) != s_HiddenObjects.end())
            continue;
        if (!BoxMeetsPlanes(object.minimum, object.maximum, view))
            continue;
        if (visibility.objectCount < visibility.objectCapacity)
            visibility.objects[visibility.objectCount++] = index;
        if (object.cluster >= 0 && visibility.clusterCount < visibility.clusterCapacity
            && std::find(visibility.clusters, visibility.clusters + visibility.clusterCount, object.cluster)
                == visibility.clusters + visibility.clusterCount)
            visibility.clusters[visibility.clusterCount++] = object.cluster;
    }
    return kQueryOk;
}

void SetHiddenObjectsForTests(const std::vector<int>& objects)
{
    s_HiddenObjects = objects;
}

void SetQueriesFailForTests(bool fail)
{
    s_QueriesFail = fail;
}
} // namespace Umbra
