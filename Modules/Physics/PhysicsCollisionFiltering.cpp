#include "Modules/Physics/PhysicsManager.h"

#include "Modules/Physics/PhysicsActorUtility.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"

using namespace physx;

namespace
{
// Bits of a collider's filter data: the layer in the low byte of word 0 and the report pair flags
// above it; in word 2 the actor kind, the continuous-detection bits and the collisions-off bit.
const PxU32 kFilterLayerMask = 0xFF;
const PxU32 kFilterReportFlagsMask = 0xFFFF00;
const int kFilterReportFlagsShift = 8;
const PxU32 kFilterCollisionsDisabled = 0x10;
const PxU32 kFilterContinuousPairMask = 0x3FF3;
// Actor lists smaller than this stay on the stack while filtering is reset.
const size_t kActorListStackBytes = 2000;

bool PhysicsLayerInRange(int layer)
{
    return layer >= 0 && layer < PhysicsManager::kLayerCount;
}

void ReportPhysicsLayerOutOfRange()
{
    DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, 0, "layer numbers must be between 0 and %d",
        PhysicsManager::kLayerCount - 1);
}

bool ActorHasShapeOnLayers(PxRigidActor& actor, PxU32 layer1, PxU32 layer2)
{
    bool found = false;
    ForEachShapeOfActor(actor,
        [&](PxShape& shape)
        {
            const PxU32 layer = shape.getSimulationFilterData().word0 & kFilterLayerMask;
            found |= layer == layer1 || layer == layer2;
        });
    return found;
}

// Every dynamic actor with a shape on either layer is filtered afresh.
void ResetFilteringOfLayers(PxScene& scene, int layer1, int layer2)
{
    const PxActorTypeSelectionFlags selection
        = PxActorTypeSelectionFlag::eRIGID_STATIC | PxActorTypeSelectionFlag::eRIGID_DYNAMIC;
    const PxU32 count = scene.getNbActors(selection);
    if (count == 0)
        return;
    const size_t bytes = count * sizeof(PxRigidActor*);
    PxRigidActor* stackActors[kActorListStackBytes / sizeof(PxRigidActor*)];
    PxRigidActor** actors
        = bytes < kActorListStackBytes ? stackActors : static_cast<PxRigidActor**>(VELTO_MALLOC(kMemTempAlloc, bytes));
    const PxU32 listed = scene.getActors(selection, actors, count);
    for (PxU32 i = 0; i < listed; ++i)
    {
        if (actors[i]->getConcreteType() == PxConcreteType::eRIGID_DYNAMIC
            && ActorHasShapeOnLayers(*actors[i], static_cast<PxU32>(layer1), static_cast<PxU32>(layer2)))
            scene.resetFiltering(*actors[i]);
    }
    if (actors != stackActors)
        VELTO_FREE(kMemTempAlloc, actors);
}
} // namespace

void PhysicsManager::IgnoreCollision(int layer1, int layer2, bool ignore)
{
    if (!PhysicsLayerInRange(layer1) || !PhysicsLayerInRange(layer2))
        return ReportPhysicsLayerOutOfRange();
    if (GetIgnoreCollision(layer1, layer2) == ignore)
        return;
    const unsigned bit2 = 1u << layer2;
    const unsigned bit1 = 1u << layer1;
    if (ignore)
    {
        m_LayerCollisionMatrix[layer1] &= ~bit2;
        m_LayerCollisionMatrix[layer2] &= ~bit1;
    }
    else
    {
        m_LayerCollisionMatrix[layer1] |= bit2;
        m_LayerCollisionMatrix[layer2] |= bit1;
    }
    if (GetDynamicsScene() != nullptr)
        ResetFilteringOfLayers(*GetDynamicsScene(), layer1, layer2);
}

bool PhysicsManager::GetIgnoreCollision(int layer1, int layer2) const
{
    if (!PhysicsLayerInRange(layer1) || !PhysicsLayerInRange(layer2))
    {
        ReportPhysicsLayerOutOfRange();
        return false;
    }
    return (m_LayerCollisionMatrix[layer1] & (1u << layer2)) == 0;
}

PxFilterFlags SimulationFilterShader(PxFilterObjectAttributes attributes0, PxFilterData filterData0,
    PxFilterObjectAttributes attributes1, PxFilterData filterData1, PxPairFlags& pairFlags, const void*, PxU32)
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    const bool ignored = (manager != nullptr
                             && manager->GetIgnoreCollision(static_cast<int>(filterData0.word0 & kFilterLayerMask),
                                 static_cast<int>(filterData1.word0 & kFilterLayerMask)))
        || PhysicsManager::GetIgnoreCollision(&filterData0, &filterData1);
    const bool disabled = ((filterData0.word2 | filterData1.word2) & kFilterCollisionsDisabled) != 0;
    if (ignored || disabled)
        return PxFilterFlag::eSUPPRESS;

    pairFlags = static_cast<PxPairFlags>(
        ((filterData0.word0 | filterData1.word0) & kFilterReportFlagsMask) >> kFilterReportFlagsShift);
    if (((attributes0 | attributes1) & PxFilterObjectFlag::eTRIGGER) != 0)
        pairFlags |= PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_LOST;
    else
        pairFlags |= PxPairFlag::eRESOLVE_CONTACTS | PxPairFlag::eDETECT_DISCRETE_CONTACT;
    const PxU32 continuous = ((filterData0.word2 >> 2) & filterData1.word2 & kFilterContinuousPairMask)
        | (filterData0.word2 & kFilterContinuousPairMask & (filterData1.word2 >> 2));
    if (continuous != 0)
        pairFlags |= PxPairFlag::eRESOLVE_CONTACTS | PxPairFlag::eDETECT_CCD_CONTACT;
    return PxFilterFlag::eDEFAULT;
}
