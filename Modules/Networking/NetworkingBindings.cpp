// The internal calls of the managed Network, NetworkPlayer, NetworkViewID and NetworkMessageInfo:
// nearly all forward to the network manager of the context.
#include "NetworkingBindings.gen.h"

#include "Modules/Networking/LocalAddresses.h"
#include "Modules/Networking/NetworkManager.h"
#include "Modules/Networking/NetworkingBindingSupport.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Mono/CoreScriptingClasses.h"

#include <string>
#include <vector>

using NetworkingBindingSupport::ChangeManager;
using NetworkingBindingSupport::ReadManager;

// ---- NetworkPlayer ----

MonoString* NetworkPlayer_CUSTOM_Internal_GetIPAddress(int index)
{
    return ScriptingStringFromUTF8(ReadManager<std::string>([&](NetworkManager& m) { return m.GetIPAddress(index); }));
}

int NetworkPlayer_CUSTOM_Internal_GetPort(int index)
{
    return ReadManager<int>([&](NetworkManager& m) { return m.GetPort(index); });
}

MonoString* NetworkPlayer_CUSTOM_Internal_GetExternalIP()
{
    return ScriptingStringFromUTF8(ReadManager<std::string>([](NetworkManager& m) { return m.GetExternalIP(); }));
}

int NetworkPlayer_CUSTOM_Internal_GetExternalPort()
{
    return ReadManager<int>([](NetworkManager& m) { return m.GetExternalPort(); });
}

MonoString* NetworkPlayer_CUSTOM_Internal_GetLocalIP()
{
    return ScriptingStringFromUTF8(GetLocalIP());
}

int NetworkPlayer_CUSTOM_Internal_GetLocalPort()
{
    return ReadManager<int>([](NetworkManager& m) { return m.GetPort(); });
}

int NetworkPlayer_CUSTOM_Internal_GetPlayerIndex()
{
    return ReadManager<int>([](NetworkManager& m) { return m.GetPlayerID(); }, -1);
}

MonoString* NetworkPlayer_CUSTOM_Internal_GetGUID(int index)
{
    return ScriptingStringFromUTF8(ReadManager<std::string>([&](NetworkManager& m) { return m.GetGUID(index); }));
}

MonoString* NetworkPlayer_CUSTOM_Internal_GetLocalGUID()
{
    return ScriptingStringFromUTF8(ReadManager<std::string>([](NetworkManager& m) { return m.GetGUID(); }));
}

// ---- NetworkViewID ----

bool NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_IsMine(const NetworkViewID& value)
{
    return ReadManager<bool>([&](NetworkManager& m) { return m.WasViewIdAllocatedByMe(value); });
}

void NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetOwner(const NetworkViewID& value, int& player)
{
    player = ReadManager<int>([&](NetworkManager& m) { return m.GetNetworkViewIDOwner(value); }, -1);
}

MonoString* NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetString(const NetworkViewID& value)
{
    return ScriptingStringFromUTF8(value.ToString());
}

bool NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_Compare(const NetworkViewID& lhs, const NetworkViewID& rhs)
{
    return lhs == rhs;
}

// ---- NetworkMessageInfo ----

MonoObject* NetworkMessageInfo_CUSTOM_NullNetworkView()
{
    // A message without a view (an instantiation's) answers the null reference, never a view.
    return nullptr;
}

// ---- Network: life cycle ----

int Network_CUSTOM_InitializeServer(int connections, int listenPort, bool useNat)
{
    return ReadManager<int>([&](NetworkManager& m) { return m.InitializeServer(connections, listenPort, useNat); }, -2);
}

int Network_CUSTOM_Internal_InitializeServerDeprecated(int connections, int listenPort)
{
    return Network_CUSTOM_InitializeServer(connections, listenPort, false);
}

MonoString* Network_Get_Custom_PropIncomingPassword()
{
    return ScriptingStringFromUTF8(ReadManager<std::string>([](NetworkManager& m) { return m.GetIncomingPassword(); }));
}

void Network_Set_Custom_PropIncomingPassword(const ICallString& value)
{
    const std::string password = ICallStringToUTF8(value);
    ChangeManager([&](NetworkManager& m) { m.SetIncomingPassword(password); });
}

int Network_Get_Custom_PropLogLevel()
{
    return ReadManager<int>([](NetworkManager& m) { return m.GetDebugLevel(); });
}

