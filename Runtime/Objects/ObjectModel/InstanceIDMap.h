#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Objects/ObjectModel/Object.h"

#include <sparsehash/dense_hash_map>

#include <atomic>
#include <functional>

class Mutex;

struct InstanceIDHashFunctor
{
    size_t operator()(int instanceID) const;
};

// Every object with a registered instance id, under that id (-1 and -2 are the map's empty and
// deleted keys and never name an object).
typedef google::dense_hash_map<int, Object*, InstanceIDHashFunctor, std::equal_to<int>,
    stl_allocator<std::pair<const int, Object*>, kMemSTL>>
    InstanceIdToObjectPtrHashMap;

enum
{
    // Large enough that loading a scene rarely rehashes.
    kInstanceIDMapInitialBuckets = 131072,
    // What the map is made with: its constructor takes how many objects must fit before it first
    // grows, and it grows once half full, so the initial bucket count itself would make four times
    // the buckets (8 MB touched at start-up, and every type query walking them all).
    kInstanceIDMapInitialCapacity = kInstanceIDMapInitialBuckets / 2 - 1
};

// The map itself, for code that must walk or look up without the Object interface.
InstanceIdToObjectPtrHashMap& GetInstanceIDToObjectMap();
// How many objects have left the map so far: while it stands still, an object found at an id is
// still the object there. Read inline by caches that check it on every call.
extern std::atomic<uint32_t> g_InstanceIDMapEraseCount;
inline uint32_t GetInstanceIDMapEraseCount()
{
    return g_InstanceIDMapEraseCount.load(std::memory_order_relaxed);
}

// Guards the id map while objects are created, registered and destroyed (re-entrant). Lock order
// while loading: the persistent manager's lock, the integration lock, then this one.
extern Mutex gCreateObjectMutex;
