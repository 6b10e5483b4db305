#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialization/OffsetPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/SwapEndianBytes.h"
#include "Runtime/Serialization/TransferBase.h"

#include <cstring>
#include <type_traits>
#include <vector>

bool IsBuildTarget64BitBlob(BuildTargetPlatform platform);
bool DoesBuildTargetSupportBlobification(BuildTargetPlatform platform, TransferInstructionFlags flags);

// Counts a structure's size and alignment in a blob: fields at their alignments, offset
// pointers at the target's pointer width.
class BlobSize : public TransferBase
{
public:
    explicit BlobSize(bool use64BitPointers)
        : m_Size(0)
        , m_Alignment(1)
        , m_PointerSize(use64BitPointers ? 8 : 4)
    {
    }
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    // Measures what a blob write lays out, so records that write differently for blobs measure alike.
    static constexpr bool IsBlobWrite() { return true; }

    template<typename T>
    void Transfer(T& value, const char* name, TransferMetaFlags flags = 0)
    {
        if constexpr (std::is_arithmetic<T>::value)
            Add(sizeof(T), alignof(T));
        else
        {
            size_t size, alignment;
            Measure(value, m_PointerSize == 8, &size, &alignment);
            Add(size, alignment);
        }
    }
    template<typename T>
    void Transfer(OffsetPtr<T>&, const char*, TransferMetaFlags = 0)
    {
        Add(m_PointerSize, 4);
    }
    template<typename T>
    void Transfer(OffsetPtrArrayTransfer<T>&, const char*, TransferMetaFlags = 0)
    {
        Add(m_PointerSize, 4);
    }
    void Align() { }

    // A record is aligned at least as its type is, so records whose fields are all four-byte values
    // but whose type asks for more (vector values) keep their in-memory places.
    template<typename T>
    static void Measure(T& value, bool use64BitPointers, size_t* size, size_t* alignment)
    {
        BlobSize counter(use64BitPointers);
        SerializeTraits<T>::Transfer(value, counter);
        *alignment = counter.m_Alignment > alignof(T) ? counter.m_Alignment : alignof(T);
        *size = (counter.m_Size + *alignment - 1) / *alignment * *alignment;
    }

private:
    void Add(size_t size, size_t alignment)
    {
        m_Size = (m_Size + alignment - 1) / alignment * alignment + size;
        if (alignment > m_Alignment)
            m_Alignment = alignment;
    }

    size_t m_Size;
    size_t m_Alignment;
    size_t m_PointerSize;
};

// Builds a relocatable blob from structures connected by offset pointers: the root at offset 0,
// each pointed-to block appended at the end as soon as its pointer is written.
class BlobWrite : public TransferBase
{
public:
    struct TypeContext
    {
        size_t blobOffset;
        size_t activeOffset;
        const void* source;
        size_t size;
    };
    struct ReduceCopyData
    {
        size_t ptrPosition;
        size_t targetOffset;
        size_t blobSize;
    };

    BlobWrite(dynamic_array<uint8_t, 16>& data, TransferInstructionFlags flags, BuildTargetPlatform platform);

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    static constexpr bool IsBlobWrite() { return true; }
    void SetReduceCopy(bool reduce) { m_ReduceCopy = reduce; }
    bool AllowDataLayoutValidation() const { return !m_Use64BitPointers; }
    bool HasOffsetPtrWithDebugPtr() const { return false; }
    void ValidateSerializedLayout(const void*, const char*) { }
    void Align() { }

    template<typename T>
    void Transfer(T& value, const char* name, TransferMetaFlags flags = 0)
    {
        if constexpr (std::is_arithmetic<T>::value)
        {
            const bool pushed = PushIfPending(sizeof(T), &value, alignof(T));
            AlignActive(alignof(T));
            T copy = value;
            if (m_Swap)
                SwapEndianBytes(copy);
            memcpy(GetActiveBlobPtr(), &copy, sizeof(T));
            m_Context.back().activeOffset += sizeof(T);
            if (pushed)
                m_Context.pop_back();
        }
        else
        {
            size_t size, alignment;
            BlobSize::Measure(value, m_Use64BitPointers, &size, &alignment);
            const bool pushed = PushIfPending(size, &value, alignment);
            AlignActive(alignment);
            SerializeTraits<T>::Transfer(value, *this);
            if (pushed)
                m_Context.pop_back();
        }
    }

