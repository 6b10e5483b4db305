#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"

// The base of the settings and service singletons that live in the manager context.
class GameManager : public Object
{
public:
    typedef Object Super;

    GameManager(MemLabelIdentifier label, ObjectCreationMode mode)
        : Object(label, mode)
    {
    }
    ~GameManager() override;

    // Empties every manager-context slot that still holds this manager.
    void MainThreadCleanup() override;
    ClassIDType GetClassIDVirtualInternal() const override { return kClassIDGameManager; }

    // Appended to Object's operations, in this order.
    virtual bool ShouldWriteForBuild() const { return true; }
    // The player calls these two on the network manager and the master-server interface only.
    virtual void NetworkOnApplicationQuit() { }
    virtual void NetworkUpdate() { }

    static ClassIDType GetClassIDStatic() { return kClassIDGameManager; }
    static const char* GetClassStringStatic() { return "GameManager"; }
    static constexpr bool IsAbstract() { return true; }
    static constexpr bool IsSealed() { return false; }
    static void RegisterClass();
};

// A manager that belongs to one scene (context slots 23-26).
class LevelGameManager : public GameManager
{
public:
    typedef GameManager Super;

    LevelGameManager(MemLabelIdentifier label, ObjectCreationMode mode)
        : GameManager(label, mode)
    {
    }
    ~LevelGameManager() override;

    // A manager is known by its class: there is one of each.
    const char* GetName() const override { return GetClassName(); }
    ClassIDType GetClassIDVirtualInternal() const override { return kClassIDLevelGameManager; }
    DECLARE_OBJECT_SERIALIZE()

    static ClassIDType GetClassIDStatic() { return kClassIDLevelGameManager; }
    static const char* GetClassStringStatic() { return "LevelGameManager"; }
    static constexpr bool IsAbstract() { return true; }
    static constexpr bool IsSealed() { return false; }
    static void RegisterClass();
};

// A manager of which the game has one, stored in the global managers file (context slots 0-22).
class GlobalGameManager : public GameManager
{
public:
    typedef GameManager Super;

    GlobalGameManager(MemLabelIdentifier label, ObjectCreationMode mode)
        : GameManager(label, mode)
    {
    }
    ~GlobalGameManager() override;

    // A manager is known by its class; SetName stays Object's no-op.
    const char* GetName() const override { return GetClassName(); }
    ClassIDType GetClassIDVirtualInternal() const override { return kClassIDGlobalGameManager; }
    DECLARE_OBJECT_SERIALIZE()

    static ClassIDType GetClassIDStatic() { return kClassIDGlobalGameManager; }
    static const char* GetClassStringStatic() { return "GlobalGameManager"; }
    static constexpr bool IsAbstract() { return true; }
    static constexpr bool IsSealed() { return false; }
    static void RegisterClass();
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
