#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/Object.h"

// The base of the settings and service singletons that live in the manager context.
class GameManager : public Object
{
    DECLARE_OBJECT_CLASS(GameManager, Object)

    GameManager(MemLabelIdentifier label, ObjectCreationMode mode)
        : Object(label, mode)
    {
    }
    ~GameManager() override;

    // Empties every manager-context slot that still holds this manager.
    void MainThreadCleanup() override;

    // Appended to Object's operations, in this order.
    virtual bool ShouldWriteForBuild() const { return true; }
    // The player calls these two on the network manager and the master-server interface only.
    virtual void NetworkOnApplicationQuit() { }
    virtual void NetworkUpdate() { }
};

// A manager that belongs to one scene (context slots 23-26).
class LevelGameManager : public GameManager
{
    DECLARE_OBJECT_CLASS(LevelGameManager, GameManager)

    LevelGameManager(MemLabelIdentifier label, ObjectCreationMode mode)
        : GameManager(label, mode)
    {
    }
    ~LevelGameManager() override;

    // A manager is known by its class: there is one of each.
    const char* GetName() const override { return GetClassName(); }
    DECLARE_OBJECT_SERIALIZE()
};

// A manager of which the game has one, stored in the global managers file (context slots 0-22).
class GlobalGameManager : public GameManager
{
    DECLARE_OBJECT_CLASS(GlobalGameManager, GameManager)

    GlobalGameManager(MemLabelIdentifier label, ObjectCreationMode mode)
        : GameManager(label, mode)
    {
    }
    ~GlobalGameManager() override;

    // A manager is known by its class; SetName stays Object's no-op.
    const char* GetName() const override { return GetClassName(); }
    DECLARE_OBJECT_SERIALIZE()
};

// Appends, slot by slot, the instance id of every filled slot whose manager derives from
// LevelGameManager; with onlyForBuild, only those that ShouldWriteForBuild.
void CollectLevelGameManagers(dynamic_array<int>& ids, bool onlyForBuild);
// A manager that no data file provided: produced with its default values, awake, and named by its
// class. Null when the class cannot be produced.
Object* ProduceDefaultManager(ClassIDType classID);

void RegisterClass_GameManager();
void RegisterClass_LevelGameManager();
void RegisterClass_GlobalGameManager();
