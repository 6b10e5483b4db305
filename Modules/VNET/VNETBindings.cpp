// The transport's internal calls: scripts reach the library through VNETManager; the library-wide
// calls (start-up, shut-down, started, scene ids) work without it.
#include "VNETworkingBindings.gen.h"

#include "Modules/VNET/VNETLibraryManager.h"
#include "Modules/VNET/VNETManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingExceptions.h"

#include <cstdint>
#include <string>

namespace
{
// Calls with an error byte start it at kVNETOk: it is the script's out argument, and the library
// reports only failures into it.

// The library, or null with the script's exception pending: the caller returns a neutral value.
VNET::NetLibraryManager* VNETLibraryForScripts()
{
    VNET::NetLibraryManager* library = VNETManager::GetOrNull();
    if (library == nullptr)
        Scripting::RaiseNullException(
            "Before using the library you should call Init() and do not forget to call Shutdown() afterwards");
    return library;
}

// The first element of a script's byte array, or null with an exception pending when the array is
// missing or shorter than the length the script gives (the library would read past its end).
const uint8_t* VNETScriptBytes(MonoArray* buffer, int size)
{
    if (buffer == nullptr)
    {
        Scripting::RaiseArgumentNullException("buffer");
        return nullptr;
    }
    if (size < 0 || static_cast<uintptr_t>(size) > mono_array_length(buffer))
    {
        Scripting::RaiseOutOfRangeException(
            "size %d is outside the buffer of %u bytes", size, static_cast<unsigned>(mono_array_length(buffer)));
        return nullptr;
    }
    return reinterpret_cast<const uint8_t*>(mono_array_addr_with_size(buffer, 1, 0));
}

// The next event of every host (anyHost, which sets hostId) or of hostId's host alone.
int VNETReceiveForScripts(bool anyHost, int& hostId, int& connectionId, int& channelId, MonoArray* buffer,
    int bufferSize, int& receivedSize, uint8_t& error)
{
    error = kVNETOk;
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    uint8_t* data = library != nullptr ? const_cast<uint8_t*>(VNETScriptBytes(buffer, bufferSize)) : nullptr;
    if (data == nullptr)
        return kVNETNothing;
    uint16_t connection = 0;
    uint8_t channel = 0;
    const uint32_t capacity = static_cast<uint32_t>(bufferSize);
    const int event = anyHost
        ? library->PopData(&hostId, &connection, &channel, data, capacity, &receivedSize, &error)
        : library->PopDataFromHost(hostId, &connection, &channel, data, capacity, &receivedSize, &error);
    connectionId = connection;
    channelId = channel;
    return event;
}
} // namespace

void NetworkTransport_CUSTOM_InitWithParameters(ScriptingObjectWithIntPtrField<VNETGlobalProfile> config)
{
    if (const VNETGlobalProfile* profile = config.GetReference())
        VNETManager::InitializeClass(profile);
}

int NetworkTransport_CUSTOM_GetMaxPacketSize()
{
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    return library != nullptr ? library->GetGlobalConfig().MaxPacketSize : 0;
}

int NetworkTransport_CUSTOM_AddHostWrapper(ScriptingObjectWithIntPtrField<VNETHostTopology> topologyInt,
    const ICallString& ip, int port, int minTimeout, int maxTimeout)
{
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    const VNETHostTopology* topology = library != nullptr ? topologyInt.GetReference() : nullptr;
    if (topology == nullptr)
        return -1;
    const std::string address = ICallStringToUTF8(ip);
    return library->AddHost(*topology, address.c_str(), static_cast<uint16_t>(port), minTimeout, maxTimeout);
}

int NetworkTransport_CUSTOM_AddHostWrapperWithoutIp(
    ScriptingObjectWithIntPtrField<VNETHostTopology> topologyInt, int port, int minTimeout, int maxTimeout)
{
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    const VNETHostTopology* topology = library != nullptr ? topologyInt.GetReference() : nullptr;
    if (topology == nullptr)
        return -1;
    return library->AddHost(*topology, nullptr, static_cast<uint16_t>(port), minTimeout, maxTimeout);
}

