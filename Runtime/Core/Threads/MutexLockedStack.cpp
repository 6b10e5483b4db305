#include "Runtime/Core/Threads/MutexLockedStack.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

MutexLockedStack* CreateMutexLockedStack()
{
    return VELTO_NEW_ALIGNED(MutexLockedStack, kMemThread, 16)();
}

void DestroyMutexLockedStack(MutexLockedStack* stack)
{
    velto_delete(stack, kMemThread);
}
