#include "Runtime/Objects/Managers/GlobalGameManagers.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerLoadingProvider.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

const char* const kGlobalGameManagersPath = "globalgamemanagers";
const char* const kGlobalGameManagersAssetPath = "globalgamemanagers.assets";

namespace
{
// The settings and input the player needs first, in the order they load.
const int kSettingsAndInputSlots[] = { kPlayerSettings, kInputManager, kBuildSettings, kGraphicsSettings,
    kQualitySettings, kRuntimeInitializeOnLoadManager };

Object* LoadFromFile(const char* path, long long localIdentifier)
{
    ManagerLoadingProvider* provider = GetManagerLoadingProvider();
    if (provider == nullptr)
        return nullptr;
    return InstanceIDToObject(provider->GetInstanceIDFromPathAndFileID(path, localIdentifier));
}

VeltoStr CorruptSlotMessage(int slot)
{
    return Format("Failed to load %s (internal index #%i).\r\nMost likely data file is corrupted, or built with "
                  "mismatching\r\neditor and platform support versions.",
        kManagerContextSlotClassNames[slot], slot);
}

// A slot holds only an object of its own class: data that puts anything else there is corrupt,
// and a manager of the wrong type would be used as the slot's class by every accessor.
bool FitsSlot(const Object* object, int slot)
{
    const int classID = GetManagerContext().m_ManagerClassIDs[slot];
    return object != nullptr && classID != -1 && object->IsDerivedFrom(classID);
}
} // namespace

VeltoStr PlayerLoadSettingsAndInput(const char* path)
{
    for (int slot : kSettingsAndInputSlots)
    {
        Object* manager = LoadFromFile(path, slot + 1);
        if (!FitsSlot(manager, slot))
        {
            SetManagerPtrInContext(slot, nullptr);
            return CorruptSlotMessage(slot);
        }
        SetManagerPtrInContext(slot, manager);
    }
    return VeltoStr();
}

VeltoStr PlayerLoadGlobalManagers(const char* path, const char* assetsPath, unsigned slotMask)
{
    const ManagerContext& context = GetManagerContext();
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        if ((slotMask & (1u << slot)) == 0 || context.m_ManagerClassIDs[slot] == -1)
            continue;
        Object* manager = LoadFromFile(path, slot + 1);
        if (manager != nullptr && !FitsSlot(manager, slot))
        {
            ErrorString(CorruptSlotMessage(slot));
            manager = nullptr;
        }
        SetManagerPtrInContext(slot, manager);
    }

    Object* preloadData = LoadFromFile(assetsPath, 1);
    ManagerLoadingProvider* provider = GetManagerLoadingProvider();
    if (preloadData == nullptr || provider == nullptr || !preloadData->IsDerivedFrom(kClassIDPreloadData))
        return VeltoStr("PreloadData is missing. It should always be there.");

    dynamic_array<int> preloaded(kMemTempJobAlloc);
    provider->GetPreloadDataInstanceIDs(*preloadData, preloaded);
    provider->LoadObjectsThreaded(preloaded.data(), static_cast<int>(preloaded.size()));

    if (provider->LoadFileCompletely(assetsPath) != 0)
        return VeltoStr("PlayerInitEngineGraphics: Loading game manager assets failed");

    provider->DoneLoadingManagers();
    return VeltoStr();
}

void CreateMissingGlobalGameManagers()
{
    const ManagerContext& context = GetManagerContext();
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        const int classID = context.m_ManagerClassIDs[slot];
        if (classID == -1 || GetManagerFromContext(slot) != nullptr)
            continue;
        Object* manager = ProduceDefaultManager(classID);
        if (manager == nullptr)
            continue;
        SetManagerPtrInContext(slot, manager);
    }
}

void AssignGlobalGameManager(Object* manager)
{
    if (manager == nullptr || !manager->IsDerivedFrom(kClassIDGlobalGameManager))
        return;
    const ManagerContext& context = GetManagerContext();
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        if (context.m_ManagerClassIDs[slot] != manager->GetClassID())
            continue;
        Object* existing = GetManagerFromContext(slot);
        if (existing != nullptr && existing != manager)
            DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, manager->GetInstanceID(),
                "GlobalGameManager of type '%s' already exists.", manager->GetClassName());
        SetManagerPtrInContext(slot, manager);
        return;
    }
}

VeltoStr ValidateGlobalGameManagers()
{
    dynamic_array<Object*> managers(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDGameManager, managers);
    const ManagerContext& context = GetManagerContext();
    VeltoStr complaints;
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        const int classID = context.m_ManagerClassIDs[slot];
        if (classID == -1)
            continue;
        int count = 0;
        for (Object* manager : managers)
            if (manager->IsDerivedFrom(classID))
                ++count;
        if (count > 1)
            complaints += Format("Multiple managers are loaded of type: %s\n", Object::ClassIDToString(classID));
        else if (count == 0)
            complaints += Format("No managers are loaded of type: %s\n", Object::ClassIDToString(classID));
    }
    if (!complaints.empty())
        ErrorString(complaints);
    return complaints;
}