bool NetworkTransport_CUSTOM_RemoveHost(int hostId)
{
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    return library != nullptr && library->RemoveHost(hostId);
}

int NetworkTransport_CUSTOM_Connect(
    int hostId, const ICallString& address, int port, int exeptionConnectionId, uint8_t& error)
{
    error = kVNETOk;
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    if (library == nullptr)
        return 0;
    const std::string text = ICallStringToUTF8(address);
    return library->Connect(
        hostId, text.c_str(), static_cast<uint16_t>(port), static_cast<uint16_t>(exeptionConnectionId), &error);
}

bool NetworkTransport_CUSTOM_Disconnect(int hostId, int connectionId, uint8_t& error)
{
    error = kVNETOk;
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    return library != nullptr && library->Disconnect(hostId, static_cast<uint16_t>(connectionId), &error);
}

bool NetworkTransport_CUSTOM_SendWrapper(
    int hostId, int connectionId, int channelId, MonoArray* buffer, int size, uint8_t& error)
{
    error = kVNETOk;
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    if (library == nullptr)
        return false;
    const uint8_t* data = VNETScriptBytes(buffer, size);
    if (data == nullptr)
        return false;
    return library->Send(
        hostId, static_cast<uint16_t>(connectionId), static_cast<uint8_t>(channelId), data, size, &error);
}

int NetworkTransport_CUSTOM_Receive(int& hostId, int& connectionId, int& channelId, MonoArray* buffer, int bufferSize,
    int& receivedSize, uint8_t& error)
{
    return VNETReceiveForScripts(true, hostId, connectionId, channelId, buffer, bufferSize, receivedSize, error);
}

int NetworkTransport_CUSTOM_ReceiveFromHost(
    int hostId, int& connectionId, int& channelId, MonoArray* buffer, int bufferSize, int& receivedSize, uint8_t& error)
{
    return VNETReceiveForScripts(false, hostId, connectionId, channelId, buffer, bufferSize, receivedSize, error);
}

int NetworkTransport_CUSTOM_GetCurrentIncomingMessageAmount()
{
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    return library != nullptr ? static_cast<int>(library->GetCurrentIncomingMessageAmount()) : 0;
}

int NetworkTransport_CUSTOM_GetCurrentOutgoingMessageAmount()
{
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    return library != nullptr ? static_cast<int>(library->GetCurrentOutgoingMessageAmount()) : 0;
}

// The per-connection statistics: forwarded, error 1 or 2 for an unknown host or connection.
#define VNET_CONNECTION_STATISTIC(name)                                                                                \
    int NetworkTransport_CUSTOM_##name(int hostId, int connectionId, uint8_t& error)                                   \
    {                                                                                                                  \
        error = kVNETOk;                                                                                               \
        VNET::NetLibraryManager* library = VNETLibraryForScripts();                                                    \
        return library != nullptr                                                                                      \
            ? static_cast<int>(library->name(hostId, static_cast<uint16_t>(connectionId), &error))                     \
            : 0;                                                                                                       \
    }
VNET_CONNECTION_STATISTIC(GetCurrentRtt)
VNET_CONNECTION_STATISTIC(GetNetworkLostPacketNum)
VNET_CONNECTION_STATISTIC(GetPacketSentRate)
VNET_CONNECTION_STATISTIC(GetPacketReceivedRate)
VNET_CONNECTION_STATISTIC(GetRemotePacketReceivedRate)
#undef VNET_CONNECTION_STATISTIC

int NetworkTransport_CUSTOM_GetNetIOTimeuS()
{
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    return library != nullptr ? library->GetNetIOTimeuS() : 0;
}

int NetworkTransport_CUSTOM_GetNetworkTimestamp()
{
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    return library != nullptr ? static_cast<int>(library->GetNetworkTimestamp()) : 0;
}

void NetworkTransport_CUSTOM_StopBroadcastDiscovery()
{
    if (VNET::NetLibraryManager* library = VNETLibraryForScripts())
        library->StopBroadcastDiscovery();
}

