#pragma once

#include "Platform/PhysicsKit/PxMath.h"

#include <cstddef>

// The kit's process-wide root: the allocator and error sink every other kit object uses.
namespace physx
{
const PxU32 PX_PHYSICS_VERSION = 0x03030100;

struct PxErrorCode
{
    enum Enum
    {
        eNO_ERROR = 0,
        eDEBUG_INFO = 1,
        eDEBUG_WARNING = 2,
        eINVALID_PARAMETER = 4,
        eINVALID_OPERATION = 8,
        eOUT_OF_MEMORY = 16,
        eINTERNAL_ERROR = 32,
        eABORT = 64,
        ePERF_WARNING = 128,
        eMASK_ALL = -1
    };
};

class PxAllocatorCallback
{
public:
    virtual ~PxAllocatorCallback() { }
    // Blocks are 16-byte aligned.
    virtual void* allocate(size_t size, const char* typeName, const char* filename, int line) = 0;
    virtual void deallocate(void* ptr) = 0;
};

class PxErrorCallback
{
public:
    virtual ~PxErrorCallback() { }
    virtual void reportError(PxErrorCode::Enum code, const char* message, const char* file, int line) = 0;
};

class PxFoundation
{
public:
    // Codes outside the mask are not reported.
    void setErrorLevel(PxErrorCode::Enum mask);
    PxErrorCode::Enum getErrorLevel() const { return m_ErrorLevel; }
    PxAllocatorCallback& getAllocatorCallback() const { return *m_Allocator; }
    PxErrorCallback& getErrorCallback() const { return *m_ErrorCallback; }
    void release();

    PxFoundation(PxAllocatorCallback& allocator, PxErrorCallback& errorCallback);

private:
    PxAllocatorCallback* m_Allocator;
    PxErrorCallback* m_ErrorCallback;
    PxErrorCode::Enum m_ErrorLevel;
};

// Null for another version, or while a foundation exists.
PxFoundation* PxCreateFoundation(PxU32 version, PxAllocatorCallback& allocator, PxErrorCallback& errorCallback);
PxFoundation* PxGetFoundation();
} // namespace physx
