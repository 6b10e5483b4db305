#include "Modules/Physics/PhysicsVehicles.h"

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysicsKit/PxScene.h"
#include "Platform/PhysicsKit/PxShape.h"
#include "Runtime/Core/Containers/dynamic_array.h"

using namespace physx;

namespace
{
const size_t kVehicleReserve = 256;
const PxU32 kVehicleTagMask = 0xFFFF0000u;
const PxU32 kLowTagBits = 0xFFFFu;
const PxU32 kCollisionsDisabledBit = 0x10;
const PxU32 kShapesPerFetch = 8;

struct VehicleRegistry
{
    dynamic_array<PxVehicleNoDrive*> vehicles { kMemPhysics };
    dynamic_array<PxVehicleWheelQueryResult> results { kMemPhysics };
    dynamic_array<int> dirty { kMemPhysics };
    dynamic_array<bool> dirtyBits { kMemPhysics };
    PxU32 raycastCount = 0;
};

VehicleRegistry& VehicleRegistryState()
{
    static VehicleRegistry registry;
    return registry;
}

// Each vehicle's rays are counted in whole groups of four; adding and removing the same rounded
// count keeps the total the sum it stands for.
PxU32 RoundedWheelCount(const PxVehicleNoDrive& vehicle)
{
    return (vehicle.getNbWheels() + 3) & ~3u;
}

void QueueVehicle(int index)
{
    VehicleRegistry& registry = VehicleRegistryState();
    if (index < 0)
        return;
    if (static_cast<size_t>(index) >= registry.dirtyBits.size())
        registry.dirtyBits.resize_initialized(index + 1, false);
    if (registry.dirtyBits[index])
        return;
    registry.dirty.push_back(index);
    registry.dirtyBits[index] = true;
}

PxFilterData Tagged(PxFilterData data, PxU32 tag)
{
    data.word2 = tag | (data.word2 & kLowTagBits);
    return data;
}

void TagVehicle(PxVehicleNoDrive& vehicle, int index)
{
    const PxU32 tag = static_cast<PxU32>(index + 1) << 16;
    if (PxRigidDynamic* actor = vehicle.getRigidDynamicActor())
    {
        PxShape* shapes[kShapesPerFetch];
        const PxU32 count = actor->getNbShapes();
        for (PxU32 start = 0; start < count; start += kShapesPerFetch)
        {
            const PxU32 fetched = actor->getShapes(shapes, kShapesPerFetch, start);
            for (PxU32 i = 0; i < fetched; ++i)
                shapes[i]->setQueryFilterData(Tagged(shapes[i]->getQueryFilterData(), tag));
        }
    }
    PxVehicleWheelsSimData& sim = vehicle.mWheelsSimData;
    for (PxU32 w = 0; w < sim.getNbWheels(); ++w)
        sim.setSceneQueryFilterData(w, Tagged(sim.getSceneQueryFilterData(w), tag));
}

// A wheel's ray passes through its own vehicle, triggers and whatever the layer and collider
// rules keep apart; a removed wheel (no collider words) hits nothing.
class WheelRaycastFilter : public PxQueryFilterCallback
{
public:
    PxQueryHitType::Enum preFilter(
        const PxFilterData& wheelData, const PxShape* shape, const PxRigidActor*, PxHitFlags&) override
    {
        if (shape == nullptr || (wheelData.word1 == 0 && wheelData.word3 == 0))
            return PxQueryHitType::eNONE;
        const PxFilterData shapeData = shape->getQueryFilterData();
        const PxU32 wheelTag = wheelData.word2 & kVehicleTagMask;
        if (wheelTag != 0 && wheelTag == (shapeData.word2 & kVehicleTagMask))
            return PxQueryHitType::eNONE;
        if ((shape->getFlags() & PxShapeFlag::eTRIGGER_SHAPE) != 0)
            return PxQueryHitType::eNONE;
        if (((wheelData.word2 | shapeData.word2) & kCollisionsDisabledBit) != 0)
            return PxQueryHitType::eNONE;
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager != nullptr
            && manager->GetIgnoreCollision(
                static_cast<int>(wheelData.word0 & 0xFF), static_cast<int>(shapeData.word0 & 0xFF)))
            return PxQueryHitType::eNONE;
        if (PhysicsManager::GetIgnoreCollision(&wheelData, &shapeData))
            return PxQueryHitType::eNONE;
        return PxQueryHitType::eBLOCK;
    }
    PxQueryHitType::Enum postFilter(const PxFilterData&, const PxQueryHit&) override { return PxQueryHitType::eBLOCK; }
};
} // namespace