bool NetworkTransport_CUSTOM_IsBroadcastDiscoveryRunning()
{
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    return library != nullptr && library->IsBroadcastDiscoveryRunning();
}

// Assets carry no network asset id in the player.
MonoString* NetworkTransport_CUSTOM_GetAssetId(ReadOnlyScriptingObjectOfType<Velto::GameObject>)
{
    return ScriptingStringFromUTF8(std::string());
}

void NetworkTransport_CUSTOM_DisconnectNetworkHost(int hostId, uint8_t& error)
{
    error = kVNETOk;
    if (VNET::NetLibraryManager* library = VNETLibraryForScripts())
        library->DisconnectNetworkHost(hostId, &error);
}

int NetworkTransport_CUSTOM_ReceiveRelayEventFromHost(int hostId, uint8_t& error)
{
    error = kVNETOk;
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    return library != nullptr ? library->PopRelayHostData(hostId, &error) : kVNETNothing;
}

bool NetworkTransport_CUSTOM_StartSendMulticast(int hostId, int channelId, MonoArray* buffer, int size, uint8_t& error)
{
    error = kVNETOk;
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    const uint8_t* data = library != nullptr ? VNETScriptBytes(buffer, size) : nullptr;
    return data != nullptr && library->StartSendMulticast(hostId, static_cast<uint8_t>(channelId), data, size, &error);
}

bool NetworkTransport_CUSTOM_SendMulticast(int hostId, int connectionId, uint8_t& error)
{
    error = kVNETOk;
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    return library != nullptr && library->SendMulticast(hostId, static_cast<uint16_t>(connectionId), &error);
}

bool NetworkTransport_CUSTOM_FinishSendMulticast(int hostId, uint8_t& error)
{
    error = kVNETOk;
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    return library != nullptr && library->FinishSendMulticast(hostId, &error);
}

int NetworkTransport_CUSTOM_AddWsHostWrapper(
    ScriptingObjectWithIntPtrField<VNETHostTopology> topologyInt, const ICallString& ip, int port)
{
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    const VNETHostTopology* topology = library != nullptr ? topologyInt.GetReference() : nullptr;
    if (topology == nullptr)
        return -1;
    const std::string address = ICallStringToUTF8(ip);
    return library->AddWsHost(*topology, address.c_str(), static_cast<uint16_t>(port));
}

int NetworkTransport_CUSTOM_AddWsHostWrapperWithoutIp(
    ScriptingObjectWithIntPtrField<VNETHostTopology> topologyInt, int port)
{
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    const VNETHostTopology* topology = library != nullptr ? topologyInt.GetReference() : nullptr;
    return topology != nullptr ? library->AddWsHost(*topology, nullptr, static_cast<uint16_t>(port)) : -1;
}

void NetworkTransport_CUSTOM_SetBroadcastCredentials(int hostId, int key, int version, int subversion, uint8_t& error)
{
    error = kVNETOk;
    if (VNET::NetLibraryManager* library = VNETLibraryForScripts())
        library->SetBroadcastCredentials(hostId, key, version, subversion, &error);
}

void NetworkTransport_CUSTOM_ConnectAsNetworkHost(
    int hostId, const ICallString& address, int port, uint64_t network, uint64_t source, uint16_t node, uint8_t& error)
{
    error = kVNETOk;
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    if (library == nullptr)
        return;
    const std::string text = ICallStringToUTF8(address);
    library->ConnectAsNetworkHost(hostId, text.c_str(), static_cast<uint16_t>(port), network, source, node, &error);
}

int NetworkTransport_CUSTOM_ConnectToNetworkPeer(int hostId, const ICallString& address, int port,
    int exceptionConnectionId, int relaySlotId, uint64_t network, uint64_t source, uint16_t node, int bytesPerSec,
    float bucketSizeFactor, uint8_t& error)
{
    error = kVNETOk;
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    if (library == nullptr)
        return 0;
    const std::string text = ICallStringToUTF8(address);
    return library->ConnectToNetworkPeer(hostId, text.c_str(), static_cast<uint16_t>(port),
        static_cast<uint16_t>(exceptionConnectionId), static_cast<uint16_t>(relaySlotId), network, source, node,
        static_cast<uint32_t>(bytesPerSec), bucketSizeFactor, &error);
}

