#include "Runtime/Core/Threads/Mutex.h"

bool Mutex::IsLocked()
{
    if (!TryLock())
        return true;
    Unlock();
    return false;
}

void Mutex::BlockUntilUnlocked()
{
    Lock();
    Unlock();
}
