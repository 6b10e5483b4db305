#include "Runtime/Objects/SceneGraph/VeltoScene.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/GarbageCollectSharedAssets.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

using Velto::GameObject;
using Velto::Transform;

namespace
{
void DestroyThroughGameObjectUtility(Object* object, bool skipDependencyCheck)
{
    Velto::DestroyObjectHighLevel(object, skipDependencyCheck);
}

DestroyObjectHighLevelFunction s_DestroyObject = &DestroyThroughGameObjectUtility;
} // namespace

void SetSceneDestroyObjectFunction(DestroyObjectHighLevelFunction destroy)
{
    s_DestroyObject = destroy != nullptr ? destroy : &DestroyThroughGameObjectUtility;
}

VeltoScene::VeltoScene(
    int handle, const VeltoStr& path, const VeltoStr& sharedAssetsPath, const VeltoGUID& guid, int buildIndex)
    : m_Handle(handle)
    , m_SharedAssetsPath(sharedAssetsPath)
    , m_BuildIndex(buildIndex)
    , m_LoadingState(kNotLoaded)
{
    SetPathAndGUID(path, guid);
}

VeltoScene::~VeltoScene()
{
    // The manager deletes a scene only once its roots are gone; any left must not point here.
    ClearRoots();
}

void VeltoScene::SetPathAndGUID(const VeltoStr& path, const VeltoGUID& guid)
{
    m_Path = path;
    m_Name = DeletePathNameExtension(GetLastPathNameComponent(std::string(path.c_str(), path.size())));
    m_GUID = guid;
}

// ---- roots ----

void VeltoScene::AddRootToScene(VeltoScene& scene, Transform& root)
{
    ListNode<Transform>& node = root.GetSceneRootNode();
    if (node.IsInList())
        return;
    scene.m_Roots.push_back(node);
    root.SetSceneField(&scene);
}

void VeltoScene::RemoveRootFromScene(Transform& root, bool)
{
    // The scene field goes with the link: a transform in no root list must not keep pointing at a
    // scene record that may be deleted while it lives on (don't-destroy-on-load objects, roots
    // whose destruction was refused).
    if (root.GetSceneRootNode().RemoveFromList())
        root.SetSceneField(nullptr);
}

void VeltoScene::ClearRoots()
{
    while (!m_Roots.empty())
        RemoveRootFromScene(*m_Roots.front(), true);
}

int VeltoScene::GetRootCount() const
{
    return static_cast<int>(m_Roots.size_slow());
}

void VeltoScene::UnloadSceneObjects()
{
    while (!m_Roots.empty())
    {
        ListNode<Transform>& first = m_Roots.front();
        Transform& root = *first;
        const int instanceID = root.GetInstanceID();
        GameObject* gameObject = root.GetGameObjectPtr();
        if (gameObject != nullptr && instanceID != 0)
        {
            s_DestroyObject(gameObject, false);
            // A destroyed root left the list as its transform was cleaned up.
            if (Object::IDToPointer(instanceID) == nullptr || m_Roots.empty() || &m_Roots.front() != &first)
                continue;
        }
        // The destruction was refused (immediate destruction disabled, or the object is being
        // activated): taking the root out keeps the loop going and the scene record safe to delete.
        DebugStringToFileFormatted(kLogModeWarning, __FILE__, __LINE__, instanceID,
            "Unloading scene '%s': the root GameObject '%s' could not be destroyed and was taken out of the scene.",
            m_Path.c_str(), gameObject != nullptr ? gameObject->GetName() : "");
        RemoveRootFromScene(root, true);
    }
}

// ---- level managers ----

Object* VeltoScene::GetLevelGameManager(int slot) const
{
    const int index = slot - kFirstLevelManagerSlot;
    if (index < 0 || index >= kLevelManagerCount)
        return nullptr;
    return m_LevelGameManagers[index].Resolve();
}

bool VeltoScene::HasLevelGameManager(const Object* manager) const
{
    if (manager == nullptr)
        return false;
    for (const PPtr<Object>& reference : m_LevelGameManagers)
        if (reference.Resolve() == manager)
            return true;
    return false;
}

void VeltoScene::ExtractLevelGameManagers(AwakeFromLoadQueue& queue)
{
    for (PPtr<Object>& reference : m_LevelGameManagers)
        reference = PPtr<Object>();
    const ManagerContext& context = GetManagerContext();
    const AwakeFromLoadQueue::Items& loaded = queue.GetItems(AwakeFromLoadQueue::kManagersQueue);
    for (int index = 0; index < kLevelManagerCount; ++index)
    {
        const ClassIDType classID = context.m_ManagerClassIDs[kFirstLevelManagerSlot + index];
        for (size_t i = 0; i < loaded.size(); ++i)
        {
            if (loaded[i].classId != classID)
                continue;
            if (m_LevelGameManagers[index].IsValid())
            {
                DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, loaded[i].instanceId,
                    "Multiple managers are loaded of type: %s", Object::ClassIDToString(classID));
                continue;
            }
            Object* object = Object::IDToPointer(loaded[i].instanceId);
            m_LevelGameManagers[index]
                = object != nullptr && object->IsDerivedFrom(kClassIDLevelGameManager) ? object : nullptr;
        }
    }
    for (int index = 0; index < kLevelManagerCount; ++index)
    {
        const ClassIDType classID = context.m_ManagerClassIDs[kFirstLevelManagerSlot + index];
        if (classID == kClassIDUndefined || Object::ClassIDToRTTI(classID) == nullptr
            || m_LevelGameManagers[index].IsValid())
            continue;
        Object* manager = ProduceDefaultManager(classID);
        if (manager == nullptr)
            continue;
        m_LevelGameManagers[index] = manager;
    }
}

void VeltoScene::CreateLevelGameManagers()
{
    AwakeFromLoadQueue empty(kMemTempAlloc);
    ExtractLevelGameManagers(empty);
}

void VeltoScene::RegisterLevelGameManagersWithManagerContext()
{
    for (int index = 0; index < kLevelManagerCount; ++index)
        if (Object* manager = m_LevelGameManagers[index].Resolve())
            SetManagerPtrInContext(kFirstLevelManagerSlot + index, manager);
}

void VeltoScene::UnloadLevelGameManagers()
{
    for (int index = 0; index < kLevelManagerCount; ++index)
    {
        Object* manager = m_LevelGameManagers[index].Resolve();
        if (manager == nullptr)
            continue;
        // The context must not keep a manager that is about to be freed.
        const int slot = kFirstLevelManagerSlot + index;
        if (GetManagerFromContext(slot) == manager)
            SetManagerPtrInContext(slot, nullptr);
        s_DestroyObject(manager, false);
    }
    for (PPtr<Object>& reference : m_LevelGameManagers)
        reference = PPtr<Object>();
}

void VeltoScene::MarkLevelGameManagerDependencies(GarbageCollectorThreadState& state) const
{
    for (const PPtr<Object>& reference : m_LevelGameManagers)
        MarkInstanceIDAsRoot(reference.GetInstanceID(), state);
}
