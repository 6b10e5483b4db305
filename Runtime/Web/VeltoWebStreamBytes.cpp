#include "Runtime/Web/VeltoWebStreamBytes.h"

#include <cstring>

namespace VeltoWebStream_Static
{
bool ReadBigEndian(const uint8_t*& cursor, const uint8_t* end, uint32_t& value)
{
    if (cursor == nullptr || end < cursor || end - cursor < 4)
        return false;
    value = (static_cast<uint32_t>(cursor[0]) << 24) | (static_cast<uint32_t>(cursor[1]) << 16)
        | (static_cast<uint32_t>(cursor[2]) << 8) | static_cast<uint32_t>(cursor[3]);
    cursor += 4;
    return true;
}

void WriteBigEndian(std::vector<uint8_t>& bytes, uint32_t value)
{
    bytes.push_back(static_cast<uint8_t>(value >> 24));
    bytes.push_back(static_cast<uint8_t>(value >> 16));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
    bytes.push_back(static_cast<uint8_t>(value));
}

void WriteString(std::vector<uint8_t>& bytes, const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
}

bool ReadString(const uint8_t*& cursor, const uint8_t* end, std::string* text)
{
    if (cursor == nullptr || end <= cursor)
        return false;
    const void* terminator = std::memchr(cursor, 0, static_cast<size_t>(end - cursor));
    if (terminator == nullptr)
        return false;
    const uint8_t* stop = static_cast<const uint8_t*>(terminator);
    if (text != nullptr)
        text->assign(reinterpret_cast<const char*>(cursor), static_cast<size_t>(stop - cursor));
    cursor = stop + 1;
    return true;
}
} // namespace VeltoWebStream_Static
