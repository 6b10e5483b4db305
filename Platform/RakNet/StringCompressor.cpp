#include "Platform/RakNet/StringCompressor.h"

#include "Platform/RakNet/BitStream.h"

#include <cstring>

namespace RakNet
{
namespace
{
// Weights of lower-case English letters, space and the digits; every other character weighs 1,
// upper case a little more, so any byte can be coded and ordinary text codes short.
const char kLetters[] = "etaoinshrdlcumwfgypbvkjxqz";
const int kLetterWeights[]
    = { 127, 91, 82, 75, 70, 67, 63, 61, 60, 43, 40, 28, 28, 24, 24, 22, 20, 20, 19, 15, 10, 8, 2, 2, 1, 1 };
const int kSpaceWeight = 180;
const int kDigitWeight = 12;
const int kPrintableWeight = 4;
const int kCapitalBase = 6;

void FillWeights(int* weights)
{
    for (int character = 0; character < 256; ++character)
        weights[character] = character >= 32 && character < 127 ? kPrintableWeight : 1;
    for (int character = '0'; character <= '9'; ++character)
        weights[character] = kDigitWeight;
    for (size_t index = 0; index < sizeof(kLetterWeights) / sizeof(kLetterWeights[0]); ++index)
    {
        const unsigned char letter = static_cast<unsigned char>(kLetters[index]);
        weights[letter] += kLetterWeights[index];
        weights[letter - 'a' + 'A'] = kCapitalBase + kLetterWeights[index] / 4;
    }
    weights[static_cast<unsigned char>(' ')] = kSpaceWeight;
}
} // namespace

StringCompressor* StringCompressor::Instance()
{
    // Built once from constant data; read-only afterwards, so any thread may use it.
    static StringCompressor s_Instance;
    return &s_Instance;
}

StringCompressor::StringCompressor()
    : m_Root(0)
{
    // The classic construction, always joining the two lightest free nodes with ties broken by the
    // lower node number, so every build gives the same tree.
    int weights[511];
    bool free[511];
    int parent[511];
    FillWeights(weights);
    for (int node = 0; node < 511; ++node)
    {
        free[node] = node < 256;
        parent[node] = -1;
    }
    for (int join = 0; join < 255; ++join)
    {
        int lightest[2] = { -1, -1 };
        for (int node = 0; node < 256 + join; ++node)
        {
            if (!free[node])
                continue;
            if (lightest[0] == -1 || weights[node] < weights[lightest[0]])
            {
                lightest[1] = lightest[0];
                lightest[0] = node;
            }
            else if (lightest[1] == -1 || weights[node] < weights[lightest[1]])
                lightest[1] = node;
        }
        const int node = 256 + join;
        weights[node] = weights[lightest[0]] + weights[lightest[1]];
        free[node] = true;
        free[lightest[0]] = free[lightest[1]] = false;
        parent[lightest[0]] = parent[lightest[1]] = node;
        m_Joins[join].m_Children[0] = static_cast<int16_t>(lightest[0]);
        m_Joins[join].m_Children[1] = static_cast<int16_t>(lightest[1]);
    }
    m_Root = 510;
    for (int character = 0; character < 256; ++character)
    {
        uint32_t code = 0;
        int length = 0;
        for (int node = character; parent[node] != -1; node = parent[node])
        {
            const Join& join = m_Joins[parent[node] - 256];
            if (join.m_Children[1] == node)
                code |= 1u << length;
            ++length;
        }
        m_Codes[character] = code;
        m_Lengths[character] = static_cast<uint8_t>(length);
    }
}

bool StringCompressor::EncodeString(const char* input, int maxCharsToWrite, BitStream* output, int languageId) const
{
    if (languageId != 0 || output == nullptr)
        return false;
    size_t count = input != nullptr ? strlen(input) : 0;
    const size_t limit = maxCharsToWrite > 0 ? static_cast<size_t>(maxCharsToWrite - 1) : 0;
    if (count > limit)
        count = limit;
    uint32_t bits = 0;
    for (size_t index = 0; index < count; ++index)
        bits += m_Lengths[static_cast<unsigned char>(input[index])];
    output->Write(bits);
    for (size_t index = 0; index < count; ++index)
    {
        const unsigned char character = static_cast<unsigned char>(input[index]);
        for (int bit = m_Lengths[character] - 1; bit >= 0; --bit)
            output->Write(((m_Codes[character] >> bit) & 1) != 0);
    }
    return true;
}

bool StringCompressor::DecodeString(char* output, int maxCharsToWrite, BitStream* input, int languageId) const
{
    if (maxCharsToWrite <= 0 || output == nullptr)
        return false;
    output[0] = 0;
    uint32_t bits = 0;
    if (languageId != 0 || input == nullptr || !input->Read(bits) || bits > input->GetNumberOfUnreadBits())
        return false;
    const size_t end = input->GetReadOffset() + bits;
    int written = 0;
    int node = m_Root;
    bool bit = false;
    while (input->GetReadOffset() < end)
    {
        input->Read(bit);
        node = m_Joins[node - 256].m_Children[bit ? 1 : 0];
        if (node < 256)
        {
            if (written < maxCharsToWrite - 1)
                output[written++] = static_cast<char>(node);
            node = m_Root;
        }
    }
    output[written] = 0;
    if (node != m_Root)
    {
        output[0] = 0;
        return false;
    }
    return true;
}
} // namespace RakNet
