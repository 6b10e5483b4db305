#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <atomic>
#include <cstdint>

class Object;
class RemapPPtrTransfer;
struct GarbageCollectorIDMap;

// One loaded object as the collection sees it: the object and a word of class id and flags.
struct ObjectState
{
    enum : uint32_t
    {
        kClassIDMask = (1u << 29) - 1,
        kMarked = 1u << 29,
        kPersistent = 1u << 30,
        kDontUnload = 1u << 31
    };

    Object* object;
    uint32_t bits;

    int GetClassID() const { return static_cast<int>(bits & kClassIDMask); }
    bool IsMarked() const { return (bits & kMarked) != 0; }
    bool IsPersistent() const { return (bits & kPersistent) != 0; }
    bool IsDontUnload() const { return (bits & kDontUnload) != 0; }
    void SetMarked() { bits |= kMarked; }
};

// Everything one collection knows about the loaded objects.
class GarbageCollectorState
{
public:
    GarbageCollectorState();
    ~GarbageCollectorState();

    dynamic_array<ObjectState> objects;
    dynamic_array<uint32_t> roots;
    // Root-list entries not yet processed, taken from the last to the first.
    std::atomic<int> unprocessedRoots;
    // Instance id to index in objects, for every entry that was not marked when marking began.
    GarbageCollectorIDMap* idToIndex;
    size_t loadedObjectCountAtStart;
    bool includeScripts;
};

// The marking side of a collection: the pending stack and the transfer that reaches references.
class GarbageCollectorThreadState
{
public:
    explicit GarbageCollectorThreadState(GarbageCollectorState& state);

    GarbageCollectorState* state;
    dynamic_array<uint32_t> pending;
    // Reaches every reference an object transfers and marks it; set for the marking phase.
    RemapPPtrTransfer* transfer;
};

// What the scripting runtime contributes to a collection that includes scripts. It walks the
// managed heap and reports every engine wrapper it still reaches through the mark function.
class ManagedLivenessProvider
{
public:
    typedef void (*MarkInstanceIDFunction)(int instanceID, void* userData);

    virtual ~ManagedLivenessProvider() { }
    virtual void BeginLivenessCalculation(MarkInstanceIDFunction mark, void* userData) = 0;
    virtual void CalculateLivenessFromStatics() = 0;
    // The behaviour's managed wrapper and the managed objects of its running coroutines.
    virtual void CalculateLivenessFromBehaviour(Object& behaviour) = 0;
    virtual void EndLivenessCalculation() = 0;
    // The instance id of the script a behaviour runs (0 for none).
    virtual int GetScriptInstanceID(Object& behaviour) = 0;
    virtual void WillUnloadScriptableObject(Object& behaviour) = 0;
};

void SetManagedLivenessProvider(ManagedLivenessProvider* provider);
ManagedLivenessProvider* GetManagedLivenessProvider();

// Finds every loaded object nothing alive refers to and destroys it, then prints a summary.
void GarbageCollectSharedAssets(bool includeScripts);

void MarkInstanceIDAsRoot(int instanceID, GarbageCollectorState& state);
void MarkInstanceIDAsRoot(int instanceID, GarbageCollectorThreadState& state);
void MarkObjectAsRoot(const Object* object, GarbageCollectorThreadState& state);
void MarkObjectAsRoot(const Object& object, GarbageCollectorThreadState& state);
void MarkDependencies(GarbageCollectorThreadState& state, unsigned index);

// Needs the memory profiler, which this player does not have.
void CalculateAllObjectReferences(dynamic_array<int>& objects, dynamic_array<VeltoStr>& names);