// Address texts come back from a 256-byte buffer: at most 255 characters.
MonoString* NetworkTransport_CUSTOM_GetConnectionInfo(
    int hostId, int connectionId, int& port, uint64_t& network, uint16_t& dstNode, uint8_t& error)
{
    error = kVNETOk;
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    if (library == nullptr)
        return nullptr;
    char text[256] = {};
    library->GetConnectionInfo(
        hostId, static_cast<uint16_t>(connectionId), text, sizeof(text), &port, &network, &dstNode, &error);
    text[sizeof(text) - 1] = 0;
    return ScriptingStringFromUTF8(text);
}

int NetworkTransport_CUSTOM_GetRemoteDelayTimeMS(int hostId, int connectionId, int remoteTime, uint8_t& error)
{
    error = kVNETOk;
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    return library != nullptr ? static_cast<int>(
               library->GetRemoteDelayTimeMS(hostId, static_cast<uint16_t>(connectionId), remoteTime, &error))
                              : 0;
}

int NetworkTransport_CUSTOM_Internal_ConnectEndPoint(
    int hostId, void* sockAddrStorage, int sockAddrStorageLen, int exceptionConnectionId, uint8_t& error)
{
    error = kVNETOk;
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    if (library == nullptr)
        return 0;
    return library->ConnectSockAddr(hostId, static_cast<const sockaddr*>(sockAddrStorage),
        static_cast<uint32_t>(sockAddrStorageLen), static_cast<uint16_t>(exceptionConnectionId), &error);
}

int NetworkTransport_CUSTOM_ConnectWithSimulator(int hostId, const ICallString& address, int port,
    int exeptionConnectionId, uint8_t& error, ScriptingObjectWithIntPtrField<VNETConnectionSimulatorConfig>)
{
    error = kVNETOk;
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    if (library == nullptr)
        return 0;
    const std::string text = ICallStringToUTF8(address);
    return library->ConnectWithSimulator(
        hostId, text.c_str(), static_cast<uint16_t>(port), static_cast<uint16_t>(exeptionConnectionId), &error);
}

void NetworkTransport_CUSTOM_SetPacketStat(int direction, int packetStatId, int numMsgs, int)
{
    if (VNET::NetLibraryManager* library = VNETLibraryForScripts())
        library->SetPacketStat(direction, packetStatId, numMsgs);
}

bool NetworkTransport_CUSTOM_StartBroadcastDiscovery(int hostId, int broadcastPort, int key, int version,
    int subversion, MonoArray* buffer, int size, int timeout, uint8_t& error)
{
    error = kVNETOk;
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    const uint8_t* data = library != nullptr ? VNETScriptBytes(buffer, size) : nullptr;
    return data != nullptr
        && library->StartBroadcastDiscovery(
            hostId, broadcastPort, key, version, subversion, data, size, timeout, &error);
}

MonoString* NetworkTransport_CUSTOM_GetBroadcastConnectionInfo(int hostId, int& port, uint8_t& error)
{
    error = kVNETOk;
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    if (library == nullptr)
        return nullptr;
    char text[256] = {};
    library->GetBroadcastConnectionInfo(hostId, text, sizeof(text), &port, &error);
    text[sizeof(text) - 1] = 0;
    return ScriptingStringFromUTF8(text);
}

void NetworkTransport_CUSTOM_GetBroadcastConnectionMessage(
    int hostId, MonoArray* buffer, int bufferSize, int& receivedSize, uint8_t& error)
{
    error = kVNETOk;
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    uint8_t* data = library != nullptr ? const_cast<uint8_t*>(VNETScriptBytes(buffer, bufferSize)) : nullptr;
    if (data != nullptr)
        library->GetBroadcastConnectionMessage(hostId, data, static_cast<uint32_t>(bufferSize), &receivedSize, &error);
}
