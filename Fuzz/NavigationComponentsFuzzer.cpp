// The navigation components and settings without a target of their own, read from outside bytes
// (StoredObjectFamilyFuzz.h gives the input's form): a NavMeshAgent, a NavMeshObstacle or an
// OffMeshLink, awakened on an active game object with the navigation manager running over a flat
// tile under the object (a link whose stored ends name no transform is tied from the object to a
// second one across the tile), which then updates its agents, obstacles and links and carves once,
// the NavMeshAreas settings in their manager slot, or a scene's NavMeshSettings in its slot, whose
// data the manager loads for a scene of its own and unloads, as a scene's load and unload do.
#include "Fuzz/StoredObjectFamilies.h"
#include "Fuzz/StoredObjectFamilyFuzz.h"

#include "Modules/AI/NavMeshData.h"
#include "Modules/AI/NavMeshManager.h"
#include "Modules/AI/NavMeshSettings.h"
#include "Modules/AI/OffMeshLink.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Modules/Physics/ActiveGameObject.h"
#include "Tools/DataWriter/NavMeshFixtures.h"

namespace
{
NavMeshData* s_Data = nullptr;
int s_Layer = 0;
Velto::GameObject* s_FarEnd = nullptr;

// Each input gets a mesh of its own: an obstacle's carving changes the tiles it cuts.
void BeginNavigation()
{
    if (GetNavMeshManagerPtr() == nullptr)
        InitializeNavMeshManager();
    s_Data = static_cast<NavMeshData*>(Object::Produce(kClassIDNavMeshData, 0, kMemBaseObject, kCreateObjectDefault));
    NavMeshFixtures::FillNavMeshData(*s_Data, { NavMeshFixtures::GridTile(0, 0, 10.0f, 4) });
    s_Layer = GetNavMeshManager().LoadData(*s_Data);
    s_FarEnd = &MakeActiveGameObject(Vector3f(8.0f, 0.0f, 8.0f));
}

void EndNavigation()
{
    Velto::Transform* farTransform = s_FarEnd->QueryComponentTransform();
    RemoveComponentFromGameObjectInternal(*farTransform);
    DestroySingleObject(farTransform);
    DestroySingleObject(s_FarEnd);
    s_FarEnd = nullptr;
    if (s_Layer != 0)
        GetNavMeshManager().UnloadData(s_Layer);
    DestroySingleObject(s_Data);
    s_Data = nullptr;
    s_Layer = 0;
}

// A scene handle no scene of the process has.
const int kSettingsScene = 0x7FFF0001;

void ExerciseNavigation(Object& object)
{
    if (NavMeshSettings* settings = dynamic_cast<NavMeshSettings*>(&object))
    {
        GetNavMeshManager().LoadNavMeshData(kSettingsScene, settings->GetNavMeshData());
        GetNavMeshManager().Update();
        GetNavMeshManager().UnloadNavMeshData(kSettingsScene);
        return;
    }
    if (OffMeshLink* link = dynamic_cast<OffMeshLink*>(&object))
    {
        if (link->GetStartTransform() == nullptr)
            link->SetStartTransform(link->GetGameObject().QueryComponentTransform());
        if (link->GetEndTransform() == nullptr)
            link->SetEndTransform(s_FarEnd->QueryComponentTransform());
        link->SetShouldUpdatePositions(true);
    }
    GetNavMeshManager().Update();
    GetNavMeshManager().UpdatePostScript();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const StoredObjectFamily kFamily = MakeStoredObjectFamily(
        StoredObjectFamilies::kNavigationComponents, BeginNavigation, EndNavigation, ExerciseNavigation);
    return FuzzStoredObjectFamily(kFamily, data, size);
}
