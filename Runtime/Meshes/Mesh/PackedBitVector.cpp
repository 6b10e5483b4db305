#include "Runtime/Meshes/Mesh/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
uint32_t BitMask(int bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

// Appends fields of up to 32 bits to a zero-filled byte array.
class BitWriter
{
public:
    explicit BitWriter(dynamic_array<uint8_t>& data)
        : m_Data(data)
    {
    }
    // A field spans at most five bytes (seven bits of offset plus 32), ORed in a byte at a time.
    void Write(uint32_t value, int bits)
    {
        if (bits <= 0)
            return;
        const int shift = static_cast<int>(m_Bit & 7);
        const uint64_t field = static_cast<uint64_t>(value & BitMask(bits)) << shift;
        uint8_t* bytes = m_Data.data() + (m_Bit >> 3);
        const int spanned = (shift + bits + 7) >> 3;
        for (int i = 0; i < spanned; ++i)
            bytes[i] |= static_cast<uint8_t>(field >> (8 * i));
        m_Bit += static_cast<uint64_t>(bits);
    }

private:
    dynamic_array<uint8_t>& m_Data;
    uint64_t m_Bit = 0;
};

// Reads fields of up to 32 bits; false once a field would run past the data.
class BitReader
{
public:
    BitReader(const dynamic_array<uint8_t>& data, uint64_t firstBit)
        : m_Data(data)
        , m_Bit(firstBit)
    {
    }
    bool Read(int bits, uint32_t& value)
    {
        if (bits > 32 || m_Bit + static_cast<uint64_t>(bits) > uint64_t(m_Data.size()) * 8)
            return false;
        value = 0;
        if (bits <= 0)
            return true;
        // The check above keeps the field's last byte inside the data.
        const int shift = static_cast<int>(m_Bit & 7);
        const uint8_t* bytes = m_Data.data() + (m_Bit >> 3);
        const int spanned = (shift + bits + 7) >> 3;
        uint64_t window = 0;
        for (int i = 0; i < spanned; ++i)
            window |= static_cast<uint64_t>(bytes[i]) << (8 * i);
        value = static_cast<uint32_t>(window >> shift) & BitMask(bits);
        m_Bit += static_cast<uint64_t>(bits);
        return true;
    }

private:
    const dynamic_array<uint8_t>& m_Data;
    uint64_t m_Bit;
};

void SizeStream(dynamic_array<uint8_t>& data, uint64_t count, int bits)
{
    data.clear();
    data.resize_initialized(static_cast<uint32_t>((count * static_cast<uint64_t>(bits) + 7) / 8), 0);
}

int HighestBitOf(uint32_t value)
{
    int bit = -1;
    while (value != 0)
    {
        value >>= 1;
        ++bit;
    }
    return bit;
}
} // namespace

void PackedFloatVector::PackFloats(
    const float* data, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize, bool adjustBitSize)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data);
    float smallest = std::numeric_limits<float>::infinity();
    float largest = -std::numeric_limits<float>::infinity();
    for (int chunk = 0; chunk < chunkCount; ++chunk)
    {
        const float* values = reinterpret_cast<const float*>(bytes + static_cast<size_t>(chunk) * chunkStride);
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            smallest = std::min(smallest, values[i]);
            largest = std::max(largest, values[i]);
        }
    }
    m_Range = largest - smallest;
    if (adjustBitSize && m_Range > 0.0f)
        bitSize += static_cast<int>(std::ceil(std::log2(m_Range)));
    if (smallest == largest)
        bitSize = 0;
    bitSize = std::min(std::max(bitSize, 0), 32);
    m_Start = smallest;
    m_BitSize = static_cast<uint8_t>(bitSize);
    m_NumItems = static_cast<uint32_t>(itemsPerChunk * chunkCount);
    SizeStream(m_Data, m_NumItems, bitSize);
    if (bitSize == 0)
        return;
    const float steps = static_cast<float>(static_cast<double>(BitMask(bitSize)));
    const float scale = m_Range > 0.0f ? 1.0f / m_Range : 0.0f;
    BitWriter writer(m_Data);
    for (int chunk = 0; chunk < chunkCount; ++chunk)
    {
        const float* values = reinterpret_cast<const float*>(bytes + static_cast<size_t>(chunk) * chunkStride);
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            float x = (values[i] - m_Start) * scale;
            x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
            // At 32 bits the float product can round past the largest field value.
            const float scaled = x * steps + 0.5f;
            const uint64_t q = std::min<uint64_t>(static_cast<uint64_t>(scaled), BitMask(bitSize));
            writer.Write(static_cast<uint32_t>(q), bitSize);
        }
    }
}

