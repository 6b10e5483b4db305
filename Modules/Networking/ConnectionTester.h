#pragma once

#include "Platform/RakNet/NatTypeDetectionClient.h"
#include "Platform/RakNet/RakNetTypes.h"

class RakPeerInterface;

// The results of a connection test.
enum ConnectionTesterStatus
{
    kTestError = -2,
    kTestUndetermined = -1,
    kPublicIPIsConnectable = 2,
    kPublicIPPortBlocked = 3,
    kPublicIPNoServerStarted = 4,
    kLimitedNATPunchthroughPortRestricted = 5,
    kLimitedNATPunchthroughSymmetric = 6,
    kNATPunchthroughFullCone = 7,
    kNATPunchthroughAddressRestricted = 8
};

// Finds out how this machine can be reached, with an outside tester service: which NAT it sits
// behind (a NAT type test), or whether the tester can connect back to the server's listen port
// (a public address test). Its own peer talks to the tester; the network manager owns it.
class ConnectionTester
{
public:
    enum TestKind
    {
        kNoTest = 0,
        kNATTest = 1,
        kPublicTest = 2
    };

    // The address's host 0 is resolved to the tester's default host.
    explicit ConnectionTester(SystemAddress& address);
    ~ConnectionTester();

    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    // The status: -1 while a test runs, -2 after an error (a new test only 60 seconds after the
    // last start), else the result.
    int RunTest(bool forceNAT);
    // Once a frame: handles the tester's answers; the status.
    int Update();
    void StartTest();
    void FinishTest(int status);
    void ReportTestSucceeded() { FinishTest(kPublicIPIsConnectable); }
    // A new tester ends any test with status -1.
    void SetAddress(const SystemAddress& address);

    int GetStatus() const { return m_Status; }
    int GetTestKind() const { return m_TestKind; }
    RakPeerInterface* GetPeer() { return m_Peer; }

private:
    void HandlePacket(const Packet& packet);

    int m_Status;
    int m_TestKind;
    RakPeerInterface* m_Peer;
    NatTypeDetectionClient m_NATTypeDetection;
    SystemAddress m_Address;
    double m_StartTime;
};
