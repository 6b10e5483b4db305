#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace RakNet
{
class BitStream;
}
class NetworkViewID;

// The one serializer of synchronised state, RPC data and instantiate messages, for writing and
// reading alike. With a new-state vector it packs deltas: each value is compared with the one
// stored after the last message and travels behind a one-bit flag only when it changed (floats by
// more than their tolerance); bools always travel as their one bit. The stored state holds every
// value back to back in host order, so the next message compares against it.
class BitstreamPacker
{
public:
    BitstreamPacker(RakNet::BitStream& stream, bool reading);
    BitstreamPacker(RakNet::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previousState,
        int previousSize, bool reading);

    void Serialize(bool& value);
    void Serialize(uint8_t& value);
    void Serialize(short& value);
    void Serialize(uint32_t& value);
    void Serialize(float& value, float maxDelta);
    void Serialize(Vector3f& value, float maxDelta);
    void Serialize(Quaternionf& value, float maxDelta);
    void Serialize(NetworkViewID& value);
    void Serialize(std::string& value);
    // Raw bytes, never as a delta; reading keeps at most size bytes and sets size to what was read.
    void Serialize(char* bytes, int& size);

    bool IsReading() const { return m_Reading; }
    bool IsWriting() const { return !m_Reading; }
    bool HasChanged() const { return m_Changed; }
    // False once a read ran past the end of the stream, or a view id had no wire form.
    bool IsValid() const { return m_Valid; }
    bool IsDelta() const { return m_NewState != nullptr; }

private:
    // Floats count as unchanged within maxDelta, everything else when equal.
    template<typename T>
    void SerializeWhole(T& value, float maxDelta);
    template<typename T>
    T ReadPrevious();
    template<typename T>
    void Store(const T& value);
    std::string ReadPreviousString();
    void StoreString(const std::string& value);

    RakNet::BitStream& m_Stream;
    bool m_Reading;
    const uint8_t* m_PreviousState;
    int m_PreviousSize;
    int m_PreviousPosition;
    std::vector<uint8_t>* m_NewState;
    bool m_Changed;
    bool m_Valid;
};
