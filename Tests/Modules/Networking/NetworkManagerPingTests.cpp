#include "Modules/Networking/Ping.h"
#include "Tests/Modules/Networking/NetworkManagerTestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace NetworkTestSupport;

namespace
{
// A socket whose receive waits until the test lets it answer.
std::atomic<bool> s_ManagerPingMayAnswer { false };
std::atomic<int> s_ManagerPingReceives { 0 };

int ManagerPingOpen()
{
    return 7;
}
bool ManagerPingTimeout(int, int)
{
    return true;
}
bool ManagerPingConnect(int, const char*)
{
    return true;
}
long ManagerPingSend(int, const void*, size_t length)
{
    return static_cast<long>(length);
}
long ManagerPingReceive(int, void*, size_t)
{
    while (!s_ManagerPingMayAnswer.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ++s_ManagerPingReceives;
    return 64;
}
bool ManagerPingClose(int)
{
    return true;
}
const PingSocketCalls kManagerPingCalls = { ManagerPingOpen, ManagerPingTimeout, ManagerPingConnect, ManagerPingSend,
    ManagerPingReceive, ManagerPingClose };

class NetworkManagerPingTest : public NetworkManagerFixture
{
protected:
    void SetUp() override
    {
        NetworkManagerFixture::SetUp();
        s_ManagerPingMayAnswer = false;
        s_ManagerPingReceives = 0;
        SetPingSocketCalls(&kManagerPingCalls);
    }
    void TearDown() override
    {
        s_ManagerPingMayAnswer = true;
        m_Server->GetPingQueue().WaitForEnd();
        SetPingSocketCalls(nullptr);
        NetworkManagerFixture::TearDown();
    }
};
} // namespace

TEST_F(NetworkManagerPingTest, TheFrameStartsTheNextQueuedPingAfterTheRunningOne)
{
    Ping* first = Ping::Create("127.0.0.1");
    Ping* second = Ping::Create("127.0.0.2");
    m_Server->PingWrapper(first);
    m_Server->PingWrapper(second);
    EXPECT_EQ(m_Server->GetPingQueue().GetQueuedCount(), 1u);
    m_Server->NetworkUpdate();
    EXPECT_EQ(m_Server->GetPingQueue().GetQueuedCount(), 1u);
    s_ManagerPingMayAnswer = true;
    ASSERT_TRUE(Pump({ m_Server }, [&] { return second->GetIsDone(); }));
    EXPECT_TRUE(first->GetIsDone());
    EXPECT_GE(second->GetTime(), 0);
    EXPECT_EQ(s_ManagerPingReceives.load(), 2);
    m_Server->GetPingQueue().WaitForEnd();
    EXPECT_EQ(second->GetReferenceCount(), 1);
    first->Release();
    second->Release();
}
