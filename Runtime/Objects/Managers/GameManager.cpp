#include "Runtime/Objects/Managers/GameManager.h"

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

GameManager::~GameManager() { }

void GameManager::MainThreadCleanup()
{
    Super::MainThreadCleanup();
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        if (GetManagerFromContext(slot) == this)
            SetManagerPtrInContext(slot, nullptr);
    }
}

LevelGameManager::~LevelGameManager() { }

GlobalGameManager::~GlobalGameManager() { }

IMPLEMENT_OBJECT_SERIALIZE(LevelGameManager)
IMPLEMENT_OBJECT_SERIALIZE(GlobalGameManager)

void CollectLevelGameManagers(dynamic_array<int>& ids, bool onlyForBuild)
{
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        Object* manager = GetManagerFromContext(slot);
        if (manager == nullptr || !manager->IsDerivedFrom(kClassIDLevelGameManager))
            continue;
        if (onlyForBuild && !static_cast<GameManager*>(manager)->ShouldWriteForBuild())
            continue;
        ids.push_back(manager->GetInstanceID());
    }
}

IMPLEMENT_OBJECT_CLASS(GameManager)
IMPLEMENT_OBJECT_CLASS(LevelGameManager)
IMPLEMENT_OBJECT_CLASS(GlobalGameManager)

void RegisterClass_GameManager()
{
    Object::RegisterInitializeClassCallback(
        kClassIDGameManager, &GameManager::RegisterClass, nullptr, nullptr, nullptr);
}

void RegisterClass_LevelGameManager()
{
    Object::RegisterInitializeClassCallback(
        kClassIDLevelGameManager, &LevelGameManager::RegisterClass, nullptr, nullptr, nullptr);
}

void RegisterClass_GlobalGameManager()
{
    Object::RegisterInitializeClassCallback(
        kClassIDGlobalGameManager, &GlobalGameManager::RegisterClass, nullptr, nullptr, nullptr);
}

Object* ProduceDefaultManager(ClassIDType classID)
{
    Object* manager = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (manager == nullptr)
        return nullptr;
    manager->Reset();
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    manager->SetName(Object::ClassIDToString(classID));
    return manager;
}
