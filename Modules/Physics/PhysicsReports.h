#pragma once

#include "Platform/PhysicsKit/PxShape.h"
#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <map>
#include <vector>

class Collider;
class Rigidbody;

// One point of a contact report, in world space.
struct ContactPoint
{
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    Vector3f point = Vector3f::zero;
    Vector3f normal = Vector3f::zero;
};

// One contact report as scripts receive it; reversed tells which party it is being sent to.
struct Collision
{
    int status = 0;
    uint8_t reversed = 0;
    Rigidbody* body0 = nullptr;
    Rigidbody* body1 = nullptr;
    Collider* collider0 = nullptr;
    Collider* collider1 = nullptr;
    Vector3f impulse = Vector3f::zero;
    Vector3f secondVector = Vector3f::zero;
    Vector3f relativeVelocity = Vector3f::zero;
    std::vector<ContactPoint, stl_allocator<ContactPoint, kMemPhysics>> contacts;
};

// One kit trigger report: 4 touch found or 16 touch lost.
struct RecordedTrigger
{
    int status = 0;
    Collider* trigger = nullptr;
    Collider* other = nullptr;
};

// The two shapes of a trigger pair, ordered by the trigger shape and then the other.
struct ShapePair
{
    physx::PxShape* trigger = nullptr;
    physx::PxShape* other = nullptr;
    bool operator<(const ShapePair& o) const { return trigger != o.trigger ? trigger < o.trigger : other < o.other; }
};

struct TriggerStayState
{
    bool erasePending = false;
    Collider* trigger = nullptr;
    Collider* other = nullptr;
};

// Trigger pairs by their shapes. Entries are never removed while the map is walked: an erase
// only marks the entry and queues its key, and the queue runs after the step's messages. Walks
// and look-ups pass over marked entries.
class TriggerStayStates
{
public:
    typedef std::map<ShapePair, TriggerStayState, std::less<ShapePair>,
        stl_allocator<std::pair<const ShapePair, TriggerStayState>, kMemPhysics>>
        Map;

    // The live entry of the pair, or null.
    TriggerStayState* Find(const ShapePair& pair);
    // Stores a live entry, replacing a marked or live one.
    void Set(const ShapePair& pair, Collider* trigger, Collider* other);
    // Marks the live entry of the pair and queues its key; false when there is none.
    bool EraseDeferred(const ShapePair& pair);
    // Erases the queued keys whose entries are still marked.
    void ExecuteDeferredErase();
    void Clear();
    // The live entries, for walks that may mark entries as they go.
    template<class Function>
    void ForEachLive(Function function)
    {
        for (Map::iterator it = m_Map.begin(); it != m_Map.end(); ++it)
            if (!it->second.erasePending)
                function(it->first, it->second);
    }
    size_t LiveCount() const;

private:
    Map m_Map;
    std::vector<ShapePair, stl_allocator<ShapePair, kMemPhysics>> m_DeferredErase;
};
