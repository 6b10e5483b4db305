#include "Modules/Networking/ConnectionTester.h"
#include "Modules/Networking/NetworkLogging.h"
#include "Modules/Networking/NetworkManager.h"
#include "Modules/Networking/ServiceAddresses.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"

#include <string>

void NetworkManager::SetUseNat(bool useNat)
{
    if (useNat == m_UseNat)
        return;
    m_UseNat = useNat;
    if (m_Peer == nullptr)
        return;
    if (useNat)
        m_Peer->AttachPlugin(&m_NatPunchthroughClient);
    else
        m_Peer->DetachPlugin(&m_NatPunchthroughClient);
}

bool NetworkManager::ResolveFacilitatorAddress()
{
    return ResolveAddress(m_FacilitatorAddress, GetDefaultServiceHost(kFacilitatorService),
        "Cannot resolve facilitator address, make sure you are connected to the internet before connecting to a "
        "server with NAT punchthrough enabled");
}

bool NetworkManager::ResolveProxyAddress()
{
    return ResolveAddress(m_ProxyAddress, GetDefaultServiceHost(kProxyService),
        "Cannot resolve proxy address, make sure you are connected to the internet before connecting to a server.");
}

SystemAddress NetworkManager::GetFacilitatorAddress(bool resolve)
{
    if (resolve)
        ResolveFacilitatorAddress();
    return m_FacilitatorAddress;
}

void NetworkManager::SwapFacilitatorID(const SystemAddress& newFacilitator)
{
    const bool wasConnected = m_Peer->IsConnected(m_FacilitatorAddress);
    m_Peer->CloseConnection(m_FacilitatorAddress, true, 0, LOW_PRIORITY);
    m_OldFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = newFacilitator;
    // The old connection is closed at once here, so whether it stood is asked before closing it.
    if (wasConnected && !m_Peer->Connect(m_FacilitatorAddress.ToString(false), m_FacilitatorAddress.port, nullptr, 0))
        NetworkError(nullptr, "Internal problem connecting to new facilitator address");
}

int NetworkManager::Connect(const RakNetGUID& server, int localPort, const std::string& password)
{
    SetUseNat(true);
    Disconnect(200, true);
    if (!StartClientPeer(localPort))
        return -2;
    if (!ResolveFacilitatorAddress()
        || !m_Peer->Connect(m_FacilitatorAddress.ToString(false), m_FacilitatorAddress.port, nullptr, 0))
    {
        NetworkError(nullptr, "Failed to connect to NAT facilitator at %s\n", m_FacilitatorAddress.ToString());
        return -2;
    }
    NetworkInfo(nullptr, "Sent connect request to facilitator at %s\n", m_FacilitatorAddress.ToString());
    // Disconnect forgot the password; the connect after the punch-through needs it.
    if (!password.empty())
        m_ServerPassword = password;
    m_NATTargetGUID = server;
    return 0;
}

void NetworkManager::ProcessNATResult(unsigned char id)
{
    RakNet::BitStream stream(m_Packet->data, m_Packet->length, false);
    stream.IgnoreBytes(1);
    const SystemAddress sender = m_Packet->systemAddress;
    switch (id)
    {
    case ID_NAT_TARGET_NOT_CONNECTED:
    case ID_NAT_CONNECTION_TO_TARGET_LOST:
    {
        // Only the facilitator speaks of targets.
        RakNetGUID target = UNASSIGNED_RAKNET_GUID;
        if (sender != m_FacilitatorAddress || !stream.Read(target.g))
            return;
        const std::string targetText = target.ToString();
        if (id == ID_NAT_TARGET_NOT_CONNECTED)
            NetworkError(nullptr, "NAT target %s not connected to NAT facilitator %s\n", targetText.c_str(),
                m_FacilitatorAddress.ToString());
        else
            NetworkError(nullptr, "Connection to target %s lost\n", targetText.c_str());
        SendNetworkMessageToEveryone(kConnectionAttemptFailed, id);
        return;
    }
    case ID_NAT_PUNCHTHROUGH_FAILED:
    {
        bool initiated = false;
        if (!stream.Read(initiated))
            return;
        const std::string guidText = m_Packet->guid.ToString();
        if (initiated)
        {
            NetworkError(nullptr, "Initiating NAT punchthrough attempt to target %s failed\n", guidText.c_str());
            SendNetworkMessageToEveryone(kConnectionAttemptFailed, id);
        }
        else
            NetworkError(nullptr, "Receiving NAT punchthrough attempt from target %s failed\n", guidText.c_str());
        return;
    }
    case ID_NAT_PUNCHTHROUGH_SUCCEEDED:
    {
        unsigned char initiated = 0;
        if (!stream.Read(initiated))
            return;
        if (initiated == 0)
        {
            NetworkInfo(nullptr, "Successfully accepted NAT punchthrough connection from %s\n", sender.ToString());
            return;
        }
        NetworkInfo(nullptr, "Successfully performed NAT punchthrough to %s\n", sender.ToString());
        m_ServerAddress = sender;
        if (!m_Peer->Connect(sender.ToString(false), sender.port, m_ServerPassword.c_str(),
                static_cast<int>(m_ServerPassword.size())))
            NetworkError(nullptr,
                "Failed to connect. This is caused by an incorrect parameters, internal error or too many existing "
                "connections.");
        return;
    }
    default:
        return;
    }
}

int NetworkManager::TestConnection(bool forceNAT, bool forceTest)
{
    if (m_LastTestResult != kTestUndetermined && !forceTest)
        return m_LastTestResult;
    if (m_ConnectionTester == nullptr)
        m_ConnectionTester = VELTO_NEW(ConnectionTester, kMemNetwork)(m_ConnTesterAddress);
    m_LastTestResult = m_ConnectionTester->RunTest(forceNAT);
    return m_LastTestResult;
}

void NetworkManager::SetConnTesterAddress(const SystemAddress& address)
{
    m_ConnTesterAddress = address;
    if (m_ConnectionTester == nullptr)
        m_ConnectionTester = VELTO_NEW(ConnectionTester, kMemNetwork)(m_ConnTesterAddress);
    m_ConnectionTester->SetAddress(address);
    m_LastTestResult = kTestUndetermined;
}