void Network_Set_Custom_PropLogLevel(int value)
{
    ChangeManager([&](NetworkManager& m) { m.SetDebugLevel(value); });
}

void Network_CUSTOM_InitializeSecurity()
{
    ChangeManager([](NetworkManager& m) { m.InitializeSecurity(); });
}

int Network_CUSTOM_Internal_ConnectToSingleIP(
    const ICallString& IP, int remotePort, int localPort, const ICallString& password)
{
    const std::string address = ICallStringToUTF8(IP);
    const std::string secret = ICallStringToUTF8(password);
    return ReadManager<int>([&](NetworkManager& m) { return m.Connect(address, remotePort, localPort, secret); }, -2);
}

int Network_CUSTOM_Internal_ConnectToIPs(MonoArray* IP, int remotePort, int localPort, const ICallString& password)
{
    std::vector<std::string> addresses;
    StringScriptingToVector(IP, addresses);
    const std::string secret = ICallStringToUTF8(password);
    return ReadManager<int>([&](NetworkManager& m) { return m.Connect(addresses, remotePort, localPort, secret); }, -2);
}

void Network_CUSTOM_Disconnect(int timeout)
{
    ChangeManager([&](NetworkManager& m) { m.Disconnect(timeout, true); });
}

void Network_CUSTOM_CloseConnection(int target, bool sendDisconnectionNotification)
{
    ChangeManager([&](NetworkManager& m) { m.CloseConnection(target, sendDisconnectionNotification); });
}

MonoArray* Network_Get_Custom_PropConnections()
{
    std::vector<int> players;
    ChangeManager(
        [&](NetworkManager& m)
        {
            players.resize(static_cast<size_t>(m.GetConnectionCount()));
            players.resize(static_cast<size_t>(m.GetConnections(players.data())));
        });
    return CreateScriptingArray(players.empty() ? nullptr : players.data(), static_cast<int>(players.size()),
        GetCoreScriptingClasses().networkPlayer);
}

int Network_CUSTOM_Internal_GetPlayer()
{
    return ReadManager<int>([](NetworkManager& m) { return m.GetPlayerID(); }, -1);
}

// ---- Network: view ids, instantiation and the RPC buffer ----

void Network_CUSTOM_Internal_AllocateViewID(NetworkViewID& viewID)
{
    viewID = ReadManager<NetworkViewID>([](NetworkManager& m) { return m.AllocateViewID(); });
}

MonoObject* Network_CUSTOM_INTERNAL_CALL_Instantiate(
    ReadOnlyScriptingObjectOfType<Object> prefab, const Vector3f& position, const Quaternionf& rotation, int group)
{
    Object* original = prefab.GetReference();
    if (original == nullptr)
        return nullptr;
    return Scripting::ScriptingWrapperFor(ReadManager<Object*>(
        [&](NetworkManager& m) { return m.Instantiate(*original, position, rotation, static_cast<unsigned>(group)); }));
}

void Network_CUSTOM_INTERNAL_CALL_Destroy(const NetworkViewID& viewID)
{
    ChangeManager([&](NetworkManager& m) { m.DestroyDelayed(viewID); });
}

void Network_CUSTOM_DestroyPlayerObjects(int playerID)
{
    ChangeManager([&](NetworkManager& m) { m.DestroyPlayerObjects(playerID); });
}

void Network_CUSTOM_INTERNAL_CALL_Internal_RemoveRPCs(
    int playerIndex, const NetworkViewID& viewID, uint32_t channelMask)
{
    ChangeManager([&](NetworkManager& m) { m.RemoveRPCs(playerIndex, viewID, channelMask); });
}

// ---- Network: state and queries ----

bool Network_Get_Custom_PropIsClient()
{
    return ReadManager<bool>([](NetworkManager& m) { return m.IsClient(); });
}

bool Network_Get_Custom_PropIsServer()
{
    return ReadManager<bool>([](NetworkManager& m) { return m.IsServer(); });
}

int Network_Get_Custom_PropPeerType()
{
    return ReadManager<int>([](NetworkManager& m) { return m.GetPeerType(); });
}

void Network_CUSTOM_SetLevelPrefix(int prefix)
{
    ChangeManager([&](NetworkManager& m) { m.SetLevelPrefix(prefix); });
}

