#pragma once

#include "Platform/PhysicsKit/PxMeshes.h"

// A memory buffer that the kit's cooking writes into and its mesh creation reads from. Made with
// data, it reads that buffer without owning it; made without, it owns a zero-filled buffer that
// grows as bytes are written, so what lies past the written length is always zeros.
class MemoryStream : public physx::PxOutputStream, public physx::PxInputStream
{
public:
    MemoryStream(const void* data, unsigned size);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    physx::PxU32 write(const void* src, physx::PxU32 count) override;
    physx::PxU32 read(void* dest, physx::PxU32 count) override;

    const unsigned char* GetBuffer() const { return m_Buffer; }
    unsigned GetLength() const { return m_Length; }
    unsigned GetCapacity() const { return m_Capacity; }

private:
    bool m_OwnsBuffer;
    unsigned m_ReadPosition;
    unsigned m_Length;
    unsigned m_Capacity;
    unsigned char* m_Buffer;
};
