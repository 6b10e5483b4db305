// The navigation components and settings without a target of their own, read from outside bytes
// (StoredObjectFamilyFuzz.h gives the input's form): a NavMeshAgent or a NavMeshObstacle, awakened
// on an active game object with the navigation manager running, which then updates its agents and
// obstacles once, or the NavMeshAreas settings in their manager slot.
#include "Fuzz/StoredObjectFamilies.h"
#include "Fuzz/StoredObjectFamilyFuzz.h"

#include "Modules/AI/NavMeshManager.h"

namespace
{
void BeginNavigation()
{
    if (GetNavMeshManagerPtr() == nullptr)
        InitializeNavMeshManager();
}

void ExerciseNavigation(Object&)
{
    GetNavMeshManager().Update();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const StoredObjectFamily kFamily = MakeStoredObjectFamily(
        StoredObjectFamilies::kNavigationComponents, BeginNavigation, nullptr, ExerciseNavigation);
    return FuzzStoredObjectFamily(kFamily, data, size);
}
