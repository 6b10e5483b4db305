#include "Platform/RakNet/RakPeerInterface.h"

#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/PluginInterface.h"
#include "Platform/RakNet/RakPeerInternal.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Network/UdpSocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <openssl/rand.h>

using namespace RakPeerWire;

namespace
{
sockaddr_in ToSockaddr(const SystemAddress& address)
{
    sockaddr_in result;
    memset(&result, 0, sizeof(result));
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = address.binaryAddress;
    result.sin_port = htons(address.port);
    return result;
}

bool FromSockaddr(const sockaddr_storage& storage, SystemAddress* address)
{
    if (storage.ss_family == AF_INET)
    {
        const sockaddr_in& in = reinterpret_cast<const sockaddr_in&>(storage);
        address->binaryAddress = in.sin_addr.s_addr;
        address->port = ntohs(in.sin_port);
        return true;
    }
    return false;
}

uint64_t RandomGuid()
{
    uint64_t value = 0;
    while (value == 0 || value == ~0ull)
        RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof(value));
    return value;
}
} // namespace

SocketDescriptor::SocketDescriptor(unsigned short listenPort, const char* host)
    : port(listenPort)
{
    snprintf(hostAddress, sizeof(hostAddress), "%s", host != nullptr ? host : "");
}

RakPeerInterface::RakPeerInterface()
    : m_BoundAddress(UNASSIGNED_SYSTEM_ADDRESS)
    , m_Guid({ RandomGuid() })
    , m_MaximumConnections(0)
    , m_MaximumIncomingConnections(0)
    , m_SecurityEnabled(false)
    , m_OccasionalPing(false)
    , m_DefaultTimeout(kDefaultTimeout)
    , m_SimulatedPing(0)
    , m_SimulatedVariance(0)
    , m_SimulatedBPS(0)
    , m_ReceiveBuffer(65536)
{
    memset(&m_Totals, 0, sizeof(m_Totals));
}

RakPeerInterface::~RakPeerInterface()
{
    Shutdown(0);
    while (!m_Plugins.empty())
        DetachPlugin(m_Plugins.back());
}

bool RakPeerInterface::Startup(unsigned short maxConnections, int threadSleepTimer, SocketDescriptor* socketDescriptors,
    unsigned socketDescriptorCount, int threadPriority)
{
    if (IsActive() || maxConnections == 0)
        return false;
    SocketDescriptor any;
    const SocketDescriptor& descriptor
        = socketDescriptorCount > 0 && socketDescriptors != nullptr ? socketDescriptors[0] : any;
    // IPv4 only: the envelope's addresses are IPv4 addresses.
    const char* host = descriptor.hostAddress[0] != 0 ? descriptor.hostAddress : "0.0.0.0";
    int family = 0;
    const int socketDescriptor = CreateUdpSocket(host, descriptor.port, &family);
    if (socketDescriptor == -1)
        return false;
    if (family != AF_INET)
    {
        Socket::Close(socketDescriptor);
        return false;
    }
    m_Socket.reset(new UdpSocket(socketDescriptor, family));
    m_BoundAddress.SetBinaryAddress(host);
    m_BoundAddress.port = GetSocketPort(socketDescriptor);
    m_MaximumConnections = maxConnections;
    memset(&m_Totals, 0, sizeof(m_Totals));
    m_Totals.connectionStartTime = RakNet::GetTimeMS();
    return true;
}

void RakPeerInterface::Shutdown(
    unsigned int blockDuration, unsigned char orderingChannel, PacketPriority disconnectionNotificationPriority)
{
    if (!IsActive())
        return;
    // Delayed datagrams go out first, so the goodbye does not overtake them.
    FlushDelayed(RakNet::GetTimeMS(), true);
    const unsigned char goodbye = kDisconnect;
    for (auto& entry : m_Remotes)
        if (blockDuration > 0)
            SendTo(entry.first, &goodbye, 1);
    m_Socket.reset();
    m_Remotes.clear();
    m_Connecting.clear();
    m_Challenges.clear();
    m_Delayed.clear();
    for (Packet* packet : m_Packets)
        DeallocatePacket(packet);
    m_Packets.clear();
    m_BoundAddress = UNASSIGNED_SYSTEM_ADDRESS;
}

