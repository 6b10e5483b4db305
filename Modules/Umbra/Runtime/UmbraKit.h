#pragma once

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <vector>

// Our occlusion kit: baked data of objects (boxes, each maybe behind a gate), clusters and gates,
// queried by frustum and the open state of the gates. Nothing occludes by geometry: an object is
// visible when its box meets the query's planes and no closed gate stands before it.
namespace Umbra
{
// The stored form, little-endian, each record 4-byte aligned:
//   header  "VUMB" magic, version, status, object, cluster and gate counts, the three record
//           offsets and the total size (ten uint32);
//   objects user id (int32), box minimum and maximum (6 floats), gate index (int32, -1 none),
//           cluster index (int32, -1 none);
//   clusters box minimum and maximum (6 floats);
//   gates   user id (int32).
enum : uint32_t
{
    kTomeMagic = 0x424D5556u,
    kTomeVersion = 1,
    kTomeHeaderSize = 40,
    kTomeObjectSize = 36,
    kTomeClusterSize = 24,
    kTomeGateSize = 4
};

// The result code of a failed query.
enum
{
    kQueryOk = 0,
    kQueryFailed = 5
};

struct TomeObject
{
    int32_t userID;
    Vector3f minimum;
    Vector3f maximum;
    int32_t gate;
    int32_t cluster;
};

class Tome
{
public:
    // Null for bytes that are not a whole, consistent tome; status is what the data reports (a
    // non-zero one also when the bytes are unreadable).
    static Tome* Load(const uint8_t* data, uint32_t size, uint32_t& status);
    static void Free(const Tome* tome);

    uint32_t GetSize() const { return static_cast<uint32_t>(m_Bytes.size()); }
    const uint8_t* GetBytes() const { return m_Bytes.data(); }
    int GetObjectCount() const { return static_cast<int>(m_Objects.size()); }
    int GetClusterCount() const { return m_ClusterCount; }
    int GetGateCount() const { return static_cast<int>(m_GateUserIDs.size()); }
    const TomeObject& GetObject(int index) const { return m_Objects[index]; }
    int GetGateUserID(int index) const { return m_GateUserIDs[index]; }

private:
    std::vector<uint8_t> m_Bytes;
    std::vector<TomeObject> m_Objects;
    std::vector<int32_t> m_GateUserIDs;
    int m_ClusterCount = 0;
};

// The view a query's results are tested against: its culling planes.
class OcclusionBuffer
{
public:
    void SetPlanes(const Plane* planes, int count);
    // Merges another query's view: a box passes when either view passes it.
    void Combine(const OcclusionBuffer& other);
    bool IsBoxVisible(const Vector3f& minimum, const Vector3f& maximum) const;
    bool IsEmpty() const { return m_Views.empty(); }

private:
    std::vector<std::vector<Plane>> m_Views;
};

// One query's output: visible object indices and cluster indices, in storage it may own.
class Visibility
{
public:
    int* objects = nullptr;
    int objectCapacity = 0;
    int objectCount = 0;
    int* clusters = nullptr;
    int clusterCapacity = 0;
    int clusterCount = 0;
    OcclusionBuffer buffer;
};

class ShadowCullerExt
{
public:
    int builtFor = 0;
};

// One state byte per gate: 1 open, 0 closed.
uint32_t GetGateStateSize(const Tome& tome);

// Runs the portal query of one job over its share of the objects; kQueryFailed when the test API
// fails queries.
int QueryPortalVisibility(const Tome& tome, const uint8_t* gateStates, const Plane* planes, int planeCount,
    Visibility& visibility, int job, int jobCount);

// Test API: objects the next queries treat as hidden, and whether queries fail.
void SetHiddenObjectsForTests(const std::vector<int>& objects);
void SetQueriesFailForTests(bool fail);
} // namespace Umbra
