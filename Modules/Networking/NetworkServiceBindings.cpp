// The internal calls of the services around the legacy networking: NAT punch-through and its
// facilitator, the connection tester, the master server and pings. The settings are fields of the
// network manager and the master server interface, used when they next reach their service.
#include "NetworkingBindings.gen.h"

#include "Modules/Networking/ConnectionTester.h"
#include "Modules/Networking/MasterServerInterface.h"
#include "Modules/Networking/NetworkLogging.h"
#include "Modules/Networking/NetworkManager.h"
#include "Modules/Networking/NetworkingBindingSupport.h"
#include "Platform/RakNet/RakNetTypes.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Mono/CoreScriptingClasses.h"

#include <string>
#include <vector>

using NetworkingBindingSupport::ChangeIn;
using NetworkingBindingSupport::ChangeManager;
using NetworkingBindingSupport::ReadFrom;
using NetworkingBindingSupport::ReadManager;
using NetworkingBindingSupport::SetHostFromText;

namespace
{
typedef ScriptingObjectWithIntPtrField<Ping> PingArg;

const int kInternalDirectConnectFailed = -5;
// The fields of the managed HostData, which are filled in their declaration order.
const size_t kHostDataFieldCount = 10;

template<class Result, class Read>
Result ReadMasterServer(Read read, Result fallback = Result())
{
    return ReadFrom<Result>(GetMasterServerInterfacePtr(), read, fallback);
}

template<class Change>
void ChangeMasterServer(Change change)
{
    ChangeIn(GetMasterServerInterfacePtr(), change);
}

// The tester address with one change, handed back through SetConnTesterAddress, which starts the
// next test against it.
template<class Change>
void ChangeTesterAddress(Change change)
{
    ChangeManager(
        [&](NetworkManager& m)
        {
            SystemAddress address = m.GetConnTesterAddress();
            if (change(address))
                m.SetConnTesterAddress(address);
        });
}

void SetField(MonoObject* object, MonoClassField* field, int value)
{
    mono_field_set_value(object, field, &value);
}

void SetField(MonoObject* object, MonoClassField* field, const std::string& text)
{
    mono_field_set_value(object, field, MonoStringNewLength(text.c_str(), text.size()));
}

// One managed HostData with every field of the host, in the order the class declares them.
MonoObject* NewScriptingHostData(MonoClass* klass, const std::vector<MonoClassField*>& fields, const HostData& host)
{
    MonoObject* object = scripting_object_new(klass);
    SetField(object, fields[0], host.useNat);
    SetField(object, fields[1], host.gameType);
    SetField(object, fields[2], host.gameName);
    SetField(object, fields[3], host.connectedPlayers);
    SetField(object, fields[4], host.playerLimit);
    mono_field_set_value(object, fields[5], StringVectorToScripting(host.IP));
    SetField(object, fields[6], host.port);
    SetField(object, fields[7], host.passwordProtected ? 1 : 0);
    SetField(object, fields[8], host.comment);
    SetField(object, fields[9], host.guid);
    return object;
}
} // namespace

// ---- NAT punch-through ----

int Network_CUSTOM_Internal_ConnectToGuid(const ICallString& guid, const ICallString& password)
{
    const std::string text = ICallStringToUTF8(guid);
    RakNetGUID server = UNASSIGNED_RAKNET_GUID;
    // A text that is no GUID would only ask the facilitator for nobody, after the connect had
    // already dropped every connection this peer has.
    if (!server.FromString(text.c_str()))
    {
        NetworkError(nullptr, "Cannot connect to '%s': it is not a GUID (the decimal text of one).", text.c_str());
        return kInternalDirectConnectFailed;
    }
    // The layer's GUIDs carry no system index, so there is none to mark as unknown.
    const std::string secret = ICallStringToUTF8(password);
    return ReadManager<int>(
        [&](NetworkManager& m) { return m.Connect(server, 0, secret); }, kInternalDirectConnectFailed);
}

bool Network_Get_Custom_PropUseNat()
{
    return ReadManager<bool>([](NetworkManager& m) { return m.GetUseNat(); });
}

void Network_Set_Custom_PropUseNat(bool value)
{
    ChangeManager([&](NetworkManager& m) { m.SetUseNat(value); });
}

MonoString* Network_Get_Custom_PropNatFacilitatorIP()
{
    return ScriptingStringFromUTF8(ReadManager<std::string>(
        [](NetworkManager& m) { return std::string(m.GetFacilitatorAddress(true).ToString(true)); }));
}

void Network_Set_Custom_PropNatFacilitatorIP(const ICallString& value)
{
    const std::string text = ICallStringToUTF8(value);
    ChangeManager(
        [&](NetworkManager& m)
        {
            SystemAddress address = m.GetFacilitatorAddress(false);
            if (SetHostFromText(address, text, "facilitator"))
                m.SetFacilitatorAddress(address);
        });
}

int Network_Get_Custom_PropNatFacilitatorPort()
{
    return ReadManager<int>([](NetworkManager& m) { return static_cast<int>(m.GetFacilitatorAddress(true).port); });
}

void Network_Set_Custom_PropNatFacilitatorPort(int value)
{
    ChangeManager(
        [&](NetworkManager& m)
        {
            SystemAddress address = m.GetFacilitatorAddress(false);
            address.port = static_cast<uint16_t>(value);
            m.SetFacilitatorAddress(address);
        });
}

// ---- Connection tester ----

