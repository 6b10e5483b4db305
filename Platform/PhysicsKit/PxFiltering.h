#pragma once

#include "Platform/PhysicsKit/PxMath.h"

// What decides whether two shapes interact and what the kit reports about them.
namespace physx
{
struct PxFilterData
{
    PxU32 word0 = 0, word1 = 0, word2 = 0, word3 = 0;

    PxFilterData() = default;
    PxFilterData(PxU32 w0, PxU32 w1, PxU32 w2, PxU32 w3)
        : word0(w0)
        , word1(w1)
        , word2(w2)
        , word3(w3)
    {
    }
    bool operator==(const PxFilterData& o) const
    {
        return word0 == o.word0 && word1 == o.word1 && word2 == o.word2 && word3 == o.word3;
    }
};

struct PxFilterFlag
{
    enum Enum
    {
        eDEFAULT = 0,
        eKILL = 1 << 0,
        eSUPPRESS = 1 << 1,
        eCALLBACK = 1 << 2
    };
};
typedef PxU16 PxFilterFlags;

struct PxPairFlag
{
    enum Enum
    {
        eRESOLVE_CONTACTS = 1 << 0,
        eMODIFY_CONTACTS = 1 << 1,
        eNOTIFY_TOUCH_FOUND = 1 << 2,
        eNOTIFY_TOUCH_PERSISTS = 1 << 3,
        eNOTIFY_TOUCH_LOST = 1 << 4,
        eNOTIFY_CONTACT_POINTS = 1 << 9,
        eDETECT_DISCRETE_CONTACT = 1 << 10,
        eDETECT_CCD_CONTACT = 1 << 11
    };
};
typedef PxU16 PxPairFlags;

// Attributes of the object on one side of a pair: its kind in the low bits, the trigger bit.
struct PxFilterObjectFlag
{
    enum Enum
    {
        eRIGID_STATIC = 0,
        eRIGID_DYNAMIC = 1,
        eKINEMATIC = 1 << 4,
        eTRIGGER = 1 << 5
    };
};
typedef PxU32 PxFilterObjectAttributes;

typedef PxFilterFlags (*PxSimulationFilterShader)(PxFilterObjectAttributes attributes0, PxFilterData filterData0,
    PxFilterObjectAttributes attributes1, PxFilterData filterData1, PxPairFlags& pairFlags, const void* constantBlock,
    PxU32 constantBlockSize);

// The kit's own shader for scenes given none: triggers report touches, everything else resolves
// contacts.
inline PxFilterFlags PxDefaultSimulationFilterShader(PxFilterObjectAttributes attributes0, PxFilterData,
    PxFilterObjectAttributes attributes1, PxFilterData, PxPairFlags& pairFlags, const void*, PxU32)
{
    if (((attributes0 | attributes1) & PxFilterObjectFlag::eTRIGGER) != 0)
        pairFlags = static_cast<PxPairFlags>(PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_LOST);
    else
        pairFlags = static_cast<PxPairFlags>(PxPairFlag::eRESOLVE_CONTACTS | PxPairFlag::eDETECT_DISCRETE_CONTACT);
    return PxFilterFlag::eDEFAULT;
}
} // namespace physx
