#pragma once

#include <cstdint>

// A fixed set of N bits in 32-bit words: bit i lives in word i / 32 at position i % 32, so the
// stored form of a mask is its words in order. Bits past N read as 0 and are never set.
namespace kelvora
{
template<uint32_t N>
class bitset
{
public:
    static const uint32_t kWordCount = (N + 31) / 32;

    bitset() { reset(); }

    bool test(uint32_t bit) const { return bit < N && (m_Words[bit / 32] >> (bit % 32) & 1u) != 0; }
    bitset& set(uint32_t bit, bool value = true)
    {
        if (bit >= N)
            return *this;
        const uint32_t flag = 1u << (bit % 32);
        m_Words[bit / 32] = value ? (m_Words[bit / 32] | flag) : (m_Words[bit / 32] & ~flag);
        return *this;
    }
    bitset& reset(uint32_t bit) { return set(bit, false); }
    // Every bit set: whole words of ones, and the last word's N % 32 low bits.
    bitset& set()
    {
        for (uint32_t i = 0; i < kWordCount; ++i)
            m_Words[i] = ~0u;
        if (N % 32 != 0)
            m_Words[kWordCount - 1] = (1u << (N % 32)) - 1u;
        return *this;
    }
    bitset& reset()
    {
        for (uint32_t i = 0; i < kWordCount; ++i)
            m_Words[i] = 0u;
        return *this;
    }
    bool any() const
    {
        for (uint32_t i = 0; i < kWordCount; ++i)
            if (m_Words[i] != 0u)
                return true;
        return false;
    }

    uint32_t word(uint32_t index) const { return m_Words[index]; }
    // Bits past N are dropped, so a set read from outside data never holds them.
    void setWord(uint32_t index, uint32_t value)
    {
        if (index >= kWordCount)
            return;
        m_Words[index] = value;
        if (index == kWordCount - 1 && N % 32 != 0)
            m_Words[index] &= (1u << (N % 32)) - 1u;
    }

    bool operator==(const bitset& other) const
    {
        for (uint32_t i = 0; i < kWordCount; ++i)
            if (m_Words[i] != other.m_Words[i])
                return false;
        return true;
    }
    bool operator!=(const bitset& other) const { return !(*this == other); }

private:
    uint32_t m_Words[kWordCount];
};
} // namespace kelvora