    template<typename T>
    void Transfer(OffsetPtr<T>& pointer, const char* name, TransferMetaFlags flags = 0)
    {
        const bool pushed = PushIfPending(PointerSize(), &pointer, 4);
        AlignActive(4);
        ReduceCopyData reduce;
        T* target = pointer.Get();
        TransferPtrImpl(target != nullptr, &reduce, alignof(T) > 4 ? alignof(T) : 4);
        if (target != nullptr)
            Transfer(*target, "data");
        ReduceCopyImpl(reduce, 4);
        if (pushed)
            m_Context.pop_back();
    }

    template<typename T>
    void Transfer(OffsetPtrArrayTransfer<T>& array, const char* name, TransferMetaFlags flags = 0)
    {
        const bool pushed = PushIfPending(PointerSize(), &array, 4);
        AlignActive(4);
        // A count without its array (a half-built record) has no elements to copy.
        const uint32_t count = array.size();
        size_t elementSize = sizeof(T), elementAlignment = alignof(T);
        if constexpr (!std::is_arithmetic<T>::value)
        {
            if (count != 0)
                BlobSize::Measure(array.data[0], m_Use64BitPointers, &elementSize, &elementAlignment);
        }
        ReduceCopyData reduce;
        TransferPtrImpl(count != 0, &reduce, elementAlignment);
        if (count != 0)
        {
            Push(count * elementSize, array.data.Get(), elementAlignment);
            for (uint32_t i = 0; i < count; ++i)
                Transfer(array.data[i], "data");
            m_Context.pop_back();
        }
        ReduceCopyImpl(reduce, elementAlignment);
        if (pushed)
            m_Context.pop_back();
    }

    void Push(size_t size, const void* source, size_t alignment);
    void TransferPtrImpl(bool nonNull, ReduceCopyData* reduce, size_t alignment);
    void ReduceCopyImpl(const ReduceCopyData& reduce, size_t alignment);
    void WritePtrValueAtLocation(size_t location, long long value);
    size_t GetActiveOffset() const { return m_Context.back().blobOffset + m_Context.back().activeOffset; }
    uint8_t* GetActiveBlobPtr() { return m_Data.data() + GetActiveOffset(); }

private:
    size_t PointerSize() const { return m_Use64BitPointers ? 8 : 4; }
    bool PushIfPending(size_t size, const void* source, size_t alignment)
    {
        if (!m_PendingBlock)
            return false;
        Push(size, source, alignment);
        return true;
    }
    void AlignActive(size_t alignment)
    {
        size_t& active = m_Context.back().activeOffset;
        active = (active + alignment - 1) / alignment * alignment;
    }

    dynamic_array<uint8_t, 16>& m_Data;
    BuildTargetPlatform m_Platform;
    bool m_PendingBlock;
    bool m_ReduceCopy;
    bool m_Use64BitPointers;
    bool m_Swap;
    std::vector<TypeContext> m_Context;
};

// The record written as a blob (no flags, no target, identical blocks not shared) and copied into
// allocator, 16-byte aligned; size receives its byte size. Null when the allocator refuses.
template<typename T>
T* CopyBlob(T& data, kelvora::memory::Allocator& allocator, size_t& size)
{
    dynamic_array<uint8_t, 16> bytes(kMemTempAlloc);
    BlobWrite writer(bytes, 0, kBuildNoTargetPlatform);
    writer.SetReduceCopy(false);
    writer.Transfer(data, "Base");
    size = bytes.size();
    void* copy = allocator.Allocate(size, 16);
    if (copy == nullptr)
    {
        size = 0;
        return nullptr;
    }
    memcpy(copy, bytes.data(), size);
    return static_cast<T*>(copy);
}
