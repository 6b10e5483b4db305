#pragma once

#include "Modules/Animation/Director/PlayableTypes.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/AtomicNode.h"

#include <atomic>

class MutexLockedStack;

// The port storage of one node. The node header comes first so the list can wait on a free
// stack of the pool without any other allocation. The ports of the list's bucket lie in the same
// block, straight after the inputs' header, so a walk finds a node's input count and its first
// inputs in one cache line; only a last-bucket list that doubles moves its ports elsewhere.
struct ConnectionList
{
    AtomicNode m_Node;
    dynamic_array<PortConnection> m_Outputs;
    int m_Bucket;
    dynamic_array<PortConnection> m_Inputs;

    // ports: room for the bucket's inputs, then as many outputs.
    ConnectionList(int bucket, PortConnection* ports);
};

// Recycles connection lists by size class: bucket b holds lists reserved to 4 << b ports. A
// growing node moves to the next bucket instead of reallocating, and buckets that ran dry during
// a frame are refilled between frames, so a warm pool never reaches the allocator mid-frame.
class ConnectionPool
{
public:
    enum
    {
        kBucketCount = 5,
        kLastBucket = kBucketCount - 1
    };

    static int BucketCapacity(int bucket) { return 4 << bucket; }

    // The count is not used: buckets fill on demand.
    void InitializePool(int count, float growthFactor);
    ConnectionList* Allocate(int bucket);
    void Free(ConnectionList* list);
    // Answers the list that now holds the ports; the caller replaces its pointer with it.
    ConnectionList* SwitchBucket(ConnectionList* list);
    // Copies ports into a list's array, keeping the list's own storage while they fit.
    static void CopyPorts(dynamic_array<PortConnection>& to, const dynamic_array<PortConnection>& from);
    ConnectionList* CreateItem(int bucket);
    void GrowEmptyBuckets();
    int NumInFlightConnections() const;
    int NumCreated(int bucket) const { return m_Created[bucket].load(); }
    // Main thread, outside stages only.
    void ClearUnsafe();
    void Destruct();
    bool IsInitialized() const { return m_FreeStacks[0] != nullptr; }

private:
    float m_GrowthFactor = 1.0f;
    std::atomic<int> m_GrowNeeded { 0 };
    std::atomic<int> m_Created[kBucketCount] = {};
    std::atomic<int> m_InFlight[kBucketCount] = {};
    MutexLockedStack* m_FreeStacks[kBucketCount] = {};
};