bool RakPeerInterface::InitializeSecurity(
    const char* publicKeyE, const char* publicKeyN, const char* privateKeyP, const char* privateKeyQ)
{
    const auto given = [](const char* key) { return key != nullptr && key[0] != 0; };
    if (IsActive() || given(publicKeyE) || given(publicKeyN) || given(privateKeyP) || given(privateKeyQ))
        return false;
    m_SecurityEnabled = true;
    return true;
}

bool RakPeerInterface::DisableSecurity()
{
    if (IsActive())
        return false;
    m_SecurityEnabled = false;
    return true;
}

bool RakPeerInterface::IsConnectionSecure(const SystemAddress& address) const
{
    const RemoteSystem* remote = FindRemote(address);
    return remote != nullptr && remote->security != nullptr;
}

bool RakPeerInterface::IsConnected(const SystemAddress& address) const
{
    return FindRemote(address) != nullptr;
}

unsigned short RakPeerInterface::NumberOfConnections() const
{
    return static_cast<unsigned short>(m_Remotes.size());
}

bool RakPeerInterface::GetConnectionList(SystemAddress* addresses, unsigned short* count) const
{
    if (count == nullptr)
        return false;
    unsigned short written = 0;
    for (const auto& entry : m_Remotes)
    {
        if (written >= *count)
            break;
        if (addresses != nullptr)
            addresses[written] = entry.first;
        ++written;
    }
    *count = written;
    return true;
}

void RakPeerInterface::SetIncomingPassword(const char* passwordData, int passwordDataLength)
{
    if (passwordData == nullptr || passwordDataLength <= 0)
        m_IncomingPassword.clear();
    else
        m_IncomingPassword.assign(passwordData, static_cast<size_t>(passwordDataLength));
}

void RakPeerInterface::GetIncomingPassword(char* passwordData, int* passwordDataLength) const
{
    if (passwordDataLength == nullptr)
        return;
    const int length = static_cast<int>(m_IncomingPassword.size());
    if (passwordData != nullptr)
        memcpy(passwordData, m_IncomingPassword.data(),
            static_cast<size_t>(length < *passwordDataLength ? length : *passwordDataLength));
    *passwordDataLength = length;
}

Packet* RakPeerInterface::Receive()
{
    if (IsActive())
    {
        ReadSocket();
        Update(RakNet::GetTimeMS());
    }
    const std::vector<PluginInterface*> plugins = m_Plugins;
    for (PluginInterface* plugin : plugins)
        plugin->Update();
    while (!m_Packets.empty())
    {
        Packet* packet = m_Packets.front();
        m_Packets.pop_front();
        if (!OfferToPlugins(packet))
            return packet;
        DeallocatePacket(packet);
    }
    return nullptr;
}

void RakPeerInterface::DeallocatePacket(Packet* packet)
{
    if (packet != nullptr)
        VELTO_FREE(kMemNetwork, packet);
}

void RakPeerInterface::PushPacket(
    const unsigned char* data, size_t length, const SystemAddress& address, const RakNetGUID& guid)
{
    // One block: the packet, then its bytes.
    Packet* packet = static_cast<Packet*>(VELTO_MALLOC(kMemNetwork, sizeof(Packet) + length));
    packet->systemAddress = address;
    packet->guid = guid;
    packet->length = static_cast<unsigned int>(length);
    packet->bitSize = static_cast<unsigned int>(length * 8);
    packet->data = reinterpret_cast<unsigned char*>(packet + 1);
    memcpy(packet->data, data, length);
    m_Packets.push_back(packet);
}

void RakPeerInterface::PushEvent(unsigned char id, const SystemAddress& address, const RakNetGUID& guid)
{
    PushPacket(&id, 1, address, guid);
}