namespace PhysicsVehicles
{
void CreateRegistry()
{
    VehicleRegistry& registry = VehicleRegistryState();
    registry.vehicles.reserve(kVehicleReserve);
    registry.results.reserve(kVehicleReserve);
    registry.dirty.reserve(kVehicleReserve);
    registry.dirtyBits.resize_initialized(kVehicleReserve, false);
    registry.raycastCount = 0;
}

void CleanupRegistry()
{
    VehicleRegistry& registry = VehicleRegistryState();
    dynamic_array<PxVehicleNoDrive*>(kMemPhysics).swap(registry.vehicles);
    dynamic_array<PxVehicleWheelQueryResult>(kMemPhysics).swap(registry.results);
    dynamic_array<int>(kMemPhysics).swap(registry.dirty);
    dynamic_array<bool>(kMemPhysics).swap(registry.dirtyBits);
    registry.raycastCount = 0;
}

int AddVehicle(PxVehicleNoDrive* vehicle, PxU32 wheelCount, PxWheelQueryResult* results)
{
    VehicleRegistry& registry = VehicleRegistryState();
    registry.raycastCount += RoundedWheelCount(*vehicle);
    const int index = static_cast<int>(registry.vehicles.size());
    registry.vehicles.push_back(vehicle);
    PxVehicleWheelQueryResult entry;
    entry.wheelQueryResults = results;
    entry.nbWheelQueryResults = wheelCount;
    registry.results.push_back(entry);
    QueueVehicle(index);
    return index;
}

void RemoveVehicle(PxVehicleNoDrive* vehicle, int index)
{
    VehicleRegistry& registry = VehicleRegistryState();
    if (index < 0 || static_cast<size_t>(index) >= registry.vehicles.size())
        return;
    const PxU32 wheels = vehicle != nullptr ? RoundedWheelCount(*vehicle) : 0;
    registry.raycastCount = registry.raycastCount > wheels ? registry.raycastCount - wheels : 0;
    const int last = static_cast<int>(registry.vehicles.size()) - 1;
    if (index < last)
    {
        registry.vehicles[index] = registry.vehicles[last];
        registry.results[index] = registry.results[last];
        QueueVehicle(index);
        PxRigidDynamic* actor = registry.vehicles[index]->getRigidDynamicActor();
        if (Rigidbody* body = actor != nullptr ? static_cast<Rigidbody*>(actor->userData) : nullptr)
            body->SetVehicleIndex(index);
    }
    if (static_cast<size_t>(last) < registry.dirtyBits.size())
        registry.dirtyBits[last] = false;
    registry.vehicles.pop_back();
    registry.results.pop_back();
}

void InvalidateVehicle(int index)
{
    QueueVehicle(index);
}

void UpdateVehicles(float fixedDeltaTime)
{
    VehicleRegistry& registry = VehicleRegistryState();
    for (size_t i = 0; i < registry.dirty.size(); ++i)
    {
        const int index = registry.dirty[i];
        if (static_cast<size_t>(index) >= registry.dirtyBits.size() || !registry.dirtyBits[index])
            continue;
        registry.dirtyBits[index] = false;
        if (static_cast<size_t>(index) < registry.vehicles.size())
            TagVehicle(*registry.vehicles[index], index);
    }
    registry.dirty.clear();
    for (size_t i = 0; i < registry.dirtyBits.size(); ++i)
        registry.dirtyBits[i] = false;
    PxScene* scene = GetDynamicsScene();
    if (registry.vehicles.empty() || scene == nullptr)
        return;
    WheelRaycastFilter filter;
    const PxU32 count = static_cast<PxU32>(registry.vehicles.size());
    PxVehicleSuspensionRaycasts(*scene, &filter, count, registry.vehicles.begin(), registry.results.begin());
    PxVehicleUpdates(fixedDeltaTime, scene->getGravity(), count, registry.vehicles.begin(), registry.results.begin());
}

void ResetWheelQueriesTouchingCollider(const Collider& collider)
{
    const PxShape* shape = collider.GetShape();
    if (shape == nullptr)
        return;
    VehicleRegistry& registry = VehicleRegistryState();
    for (size_t v = 0; v < registry.results.size(); ++v)
    {
        PxVehicleWheelQueryResult& entry = registry.results[v];
        for (PxU32 w = 0; w < entry.nbWheelQueryResults; ++w)
        {
            PxWheelQueryResult& result = entry.wheelQueryResults[w];
            if (result.tireContactShape != shape)
                continue;
            result.tireContactActor = nullptr;
            result.tireContactShape = nullptr;
            result.isInAir = true;
        }
    }
}

int GetVehicleCount()
{
    return static_cast<int>(VehicleRegistryState().vehicles.size());
}

PxVehicleNoDrive* GetVehicle(int index)
{
    VehicleRegistry& registry = VehicleRegistryState();
    return index >= 0 && static_cast<size_t>(index) < registry.vehicles.size() ? registry.vehicles[index] : nullptr;
}

PxU32 GetRaycastCount()
{
    return VehicleRegistryState().raycastCount;
}
} // namespace PhysicsVehicles
