#include "Runtime/Serialization/BlobWrite.h"

bool IsBuildTarget64BitBlob(BuildTargetPlatform platform)
{
    return platform == 19 || platform == 24 || platform == 25;
}

bool DoesBuildTargetSupportBlobification(BuildTargetPlatform, TransferInstructionFlags flags)
{
    return (flags & kSerializeForBlobification) != 0;
}

BlobWrite::BlobWrite(dynamic_array<uint8_t, 16>& data, TransferInstructionFlags flags, BuildTargetPlatform platform)
    : m_Data(data)
    , m_Platform(platform)
    , m_PendingBlock(true)
    , m_ReduceCopy(false)
    , m_Use64BitPointers(IsBuildTarget64BitBlob(platform))
    , m_Swap((flags & kSwapEndianess) != 0)
{
    m_Flags = flags;
}

void BlobWrite::Push(size_t size, const void* source, size_t alignment)
{
    const size_t position = (m_Data.size() + alignment - 1) / alignment * alignment;
    m_Context.push_back(TypeContext { position, 0, source, size });
    m_Data.resize_initialized(static_cast<uint32_t>(position + size), 0, true);
    m_PendingBlock = false;
}

void BlobWrite::TransferPtrImpl(bool nonNull, ReduceCopyData* reduce, size_t alignment)
{
    m_PendingBlock = nonNull;
    const size_t target = (m_Data.size() + alignment - 1) / alignment * alignment;
    const size_t location = GetActiveOffset();
    WritePtrValueAtLocation(location, nonNull ? static_cast<long long>(target) - static_cast<long long>(location) : 0);
    if (reduce != nullptr)
        *reduce = nonNull ? ReduceCopyData { location, target, m_Data.size() }
                          : ReduceCopyData { 0xFFFFF, 0xFFFFF, 0xFFFFF };
    m_Context.back().activeOffset += PointerSize();
}

void BlobWrite::WritePtrValueAtLocation(size_t location, long long value)
{
    if (m_Use64BitPointers)
    {
        if (m_Swap)
            SwapEndianBytes(value);
        memcpy(m_Data.data() + location, &value, 8);
    }
    else
    {
        int32_t narrow = static_cast<int32_t>(value);
        if (m_Swap)
            SwapEndianBytes(narrow);
        memcpy(m_Data.data() + location, &narrow, 4);
    }
}

void BlobWrite::ReduceCopyImpl(const ReduceCopyData& reduce, size_t alignment)
{
    m_PendingBlock = false;
    if (!m_ReduceCopy || reduce.ptrPosition == 0xFFFFF)
        return;
    const size_t length = m_Data.size() - reduce.targetOffset;
    for (size_t candidate = 0; candidate < reduce.targetOffset; candidate += alignment)
    {
        if (candidate + length > reduce.targetOffset)
            break;
        if (memcmp(m_Data.data() + candidate, m_Data.data() + reduce.targetOffset, length) == 0)
        {
            WritePtrValueAtLocation(
                reduce.ptrPosition, static_cast<long long>(candidate) - static_cast<long long>(reduce.ptrPosition));
            m_Data.resize_uninitialized(static_cast<uint32_t>(reduce.blobSize));
            return;
        }
    }
}
