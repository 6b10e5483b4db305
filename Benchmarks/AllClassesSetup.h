#pragma once

// Every class of the engine registered and initialised as the player does at start-up, with the
// common strings and the game object's messages: what a benchmark of whole components needs.
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Serialization/CommonString.h"

inline void StartAllClassesForBenchmarks()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    if (GetCommonStringTable() == nullptr)
        CommonStringTable::StaticInitialize(nullptr);
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Velto::GameObject::InitializeMessageIdentifiers();
    ManagerContextInitializeClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    Velto::GameObject::InitializeMessageHandlers();
}
