// The transport's two paths against plain references measured in the same run:
// - 100,000 reliable 64-byte messages from one host to another on 127.0.0.1 (the reactor thread,
//   acknowledgements and the buses on top) beside the same number of 64-byte datagrams between two
//   plain UDP sockets there, which wait for nothing (no bound). The transport runs with a 1 ms
//   reactor period, update interval and acknowledgement delay and long acknowledgements, so the
//   protocol's own waits do not stand for its cost, and the application polls it at that period:
//   its interface offers no blocking wait, and a poll more often than the protocol updates only
//   wakes to find nothing new.
//   Beside it the floor of the transport's design at those settings, over the same plain sockets: at
//   most 64 reliable messages in flight, packed into 1,500-byte datagrams as the transport packs
//   them, one datagram a send step and a step each 1 ms update, and a receiver that acknowledges
//   only when more than the acknowledgement delay has passed since its last acknowledgement; bound
//   1.2.
// - 1,000,000 crafted user packets taken by a host and read by its application side, beside a
//   loop copying the same bytes twice (into the datagram buffer, then out to the reader); bound 20.
#include "Benchmarks/BenchmarkRatio.h"
#include "Fuzz/VNETFuzzHost.h"
#include "Modules/VNET/VNETLibraryManager.h"
#include "Runtime/Core/Network/UdpSocket.h"
#include "Runtime/Core/Threads/Thread.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <vector>