int Network_CUSTOM_TestConnection(bool forceTest)
{
    return ReadManager<int>([&](NetworkManager& m) { return m.TestConnection(false, forceTest); }, kTestError);
}

int Network_CUSTOM_TestConnectionNAT(bool forceTest)
{
    return ReadManager<int>([&](NetworkManager& m) { return m.TestConnection(true, forceTest); }, kTestError);
}

MonoString* Network_Get_Custom_PropConnectionTesterIP()
{
    return ScriptingStringFromUTF8(ReadManager<std::string>(
        [](NetworkManager& m) { return std::string(m.GetConnTesterAddress().ToString(false)); }));
}

void Network_Set_Custom_PropConnectionTesterIP(const ICallString& value)
{
    const std::string text = ICallStringToUTF8(value);
    ChangeTesterAddress([&](SystemAddress& address) { return SetHostFromText(address, text, "connection tester"); });
}

int Network_Get_Custom_PropConnectionTesterPort()
{
    return ReadManager<int>([](NetworkManager& m) { return static_cast<int>(m.GetConnTesterAddress().port); });
}

void Network_Set_Custom_PropConnectionTesterPort(int value)
{
    ChangeTesterAddress(
        [&](SystemAddress& address)
        {
            address.port = static_cast<uint16_t>(value);
            return true;
        });
}

// ---- MasterServer ----

MonoString* MasterServer_Get_Custom_PropIpAddress()
{
    return ScriptingStringFromUTF8(ReadMasterServer<std::string>(
        [](MasterServerInterface& s) { return std::string(s.GetMasterServerAddress().ToString(false)); }));
}

void MasterServer_Set_Custom_PropIpAddress(const ICallString& value)
{
    const std::string text = ICallStringToUTF8(value);
    ChangeMasterServer(
        [&](MasterServerInterface& s)
        {
            SystemAddress address = s.GetMasterServerAddress();
            if (SetHostFromText(address, text, "master server"))
                s.SetMasterServerAddress(address);
        });
}

int MasterServer_Get_Custom_PropPort()
{
    return ReadMasterServer<int>([](MasterServerInterface& s) { return s.GetPort(); });
}

void MasterServer_Set_Custom_PropPort(int value)
{
    ChangeMasterServer([&](MasterServerInterface& s) { s.SetPort(value); });
}

void MasterServer_CUSTOM_RequestHostList(const ICallString& gameTypeName)
{
    const std::string gameType = ICallStringToUTF8(gameTypeName);
    ChangeMasterServer([&](MasterServerInterface& s) { s.QueryHostList(gameType); });
}

MonoArray* MasterServer_CUSTOM_PollHostList()
{
    MonoClass* klass = GetCoreScriptingClasses().hostData;
    const std::vector<HostData> hosts
        = ReadMasterServer<std::vector<HostData>>([](MasterServerInterface& s) { return s.PollHostList(); });
    std::vector<MonoClassField*> fields;
    scripting_class_get_fields(klass, fields);
    const size_t count = fields.size() >= kHostDataFieldCount ? hosts.size() : 0;
    if (count < hosts.size())
        NetworkError(nullptr, "The managed HostData class lacks fields; the host list cannot be handed to scripts.");
    MonoArray* array = scripting_array_new(klass, static_cast<int>(sizeof(MonoObject*)), count);
    for (size_t index = 0; index < count; ++index)
        mono_array_setref(array, index, NewScriptingHostData(klass, fields, hosts[index]));
    return array;
}

void MasterServer_CUSTOM_RegisterHost(
    const ICallString& gameTypeName, const ICallString& gameName, const ICallString& comment)
{
    const std::string type = ICallStringToUTF8(gameTypeName);
    const std::string name = ICallStringToUTF8(gameName);
    const std::string text = ICallStringToUTF8(comment);
    ChangeMasterServer([&](MasterServerInterface& s) { s.RegisterHost(type, name, text); });
}

void MasterServer_CUSTOM_UnregisterHost()
{
    ChangeMasterServer([](MasterServerInterface& s) { s.UnregisterHost(); });
}

void MasterServer_CUSTOM_ClearHostList()
{
    ChangeMasterServer([](MasterServerInterface& s) { s.ClearHostList(); });
}

int MasterServer_Get_Custom_PropUpdateRate()
{
    return ReadMasterServer<int>([](MasterServerInterface& s) { return s.GetUpdateRate(); });
}

void MasterServer_Set_Custom_PropUpdateRate(int value)
{
    ChangeMasterServer([&](MasterServerInterface& s) { s.SetUpdateRate(value); });
}

bool MasterServer_Get_Custom_PropDedicatedServer()
{
    return ReadMasterServer<bool>([](MasterServerInterface& s) { return s.GetDedicatedServer(); });
}

void MasterServer_Set_Custom_PropDedicatedServer(bool value)
{
    ChangeMasterServer([&](MasterServerInterface& s) { s.SetDedicatedServer(value); });
}

// ---- Ping ----

void Ping_CUSTOM__ctor(PingArg self, const ICallString& address)
{
    if (self.IsNull())
        return;
    Ping* ping = Ping::Create(ICallStringToUTF8(address));
    self.SetPtr(ping);
    if (NetworkManager* manager = GetNetworkManagerPtr())
    {
        // The manager's ping thread takes its own reference and measures it; its frame starts the
        // next queued one.
        manager->PingWrapper(ping);
        return;
    }
    // Nothing would ever run it: it ends at once as a ping that got no answer, so a script
    // polling isDone finishes.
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
