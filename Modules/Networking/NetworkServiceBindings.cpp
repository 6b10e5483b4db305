// The internal calls of the services around the legacy networking: NAT punch-through and its
// facilitator, the connection tester, the master server and pings. The clients of those services
// are not part of this player yet, so each call answers the default its service starts with, and a
// call that would change something or reach the service logs that it cannot; each names the
// operation it will forward to.
#include "NetworkingBindings.gen.h"

#include "Modules/Networking/NetworkLogging.h"
#include "Modules/Networking/ServiceAddresses.h"
#include "Platform/RakNet/RakNetTypes.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Mono/CoreScriptingClasses.h"

#include <string>

namespace
{
typedef ScriptingObjectWithIntPtrField<Ping> PingArg;

const int kMasterServerUpdateRate = 10;
const int kConnectionTesterError = -2;
const int kInternalDirectConnectFailed = -5;

// The address a service starts with: host 0 (its default host, resolved when first needed) and
// its port.
std::string DefaultServiceAddressText(unsigned short port, bool withPort)
{
    SystemAddress address = UNASSIGNED_SYSTEM_ADDRESS;
    address.binaryAddress = 0;
    address.port = port;
    return address.ToString(withPort);
}

void ReportMissingService(const char* call, const char* service)
{
    NetworkError(nullptr, "%s has no effect: this player has no %s client.", call, service);
}

void ReportMissingNat(const char* call)
{
    ReportMissingService(call, "NAT punch-through");
}

void ReportMissingTester(const char* call)
{
    ReportMissingService(call, "connection tester");
}

void ReportMissingMasterServer(const char* call)
{
    ReportMissingService(call, "master server");
}
} // namespace

// ---- NAT punch-through ----

int Network_CUSTOM_Internal_ConnectToGuid(const ICallString&, const ICallString&)
{
    // NetworkManager::Connect(RakNetGUID, 0, password), the GUID parsed with system index 65535.
    ReportMissingNat("Network.Connect(GUID)");
    return kInternalDirectConnectFailed;
}

bool Network_Get_Custom_PropUseNat()
{
    // NetworkManager::GetUseNat.
    return false;
}

void Network_Set_Custom_PropUseNat(bool)
{
    // NetworkManager::SetUseNat.
    ReportMissingNat("Network.useNat");
}

MonoString* Network_Get_Custom_PropNatFacilitatorIP()
{
    // NetworkManager::GetFacilitatorAddress(true).ToString(true).
    return ScriptingStringFromUTF8(DefaultServiceAddressText(kFacilitatorPort, true));
}

void Network_Set_Custom_PropNatFacilitatorIP(const ICallString&)
{
    // SetBinaryAddress on NetworkManager::GetFacilitatorAddress(false).
    ReportMissingNat("Network.natFacilitatorIP");
}

int Network_Get_Custom_PropNatFacilitatorPort()
{
    // NetworkManager::GetFacilitatorAddress(true).port.
    return kFacilitatorPort;
}

void Network_Set_Custom_PropNatFacilitatorPort(int)
{
    // The port of NetworkManager::GetFacilitatorAddress(false).
    ReportMissingNat("Network.natFacilitatorPort");
}

// ---- Connection tester ----

int Network_CUSTOM_TestConnection(bool)
{
    // NetworkManager::TestConnection(false, forceTest). An error ends a script's polling, where
    // "undetermined" would keep it asking for ever.
    ReportMissingTester("Network.TestConnection");
    return kConnectionTesterError;
}

int Network_CUSTOM_TestConnectionNAT(bool)
{
    // NetworkManager::TestConnection(true, forceTest).
    ReportMissingTester("Network.TestConnectionNAT");
    return kConnectionTesterError;
}

MonoString* Network_Get_Custom_PropConnectionTesterIP()
{
    // The tester address's ToString(false).
    return ScriptingStringFromUTF8(DefaultServiceAddressText(kConnectionTesterPort, false));
}

void Network_Set_Custom_PropConnectionTesterIP(const ICallString&)
{
    // NetworkManager::SetConnTesterAddress with the copy's host set from the text.
    ReportMissingTester("Network.connectionTesterIP");
}

