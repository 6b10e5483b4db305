#pragma once

#include <cstdint>

// The keywords a draw or a compiled variant has on: 128 bits in four words, keyword i being bit
// i % 32 of word i / 32. Compared and hashed as the four words.
class ShaderKeywordSet
{
public:
    enum
    {
        kWordCount = 4,
        kMaxKeywords = 128
    };

    void Enable(int keyword) { m_Bits[keyword / 32] |= 1u << (keyword % 32); }
    void Disable(int keyword) { m_Bits[keyword / 32] &= ~(1u << (keyword % 32)); }
    bool IsEnabled(int keyword) const { return (m_Bits[keyword / 32] & (1u << (keyword % 32))) != 0; }
    // Every keyword of other is enabled here as well.
    void Merge(const ShaderKeywordSet& other)
    {
        for (int word = 0; word < kWordCount; ++word)
            m_Bits[word] |= other.m_Bits[word];
    }
    void Reset()
    {
        for (uint32_t& word : m_Bits)
            word = 0;
    }
    int CountEnabled() const
    {
        int count = 0;
        for (uint32_t word : m_Bits)
            count += __builtin_popcount(word);
        return count;
    }
    uint32_t GetWord(int word) const { return m_Bits[word]; }

    bool operator==(const ShaderKeywordSet& other) const
    {
        return m_Bits[0] == other.m_Bits[0] && m_Bits[1] == other.m_Bits[1] && m_Bits[2] == other.m_Bits[2]
            && m_Bits[3] == other.m_Bits[3];
    }
    bool operator!=(const ShaderKeywordSet& other) const { return !(*this == other); }

private:
    uint32_t m_Bits[kWordCount] = {};
};
