#include "Modules/Networking/NetworkViewID.h"

#include "Platform/RakNet/BitStream.h"

#include <cstdio>

namespace
{
const uint32_t kShortSceneIDMax = 1023;
const uint32_t kShortScenePrefixMax = 15;
const uint32_t kShortAllocatedIDMax = 16383;
const uint32_t kLongSceneIDMax = 16383;
const uint32_t kLongScenePrefixMax = 32767;
const uint32_t kLongAllocatedIDMax = 536870911;

void WriteField(RakNet::BitStream& stream, uint32_t value, size_t bits)
{
    // Right-aligned from the value's bytes in little-endian order, whatever the machine.
    const unsigned char bytes[4] = { static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24) };
    stream.WriteBits(bytes, bits, true);
}

uint32_t ReadField(RakNet::BitStream& stream, size_t bits)
{
    unsigned char bytes[4] = {};
    stream.ReadBits(bytes, bits, true);
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8
        | static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}
} // namespace

void NetworkViewID::SetSceneID(uint32_t id)
{
    m_LevelPrefix = 0;
    m_ID = id;
    m_Type = kSceneID;
}

void NetworkViewID::SetAllocatedID(uint32_t id)
{
    m_LevelPrefix = 0;
    m_ID = id;
    m_Type = kAllocatedID;
}

std::string NetworkViewID::ToString() const
{
    char text[128];
    if (m_Type == kSceneID)
        snprintf(text, sizeof(text), "SceneID: %u Level Prefix: %u", m_ID, m_LevelPrefix);
    else
        snprintf(text, sizeof(text), "AllocatedID: %u", m_ID);
    return text;
}

bool NetworkViewID::operator<(const NetworkViewID& other) const
{
    if (m_ID != other.m_ID)
        return m_ID < other.m_ID;
    if (m_LevelPrefix != other.m_LevelPrefix)
        return m_LevelPrefix < other.m_LevelPrefix;
    return m_Type < other.m_Type;
}

bool NetworkViewID::IsEncodable() const
{
    if (m_Type == kSceneID)
        return m_ID <= kLongSceneIDMax && m_LevelPrefix <= kLongScenePrefixMax;
    // An allocated id carries no prefix on the wire; one with a prefix would not read back equal.
    return m_Type == kAllocatedID && m_ID <= kLongAllocatedIDMax && m_LevelPrefix == 0;
}

bool NetworkViewID::Write(RakNet::BitStream& stream) const
{
    if (!IsEncodable())
        return false;
    if (m_Type == kSceneID)
    {
        if (m_ID <= kShortSceneIDMax && m_LevelPrefix <= kShortScenePrefixMax)
        {
            stream.Write0();
            stream.Write0();
            WriteField(stream, m_LevelPrefix, 4);
            WriteField(stream, m_ID, 10);
        }
        else
        {
            stream.Write1();
            stream.Write0();
            stream.Write0();
            WriteField(stream, m_LevelPrefix, 15);
            WriteField(stream, m_ID, 14);
        }
        return true;
    }
    if (m_ID <= kShortAllocatedIDMax)
    {
        stream.Write0();
        stream.Write1();
        WriteField(stream, m_ID, 14);
    }
    else
    {
        stream.Write1();
        stream.Write0();
        stream.Write1();
        WriteField(stream, m_ID, 29);
    }
    return true;
}

bool NetworkViewID::Read(RakNet::BitStream& stream)
{
    *this = NetworkViewID();
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool longForm = false;
    bool second = false;
    stream.Read(longForm);
    if (!longForm)
    {
        stream.Read(second);
        if (second)
            m_ID = ReadField(stream, 14);
        else
        {
            m_Type = kSceneID;
            m_LevelPrefix = ReadField(stream, 4);
            m_ID = ReadField(stream, 10);
        }
        return true;
    }
    // Behind the leading 1 the long forms need their 31 bits, the reserved wide form 62.
    const size_t rest = stream.GetNumberOfUnreadBits();
    if (rest < 31)
        return false;
    stream.Read(second);
    if (second)
    {
        // The reserved wide form: nothing of it is ever written, so only its type is taken.
        if (rest < 62)
            return false;
        bool allocated = false;
        stream.Read(allocated);
        m_Type = allocated ? kAllocatedID : kSceneID;
        return true;
    }
    bool allocated = false;
    stream.Read(allocated);
    if (allocated)
        m_ID = ReadField(stream, 29);
    else
    {
        m_Type = kSceneID;
        m_LevelPrefix = ReadField(stream, 15);
        m_ID = ReadField(stream, 14);
    }
    return true;
}