int Network_CUSTOM_GetLastPing(int player)
{
    return ReadManager<int>([&](NetworkManager& m) { return m.GetLastPing(player); }, -1);
}

int Network_CUSTOM_GetAveragePing(int player)
{
    return ReadManager<int>([&](NetworkManager& m) { return m.GetAveragePing(player); }, -1);
}

float Network_Get_Custom_PropSendRate()
{
    return ReadManager<float>([](NetworkManager& m) { return m.GetSendRate(); });
}

void Network_Set_Custom_PropSendRate(float value)
{
    ChangeManager([&](NetworkManager& m) { m.SetSendRate(value); });
}

bool Network_Get_Custom_PropIsMessageQueueRunning()
{
    return ReadManager<bool>([](NetworkManager& m) { return m.GetMessageQueueRunning(); });
}

void Network_Set_Custom_PropIsMessageQueueRunning(bool value)
{
    ChangeManager([&](NetworkManager& m) { m.SetMessageQueueRunning(value); });
}

void Network_CUSTOM_SetReceivingEnabled(int player, int group, bool enabled)
{
    ChangeManager([&](NetworkManager& m) { m.SetReceivingGroupEnabled(player, group, enabled); });
}

void Network_CUSTOM_Internal_SetSendingGlobal(int group, bool enabled)
{
    ChangeManager([&](NetworkManager& m) { m.SetSendingGroupEnabled(group, enabled); });
}

void Network_CUSTOM_Internal_SetSendingSpecific(int player, int group, bool enabled)
{
    ChangeManager([&](NetworkManager& m) { m.SetSendingGroupEnabled(player, group, enabled); });
}

void Network_CUSTOM_Internal_GetTime(double& t)
{
    t = ReadManager<double>([](NetworkManager& m) { return m.GetTime(); });
}

int Network_Get_Custom_PropMinimumAllocatableViewIDs()
{
    return ReadManager<int>([](NetworkManager& m) { return m.GetMinimumAllocatableViewIDs(); });
}

void Network_Set_Custom_PropMinimumAllocatableViewIDs(int value)
{
    ChangeManager([&](NetworkManager& m) { m.SetMinimumAllocatableViewIDs(value); });
}

int Network_Get_Custom_PropMaxConnections()
{
    return ReadManager<int>([](NetworkManager& m) { return m.GetMaxConnections(); });
}

void Network_Set_Custom_PropMaxConnections(int value)
{
    ChangeManager([&](NetworkManager& m) { m.SetMaxConnections(value); });
}

// ---- Network: the proxy ----

MonoString* Network_Get_Custom_PropProxyIP()
{
    return ScriptingStringFromUTF8(
        ReadManager<std::string>([](NetworkManager& m) { return std::string(m.GetProxyAddress().ToString(false)); }));
}

void Network_Set_Custom_PropProxyIP(const ICallString& value)
{
    const std::string text = ICallStringToUTF8(value);
    ChangeManager(
        [&](NetworkManager& m)
        {
            SystemAddress address = m.GetProxyAddress();
            if (NetworkingBindingSupport::SetHostFromText(address, text, "proxy"))
                m.SetProxyAddress(address);
        });
}

int Network_Get_Custom_PropProxyPort()
{
    return ReadManager<int>([](NetworkManager& m) { return static_cast<int>(m.GetProxyAddress().port); });
}

void Network_Set_Custom_PropProxyPort(int value)
{
    ChangeManager(
        [&](NetworkManager& m)
        {
            SystemAddress address = m.GetProxyAddress();
            address.port = static_cast<uint16_t>(value);
            m.SetProxyAddress(address);
        });
}

bool Network_Get_Custom_PropUseProxy()
{
    return ReadManager<bool>([](NetworkManager& m) { return m.GetUseProxy(); });
}

void Network_Set_Custom_PropUseProxy(bool value)
{
    ChangeManager([&](NetworkManager& m) { m.SetUseProxy(value); });
}

MonoString* Network_Get_Custom_PropProxyPassword()
{
    return ScriptingStringFromUTF8(ReadManager<std::string>([](NetworkManager& m) { return m.GetProxyPassword(); }));
}

void Network_Set_Custom_PropProxyPassword(const ICallString& value)
{
    const std::string password = ICallStringToUTF8(value);
    ChangeManager([&](NetworkManager& m) { m.SetProxyPassword(password); });
}
