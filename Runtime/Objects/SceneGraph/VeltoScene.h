#pragma once

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Identifiers/VeltoGUID.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

class AwakeFromLoadQueue;
class GarbageCollectorThreadState;
class Object;
namespace Velto
{
class Transform;
}

// Destroys an object the way scripts do (a game object with its components and children). A
// refusal logs its reason and leaves the object alone.
typedef void (*DestroyObjectHighLevelFunction)(Object* object, bool skipDependencyCheck);
// The destruction the scenes use when they unload their objects (tests may replace it); null
// restores DestroyObjectHighLevel.
void SetSceneDestroyObjectFunction(DestroyObjectHighLevelFunction destroy);

// One loaded (or loading) scene: its root transforms, in the order they joined, and the four
// level managers of manager-context slots 23 to 26.
struct VeltoScene
{
public:
    enum LoadingState
    {
        kNotLoaded = 0,
        kLoading = 1,
        kLoaded = 2
    };
    enum
    {
        kFirstLevelManagerSlot = 23,
        kLevelManagerCount = 4
    };
    typedef List<ListNode<Velto::Transform>> RootList;

    VeltoScene(
        int handle, const VeltoStr& path, const VeltoStr& sharedAssetsPath, const VeltoGUID& guid, int buildIndex);
    ~VeltoScene();

    int GetHandle() const { return m_Handle; }
    const VeltoStr& GetPath() const { return m_Path; }
    const VeltoStr& GetName() const { return m_Name; }
    // A scene made or loaded by name takes the name the script gave.
    void SetName(const VeltoStr& name) { m_Name = name; }
    const VeltoStr& GetSharedAssetsPath() const { return m_SharedAssetsPath; }
    const VeltoGUID& GetGUID() const { return m_GUID; }
    int GetBuildIndex() const { return m_BuildIndex; }
    LoadingState GetLoadingState() const { return m_LoadingState; }
    void SetLoadingState(LoadingState state) { m_LoadingState = state; }
    void SetPathAndGUID(const VeltoStr& path, const VeltoGUID& guid);

    // ---- roots ----
    // Appends a root that is in no root list yet; a linked root stays where it is.
    static void AddRootToScene(VeltoScene& scene, Velto::Transform& root);
    // Unlinks the transform from whichever root list holds it.
    static void RemoveRootFromScene(Velto::Transform& root, bool unused);
    void ClearRoots();
    int GetRootCount() const;
    RootList& GetRoots() { return m_Roots; }
    // Destroys the game object of each root until no root is left.
    void UnloadSceneObjects();

    // ---- level managers (slot 23 to 26) ----
    Object* GetLevelGameManager(int slot) const;
    bool HasLevelGameManager(const Object* manager) const;
    // Takes the level managers from the freshly loaded objects of the queue's first group, then
    // creates the missing ones.
    void ExtractLevelGameManagers(AwakeFromLoadQueue& queue);
    void CreateLevelGameManagers();
    void RegisterLevelGameManagersWithManagerContext();
    void UnloadLevelGameManagers();
    // Keeps the four managers through a collection of unused assets: only the scene refers to them.
    void MarkLevelGameManagerDependencies(GarbageCollectorThreadState& state) const;

    VeltoScene(const VeltoScene&) = delete;
    VeltoScene& operator=(const VeltoScene&) = delete;

private:
    int m_Handle;
    VeltoStr m_Path;
    VeltoStr m_Name;
    VeltoStr m_SharedAssetsPath;
    VeltoGUID m_GUID;
    int m_BuildIndex;
    LoadingState m_LoadingState;
    PPtr<Object> m_LevelGameManagers[kLevelManagerCount];
    RootList m_Roots;
};
