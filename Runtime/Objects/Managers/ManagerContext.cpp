#include "Runtime/Objects/Managers/ManagerContext.h"

#include "Runtime/Objects/ObjectModel/Object.h"

namespace
{
// Zeroed by static construction: every slot empty until the managers load.
ManagerContext s_ManagerContext;

bool IsValidSlot(int slot)
{
    return slot >= 0 && slot < kManagerCount;
}
} // namespace

void ManagerContext::InitializeClasses()
{
    for (int slot = 0; slot < kManagerCount; ++slot)
        m_ManagerClassIDs[slot] = -1;
    for (int slot = 0; slot < kManagerCount; ++slot)
        m_ManagerClassIDs[slot] = Object::StringToClassID(kManagerContextSlotClassNames[slot]);
}

ManagerContext& GetManagerContext()
{
    return s_ManagerContext;
}

Object* GetManagerFromContext(int slot)
{
    return IsValidSlot(slot) ? s_ManagerContext.m_Managers[slot].load(std::memory_order_acquire) : nullptr;
}

Object* GetManagerPtrFromContext(int slot)
{
    return GetManagerFromContext(slot);
}

Object* GetGameManagerIfExists(int slot)
{
    return GetManagerFromContext(slot);
}

bool IsManagerContextAvailable(int slot)
{
    return GetManagerFromContext(slot) != nullptr;
}

void SetManagerPtrInContext(int slot, Object* manager)
{
    if (IsValidSlot(slot))
        s_ManagerContext.m_Managers[slot].store(manager, std::memory_order_release);
}

void ManagerContextInitializeClasses()
{
    s_ManagerContext.InitializeClasses();
}