bool PackedFloatVector::UnpackFloats(
    float* destination, int itemsPerChunk, int chunkStride, int start, int chunkCount) const
{
    // Fields are at most 32 bits wide: a wider stored size is damaged data.
    if (itemsPerChunk <= 0 || start < 0 || m_BitSize > 32)
        return false;
    if (chunkCount < 0)
        chunkCount = static_cast<int>(m_NumItems / static_cast<uint32_t>(itemsPerChunk));
    const int bits = m_BitSize;
    const double step = bits == 0 ? m_Range : static_cast<double>(m_Range) / BitMask(bits);
    // Values past the stored count are not there, whatever the data bytes hold.
    const uint64_t available
        = m_NumItems > static_cast<uint32_t>(start) ? m_NumItems - static_cast<uint32_t>(start) : 0;
    BitReader reader(m_Data, static_cast<uint64_t>(start) * bits);
    uint8_t* out = reinterpret_cast<uint8_t*>(destination);
    uint64_t read = 0;
    for (int chunk = 0; chunk < chunkCount; ++chunk, out += chunkStride)
    {
        float* values = reinterpret_cast<float*>(out);
        for (int i = 0; i < itemsPerChunk; ++i, ++read)
        {
            uint32_t q = 0;
            if (read >= available || !reader.Read(bits, q))
                return false;
            values[i] = static_cast<float>(static_cast<double>(m_Start) + q * step);
        }
    }
    return true;
}

template<typename T>
void PackedIntVector::Pack(const T* data, int count)
{
    uint32_t largest = 0;
    for (int i = 0; i < count; ++i)
        largest = std::max<uint32_t>(largest, data[i]);
    const int bits = largest == 0 ? 0 : HighestBitOf(largest) + 1;
    m_NumItems = static_cast<uint32_t>(count);
    m_BitSize = static_cast<uint8_t>(bits);
    SizeStream(m_Data, m_NumItems, bits);
    BitWriter writer(m_Data);
    for (int i = 0; i < count && bits > 0; ++i)
        writer.Write(data[i], bits);
}

template<typename T>
bool PackedIntVector::Unpack(T* destination) const
{
    const int bits = std::min<int>(m_BitSize, 32);
    BitReader reader(m_Data, 0);
    for (uint32_t i = 0; i < m_NumItems; ++i)
    {
        uint32_t value = 0;
        if (!reader.Read(bits, value))
            return false;
        destination[i] = static_cast<T>(value & BitMask(bits));
    }
    return true;
}

void PackedIntVector::PackInts(const uint32_t* data, int count)
{
    Pack(data, count);
}

void PackedIntVector::PackInts(const uint16_t* data, int count)
{
    Pack(data, count);
}

bool PackedIntVector::UnpackInts(uint32_t* destination) const
{
    return Unpack(destination);
}

bool PackedIntVector::UnpackInts(uint16_t* destination) const
{
    return Unpack(destination);
}

void PackedQuatVector::PackQuats(const Quaternionf* data, int count)
{
    m_NumItems = static_cast<uint32_t>(count);
    SizeStream(m_Data, m_NumItems, 32);
    BitWriter writer(m_Data);
    for (int q = 0; q < count; ++q)
    {
        const float components[4] = { data[q].x, data[q].y, data[q].z, data[q].w };
        int omitted = 0;
        for (int k = 1; k < 4; ++k)
            if (std::fabs(components[k]) > std::fabs(components[omitted]))
                omitted = k;
        writer.Write(static_cast<uint32_t>(omitted | (components[omitted] < 0.0f ? 4 : 0)), 3);
        for (int k = 0; k < 4; ++k)
        {
            if (k == omitted)
                continue;
            const int width = k == (omitted + 1) % 4 ? 9 : 10;
            float x = (components[k] + 1.0f) * 0.5f;
            x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
            writer.Write(static_cast<uint32_t>(x * static_cast<float>(BitMask(width))), width);
        }
    }
}

bool PackedQuatVector::UnpackQuats(Quaternionf* destination) const
{
    BitReader reader(m_Data, 0);
    for (uint32_t q = 0; q < m_NumItems; ++q)
    {
        uint32_t flags = 0;
        if (!reader.Read(3, flags))
            return false;
        const int omitted = static_cast<int>(flags & 3);
        float components[4] = {};
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k)
        {
            if (k == omitted)
                continue;
            const int width = k == (omitted + 1) % 4 ? 9 : 10;
            uint32_t value = 0;
            if (!reader.Read(width, value))
                return false;
            components[k] = static_cast<float>(value / (BitMask(width) * 0.5) - 1.0);
            sum += components[k] * components[k];
        }
        const float rest = 1.0f - sum;
        components[omitted] = std::sqrt(rest > 0.0f ? rest : 0.0f);
        if (flags & 4)
            components[omitted] = -components[omitted];
        destination[q] = Quaternionf(components[0], components[1], components[2], components[3]);
    }
    return true;
}
