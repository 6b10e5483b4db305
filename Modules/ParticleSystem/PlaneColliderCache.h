#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3.h"

#include <sparsehash/dense_hash_map>

#include <cstdint>
#include <utility>

// A cached collision plane and the two integers its finder stores with it (the hit collider's ids).
struct PlaneData
{
    Plane plane;
    int id1;
    int id2;
};

// The key is already a hash.
struct UInt64HashFunctor
{
    std::size_t operator()(std::uint64_t key) const { return static_cast<std::size_t>(key); }
};

// Planes found by world collision, keyed by a quantised position (cells of gridSize, four times
// taller than wide) and the dominant axis and sign of the travel direction, so particles passing
// the same cell the same way reuse a plane instead of casting a ray. Entries are never erased.
class PlaneColliderCache_dense_hashmap
{
public:
    PlaneColliderCache_dense_hashmap();

    static std::uint64_t ComputeHash(const Vector3f& position, const Vector3f& direction, float gridSize);

    // The stored plane and integers of the key, outputs untouched when absent.
    bool Find(
        const Vector3f& position, const Vector3f& direction, Plane& plane, int& id1, int& id2, float gridSize) const;
    // Inserts the key when absent, then overwrites its plane and integers.
    bool Replace(
        const Vector3f& position, const Vector3f& direction, const Plane& plane, int id1, int id2, float gridSize);
    std::size_t size() const { return m_Map.size(); }

private:
    typedef google::dense_hash_map<std::uint64_t, PlaneData, UInt64HashFunctor, std::equal_to<std::uint64_t>,
        stl_allocator<std::pair<const std::uint64_t, PlaneData>, kMemSTL, 16>>
        Map;
    Map m_Map;
};
