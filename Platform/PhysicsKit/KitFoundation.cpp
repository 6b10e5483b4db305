#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/PxFoundation.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdio>

namespace physx
{
namespace
{
PxFoundation* s_KitFoundation = nullptr;
int s_KitNextId = 1;

// Bullet's own allocations go through the foundation's allocator as well.
void* KitBulletAlignedAllocate(size_t size, int)
{
    return KitAllocate(size, "Bullet");
}

void KitBulletFree(void* pointer)
{
    KitDeallocate(pointer);
}

void* KitBulletAllocateUnaligned(size_t size)
{
    return KitAllocate(size, "Bullet");
}
} // namespace

PxFoundation::PxFoundation(PxAllocatorCallback& allocator, PxErrorCallback& errorCallback)
    : m_Allocator(&allocator)
    , m_ErrorCallback(&errorCallback)
    , m_ErrorLevel(PxErrorCode::eMASK_ALL)
{
}

void PxFoundation::setErrorLevel(PxErrorCode::Enum mask)
{
    KIT_RECORD("PxFoundation::setErrorLevel", 0, KitHex(static_cast<PxU32>(mask)));
    m_ErrorLevel = mask;
}

void PxFoundation::release()
{
    KIT_RECORD("PxFoundation::release", 0);
    btAlignedAllocSetCustomAligned(nullptr, nullptr);
    btAlignedAllocSetCustom(nullptr, nullptr);
    PxAllocatorCallback& allocator = *m_Allocator;
    s_KitFoundation = nullptr;
    this->~PxFoundation();
    allocator.deallocate(this);
}

PxFoundation* PxCreateFoundation(PxU32 version, PxAllocatorCallback& allocator, PxErrorCallback& errorCallback)
{
    if (version != PX_PHYSICS_VERSION || s_KitFoundation != nullptr)
    {
        errorCallback.reportError(PxErrorCode::eINVALID_PARAMETER,
            version != PX_PHYSICS_VERSION ? "Wrong kit version" : "A foundation exists already", __FILE__, __LINE__);
        return nullptr;
    }
    void* memory = allocator.allocate(sizeof(PxFoundation), "PxFoundation", __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    s_KitFoundation = new (memory) PxFoundation(allocator, errorCallback);
    s_KitNextId = 1;
    btAlignedAllocSetCustomAligned(&KitBulletAlignedAllocate, &KitBulletFree);
    btAlignedAllocSetCustom(&KitBulletAllocateUnaligned, &KitBulletFree);
    KIT_RECORD("PxCreateFoundation", 0, KitHex(version));
    return s_KitFoundation;
}

PxFoundation* PxGetFoundation()
{
    return s_KitFoundation;
}

void* KitAllocate(size_t size, const char* typeName)
{
    if (s_KitFoundation == nullptr)
        return nullptr;
    return s_KitFoundation->getAllocatorCallback().allocate(size, typeName, __FILE__, __LINE__);
}

void KitDeallocate(void* pointer)
{
    if (pointer != nullptr && s_KitFoundation != nullptr)
        s_KitFoundation->getAllocatorCallback().deallocate(pointer);
}

void KitReportError(PxErrorCode::Enum code, const char* message, const char* file, int line)
{
    if (s_KitFoundation == nullptr)
        return;
    if ((static_cast<int>(s_KitFoundation->getErrorLevel()) & static_cast<int>(code)) == 0)
        return;
    s_KitFoundation->getErrorCallback().reportError(code, message, file, line);
}

int KitNextId()
{
    return s_KitNextId++;
}
} // namespace physx
