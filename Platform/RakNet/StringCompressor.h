#pragma once

#include <cstdint>

namespace RakNet
{
class BitStream;

// Text in a message, Huffman-coded with a fixed table of character weights (language 0, the only
// one): the 32-bit count of coded bits, then the codes. Both ends build the same tree from the
// same table, so nothing of it travels.
class StringCompressor
{
public:
    static StringCompressor* Instance();

    // Codes at most maxCharsToWrite - 1 characters of the zero-terminated input (the last place is
    // the reader's terminator); false for an unknown language.
    bool EncodeString(const char* input, int maxCharsToWrite, BitStream* output, int languageId = 0) const;
    // Decodes into output, zero-terminated, keeping at most maxCharsToWrite - 1 characters; false
    // (output empty) when the coded bits are missing or end inside a code. The stream is then left
    // behind the coded bits when their count was readable, so what follows can still be read.
    bool DecodeString(char* output, int maxCharsToWrite, BitStream* input, int languageId = 0) const;

    // The code length of one character, for tests of the table.
    int GetCodeLength(unsigned char character) const { return m_Lengths[character]; }

private:
    StringCompressor();

    // The tree as parent-indexed children: nodes 0..255 are the characters, 256.. the joins.
    struct Join
    {
        int16_t m_Children[2];
    };

    uint32_t m_Codes[256];
    uint8_t m_Lengths[256];
    Join m_Joins[255];
    int m_Root;
};
} // namespace RakNet
