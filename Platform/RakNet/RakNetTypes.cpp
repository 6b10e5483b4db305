#include "Platform/RakNet/RakNetTypes.h"

#include "Platform/RakNet/BitStream.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netdb.h>

const SystemAddress UNASSIGNED_SYSTEM_ADDRESS = { 0xFFFFFFFFu, 0xFFFF };
const RakNetGUID UNASSIGNED_RAKNET_GUID = { ~0ull };

void SystemAddress::ToString(bool writePort, char* text, size_t size) const
{
    if (size == 0)
        return;
    if (!IsAssigned())
    {
        snprintf(text, size, "UNASSIGNED_SYSTEM_ADDRESS");
        return;
    }
    unsigned char bytes[4];
    memcpy(bytes, &binaryAddress, 4);
    if (writePort)
        snprintf(text, size, "%u.%u.%u.%u:%u", bytes[0], bytes[1], bytes[2], bytes[3], static_cast<unsigned>(port));
    else
        snprintf(text, size, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
}

const char* SystemAddress::ToString(bool writePort) const
{
    static thread_local char s_Text[32];
    ToString(writePort, s_Text, sizeof(s_Text));
    return s_Text;
}

bool SystemAddress::SetBinaryAddress(const char* text)
{
    if (text == nullptr || text[0] == 0)
        return false;
    in_addr numeric;
    if (inet_pton(AF_INET, text, &numeric) == 1)
    {
        binaryAddress = numeric.s_addr;
        return true;
    }
    addrinfo hints;
    memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(text, nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    binaryAddress = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}

bool SystemAddress::IsAssigned() const
{
    return *this != UNASSIGNED_SYSTEM_ADDRESS;
}

void SystemAddress::Write(RakNet::BitStream& stream) const
{
    const uint32_t inverted = ~binaryAddress;
    stream.WriteBits(reinterpret_cast<const unsigned char*>(&inverted), 32, true);
    stream.Write(port);
}

bool SystemAddress::Read(RakNet::BitStream& stream)
{
    if (stream.GetNumberOfUnreadBits() < 48)
        return false;
    uint32_t inverted = 0;
    stream.ReadBits(reinterpret_cast<unsigned char*>(&inverted), 32, true);
    binaryAddress = ~inverted;
    return stream.Read(port);
}

const char* RakNetGUID::ToString() const
{
    static thread_local char s_Text[32];
    if (*this == UNASSIGNED_RAKNET_GUID)
        snprintf(s_Text, sizeof(s_Text), "UNASSIGNED_RAKNET_GUID");
    else
        snprintf(s_Text, sizeof(s_Text), "%" PRIu64, g);
    return s_Text;
}

bool RakNetGUID::FromString(const char* text)
{
    if (text == nullptr || text[0] < '0' || text[0] > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = strtoull(text, &end, 10);
    if (errno != 0 || end == nullptr || *end != 0)
        return false;
    g = value;
    return true;
}
