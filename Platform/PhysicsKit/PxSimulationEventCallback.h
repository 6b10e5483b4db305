#pragma once

#include "Platform/PhysicsKit/PxFiltering.h"

// The reports the kit hands to the scene's event callback while its results are fetched.
namespace physx
{
class PxActor;
class PxRigidActor;
class PxShape;
class PxConstraint;

struct PxContactPairHeaderFlag
{
    enum Enum
    {
        eDELETED_ACTOR_0 = 1 << 0,
        eDELETED_ACTOR_1 = 1 << 1,
        // preSolverVelocities holds the actors' velocities at impact.
        ePRE_SOLVER_VELOCITY = 1 << 2
    };
};

struct PxContactPairHeader
{
    PxRigidActor* actors[2] = { nullptr, nullptr };
    PxU16 flags = 0;
    // On a report of a touch found: the actors' linear velocities before the solver first
    // resolved the touch (zero for a static actor), when flags has ePRE_SOLVER_VELOCITY.
    PxVec3 preSolverVelocities[2];
};

struct PxContactPairFlag
{
    enum Enum
    {
        eDELETED_SHAPE_0 = 1 << 0,
        eDELETED_SHAPE_1 = 1 << 1,
        eINTERNAL_HAS_IMPULSES = 1 << 5
    };
};

struct PxContactPairPoint
{
    PxVec3 position;
    PxReal separation = 0.0f;
    PxVec3 normal;
    PxU32 internalFaceIndex0 = 0;
    PxVec3 impulse;
    PxU32 internalFaceIndex1 = 0;
};

// The kit keeps at most this many points of one pair.
const PxU32 kPxMaxContactPairPoints = 16;

struct PxContactPair
{
    PxShape* shapes[2] = { nullptr, nullptr };
    PxU16 contactCount = 0;
    PxU16 flags = 0;
    PxPairFlags events = 0;
    PxContactPairPoint points[kPxMaxContactPairPoints];

    // Copies up to bufferSize points; returns how many.
    PxU32 extractContacts(PxContactPairPoint* userBuffer, PxU32 bufferSize) const;
};

struct PxTriggerPairFlag
{
    enum Enum
    {
        eDELETED_SHAPE_TRIGGER = 1 << 0,
        eDELETED_SHAPE_OTHER = 1 << 1
    };
};

struct PxTriggerPair
{
    PxShape* triggerShape = nullptr;
    PxShape* otherShape = nullptr;
    PxPairFlag::Enum status = PxPairFlag::eNOTIFY_TOUCH_FOUND;
    PxU8 flags = 0;
};

struct PxConstraintInfo
{
    PxConstraint* constraint = nullptr;
    void* externalReference = nullptr;
    PxU32 type = 0;
};

class PxSimulationEventCallback
{
public:
    virtual ~PxSimulationEventCallback() { }
    virtual void onConstraintBreak(PxConstraintInfo* constraints, PxU32 count) = 0;
    virtual void onWake(PxActor** actors, PxU32 count) = 0;
    virtual void onSleep(PxActor** actors, PxU32 count) = 0;
    virtual void onContact(const PxContactPairHeader& pairHeader, const PxContactPair* pairs, PxU32 nbPairs) = 0;
    virtual void onTrigger(PxTriggerPair* pairs, PxU32 count) = 0;
};
} // namespace physx
