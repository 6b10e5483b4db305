// The physics shapes and materials without a target of their own, read from outside bytes
// (StoredObjectFamilyFuzz.h gives the input's form): a mesh, capsule, terrain or box collider, awakened
// on an active game object in a world of the default physics settings, which makes its kit shape,
// or a 3D or 2D physics material, awakened as an asset.
#include "Fuzz/StoredObjectFamilies.h"
#include "Fuzz/StoredObjectFamilyFuzz.h"

#include "Modules/Physics/PhysicsManager.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
Object* s_PhysicsManager = nullptr;

// The physics manager reads its steps from the time manager, made once before the first input so
// every input starts from the same objects.
void MakeTimeManagerOnce()
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    if (GetTimeManagerPtr() == nullptr)
        SetManagerPtrInContext(
            kTimeManager, Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
}

void BeginPhysicsShape()
{
    s_PhysicsManager = ProduceDefaultManager(kClassIDPhysicsManager);
    SetManagerPtrInContext(kPhysicsManager, s_PhysicsManager);
}

void EndPhysicsShape()
{
    SetManagerPtrInContext(kPhysicsManager, nullptr);
    if (s_PhysicsManager != nullptr)
        DestroySingleObject(s_PhysicsManager);
    s_PhysicsManager = nullptr;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_TimeManagerMade = (MakeTimeManagerOnce(), true);
    (void)s_TimeManagerMade;
    if (GetDynamicsSDK() == nullptr)
        return 0;
    static const StoredObjectFamily kFamily
        = MakeStoredObjectFamily(StoredObjectFamilies::kPhysicsShapes, BeginPhysicsShape, EndPhysicsShape);
    return FuzzStoredObjectFamily(kFamily, data, size);
}