int Network_Get_Custom_PropConnectionTesterPort()
{
    // The tester address's port.
    return kConnectionTesterPort;
}

void Network_Set_Custom_PropConnectionTesterPort(int)
{
    // NetworkManager::SetConnTesterAddress with the low 16 bits of the value as the port.
    ReportMissingTester("Network.connectionTesterPort");
}

// ---- MasterServer ----

MonoString* MasterServer_Get_Custom_PropIpAddress()
{
    // The MasterServerInterface's address, ToString(false).
    return ScriptingStringFromUTF8(DefaultServiceAddressText(kMasterServerPort, false));
}

void MasterServer_Set_Custom_PropIpAddress(const ICallString&)
{
    // SetBinaryAddress on the MasterServerInterface's address.
    ReportMissingMasterServer("MasterServer.ipAddress");
}

int MasterServer_Get_Custom_PropPort()
{
    // The MasterServerInterface's address port.
    return kMasterServerPort;
}

void MasterServer_Set_Custom_PropPort(int)
{
    // The MasterServerInterface's address port.
    ReportMissingMasterServer("MasterServer.port");
}

void MasterServer_CUSTOM_RequestHostList(const ICallString&)
{
    // MasterServerInterface::QueryHostList(gameType).
    ReportMissingMasterServer("MasterServer.RequestHostList");
}

MonoArray* MasterServer_CUSTOM_PollHostList()
{
    // MasterServerInterface::PollHostList, one new HostData per host; no host is known here.
    return scripting_array_new(GetCoreScriptingClasses().hostData, static_cast<int>(sizeof(MonoObject*)), 0);
}

void MasterServer_CUSTOM_RegisterHost(const ICallString&, const ICallString&, const ICallString&)
{
    // MasterServerInterface::RegisterHost(gameType, gameName, comment).
    ReportMissingMasterServer("MasterServer.RegisterHost");
}

void MasterServer_CUSTOM_UnregisterHost()
{
    // MasterServerInterface::UnregisterHost; nothing is registered, so there is nothing to undo.
}

void MasterServer_CUSTOM_ClearHostList()
{
    // MasterServerInterface::ClearHostList; the list is already empty.
}

int MasterServer_Get_Custom_PropUpdateRate()
{
    // The MasterServerInterface's update rate.
    return kMasterServerUpdateRate;
}

void MasterServer_Set_Custom_PropUpdateRate(int)
{
    // The MasterServerInterface's update rate.
    ReportMissingMasterServer("MasterServer.updateRate");
}

bool MasterServer_Get_Custom_PropDedicatedServer()
{
    // The MasterServerInterface's dedicated-server flag.
    return false;
}

void MasterServer_Set_Custom_PropDedicatedServer(bool)
{
    // The MasterServerInterface's dedicated-server flag.
    ReportMissingMasterServer("MasterServer.dedicatedServer");
}

// ---- Ping ----

void Ping_CUSTOM__ctor(PingArg self, const ICallString& address)
{
    if (self.IsNull())
        return;
    Ping* ping = Ping::Create(ICallStringToUTF8(address));
    self.SetPtr(ping);
    // NetworkManager::PingWrapper(ping) will measure it on the manager's ping thread. Until then it
    // ends at once as a ping that got no answer, so a script polling isDone finishes.
    ping->SetTime(-1);
    ping->SetIsDone(true);
}

void Ping_CUSTOM_DestroyPing(PingArg self)
{
    Ping* ping = self.GetPtr();
    if (ping == nullptr)
        return;
    self.SetPtr(nullptr);
    ping->Release();
}

bool Ping_Get_Custom_PropIsDone(PingArg self)
{
    Ping* ping = self.GetPtr();
    return ping != nullptr && ping->GetIsDone();
}

int Ping_Get_Custom_PropTime(PingArg self)
{
    Ping* ping = self.GetPtr();
    return ping != nullptr ? ping->GetTime() : -1;
}

MonoString* Ping_Get_Custom_PropIp(PingArg self)
{
    Ping* ping = self.GetPtr();
    return ScriptingStringFromUTF8(ping != nullptr ? ping->GetIP() : std::string());
}
