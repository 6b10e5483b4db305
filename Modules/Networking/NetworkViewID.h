#pragma once

#include <cstdint>
#include <string>

namespace RakNet
{
class BitStream;
}

// The id of a network view, the same on every peer: a scene id (numbered per scene and qualified
// by the level prefix in force when the scene loaded) or an id allocated at run time from the
// batches the server hands out. All zero is no id.
class NetworkViewID
{
public:
    enum Type
    {
        kAllocatedID = 0,
        kSceneID = 1
    };

    NetworkViewID()
        : m_LevelPrefix(0)
        , m_ID(0)
        , m_Type(kAllocatedID)
    {
    }

    static NetworkViewID GetUnassignedViewID() { return NetworkViewID(); }

    void SetSceneID(uint32_t id);
    void SetAllocatedID(uint32_t id);
    void ReplaceLevelPrefix(uint32_t prefix) { m_LevelPrefix = prefix; }

    uint32_t GetLevelPrefix() const { return m_LevelPrefix; }
    uint32_t GetIndex() const { return m_ID; }
    bool IsSceneID() const { return m_Type == kSceneID; }
    bool IsAllocatedID() const { return m_Type == kAllocatedID; }
    bool IsUnassigned() const { return *this == NetworkViewID(); }

    // "SceneID: %u Level Prefix: %u" or "AllocatedID: %u".
    std::string ToString() const;

    // Whether the id has a wire form: a scene id up to 16383 with a prefix up to 32767, an
    // allocated id up to 536870911. Anything else would be written as no bits at all and the
    // receiver would misread everything behind it, so senders check this and send nothing.
    bool IsEncodable() const;
    // The compact wire form, 16 or 32 bits; writes nothing and returns false for an id that is
    // not encodable.
    bool Write(RakNet::BitStream& stream) const;
    // Reads one id; false (the id all zero) when too few bits are left.
    bool Read(RakNet::BitStream& stream);

    bool operator==(const NetworkViewID& other) const
    {
        return m_LevelPrefix == other.m_LevelPrefix && m_ID == other.m_ID && m_Type == other.m_Type;
    }
    bool operator!=(const NetworkViewID& other) const { return !(*this == other); }
    // By id, then level prefix, then type.
    bool operator<(const NetworkViewID& other) const;

    // For the serialized form and the managed mirror, which keep the fields as they are.
    uint32_t m_LevelPrefix;
    uint32_t m_ID;
    uint32_t m_Type;
};