void RakPeerInterface::ReadSocket()
{
    for (size_t count = 0; count < kMaxDatagramsPerPump && IsActive(); ++count)
    {
        sockaddr_storage from;
        uint32_t fromLength = sizeof(from);
        const long received = m_Socket->Recv(
            m_ReceiveBuffer.data(), m_ReceiveBuffer.size(), reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (received <= 0)
            return;
        SystemAddress sender;
        if (!FromSockaddr(from, &sender))
            continue;
        m_Totals.bytesReceived += static_cast<uint64_t>(received);
        HandleDatagram(m_ReceiveBuffer.data(), static_cast<size_t>(received), sender, RakNet::GetTimeMS());
    }
}

void RakPeerInterface::HandleDatagramForTests(const unsigned char* data, size_t length, const SystemAddress& sender)
{
    if (IsActive() && length != 0)
        HandleDatagram(data, std::min(length, m_ReceiveBuffer.size()), sender, RakNet::GetTimeMS());
}

void RakPeerInterface::HandleDatagram(
    const unsigned char* data, size_t length, const SystemAddress& sender, RakNet::TimeMS now)
{
    RakNet::BitStream stream(data, length, false);
    unsigned char type = 0;
    if (!stream.Read(type))
        return;
    switch (type)
    {
    case kOpenRequest:
        HandleOpenRequest(stream, sender);
        return;
    case kChallenge:
        HandleChallenge(stream, sender, now);
        return;
    case kProof:
        HandleProof(stream, sender, now);
        return;
    case kAccept:
        HandleAccept(stream, sender, now);
        return;
    case kRefuse:
        HandleRefuse(stream, sender);
        return;
    case kUnconnectedPing:
    {
        uint64_t time = 0;
        bool onlyIfAccepting = false;
        if (!stream.Read(time) || !stream.Read(onlyIfAccepting))
            return;
        if (onlyIfAccepting && NumberOfConnections() >= m_MaximumIncomingConnections)
            return;
        RakNet::BitStream reply;
        reply.Write(static_cast<unsigned char>(kUnconnectedPong));
        reply.Write(time);
        reply.Write(m_Guid.g);
        SendTo(sender, reply);
        return;
    }
    case kUnconnectedPong:
    {
        uint64_t time = 0;
        RakNetGUID guid = UNASSIGNED_RAKNET_GUID;
        if (!stream.Read(time) || !stream.Read(guid.g))
            return;
        RakNet::BitStream pong;
        pong.Write(static_cast<unsigned char>(ID_PONG));
        pong.Write(time);
        PushPacket(pong.GetData(), pong.GetNumberOfBytesUsed(), sender, guid);
        return;
    }
    case kOffline:
        HandleOffline(data + 1, length - 1, sender);
        return;
    default:
        break;
    }
    // Everything else belongs to a connection; from anyone else it is dropped.
    RemoteSystem* remote = FindRemote(sender);
    if (remote == nullptr)
        return;
    if (type == kSealed)
    {
        if (remote->security != nullptr)
            HandleSealed(*remote, data, length, now);
        return;
    }
    if (remote->security != nullptr)
    {
        // Plain connection traffic on a secured connection did not come from the other end.
        if (IsConnectionDatagram(type))
            PushEvent(ID_MODIFIED_PACKET, sender, remote->guid);
        return;
    }
    HandleConnectionDatagram(*remote, data, length, now);
}

void RakPeerInterface::HandleSealed(RemoteSystem& remote, const unsigned char* data, size_t length, RakNet::TimeMS now)
{
    std::vector<unsigned char> plain;
    switch (RakPeerSecurity::Open(*remote.security, data, length, plain))
    {
    case RakPeerSecurity::kForged:
        // Damaged on the way or forged: the application hears of it, the connection stays.
        PushEvent(ID_MODIFIED_PACKET, remote.address, remote.guid);
        return;
    case RakPeerSecurity::kReplayed:
        ++remote.statistics.duplicatesDropped;
        return;
    case RakPeerSecurity::kOpened:
        break;
    }
    if (plain.empty() || !IsConnectionDatagram(plain[0]))
        return;
    HandleConnectionDatagram(remote, plain.data(), plain.size(), now);
}

void RakPeerInterface::HandleConnectionDatagram(
    RemoteSystem& remote, const unsigned char* data, size_t length, RakNet::TimeMS now)
{
    RakNet::BitStream stream(data, length, false);
    unsigned char type = 0;
    if (!stream.Read(type))
        return;
    remote.lastReceive = now;
    remote.statistics.bytesReceived += length;
    switch (type)
    {
    case kData:
        HandleData(remote, stream, now);
        return;
    case kAck:
        HandleAck(remote, stream);
        return;
    case kDisconnect:
    {
        const SystemAddress address = remote.address;
        const RakNetGUID guid = remote.guid;
        RemoveRemote(address);
        PushEvent(ID_DISCONNECTION_NOTIFICATION, address, guid);
        return;
    }
    case kPing:
    {
        uint64_t time = 0;
        if (!stream.Read(time))
            return;
        RakNet::BitStream reply;
        reply.Write(static_cast<unsigned char>(kPong));
        reply.Write(time);
        reply.Write(static_cast<uint64_t>(RakNet::GetTime()));
        SendTo(remote.address, reply);
        return;
    }
    case kPong:
    {
        uint64_t sent = 0;
        uint64_t theirs = 0;
        if (!stream.Read(sent) || !stream.Read(theirs) || sent > RakNet::GetTime())
            return;
        const RakNet::Time local = RakNet::GetTime();
        const int ping = static_cast<int>(local - sent);
        remote.lastPing = ping;
        remote.pings[remote.pingCount % kPingHistory] = ping;
        ++remote.pingCount;
        const uint64_t midway = sent + (local - sent) / 2;
        int64_t offset = 0;
        if (ClockOffset(theirs, midway, offset))
            remote.clockOffset = offset;
        return;
    }
    default:
        return;
    }
}

void RakPeerInterface::Update(RakNet::TimeMS now)
{
    for (auto entry = m_Connecting.begin(); entry != m_Connecting.end();)
    {
        PendingConnect& pending = *entry->second;
        if (static_cast<int32_t>(now - pending.nextSend) < 0)
        {
            ++entry;
            continue;
        }
        if (pending.attemptsLeft == 0)
        {
            PushEvent(ID_CONNECTION_ATTEMPT_FAILED, pending.address, UNASSIGNED_RAKNET_GUID);
            entry = m_Connecting.erase(entry);
            continue;
        }
        --pending.attemptsLeft;
        pending.nextSend = now + pending.interval;
        if (pending.proving)
            SendProof(pending);
        else
        {
            RakNet::BitStream request;
            request.Write(static_cast<unsigned char>(kOpenRequest));
            request.Write(kMagic);
            request.Write(kProtocolVersion);
            request.Write(m_Guid.g);
            SendTo(pending.address, request);
        }
        ++entry;
    }
    for (auto entry = m_Challenges.begin(); entry != m_Challenges.end();)
    {
        if (now - entry->second->created > kChallengeLifetime)
            entry = m_Challenges.erase(entry);
        else
            ++entry;
    }
    std::vector<SystemAddress> lost;
    for (auto& entry : m_Remotes)
    {
        RemoteSystem& remote = *entry.second;
        if (now - remote.lastReceive > remote.timeout)
        {
            lost.push_back(entry.first);
            continue;
        }
        for (auto& waiting : remote.unacknowledged)
        {
            if (now - waiting.second.lastSent
                < kResendInterval + static_cast<RakNet::TimeMS>(remote.lastPing > 0 ? remote.lastPing : 0))
                continue;
            waiting.second.lastSent = now;
            ++remote.statistics.messagesResent;
            ++m_Totals.messagesResent;
            SendTo(remote.address, waiting.second.datagram.data(), waiting.second.datagram.size());
        }
        if (now - remote.lastPingSent >= kKeepAliveInterval)
        {
            remote.lastPingSent = now;
            RakNet::BitStream ping;
            ping.Write(static_cast<unsigned char>(kPing));
            ping.Write(static_cast<uint64_t>(RakNet::GetTime()));
            SendTo(remote.address, ping);
        }
    }
    for (const SystemAddress& address : lost)
    {
        const RakNetGUID guid = FindRemote(address)->guid;
        RemoveRemote(address);
        PushEvent(ID_CONNECTION_LOST, address, guid);
    }
    FlushDelayed(now, false);
}

void RakPeerInterface::CloseConnection(const SystemAddress& target, bool sendDisconnectionNotification,
    unsigned char orderingChannel, PacketPriority disconnectionNotificationPriority)
{
    m_Connecting.erase(target);
    if (FindRemote(target) == nullptr)
        return;
    if (sendDisconnectionNotification)
    {
        const unsigned char goodbye = kDisconnect;
        SendTo(target, &goodbye, 1);
    }
    RemoveRemote(target);
}

RakPeerInterface::RemoteSystem* RakPeerInterface::FindRemote(const SystemAddress& address)
{
    auto found = m_Remotes.find(address);
    return found != m_Remotes.end() ? found->second.get() : nullptr;
}

const RakPeerInterface::RemoteSystem* RakPeerInterface::FindRemote(const SystemAddress& address) const
{
    auto found = m_Remotes.find(address);
    return found != m_Remotes.end() ? found->second.get() : nullptr;
}

RakPeerInterface::RemoteSystem& RakPeerInterface::AddRemote(
    const SystemAddress& address, const RakNetGUID& guid, RakNet::TimeMS now)
{
    std::unique_ptr<RemoteSystem> remote(new RemoteSystem());
    remote->address = address;
    remote->guid = guid;
    remote->externalID = UNASSIGNED_SYSTEM_ADDRESS;
    remote->incoming = false;
    remote->connectedAt = now;
    remote->lastReceive = now;
    remote->lastPingSent = now - kKeepAliveInterval;
    remote->timeout = m_DefaultTimeout;
    remote->nextSequence = 0;
    remote->receivedBelow = 0;
    memset(remote->nextOrderIndex, 0, sizeof(remote->nextOrderIndex));
    memset(remote->nextSequenceIndex, 0, sizeof(remote->nextSequenceIndex));
    memset(remote->expectedOrderIndex, 0, sizeof(remote->expectedOrderIndex));
    memset(remote->expectedSequenceIndex, 0, sizeof(remote->expectedSequenceIndex));
    memset(remote->pings, 0, sizeof(remote->pings));
    remote->pingCount = 0;
    remote->lastPing = -1;
    remote->clockOffset = 0;
    memset(&remote->statistics, 0, sizeof(remote->statistics));
    remote->statistics.connectionStartTime = now;
    RemoteSystem& result = *remote;
    m_Remotes[address] = std::move(remote);
    return result;
}

void RakPeerInterface::RemoveRemote(const SystemAddress& address)
{
    m_Remotes.erase(address);
}

bool RakPeerInterface::SendTo(const SystemAddress& address, const RakNet::BitStream& stream)
{
    return SendTo(address, stream.GetData(), stream.GetNumberOfBytesUsed());
}

bool RakPeerInterface::SendTo(const SystemAddress& address, const unsigned char* data, size_t length)
{
    if (!IsActive() || length == 0 || length > kMaxDatagram)
        return false;
    std::vector<unsigned char> sealed;
    if (IsConnectionDatagram(data[0]))
    {
        RemoteSystem* remote = FindRemote(address);
        if (remote != nullptr && remote->security != nullptr)
        {
            if (!RakPeerSecurity::Seal(*remote->security, kSealed, data, length, sealed))
                return false;
            data = sealed.data();
            length = sealed.size();
        }
    }
    if (IsNetworkSimulatorActive())
    {
        std::unique_ptr<Delayed> delayed(new Delayed());
        delayed->address = address;
        unsigned int extra = m_SimulatedPing;
        if (m_SimulatedVariance != 0)
        {
            uint16_t random = 0;
            RAND_bytes(reinterpret_cast<unsigned char*>(&random), sizeof(random));
            extra += random % (m_SimulatedVariance + 1u);
        }
        delayed->due = RakNet::GetTimeMS() + extra;
        delayed->datagram.assign(data, data + length);
        m_Delayed.push_back(std::move(delayed));
        return true;
    }
    const sockaddr_in target = ToSockaddr(address);
    m_Totals.bytesSent += length;
    return m_Socket->Send(data, length, reinterpret_cast<const sockaddr*>(&target), sizeof(target));
}

void RakPeerInterface::FlushDelayed(RakNet::TimeMS now, bool all)
{
    // Due times may differ with the variance: each datagram waits for its own.
    for (auto entry = m_Delayed.begin(); entry != m_Delayed.end();)
    {
        if (!all && static_cast<int32_t>(now - (*entry)->due) < 0)
        {
            ++entry;
            continue;
        }
        const sockaddr_in target = ToSockaddr((*entry)->address);
        m_Totals.bytesSent += (*entry)->datagram.size();
        m_Socket->Send((*entry)->datagram.data(), (*entry)->datagram.size(), reinterpret_cast<const sockaddr*>(&target),
            sizeof(target));
        entry = m_Delayed.erase(entry);
    }
}

void RakPeerInterface::ApplyNetworkSimulator(
    double maxSendBPS, unsigned short minExtraPing, unsigned short extraPingVariance)
{
    m_SimulatedBPS = maxSendBPS;
    m_SimulatedPing = minExtraPing;
    m_SimulatedVariance = extraPingVariance;
    if (!IsNetworkSimulatorActive() && IsActive())
        FlushDelayed(RakNet::GetTimeMS(), true);
}

bool RakPeerInterface::Ping(const char* host, unsigned short remotePort, bool onlyReplyOnAcceptingConnections)
{
    SystemAddress address;
    if (!IsActive() || !address.SetBinaryAddress(host))
        return false;
    address.port = remotePort;
    RakNet::BitStream ping;
    ping.Write(static_cast<unsigned char>(kUnconnectedPing));
    ping.Write(static_cast<uint64_t>(RakNet::GetTime()));
    ping.Write(onlyReplyOnAcceptingConnections);
    return SendTo(address, ping);
}

int RakPeerInterface::GetAveragePing(const SystemAddress& address) const
{
    const RemoteSystem* remote = FindRemote(address);
    if (remote == nullptr || remote->pingCount == 0)
        return -1;
    const int count = remote->pingCount < kPingHistory ? remote->pingCount : kPingHistory;
    int sum = 0;
    for (int index = 0; index < count; ++index)
        sum += remote->pings[index];
    return sum / count;
}

int RakPeerInterface::GetLastPing(const SystemAddress& address) const
{
    const RemoteSystem* remote = FindRemote(address);
    return remote != nullptr ? remote->lastPing : -1;
}

int RakPeerInterface::GetLowestPing(const SystemAddress& address) const
{
    const RemoteSystem* remote = FindRemote(address);
    if (remote == nullptr || remote->pingCount == 0)
        return -1;
    const int count = remote->pingCount < kPingHistory ? remote->pingCount : kPingHistory;
    int lowest = remote->pings[0];
    for (int index = 1; index < count; ++index)
        lowest = remote->pings[index] < lowest ? remote->pings[index] : lowest;
    return lowest;
}

SystemAddress RakPeerInterface::GetInternalID() const
{
    return m_BoundAddress;
}

SystemAddress RakPeerInterface::GetExternalID(const SystemAddress& target) const
{
    const RemoteSystem* remote = FindRemote(target);
    return remote != nullptr ? remote->externalID : UNASSIGNED_SYSTEM_ADDRESS;
}

RakNetGUID RakPeerInterface::GetGuidFromSystemAddress(const SystemAddress& address) const
{
    if (address == UNASSIGNED_SYSTEM_ADDRESS)
        return m_Guid;
    const RemoteSystem* remote = FindRemote(address);
    return remote != nullptr ? remote->guid : UNASSIGNED_RAKNET_GUID;
}

SystemAddress RakPeerInterface::GetSystemAddressFromGuid(const RakNetGUID& guid) const
{
    for (const auto& entry : m_Remotes)
        if (entry.second->guid == guid)
            return entry.first;
    return UNASSIGNED_SYSTEM_ADDRESS;
}

void RakPeerInterface::SetTimeoutTime(RakNet::TimeMS timeMS, const SystemAddress& target)
{
    const RakNet::TimeMS timeout = timeMS != 0 ? timeMS : kDefaultTimeout;
    if (target == UNASSIGNED_SYSTEM_ADDRESS)
    {
        m_DefaultTimeout = timeout;
        for (auto& entry : m_Remotes)
            entry.second->timeout = timeout;
        return;
    }
    if (RemoteSystem* remote = FindRemote(target))
        remote->timeout = timeout;
}

RakPeerInterface* RakNetworkFactory::GetRakPeerInterface()
{
    return VELTO_NEW(RakPeerInterface, kMemNetwork)();
}

void RakNetworkFactory::DestroyRakPeerInterface(RakPeerInterface* peer)
{
    VELTO_DELETE(peer, kMemNetwork);
}
