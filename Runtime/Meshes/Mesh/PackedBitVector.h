#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <cstdint>

// Runs of numbers stored as back-to-back bit fields, least significant bit first. Every unpack
// stops at the end of its bit stream and returns false when the stream held fewer values than
// asked for (stored counts are outside input).

// Floats quantized to m_BitSize bits over [m_Start, m_Start + m_Range].
class PackedFloatVector
{
public:
    // Packs chunkCount chunks of itemsPerChunk consecutive floats, each chunk chunkStride bytes
    // after the previous. With adjustBitSize, the width grows by log2 of the value range.
    void PackFloats(
        const float* data, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize, bool adjustBitSize);
    // Unpacks chunks from value index start; chunkCount -1 means every chunk of the stream.
    bool UnpackFloats(float* destination, int itemsPerChunk, int chunkStride, int start = 0, int chunkCount = -1) const;

    uint32_t Count() const { return m_NumItems; }
    bool IsEmpty() const { return m_NumItems == 0; }
    float GetRange() const { return m_Range; }
    float GetStart() const { return m_Start; }
    int GetBitSize() const { return m_BitSize; }
    const dynamic_array<uint8_t>& GetData() const { return m_Data; }

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }

private:
    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    dynamic_array<uint8_t> m_Data { kMemGeometry };
    uint8_t m_BitSize = 0;
};

// Unsigned integers in the fewest bits that hold the largest.
class PackedIntVector
{
public:
    void PackInts(const uint32_t* data, int count);
    void PackInts(const uint16_t* data, int count);
    // Writes every stored value; false (after writing what the stream held) when it ends early.
    bool UnpackInts(uint32_t* destination) const;
    bool UnpackInts(uint16_t* destination) const;

    uint32_t Count() const { return m_NumItems; }
    bool IsEmpty() const { return m_NumItems == 0; }
    int GetBitSize() const { return m_BitSize; }
    const dynamic_array<uint8_t>& GetData() const { return m_Data; }

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }

private:
    template<typename T>
    void Pack(const T* data, int count);
    template<typename T>
    bool Unpack(T* destination) const;

    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data { kMemGeometry };
    uint8_t m_BitSize = 0;
};

// Unit quaternions in 32 bits: the largest component is dropped and rebuilt.
class PackedQuatVector
{
public:
    void PackQuats(const Quaternionf* data, int count);
    bool UnpackQuats(Quaternionf* destination) const;

    uint32_t Count() const { return m_NumItems; }
    const dynamic_array<uint8_t>& GetData() const { return m_Data; }

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
    }

private:
    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data { kMemGeometry };
};
