#include "Modules/Networking/BitstreamPacker.h"

#include "Modules/Networking/NetworkViewID.h"
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/StringCompressor.h"

#include <cmath>
#include <cstring>

namespace
{
const int kMaxStringCharacters = 4096;
} // namespace

BitstreamPacker::BitstreamPacker(RakNet::BitStream& stream, bool reading)
    : m_Stream(stream)
    , m_Reading(reading)
    , m_PreviousState(nullptr)
    , m_PreviousSize(0)
    , m_PreviousPosition(0)
    , m_NewState(nullptr)
    , m_Changed(false)
    , m_Valid(true)
{
}

BitstreamPacker::BitstreamPacker(RakNet::BitStream& stream, std::vector<uint8_t>* newState,
    const uint8_t* previousState, int previousSize, bool reading)
    : m_Stream(stream)
    , m_Reading(reading)
    , m_PreviousState(previousState)
    , m_PreviousSize(previousState != nullptr && previousSize > 0 ? previousSize : 0)
    , m_PreviousPosition(0)
    , m_NewState(newState)
    , m_Changed(false)
    , m_Valid(true)
{
    if (m_NewState != nullptr)
        m_NewState->clear();
}

template<typename T>
T BitstreamPacker::ReadPrevious()
{
    // Beyond the stored state every value is zero, and the position moves on all the same.
    T value;
    memset(&value, 0, sizeof(value));
    if (m_PreviousPosition >= 0 && m_PreviousPosition + static_cast<int>(sizeof(T)) <= m_PreviousSize)
        memcpy(&value, m_PreviousState + m_PreviousPosition, sizeof(T));
    m_PreviousPosition += static_cast<int>(sizeof(T));
    return value;
}

template<typename T>
void BitstreamPacker::Store(const T& value)
{
    // Grown and copied into: a range insert of a few bytes goes through the general insertion.
    std::vector<uint8_t>& state = *m_NewState;
    const size_t at = state.size();
    state.resize(at + sizeof(T));
    memcpy(state.data() + at, &value, sizeof(T));
}

std::string BitstreamPacker::ReadPreviousString()
{
    if (m_PreviousPosition + 4 > m_PreviousSize)
        return std::string();
    uint32_t length = 0;
    memcpy(&length, m_PreviousState + m_PreviousPosition, 4);
    const long long end = static_cast<long long>(m_PreviousPosition) + 4 + length;
    std::string value;
    if (end <= m_PreviousSize)
        value.assign(reinterpret_cast<const char*>(m_PreviousState + m_PreviousPosition + 4), length);
    m_PreviousPosition = end > m_PreviousSize ? m_PreviousSize : static_cast<int>(end);
    return value;
}

void BitstreamPacker::StoreString(const std::string& value)
{
    Store(static_cast<uint32_t>(value.size()));
    m_NewState->insert(m_NewState->end(), value.begin(), value.end());
}

namespace
{
template<typename T>
bool Unchanged(const T& value, const T& previous, float)
{
    return value == previous;
}

// A small change keeps the old value, so small changes add up until they are worth sending.
bool Unchanged(const float& value, const float& previous, float maxDelta)
{
    return std::fabs(value - previous) <= maxDelta;
}
} // namespace

template<typename T>
void BitstreamPacker::SerializeWhole(T& value, float maxDelta)
{
    if (!IsDelta())
    {
        if (m_Reading)
            m_Valid = m_Stream.Read(value) && m_Valid;
        else
        {
            m_Stream.Write(value);
            m_Changed = true;
        }
        return;
    }
    const T previous = ReadPrevious<T>();
    if (m_Reading)
    {
        bool changed = false;
        T read = previous;
        if (!m_Stream.Read(changed) || (changed && !m_Stream.Read(read)))
        {
            m_Valid = false;
            read = previous;
        }
        value = read;
        Store(value);
        return;
    }
    if (Unchanged(value, previous, maxDelta))
    {
        m_Stream.Write0();
        Store(previous);
        return;
    }
    m_Stream.Write1();
    m_Stream.Write(value);
    Store(value);
    m_Changed = true;
}

void BitstreamPacker::Serialize(bool& value)
{
    if (!IsDelta())
    {
        if (m_Reading)
            m_Valid = m_Stream.Read(value) && m_Valid;
        else
        {
            m_Stream.Write(value);
            m_Changed = true;
        }
        return;
    }
    const bool previous = ReadPrevious<uint8_t>() != 0;
    if (m_Reading)
    {
        bool read = previous;
        if (!m_Stream.Read(read))
        {
            m_Valid = false;
            read = previous;
        }
        value = read;
    }
    else
    {
        m_Stream.Write(value);
        if (value != previous)
            m_Changed = true;
    }
    Store(static_cast<uint8_t>(value ? 1 : 0));
}

