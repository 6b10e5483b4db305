#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <cstdint>
#include <cstring>

// A growable set of bits in 32-bit words. Bit i lives in word i / 32 at position i % 32; the
// unused high bits of the last word are kept clear so whole-word comparisons stay meaningful.
class dynamic_bitset
{
public:
    typedef uint32_t word_type;
    enum
    {
        kBitsPerWord = 32
    };

    explicit dynamic_bitset(MemLabelIdentifier label = kMemDefault)
        : m_Label(label)
    {
    }
    dynamic_bitset(size_t count, MemLabelIdentifier label)
        : m_Label(label)
    {
        resize(count, false);
    }
    ~dynamic_bitset() { VELTO_FREE(m_Label, m_Words); }

    dynamic_bitset(const dynamic_bitset& other)
        : m_Label(other.m_Label)
    {
        *this = other;
    }
    dynamic_bitset& operator=(const dynamic_bitset& other)
    {
        if (this == &other)
            return *this;
        resize(0, false);
        resize(other.m_BitCount, false);
        if (m_WordCount != 0)
            memcpy(m_Words, other.m_Words, m_WordCount * sizeof(word_type));
        return *this;
    }

    // Keeps the bits below min(old, new) count; new bits take the value. Resizing to 0 frees.
    void resize(size_t count, bool value = false)
    {
        if (count == 0)
        {
            VELTO_FREE(m_Label, m_Words);
            m_Words = nullptr;
            m_BitCount = m_WordCount = 0;
            return;
        }
        const size_t oldBits = m_BitCount;
        const size_t newWords = (count + kBitsPerWord - 1) / kBitsPerWord;
        if (newWords != m_WordCount)
        {
            word_type* words = static_cast<word_type*>(
                velto_malloc(newWords * sizeof(word_type), 4, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
            const size_t kept = newWords < m_WordCount ? newWords : m_WordCount;
            if (kept != 0)
                memcpy(words, m_Words, kept * sizeof(word_type));
            if (newWords > kept)
                memset(words + kept, 0, (newWords - kept) * sizeof(word_type));
            VELTO_FREE(m_Label, m_Words);
            m_Words = words;
            m_WordCount = newWords;
        }
        m_BitCount = count;
        if (value)
        {
            for (size_t bit = oldBits; bit < count; ++bit)
                set(bit);
        }
        else if (oldBits < count)
        {
            for (size_t bit = oldBits; bit < count && (bit % kBitsPerWord) != 0; ++bit)
                reset(bit);
        }
        ClearUnusedHighBits();
    }

    void set(size_t bit) { m_Words[bit / kBitsPerWord] |= word_type(1) << (bit % kBitsPerWord); }
    void set(size_t bit, bool value) { value ? set(bit) : reset(bit); }
    void reset(size_t bit) { m_Words[bit / kBitsPerWord] &= ~(word_type(1) << (bit % kBitsPerWord)); }
    bool test(size_t bit) const { return (m_Words[bit / kBitsPerWord] >> (bit % kBitsPerWord)) & 1u; }
    // Every bit 0.
    void reset()
    {
        if (m_WordCount != 0)
            memset(m_Words, 0, m_WordCount * sizeof(word_type));
    }
    // Whether any bit is 1 (the bits above size() are always 0).
    bool any() const
    {
        for (size_t word = 0; word < m_WordCount; ++word)
        {
            if (m_Words[word] != 0)
                return true;
        }
        return false;
    }

    size_t size() const { return m_BitCount; }
    size_t num_blocks() const { return m_WordCount; }
    const word_type* data() const { return m_Words; }
    MemLabelIdentifier get_label() const { return m_Label; }

private:
    void ClearUnusedHighBits()
    {
        const size_t used = m_BitCount % kBitsPerWord;
        if (used != 0)
            m_Words[m_WordCount - 1] &= (word_type(1) << used) - 1;
    }

    MemLabelIdentifier m_Label;
    size_t m_BitCount = 0;
    size_t m_WordCount = 0;
    word_type* m_Words = nullptr;
};
