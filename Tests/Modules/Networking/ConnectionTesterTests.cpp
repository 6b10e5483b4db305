#include "Modules/Networking/ConnectionTester.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/Networking/NetworkServicesTestSupport.h"

using namespace NetworkTestSupport;
using namespace NetworkServiceFakes;

namespace
{
class ConnectionTesterTest : public NetworkServicesFixture
{
protected:
    void SetUp() override
    {
        NetworkServicesFixture::SetUp();
        ASSERT_TRUE(m_Tester.Start());
        m_Server->SetConnTesterAddress(m_Tester.GetAddress());
    }
    // Runs the test until it has a result.
    int RunUntilResult(bool forceNAT, NetworkManager* manager)
    {
        int result = manager->TestConnection(forceNAT, true);
        PumpAll({ manager }, { &m_Tester },
            [&]
            {
                result = manager->TestConnection(forceNAT, false);
                return result != kTestUndetermined;
            });
        return result;
    }

    FakeConnectionTester m_Tester;
};
} // namespace

TEST_F(ConnectionTesterTest, TheNATTypeBecomesTheResultAndIsKept)
{
    struct Case
    {
        unsigned char natType;
        int result;
    };
    const Case cases[] = { { 0, 2 }, { 1, 7 }, { 2, 8 }, { 3, 5 }, { 4, 6 }, { 9, -2 } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(static_cast<int>(row.natType));
        m_Tester.m_NATType = row.natType;
        s_ServiceNow += 61.0;
        ConsoleCapture capture;
        EXPECT_EQ(RunUntilResult(true, m_Server), row.result);
        // The tester's peer is shut down once it answered.
        EXPECT_FALSE(m_Server->GetConnectionTester()->GetPeer()->IsActive());
        if (row.result == -2)
        {
            EXPECT_TRUE(capture.Contains("Connection Tester returned invalid NAT type.")) << capture.Get();
        }
    }
    // Port-restricted NAT: kept without asking the tester again.
    m_Tester.m_NATType = 3;
    s_ServiceNow += 61.0;
    ASSERT_EQ(RunUntilResult(true, m_Server), 5);
    const int requests = m_Tester.CountReceived(ID_NAT_TYPE_DETECTION_REQUEST);
    EXPECT_EQ(m_Server->TestConnection(false, false), 5);
    PumpAll(
        { m_Server }, { &m_Tester }, [] { return false; }, 50);
    EXPECT_EQ(m_Tester.CountReceived(ID_NAT_TYPE_DETECTION_REQUEST), requests);
    // A forced test starts anew and runs until the tester answers.
    EXPECT_EQ(m_Server->TestConnection(true, true), -1);
    EXPECT_EQ(m_Server->TestConnection(true, true), -1);
}

TEST_F(ConnectionTesterTest, APublicAddressIsTestedOnlyOnARunningServer)
{
    m_Interfaces.Use({ { "203.0.113.5", true } });
    // No server to test: known at once. The client's tester has no host to resolve, but is not needed.
    {
        ConsoleCapture capture;
        EXPECT_EQ(m_Client->TestConnection(false, true), kPublicIPNoServerStarted);
        EXPECT_TRUE(capture.Contains("Cannot resolve connection tester address")) << capture.Get();
    }
    EXPECT_EQ(m_Tester.CountReceived(ID_NEW_INCOMING_CONNECTION), 0);

    ASSERT_TRUE(StartServer());
    m_Server->SetConnTesterAddress(m_Tester.GetAddress());
    struct Case
    {
        bool connectBack;
        int result;
    };
    for (const Case& row : { Case { false, kPublicIPPortBlocked }, Case { true, kPublicIPIsConnectable } })
    {
        SCOPED_TRACE(row.connectBack);
        m_Tester.m_ConnectBack = row.connectBack;
        EXPECT_EQ(RunUntilResult(false, m_Server), row.result);
        EXPECT_EQ(m_Tester.m_RequestedPort, m_Server->GetPort());
        // The tester's connection made no player.
        EXPECT_EQ(m_Server->GetConnectionCount(), 0);
    }
}

TEST_F(ConnectionTesterTest, AfterAnErrorTheTesterIsLeftAloneForAMinute)
{
    // A tester that takes no connections: the test ends in an error.
    m_Tester.GetPeer()->SetMaximumIncomingConnections(0);
    ConsoleCapture capture;
    EXPECT_EQ(RunUntilResult(true, m_Server), kTestError);
    EXPECT_TRUE(capture.Contains("The connection tester is not accepting new connections, test finished."))
        << capture.Get();
    ConnectionTester* tester = m_Server->GetConnectionTester();
    EXPECT_EQ(tester->RunTest(true), kTestError);
    EXPECT_FALSE(tester->GetPeer()->IsActive());
    s_ServiceNow += 61.0;
    EXPECT_EQ(tester->RunTest(true), kTestUndetermined);
    EXPECT_TRUE(tester->GetPeer()->IsActive());
    // A test that runs for more than a minute times out.
    s_ServiceNow += 61.0;
    EXPECT_EQ(tester->Update(), kTestError);
    EXPECT_EQ(tester->GetTestKind(), ConnectionTester::kNoTest);
}
