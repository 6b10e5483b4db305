#include "Platform/RakNet/BitStream.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

namespace RakNet
{
namespace
{
const size_t kInitialCapacity = 64;
} // namespace

BitStream::BitStream()
    : m_Data(nullptr)
    , m_Capacity(0)
    , m_BitsUsed(0)
    , m_ReadOffset(0)
    , m_Owned(true)
{
}

BitStream::BitStream(const unsigned char* data, size_t lengthInBytes, bool copyData)
    : m_Data(nullptr)
    , m_Capacity(0)
    , m_BitsUsed(lengthInBytes * 8)
    , m_ReadOffset(0)
    , m_Owned(copyData)
{
    if (!copyData)
    {
        // Reads never write through the pointer; a borrowed stream refuses writes in Reserve.
        m_Data = const_cast<unsigned char*>(data);
        m_Capacity = lengthInBytes;
        return;
    }
    if (lengthInBytes != 0)
    {
        m_Data = static_cast<unsigned char*>(VELTO_MALLOC(kMemNetwork, lengthInBytes));
        memcpy(m_Data, data, lengthInBytes);
        m_Capacity = lengthInBytes;
    }
}

BitStream::~BitStream()
{
    if (m_Owned && m_Data != nullptr)
        VELTO_FREE(kMemNetwork, m_Data);
}

void BitStream::Reset()
{
    m_BitsUsed = 0;
    m_ReadOffset = 0;
}

void BitStream::ResetWritePointer()
{
    m_BitsUsed = 0;
}

void BitStream::SwapToNetworkOrder(unsigned char* bytes, size_t size)
{
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (size_t index = 0; index < size / 2; ++index)
    {
        const unsigned char kept = bytes[index];
        bytes[index] = bytes[size - 1 - index];
        bytes[size - 1 - index] = kept;
    }
#else
    (void)bytes;
    (void)size;
#endif
}

bool BitStream::Reserve(size_t numberOfBits)
{
    if (!m_Owned)
        return false;
    const size_t neededBytes = (m_BitsUsed + numberOfBits + 7) / 8;
    if (neededBytes <= m_Capacity)
        return true;
    size_t capacity = m_Capacity < kInitialCapacity ? kInitialCapacity : m_Capacity;
    while (capacity < neededBytes)
        capacity *= 2;
    m_Data = static_cast<unsigned char*>(VELTO_REALLOC(kMemNetwork, m_Data, capacity));
    // Bits are or-ed into place, so the new bytes start clear.
    memset(m_Data + m_Capacity, 0, capacity - m_Capacity);
    m_Capacity = capacity;
    return true;
}

void BitStream::WriteBit(bool set)
{
    const size_t byte = m_BitsUsed / 8;
    const unsigned char mask = static_cast<unsigned char>(0x80u >> (m_BitsUsed % 8));
    if (set)
        m_Data[byte] |= mask;
    else
        m_Data[byte] &= static_cast<unsigned char>(~mask);
    ++m_BitsUsed;
}

void BitStream::Write0()
{
    if (Reserve(1))
        WriteBit(false);
}

void BitStream::Write1()
{
    if (Reserve(1))
        WriteBit(true);
}

void BitStream::WriteBits(const unsigned char* input, size_t numberOfBits, bool rightAlignedBits)
{
    if (numberOfBits == 0 || !Reserve(numberOfBits))
        return;
    if (m_BitsUsed % 8 == 0 && numberOfBits % 8 == 0)
    {
        memcpy(m_Data + m_BitsUsed / 8, input, numberOfBits / 8);
        m_BitsUsed += numberOfBits;
        return;
    }
    const size_t wholeBytes = numberOfBits / 8;
    const unsigned offset = static_cast<unsigned>(m_BitsUsed % 8);
    unsigned char* out = m_Data + m_BitsUsed / 8;
    if (offset == 0)
        memcpy(out, input, wholeBytes);
    else if (wholeBytes != 0)
    {
        // Each byte across two: its top below the bits already written, the rest carried to the
        // top of the next. The first byte keeps the bits before the offset and the byte after the
        // last keeps those past it (a value may be written in place), so only those two are read.
        unsigned carried = out[0] & (0xFFu << (8 - offset));
        for (size_t byte = 0; byte < wholeBytes; ++byte)
        {
            const unsigned value = input[byte];
            out[byte] = static_cast<unsigned char>(carried | (value >> offset));
            carried = (value << (8 - offset)) & 0xFFu;
        }
        out[wholeBytes] = static_cast<unsigned char>(carried | (out[wholeBytes] & (0xFFu >> offset)));
    }
    m_BitsUsed += wholeBytes * 8;
    const size_t rest = numberOfBits % 8;
    if (rest != 0)
    {
        const unsigned char last = input[wholeBytes];
        const int top = rightAlignedBits ? static_cast<int>(rest) - 1 : 7;
        for (size_t bit = 0; bit < rest; ++bit)
            WriteBit(((last >> (top - static_cast<int>(bit))) & 1) != 0);
    }
}

void BitStream::Write(const char* data, size_t lengthInBytes)
{
    WriteBits(reinterpret_cast<const unsigned char*>(data), lengthInBytes * 8, true);
}

void BitStream::Write(BitStream& other)
{
    const size_t bits = other.GetNumberOfUnreadBits();
    if (bits == 0 || !Reserve(bits))
        return;
    bool bit = false;
    for (size_t index = 0; index < bits; ++index)
    {
        other.Read(bit);
        WriteBit(bit);
    }
}

void BitStream::AlignWriteToByteBoundary()
{
    const size_t pad = (8 - m_BitsUsed % 8) % 8;
    if (pad != 0 && Reserve(pad))
        for (size_t index = 0; index < pad; ++index)
            WriteBit(false);
}

void BitStream::WriteAlignedBytes(const unsigned char* input, size_t lengthInBytes)
{
    AlignWriteToByteBoundary();
    WriteBits(input, lengthInBytes * 8, true);
}

bool BitStream::Read(bool& value)
{
    if (m_ReadOffset >= m_BitsUsed)
        return false;
    value = (m_Data[m_ReadOffset / 8] & (0x80u >> (m_ReadOffset % 8))) != 0;
    ++m_ReadOffset;
    return true;
}

bool BitStream::ReadBits(unsigned char* output, size_t numberOfBits, bool alignBitsToRight)
{
    if (numberOfBits > GetNumberOfUnreadBits())
        return false;
    if (numberOfBits == 0)
        return true;
    if (m_ReadOffset % 8 == 0 && numberOfBits % 8 == 0)
    {
        memcpy(output, m_Data + m_ReadOffset / 8, numberOfBits / 8);
        m_ReadOffset += numberOfBits;
        return true;
    }
    const size_t wholeBytes = numberOfBits / 8;
    bool bit = false;
    for (size_t byte = 0; byte < wholeBytes; ++byte)
    {
        unsigned char value = 0;
        for (int index = 0; index < 8; ++index)
        {
            Read(bit);
            value = static_cast<unsigned char>((value << 1) | (bit ? 1 : 0));
        }
        output[byte] = value;
    }
    const size_t rest = numberOfBits % 8;
    if (rest != 0)
    {
        unsigned char value = 0;
        for (size_t index = 0; index < rest; ++index)
        {
            Read(bit);
            value = static_cast<unsigned char>((value << 1) | (bit ? 1 : 0));
        }
        output[wholeBytes] = alignBitsToRight ? value : static_cast<unsigned char>(value << (8 - rest));
    }
    return true;
}

bool BitStream::Read(char* output, size_t lengthInBytes)
{
    return ReadBits(reinterpret_cast<unsigned char*>(output), lengthInBytes * 8, true);
}

void BitStream::AlignReadToByteBoundary()
{
    const size_t aligned = (m_ReadOffset + 7) / 8 * 8;
    m_ReadOffset = aligned < m_BitsUsed ? aligned : m_BitsUsed;
}

bool BitStream::ReadAlignedBytes(unsigned char* output, size_t lengthInBytes)
{
    const size_t aligned = (m_ReadOffset + 7) / 8 * 8;
    if (aligned > m_BitsUsed || lengthInBytes * 8 > m_BitsUsed - aligned)
        return false;
    m_ReadOffset = aligned;
    return ReadBits(output, lengthInBytes * 8, true);
}

bool BitStream::IgnoreBits(size_t numberOfBits)
{
    if (numberOfBits > GetNumberOfUnreadBits())
        return false;
    m_ReadOffset += numberOfBits;
    return true;
}

bool BitStream::SetReadOffset(size_t offset)
{
    if (offset > m_BitsUsed)
        return false;
    m_ReadOffset = offset;
    return true;
}
} // namespace RakNet