namespace
{
const int kMessages = 100000;
const int kPackets = 1000000;
const int kMessageSize = 64;
// Well inside the connection's pool of 1,024 sent messages, which hold their buffers until acknowledged.
const int kMessagesInFlight = 256;
// The transport below updates every 1 ms (its reactor period and update interval).
const double kPollPeriodSeconds = 0.001;

void BM_VNET_ReliableMessages(benchmark::State& state)
{
    for (auto _ : state)
    {
        VNETGlobalProfile profile;
        profile.ReactorModel = 0;
        profile.ThreadAwakeTimeout = 1;
        VNET::NetLibraryManager library(profile);
        VNETConnectionConfig config;
        config.AddChannel(3);
        config.SetAcks(true);
        config.MinUpdateTimeout = 1;
        config.AckDelay = 1;
        VNETHostTopology topology(config, 1);
        const int server = library.AddHost(topology, "127.0.0.1", 0, 0, 0);
        const int client = library.AddHost(topology, "127.0.0.1", 0, 0, 0);
        uint8_t error = 0;
        const uint16_t connection = library.Connect(client, "127.0.0.1", library.GetHostPort(server), 0, &error);
        bool connected = false;
        int sent = 0;
        int received = 0;
        uint8_t message[kMessageSize] = {};
        uint8_t buffer[256];
        while (received < kMessages)
        {
            int hostId = -1;
            uint16_t from = 0;
            uint8_t channel = 0;
            int size = 0;
            error = 0;
            const int type = library.PopData(&hostId, &from, &channel, buffer, sizeof(buffer), &size, &error);
            if (type == 1 && hostId == client)
                connected = true;
            else if (type == 0)
                ++received;
            else if (type == 2)
            {
                state.SkipWithError("the connection closed");
                break;
            }
            // A game keeps its sends within the message pool: a send the pool cannot take is
            // refused with an error logged, which would be measured instead of the transport.
            while (connected && sent < kMessages && sent - received < kMessagesInFlight
                && library.Send(client, connection, 0, message, kMessageSize, &error))
                ++sent;
            if (type == 3)
                Thread::Sleep(kPollPeriodSeconds);
        }
    }
}

void BM_VNET_PlainDatagrams(benchmark::State& state)
{
    for (auto _ : state)
    {
        int family = 0;
        UdpSocket receiver(CreateUdpSocket("127.0.0.1", 0, &family), family);
        UdpSocket sender(CreateUdpSocket("127.0.0.1", 0, &family), family);
        sockaddr_in to;
        VNET::InitInetAddress(&to, "127.0.0.1", GetSocketPort(receiver.GetDescriptor()));
        uint8_t message[kMessageSize] = {};
        uint8_t buffer[256];
        int received = 0;
        // Batches small enough for the socket's buffer, so nothing is lost.
        while (received < kMessages)
        {
            for (int i = 0; i < 32; ++i)
                sender.Send(message, sizeof(message), reinterpret_cast<const sockaddr*>(&to), sizeof(to));
            for (int i = 0; i < 32; ++i)
            {
                sockaddr_storage from;
                uint32_t length = sizeof(from);
                if (receiver.Recv(buffer, sizeof(buffer), reinterpret_cast<sockaddr*>(&from), &length) > 0)
                    ++received;
            }
        }
    }
}

// The transport's settings above, written plainly over two sockets on one thread.
const int kFloorWindow = 64;
const uint32_t kFloorUpdateMs = 1;
const uint32_t kFloorAckDelayMs = 1;
const int kFloorPacketSize = 1500;
const int kFloorHeaderSize = 16; // connection, packet and session ids, the ack id and its 64-bit mask
const int kFloorMessageHeaderSize = 5; // channel, length, message id
const int kFloorAcksAfterData = 3;

uint32_t FloorNowMs(std::chrono::steady_clock::time_point start)
{
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// Messages delivered, which must be all of them.
int RunWindowFloor()
{
    int family = 0;
    UdpSocket receiver(CreateUdpSocket("127.0.0.1", 0, &family), family);
    UdpSocket sender(CreateUdpSocket("127.0.0.1", 0, &family), family);
    sockaddr_in toReceiver, toSender;
    VNET::InitInetAddress(&toReceiver, "127.0.0.1", GetSocketPort(receiver.GetDescriptor()));
    VNET::InitInetAddress(&toSender, "127.0.0.1", GetSocketPort(sender.GetDescriptor()));
    const auto start = std::chrono::steady_clock::now();
    uint8_t packet[kFloorPacketSize] = {};
    uint8_t buffer[2048];
    int sent = 0, acknowledged = 0, received = 0;
    uint32_t senderNext = 0, receiverNext = 0, lastAck = 0;
    int acksLeft = 0;
    while (received < kMessages)
    {
        const uint32_t now = FloorNowMs(start);
        // One send step per update and one datagram a step, the schedule catching up when late.
        if (now >= senderNext)
        {
            senderNext += kFloorUpdateMs;
            int length = kFloorHeaderSize;
            while (sent < kMessages && sent - acknowledged < kFloorWindow
                && length + kFloorMessageHeaderSize + kMessageSize <= kFloorPacketSize)
            {
                packet[length + 3] = static_cast<uint8_t>(++sent >> 8);
                packet[length + 4] = static_cast<uint8_t>(sent);
                length += kFloorMessageHeaderSize + kMessageSize;
            }
            if (length > kFloorHeaderSize)
                sender.Send(packet, size_t(length), reinterpret_cast<const sockaddr*>(&toReceiver), sizeof(toReceiver));
        }
        sockaddr_storage from;
        uint32_t fromLength = sizeof(from);
        long got = 0;
        while ((got = receiver.Recv(buffer, sizeof(buffer), reinterpret_cast<sockaddr*>(&from), &fromLength)) > 0)
        {
            received += int((got - kFloorHeaderSize) / (kFloorMessageHeaderSize + kMessageSize));
            acksLeft = kFloorAcksAfterData;
            fromLength = sizeof(from);
        }
        if (now >= receiverNext)
        {
            receiverNext += kFloorUpdateMs;
            if (acksLeft > 0 && now - lastAck > kFloorAckDelayMs)
            {
                // Messages arrive in order here, so the ack id alone says how many came.
                memcpy(packet, &received, sizeof(received));
                receiver.Send(packet, kFloorHeaderSize, reinterpret_cast<const sockaddr*>(&toSender), sizeof(toSender));
                lastAck = now;
                --acksLeft;
            }
        }
        while ((got = sender.Recv(buffer, sizeof(buffer), reinterpret_cast<sockaddr*>(&from), &fromLength)) > 0)
        {
            int ackId = 0;
            memcpy(&ackId, buffer, sizeof(ackId));
            acknowledged = std::max(acknowledged, ackId);
            fromLength = sizeof(from);
        }
        // Waits as the reactor does: until a datagram comes or the next step is due.
        pollfd descriptors[2] = { { receiver.GetDescriptor(), POLLIN, 0 }, { sender.GetDescriptor(), POLLIN, 0 } };
        const uint32_t next = std::min(senderNext, receiverNext);
        const uint32_t after = FloorNowMs(start);
        poll(descriptors, 2, next > after ? int(next - after) : 0);
    }
    return received;
}

void BM_VNET_WindowFloor(benchmark::State& state)
{
    for (auto _ : state)
    {
        if (RunWindowFloor() != kMessages)
            state.SkipWithError("the floor did not deliver every message");
    }
}

// User packets on the host's unreliable channel 0, each with one 64-byte message.
std::vector<uint8_t> CraftedPacket(const VNETFuzz::FuzzHost& host, uint16_t packetId)
{
    std::vector<uint8_t> packet = host.UserHeader(packetId);
    packet.push_back(0);
    packet.push_back(0);
    packet.push_back(3 + kMessageSize);
    packet.insert(packet.end(), kMessageSize, 0x5A);
    return packet;
}

void BM_VNET_CraftedPackets(benchmark::State& state)
{
    VNETFuzz::FuzzHost host;
    uint16_t packetId = 1000;
    std::vector<uint8_t> packet = CraftedPacket(host, packetId);
    uint8_t buffer[256];
    for (auto _ : state)
    {
        for (int i = 0; i < kPackets; ++i)
        {
            ++packetId;
            packet[2] = static_cast<uint8_t>(packetId >> 8);
            packet[3] = static_cast<uint8_t>(packetId);
            host.Feed(packet.data(), packet.size(), true);
            uint16_t connection = 0;
            uint8_t channel = 0;
            int size = 0;
            uint8_t error = 0;
            host.User()->PopData(&connection, &channel, buffer, sizeof(buffer), &size, &error);
            benchmark::DoNotOptimize(buffer);
        }
    }
}

void BM_VNET_CopyLoop(benchmark::State& state)
{
    std::vector<uint8_t> packet(12 + 3 + kMessageSize, 0x5A);
    std::vector<uint8_t> datagram(2000);
    uint8_t buffer[256];
    for (auto _ : state)
    {
        for (int i = 0; i < kPackets; ++i)
        {
            packet[3] = static_cast<uint8_t>(i);
            memcpy(datagram.data(), packet.data(), packet.size());
            benchmark::DoNotOptimize(datagram.data());
            memcpy(buffer, datagram.data() + 15, kMessageSize);
            benchmark::DoNotOptimize(buffer);
        }
    }
}

BENCHMARK(BM_VNET_ReliableMessages)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_VNET_PlainDatagrams)->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_VNET_WindowFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_VNET_CraftedPackets)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VNET_CopyLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

