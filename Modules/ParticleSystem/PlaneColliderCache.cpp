#include "Modules/ParticleSystem/PlaneColliderCache.h"

#include "Runtime/Core/Hash/MurmurHash.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
const std::uint64_t kPlaneCacheSeed = 0xDEADBEEF186726FEull;
const float kReservedLargestFloat = 3.4028235e38f;
const float kReservedSmallestFloat = 1.1754944e-38f;

// floor(value) as an int32, saturated at the int32 limits; NaN counts as cell 0.
std::int32_t SaturatedCell(float value)
{
    const float cell = std::floor(value);
    if (!(cell == cell))
        return 0;
    if (cell >= 2147483648.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (cell <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(cell);
}

std::uint64_t DirectionCode(const Vector3f& d)
{
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    if (ax >= ay && ax >= az)
        return d.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return d.y > 0.0f ? 2 : 3;
    return d.z > 0.0f ? 4 : 5;
}
} // namespace

std::uint64_t PlaneColliderCache_dense_hashmap::ComputeHash(
    const Vector3f& position, const Vector3f& direction, float gridSize)
{
    const std::int32_t cells[3] = { SaturatedCell(position.x / gridSize), SaturatedCell(position.y / (4.0f * gridSize)),
        SaturatedCell(position.z / gridSize) };
    unsigned char bytes[12];
    for (int i = 0; i < 3; ++i)
    {
        const std::uint32_t v = static_cast<std::uint32_t>(cells[i]);
        bytes[i * 4 + 0] = static_cast<unsigned char>(v);
        bytes[i * 4 + 1] = static_cast<unsigned char>(v >> 8);
        bytes[i * 4 + 2] = static_cast<unsigned char>(v >> 16);
        bytes[i * 4 + 3] = static_cast<unsigned char>(v >> 24);
    }
    return MurmurHash64A(bytes, sizeof(bytes), kPlaneCacheSeed) ^ DirectionCode(direction);
}

PlaneColliderCache_dense_hashmap::PlaneColliderCache_dense_hashmap()
    : m_Map(32)
{
    const Vector3f m(kReservedLargestFloat, kReservedLargestFloat, kReservedLargestFloat);
    const Vector3f n(kReservedSmallestFloat, kReservedSmallestFloat, kReservedSmallestFloat);
    m_Map.set_empty_key(ComputeHash(m, m, 1.0f));
    m_Map.set_deleted_key(ComputeHash(n, n, 1.0f));
}

bool PlaneColliderCache_dense_hashmap::Find(
    const Vector3f& position, const Vector3f& direction, Plane& plane, int& id1, int& id2, float gridSize) const
{
    const std::uint64_t key = ComputeHash(position, direction, gridSize);
    // A query that quantises to a reserved key cannot be stored; the map must not be probed with it.
    if (key == m_Map.empty_key() || key == m_Map.deleted_key())
        return false;
    Map::const_iterator found = m_Map.find(key);
    if (found == m_Map.end())
        return false;
    plane = found->second.plane;
    id1 = found->second.id1;
    id2 = found->second.id2;
    return true;
}

bool PlaneColliderCache_dense_hashmap::Replace(
    const Vector3f& position, const Vector3f& direction, const Plane& plane, int id1, int id2, float gridSize)
{
    const std::uint64_t key = ComputeHash(position, direction, gridSize);
    if (key == m_Map.empty_key() || key == m_Map.deleted_key())
        return false;
    PlaneData& data = m_Map[key];
    data.plane = plane;
    data.id1 = id1;
    data.id2 = id2;
    return true;
}
