#include "Modules/Networking/ConnectionTester.h"

#include "Modules/Networking/LocalAddresses.h"
#include "Modules/Networking/NetworkLogging.h"
#include "Modules/Networking/NetworkManager.h"
#include "Modules/Networking/NetworkMessages.h"
#include "Modules/Networking/ServiceAddresses.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"

namespace
{
const double kTesterTimeoutSeconds = 60.0;

// The NAT type detection's types (none, full cone, address restricted, port restricted,
// symmetric) as results.
const int kNATTypeResults[NatTypeDetectionClient::kNATTypeCount] = {
    kPublicIPIsConnectable,
    kNATPunchthroughFullCone,
    kNATPunchthroughAddressRestricted,
    kLimitedNATPunchthroughPortRestricted,
    kLimitedNATPunchthroughSymmetric,
};

bool ConnectToTester(RakPeerInterface* peer, const SystemAddress& address)
{
    return peer->Connect(address.ToString(false), address.port, nullptr, 0);
}
} // namespace

ConnectionTester::ConnectionTester(SystemAddress& address)
    : m_Status(kTestUndetermined)
    , m_TestKind(kNoTest)
    , m_Peer(RakNetworkFactory::GetRakPeerInterface())
    , m_StartTime(0.0)
{
    ResolveAddress(address, GetDefaultServiceHost(kConnectionTesterService),
        "Cannot resolve connection tester address, you must be connected to the internet before performing this or "
        "set the address to something accessible to you.");
    m_Address = address;
    m_Peer->AttachPlugin(&m_NATTypeDetection);
}

ConnectionTester::~ConnectionTester()
{
    m_Peer->DetachPlugin(&m_NATTypeDetection);
    RakNetworkFactory::DestroyRakPeerInterface(m_Peer);
}

void ConnectionTester::SetAddress(const SystemAddress& address)
{
    m_Address = address;
    FinishTest(kTestUndetermined);
}

int ConnectionTester::RunTest(bool forceNAT)
{
    const double now = GetServiceClockSeconds();
    if (m_Status == kTestError)
    {
        if (now - m_StartTime <= kTesterTimeoutSeconds)
            return kTestError;
        m_StartTime = now;
        m_Status = kTestUndetermined;
        return RunTest(forceNAT);
    }
    if (m_TestKind != kNoTest)
        return kTestUndetermined;
    if (!m_Peer->IsActive())
    {
        const NetworkManager* manager = GetNetworkManagerPtr();
        SocketDescriptor descriptor(0, manager != nullptr ? manager->GetBindAddress().c_str() : "");
        if (!m_Peer->Startup(2, 30, &descriptor, 1))
        {
            NetworkError(nullptr, "Failed to initialize network connection before NAT test.");
            return kTestError;
        }
    }
    m_StartTime = now;
    if (!CheckForPublicAddress() || forceNAT)
    {
        m_TestKind = kNATTest;
        m_Status = kTestUndetermined;
        // A connection left from an earlier test is used at once.
        if (m_Peer->IsConnected(m_Address))
        {
            StartTest();
            return kTestUndetermined;
        }
        NetworkInfo(nullptr, "Connecting to connection tester at %s", m_Address.ToString());
        if (!ConnectToTester(m_Peer, m_Address))
        {
            m_TestKind = kNoTest;
            NetworkError(nullptr, "Failed to connect to connection tester during NAT test.");
            return kTestError;
        }
        return kTestUndetermined;
    }
    NetworkInfo(nullptr, "Starting public address connection test.");
    const NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || !manager->IsServer())
    {
        FinishTest(kPublicIPNoServerStarted);
        return kPublicIPNoServerStarted;
    }
    if (!ConnectToTester(m_Peer, m_Address))
    {
        NetworkError(nullptr, "Failed to connect the connection tester.");
        return kTestError;
    }
    m_TestKind = kPublicTest;
    m_Status = kTestUndetermined;
    return kTestUndetermined;
}

int ConnectionTester::Update()
{
    if (m_TestKind != kNoTest && GetServiceClockSeconds() - m_StartTime > kTesterTimeoutSeconds)
    {
        NetworkLog(nullptr, "Timeout during connection test");
        m_TestKind = kNoTest;
        m_Status = kTestError;
        return kTestError;
    }
    if (!m_Peer->IsActive() || m_TestKind == kNoTest)
        return m_Status;
    while (Packet* packet = m_Peer->Receive())
    {
        HandlePacket(*packet);
        m_Peer->DeallocatePacket(packet);
    }
    return m_Status;
}

void ConnectionTester::HandlePacket(const Packet& packet)
{
    if (packet.length == 0)
        return;
    switch (packet.data[0])
    {
    case ID_CONNECTION_REQUEST_ACCEPTED:
        StartTest();
        return;
    case ID_ALREADY_CONNECTED:
        NetworkInfo(nullptr, "Already connected to connection tester, attempting to trigger new test.");
        StartTest();
        return;
    case ID_CONNECTION_ATTEMPT_FAILED:
        NetworkInfo(nullptr, "Failed to connect to connection tester at %s", packet.systemAddress.ToString());
        FinishTest(kTestError);
        return;
    case ID_NO_FREE_INCOMING_CONNECTIONS:
        NetworkError(nullptr, "The connection tester is not accepting new connections, test finished.");
        FinishTest(kTestError);
        return;
    case ID_DISCONNECTION_NOTIFICATION:
        NetworkInfo(nullptr, "Disconnected from connection tester.");
        FinishTest(kTestError);
        return;
    case ID_CONNECTION_LOST:
        NetworkError(nullptr, "Lost connection to connection tester.");
        FinishTest(kTestError);
        return;
    case ID_CONNECTION_BANNED:
        NetworkInfo(nullptr, "The connection tester has banned this connection.");
        FinishTest(kTestError);
        return;
    case ID_NAT_TYPE_DETECTION_RESULT:
        if (packet.length < 2 || packet.data[1] >= NatTypeDetectionClient::kNATTypeCount)
        {
            m_Status = kTestError;
            NetworkError(nullptr, "Connection Tester returned invalid NAT type.");
        }
        else
            m_Status = kNATTypeResults[packet.data[1]];
        m_TestKind = kNoTest;
        m_Peer->Shutdown(200);
        return;
    case MSG_TESTER_PORT_BLOCKED:
        FinishTest(kPublicIPPortBlocked);
        return;
    default:
        NetworkInfo(nullptr, "Received invalid message type %d from connection tester at %s", packet.data[0],
            packet.systemAddress.ToString());
        return;
    }
}

void ConnectionTester::StartTest()
{
    if (m_TestKind == kNATTest)
    {
        NetworkInfo(nullptr, "Starting NAT connection test.");
        m_NATTypeDetection.DetectNATType(m_Address);
        return;
    }
    const NetworkManager* manager = GetNetworkManagerPtr();
    const int port = manager != nullptr ? manager->GetPort() : 0;
    RakNet::BitStream request;
    request.Write(static_cast<unsigned char>(MSG_TESTER_REQUEST));
    request.Write(static_cast<int32_t>(port));
    m_Peer->Send(&request, HIGH_PRIORITY, RELIABLE, 0, m_Address, false);
    NetworkInfo(nullptr, "Connection Tester requesting test on external IP and port %d", port);
}

void ConnectionTester::FinishTest(int status)
{
    m_Status = status;
    m_TestKind = kNoTest;
    m_Peer->Shutdown(200, 0, LOW_PRIORITY);
}
