#pragma once

#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ClassTable.h"

#include <atomic>

class Object;
class MessageForwarder;

// The engine's manager singletons by fixed slot, with the class id expected in each slot.
struct ManagerContext
{
    // Atomic because the host's threads look managers up while the main thread loads them.
    std::atomic<Object*> m_Managers[kManagerCount];
    ClassIDType m_ManagerClassIDs[kManagerCount];
    // The per-class forwarders while classes register their message handlers; null otherwise.
    MessageForwarder* m_GameObjectMessageForwarders;

    // Every class id from the slot table by exact name, -1 for a class not registered here.
    void InitializeClasses();
};

ManagerContext& GetManagerContext();
Object* GetManagerFromContext(int slot);
Object* GetManagerPtrFromContext(int slot);
Object* GetGameManagerIfExists(int slot);
bool IsManagerContextAvailable(int slot);
void SetManagerPtrInContext(int slot, Object* manager);
void ManagerContextInitializeClasses();
