#pragma once

#include "Platform/PhysicsKit/PxFiltering.h"
#include "Platform/PhysicsKit/PxGeometryQuery.h"

// Scene queries: which actors they visit, the filter callback that accepts or drops each shape
// and hit, and the collectors that receive the hits.
namespace physx
{
struct PxQueryFlag
{
    enum Enum
    {
        eSTATIC = 1 << 0,
        eDYNAMIC = 1 << 1,
        ePREFILTER = 1 << 2,
        ePOSTFILTER = 1 << 3,
        eANY_HIT = 1 << 4,
        eNO_BLOCK = 1 << 5
    };
};
typedef PxU16 PxQueryFlags;

struct PxQueryHitType
{
    enum Enum
    {
        eNONE = 0,
        eTOUCH = 1,
        eBLOCK = 2
    };
};

struct PxQueryFilterData
{
    PxQueryFilterData() = default;
    PxQueryFilterData(const PxFilterData& filterData, PxQueryFlags queryFlags)
        : data(filterData)
        , flags(queryFlags)
    {
    }
    explicit PxQueryFilterData(PxQueryFlags queryFlags)
        : flags(queryFlags)
    {
    }
    PxFilterData data;
    PxQueryFlags flags = PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC;
};

class PxQueryFilterCallback
{
public:
    virtual ~PxQueryFilterCallback() = default;
    virtual PxQueryHitType::Enum preFilter(
        const PxFilterData& filterData, const PxShape* shape, const PxRigidActor* actor, PxHitFlags& queryFlags)
        = 0;
    virtual PxQueryHitType::Enum postFilter(const PxFilterData& filterData, const PxQueryHit& hit) = 0;
};

// Receives a query's hits: the closest blocking hit in block, touching hits in batches of the
// touch buffer's size. processTouches is called whenever the buffer fills and once more for the
// rest at the end; answering false stops the query.
template<typename HitType>
struct PxHitCallback
{
    PxHitCallback(HitType* touchBuffer, PxU32 touchCapacity)
        : touches(touchBuffer)
        , maxNbTouches(touchCapacity)
    {
    }
    virtual ~PxHitCallback() = default;
    virtual bool processTouches(const HitType* buffer, PxU32 nbHits) = 0;
    virtual void finalizeQuery() { }
    bool hasAnyHits() const { return hasBlock || nbTouches > 0; }

    HitType block;
    bool hasBlock = false;
    HitType* touches;
    PxU32 maxNbTouches;
    PxU32 nbTouches = 0;
};

// A collector with room for N touches that keeps the first batch and stops there.
template<typename HitType, PxU32 N = 1>
struct PxHitBuffer : PxHitCallback<HitType>
{
    PxHitBuffer(HitType* touchBuffer = nullptr, PxU32 touchCapacity = 0)
        : PxHitCallback<HitType>(touchBuffer, touchCapacity)
    {
    }
    bool processTouches(const HitType*, PxU32) override { return false; }
};

struct PxOverlapHit : PxQueryHit
{
};

struct PxSweepHit : PxLocationHit
{
};

typedef PxHitCallback<PxRaycastHit> PxRaycastCallback;
typedef PxHitBuffer<PxRaycastHit> PxRaycastBuffer;
typedef PxHitCallback<PxOverlapHit> PxOverlapCallback;
typedef PxHitBuffer<PxOverlapHit> PxOverlapBuffer;
typedef PxHitCallback<PxSweepHit> PxSweepCallback;
typedef PxHitBuffer<PxSweepHit> PxSweepBuffer;
} // namespace physx
