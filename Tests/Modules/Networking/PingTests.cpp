#include "Modules/Networking/Ping.h"
#include "Modules/Networking/PingQueue.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/HangLimit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// What the stand-in socket does at each step; one test at a time sets it.
struct FakeSocket
{
    bool openFails = false;
    bool timeoutFails = false;
    bool connectFails = false;
    bool sendShort = false;
    long receiveResult = 64;
    int receiveDelayMs = 0;
    std::vector<unsigned char> sent;
    std::atomic<int> closes { 0 };
    std::atomic<int> receives { 0 };
};
FakeSocket* s_Fake = nullptr;

int FakeOpen()
{
    return s_Fake->openFails ? -1 : 42;
}
bool FakeTimeout(int, int milliseconds)
{
    return !s_Fake->timeoutFails && milliseconds == 1000;
}
bool FakeConnect(int, const char*)
{
    return !s_Fake->connectFails;
}
long FakeSend(int, const void* data, size_t length)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    s_Fake->sent.assign(bytes, bytes + length);
    return s_Fake->sendShort ? static_cast<long>(length) - 1 : static_cast<long>(length);
}
long FakeReceive(int, void*, size_t)
{
    if (s_Fake->receiveDelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(s_Fake->receiveDelayMs));
    ++s_Fake->receives;
    return s_Fake->receiveResult;
}
bool FakeClose(int)
{
    ++s_Fake->closes;
    return true;
}
const PingSocketCalls kFakeCalls = { FakeOpen, FakeTimeout, FakeConnect, FakeSend, FakeReceive, FakeClose };

class PingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Fake = &m_Fake;
        SetPingSocketCalls(&kFakeCalls);
    }
    void TearDown() override
    {
        SetPingSocketCalls(nullptr);
        s_Fake = nullptr;
    }

    FakeSocket m_Fake;
};
} // namespace

TEST_F(PingTest, TheEchoRequestIsTheFixedSixtyFourBytes)
{
    std::vector<unsigned char> expected = { 0x08, 0x00, 0x4E, 0xAE, 0x00, 0x00, 0x00, 0x00 };
    expected.insert(expected.end(), 55, 0x58);
    expected.push_back(0x00);
    unsigned char request[kPingRequestSize];
    BuildPingRequest(request);
    EXPECT_EQ(std::vector<unsigned char>(request, request + kPingRequestSize), expected);
    // A correct checksum sums the whole message to zero.
    EXPECT_EQ(InternetChecksum(request, kPingRequestSize), 0);
    const unsigned char odd[] = { 0x01, 0x02, 0x03 };
    EXPECT_EQ(InternetChecksum(odd, 3), static_cast<uint16_t>(~(0x0102 + 0x0300)));

    Ping* ping = Ping::Create("127.0.0.1");
    ping->Retain();
    PingImpl(ping);
    EXPECT_EQ(m_Fake.sent, expected);
    EXPECT_TRUE(ping->GetIsDone());
    EXPECT_GE(ping->GetTime(), 0);
    EXPECT_EQ(ping->GetReferenceCount(), 1);
    ping->Release();
}

TEST_F(PingTest, EveryFailureEndsDoneWithoutATime)
{
    struct Case
    {
        const char* name;
        void (*arrange)(FakeSocket&);
        const char* ip;
        const char* logged;
        int closes;
    };
    const Case cases[] = {
        { "no address", [](FakeSocket&) {}, "", "No IP present in PingTime structure.", 0 },
        { "no socket", [](FakeSocket& fake) { fake.openFails = true; }, "127.0.0.1", "Ping: Error creating socket", 0 },
        { "no timeout", [](FakeSocket& fake) { fake.timeoutFails = true; }, "127.0.0.1",
            "Ping: Error setting socket options", 1 },
        { "no connect", [](FakeSocket& fake) { fake.connectFails = true; }, "127.0.0.1", "Ping: Error during connect",
            1 },
        { "short send", [](FakeSocket& fake) { fake.sendShort = true; }, "127.0.0.1", "Ping: Error sending ICMP packet",
            1 },
        { "timeout", [](FakeSocket& fake) { fake.receiveResult = -1; }, "127.0.0.1",
            "Ping: Error receiving ICMP packet response. Possibly a timeout.", 1 },
        { "empty reply", [](FakeSocket& fake) { fake.receiveResult = 0; }, "127.0.0.1", "Ping: Nothing to receive", 1 },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        FakeSocket fresh;
        s_Fake = &fresh;
        row.arrange(fresh);
        Ping* ping = Ping::Create(row.ip);
        ping->Retain();
        {
            ConsoleCapture capture;
            PingImpl(ping);
            EXPECT_TRUE(capture.Contains(row.logged)) << capture.Get();
        }
        EXPECT_TRUE(ping->GetIsDone());
        EXPECT_EQ(ping->GetTime(), -1);
        EXPECT_EQ(fresh.closes.load(), row.closes);
        EXPECT_EQ(ping->GetReferenceCount(), 1);
        ping->Release();
    }
    s_Fake = &m_Fake;
}

TEST_F(PingTest, QueuedPingsRunOneAfterTheOtherAndOutliveTheirScript)
{
    m_Fake.receiveDelayMs = 30;
    PingQueue queue;
    Ping* first = Ping::Create("127.0.0.1");
    Ping* second = Ping::Create("127.0.0.2");
    queue.PingWrapper(first);
    queue.PingWrapper(second);
    EXPECT_EQ(queue.GetQueuedCount(), 1u);
    // The script lets go of the first while it runs: the worker's reference keeps it.
    first->Release();
    queue.Update();
    EXPECT_EQ(queue.GetQueuedCount(), 1u);
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    while (!second->GetIsDone() && std::chrono::steady_clock::now() < deadline)
    {
        queue.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(second->GetIsDone());
    EXPECT_EQ(m_Fake.receives.load(), 2);
    queue.WaitForEnd();
    EXPECT_EQ(second->GetReferenceCount(), 1);
    second->Release();
}

TEST_F(PingTest, QueuedPingsAreReleasedWithTheQueue)
{
    m_Fake.receiveDelayMs = 20;
    Ping* waiting = Ping::Create("127.0.0.1");
    {
        PingQueue queue;
        Ping* running = Ping::Create("127.0.0.1");
        queue.PingWrapper(running);
        running->Release();
        queue.PingWrapper(waiting);
        EXPECT_EQ(waiting->GetReferenceCount(), 2);
    }
    EXPECT_EQ(waiting->GetReferenceCount(), 1);
    EXPECT_FALSE(waiting->GetIsDone());
    waiting->Release();
}

TEST(PingLiveTest, APingToLoopbackIsAnsweredWhereTheSystemAllowsIt)
{
    const int probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (probe < 0)
        GTEST_SKIP() << "this system refuses ICMP datagram sockets to this group";
    close(probe);
    Ping* ping = Ping::Create("127.0.0.1");
    ping->Retain();
    PingImpl(ping);
    EXPECT_TRUE(ping->GetIsDone());
    EXPECT_GE(ping->GetTime(), 0);
    ping->Release();
}