void PrintRatios(const RatioReporter& reporter)
{
    // Plain datagrams wait for nothing, while the design's 64-message window and 1 ms update hold
    // every implementation of it, its floor included, to about ten times their time: the bound is
    // on the floor. Both sides of the floor's pair mostly wait for the window and the update, so
    // their wall times say little of their cost: the bound holds for the processor time of the
    // whole process (the transport's reactor thread with the benchmark's), and for the wall time.
    struct Pair
    {
        const char* name;
        const char* measured;
        const char* reference;
        const char* bound;
        bool processorTime;
        const char* differs;
    };
    const char* const reliable = "BM_VNET_ReliableMessages/iterations:1/process_time/real_time";
    const char* const floor = "BM_VNET_WindowFloor/iterations:1/process_time/real_time";
    const char* const floorDiffers
        = "floor: the design's 64-message window, one datagram a 1 ms update, acknowledgement delay, plain sockets";
    const Pair pairs[] = {
        { "reliable messages", reliable, "BM_VNET_PlainDatagrams/iterations:1/process_time/real_time", nullptr, false,
            "plain datagrams: no acknowledgement, resend or order, no window or update to wait for" },
        { "reliable messages", reliable, floor, "1.2", false, floorDiffers },
        { "reliable, CPU", reliable, floor, "1.2", true, floorDiffers },
        { "crafted packets", "BM_VNET_CraftedPackets/iterations:1", "BM_VNET_CopyLoop/iterations:1", "20", false,
            "copies the bytes twice: no socket, header check or channel" },
    };
    printf("\ntransport time / reference time\n");
    for (const Pair& pair : pairs)
    {
        RatioSummary ratio;
        const bool measured = pair.processorTime ? reporter.CPURatio(pair.measured, pair.reference, ratio)
                                                 : reporter.Ratio(pair.measured, pair.reference, ratio);
        if (measured)
            printf("  %-18s %s  (%s%s)%s\n", pair.name, ratio.Text().c_str(), pair.bound != nullptr ? "bound " : "",
                pair.bound != nullptr ? pair.bound : "no bound: see the floor", ReferenceDiffers(pair.differs).c_str());
    }
}
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(&argc, argv, PrintRatios);
}