void BitstreamPacker::Serialize(uint8_t& value)
{
    SerializeWhole(value, 0);
}

void BitstreamPacker::Serialize(short& value)
{
    SerializeWhole(value, 0);
}

void BitstreamPacker::Serialize(uint32_t& value)
{
    SerializeWhole(value, 0);
}

void BitstreamPacker::Serialize(float& value, float maxDelta)
{
    SerializeWhole(value, maxDelta);
}

void BitstreamPacker::Serialize(Vector3f& value, float maxDelta)
{
    Serialize(value.x, maxDelta);
    Serialize(value.y, maxDelta);
    Serialize(value.z, maxDelta);
}

void BitstreamPacker::Serialize(Quaternionf& value, float maxDelta)
{
    Serialize(value.x, maxDelta);
    Serialize(value.y, maxDelta);
    Serialize(value.z, maxDelta);
    Serialize(value.w, maxDelta);
}

void BitstreamPacker::Serialize(NetworkViewID& value)
{
    if (!IsDelta())
    {
        if (m_Reading)
            m_Valid = value.Read(m_Stream) && m_Valid;
        else if (value.Write(m_Stream))
            m_Changed = true;
        else
            // Nothing was written: the message is corrupt and must not go out.
            m_Valid = false;
        return;
    }
    NetworkViewID previous;
    previous.m_LevelPrefix = ReadPrevious<uint32_t>();
    previous.m_ID = ReadPrevious<uint32_t>();
    previous.m_Type = ReadPrevious<uint32_t>();
    if (m_Reading)
    {
        bool changed = false;
        NetworkViewID read = previous;
        if (!m_Stream.Read(changed) || (changed && !read.Read(m_Stream)))
        {
            m_Valid = false;
            read = previous;
        }
        value = read;
    }
    else if (value == previous)
        m_Stream.Write0();
    else if (value.IsEncodable())
    {
        m_Stream.Write1();
        value.Write(m_Stream);
        m_Changed = true;
    }
    else
    {
        m_Stream.Write0();
        m_Valid = false;
    }
    const NetworkViewID& stored = m_Reading || value.IsEncodable() ? value : previous;
    Store(stored.m_LevelPrefix);
    Store(stored.m_ID);
    Store(stored.m_Type);
}

void BitstreamPacker::Serialize(std::string& value)
{
    RakNet::StringCompressor* compressor = RakNet::StringCompressor::Instance();
    std::vector<char> buffer;
    if (!IsDelta())
    {
        if (m_Reading)
        {
            buffer.resize(kMaxStringCharacters);
            if (compressor->DecodeString(buffer.data(), kMaxStringCharacters, &m_Stream))
                value = buffer.data();
            else
            {
                value.clear();
                m_Valid = false;
            }
        }
        else
        {
            compressor->EncodeString(value.c_str(), kMaxStringCharacters, &m_Stream);
            m_Changed = true;
        }
        return;
    }
    const std::string previous = ReadPreviousString();
    if (m_Reading)
    {
        bool changed = false;
        value = previous;
        if (!m_Stream.Read(changed))
            m_Valid = false;
        else if (changed)
        {
            buffer.resize(kMaxStringCharacters);
            if (compressor->DecodeString(buffer.data(), kMaxStringCharacters, &m_Stream))
                value = buffer.data();
            else
                m_Valid = false;
        }
        StoreString(value);
        return;
    }
    if (value == previous)
    {
        m_Stream.Write0();
        StoreString(previous);
        return;
    }
    m_Stream.Write1();
    compressor->EncodeString(value.c_str(), kMaxStringCharacters, &m_Stream);
    // What the receiver decodes, so both ends store the same text.
    StoreString(
        value.size() < static_cast<size_t>(kMaxStringCharacters) ? value : value.substr(0, kMaxStringCharacters - 1));
    m_Changed = true;
}

void BitstreamPacker::Serialize(char* bytes, int& size)
{
    if (size < 0)
        size = 0;
    if (m_Reading)
    {
        const size_t available = m_Stream.GetNumberOfUnreadBits() / 8;
        const size_t wanted = static_cast<size_t>(size);
        const size_t count = wanted < available ? wanted : available;
        if (count < wanted)
            m_Valid = false;
        m_Stream.Read(bytes, count);
        size = static_cast<int>(count);
        return;
    }
    m_Stream.Write(bytes, static_cast<size_t>(size));
    m_Changed = true;
}
