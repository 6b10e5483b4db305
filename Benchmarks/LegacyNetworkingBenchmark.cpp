// The legacy networking's two hot paths against plain references measured in the same run:
// - 1,000 observed Transforms packed in delta mode each frame (every one moved, each against its
//   last sent state) beside copying their position, rotation and scale floats out; bound 10.
// - 10,000 calls by name with four parameters from one peer to another on 127.0.0.1, packed,
//   sent, received, looked up and read, beside the same number of raw sends of as many bytes
//   between the same peers; bound 4. Both keep at most kWindow messages in flight, so neither
//   measures the socket's buffer overflowing.
#include "Benchmarks/BenchmarkRatio.h"
#include "Modules/Networking/BitstreamPacker.h"
#include "Modules/Networking/ObservedTransformState.h"
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/GetTime.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
const int kTransformCount = 1000;
const int kCalls = 10000;
const int kWindow = 256;
const char* const kCallName = "LegacyNetBenchmarkCall";

using Velto::Transform;

Vector3f BenchmarkPosition(int index, int frame)
{
    return Vector3f(0.01f * (index % 17) + 0.05f * frame, 0.5f, -0.02f * (index % 5));
}

std::vector<Transform*>& ObservedTransforms()
{
    static std::vector<Transform*> s_Transforms;
    if (!s_Transforms.empty())
        return s_Transforms;
    for (int i = 0; i < kTransformCount; ++i)
    {
        Transform* transform = VELTO_NEW(Transform, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        transform->Reset();
        transform->SetLocalTRS(BenchmarkPosition(i, 0), AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.01f * (i % 31)),
            Vector3f(1.0f, 1.0f, 1.0f));
        s_Transforms.push_back(transform);
    }
    return s_Transforms;
}

void BM_LegacyNet_DeltaTransforms(benchmark::State& state)
{
    std::vector<Transform*>& transforms = ObservedTransforms();
    std::vector<std::vector<uint8_t>> sent(kTransformCount);
    std::vector<uint8_t> next;
    int frame = 0;
    for (auto _ : state)
    {
        ++frame;
        RakNet::BitStream stream;
        for (int i = 0; i < kTransformCount; ++i)
        {
            transforms[i]->SetLocalPosition(BenchmarkPosition(i, frame));
            next.clear();
            {
                BitstreamPacker packer(
                    stream, &next, sent[i].empty() ? nullptr : sent[i].data(), static_cast<int>(sent[i].size()), false);
                PackTransform(*transforms[i], packer);
            }
            sent[i].swap(next);
        }
        benchmark::DoNotOptimize(stream.GetNumberOfBitsUsed());
    }
}

void BM_LegacyNet_CopyTransformFloats(benchmark::State& state)
{
    std::vector<Transform*>& transforms = ObservedTransforms();
    std::vector<float> floats(kTransformCount * 10);
    int frame = 0;
    for (auto _ : state)
    {
        ++frame;
        for (int i = 0; i < kTransformCount; ++i)
        {
            transforms[i]->SetLocalPosition(BenchmarkPosition(i, frame));
            const Vector3f position = transforms[i]->GetLocalPosition();
            const Quaternionf rotation = transforms[i]->GetLocalRotation();
            const Vector3f scale = transforms[i]->GetLocalScale();
            float* out = &floats[i * 10];
            const float values[10] = { position.x, position.y, position.z, rotation.x, rotation.y, rotation.z,
                rotation.w, scale.x, scale.y, scale.z };
            for (int value = 0; value < 10; ++value)
                out[value] = values[value];
        }
        benchmark::DoNotOptimize(floats.data());
        benchmark::ClobberMemory();
    }
}

int s_CallsReceived = 0;

void BenchmarkCall(RPCParameters* parameters)
{
    RakNet::BitStream stream(parameters->input, (parameters->numberOfBitsOfData + 7) / 8, false);
    BitstreamPacker packer(stream, true);
    uint32_t whole = 0;
    float real = 0;
    Vector3f vector;
    std::string text;
    packer.Serialize(whole);
    packer.Serialize(real, 0);
    packer.Serialize(vector, 0);
    packer.Serialize(text);
    if (packer.IsValid())
        ++s_CallsReceived;
}

// Two peers on 127.0.0.1, connected once for every run.
struct LoopbackPair
{
    RakPeerInterface* server = nullptr;
    RakPeerInterface* client = nullptr;
    SystemAddress serverAddress;
    bool connected = false;
};

LoopbackPair& ConnectedPair()
{
    static LoopbackPair s_Pair;
    if (s_Pair.server != nullptr)
        return s_Pair;
    s_Pair.server = RakNetworkFactory::GetRakPeerInterface();
    s_Pair.client = RakNetworkFactory::GetRakPeerInterface();
    SocketDescriptor serverSocket(0, "127.0.0.1");
    SocketDescriptor clientSocket(0, "127.0.0.1");
    if (!s_Pair.server->Startup(4, 1, &serverSocket, 1) || !s_Pair.client->Startup(4, 1, &clientSocket, 1))
        return s_Pair;
    s_Pair.server->SetMaximumIncomingConnections(4);
    s_Pair.server->RegisterAsRemoteProcedureCall(kCallName, BenchmarkCall);
    s_Pair.serverAddress = s_Pair.server->GetInternalID();
    if (!s_Pair.client->Connect("127.0.0.1", s_Pair.serverAddress.port, nullptr, 0))
        return s_Pair;
    bool accepted = false;
    bool incoming = false;
    const RakNet::TimeMS start = RakNet::GetTimeMS();
    while (!(accepted && incoming) && RakNet::GetTimeMS() - start < 5000)
    {
        for (RakPeerInterface* peer : { s_Pair.server, s_Pair.client })
            while (Packet* packet = peer->Receive())
            {
                accepted |= packet->data[0] == ID_CONNECTION_REQUEST_ACCEPTED;
                incoming |= packet->data[0] == ID_NEW_INCOMING_CONNECTION;
                peer->DeallocatePacket(packet);
            }
        RakSleep(1);
    }
    s_Pair.connected = accepted && incoming;
    return s_Pair;
}

void WriteCallParameters(RakNet::BitStream& parameters, int index)
{
    BitstreamPacker packer(parameters, false);
    uint32_t whole = static_cast<uint32_t>(index);
    float real = 0.5f * index;
    Vector3f vector(1.0f, 2.0f, 3.0f);
    std::string text = "hit";
    packer.Serialize(whole);
    packer.Serialize(real, 0);
    packer.Serialize(vector, 0);
    packer.Serialize(text);
}

// Sends kCalls messages with send, counting arrivals with received, within a window; false when
// the deadline passed first.
template<typename SendFunction, typename ReceivedFunction>
bool RunLoopbackMessages(LoopbackPair& pair, SendFunction send, ReceivedFunction received)
{
    int sent = 0;
    const RakNet::TimeMS start = RakNet::GetTimeMS();
    while (received() < kCalls)
    {
        while (sent < kCalls && sent - received() < kWindow && send(sent))
            ++sent;
        while (Packet* packet = pair.server->Receive())
        {
            if (packet->data[0] == ID_RPC)
                pair.server->HandleRPCPacket(packet->data, packet->length, packet->systemAddress);
            else if (packet->data[0] == ID_USER_PACKET_ENUM)
                ++s_CallsReceived;
            pair.server->DeallocatePacket(packet);
        }
        while (Packet* packet = pair.client->Receive())
            pair.client->DeallocatePacket(packet);
        if (RakNet::GetTimeMS() - start > 30000)
            return false;
    }
    return true;
}

void BM_LegacyNet_LoopbackRPCs(benchmark::State& state)
{
    LoopbackPair& pair = ConnectedPair();
    if (!pair.connected)
    {
        state.SkipWithError("the loopback peers did not connect");
        return;
    }
    for (auto _ : state)
    {
        s_CallsReceived = 0;
        const auto send = [&](int index)
        {
            RakNet::BitStream parameters;
            WriteCallParameters(parameters, index);
            return pair.client->RPC(
                kCallName, &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.serverAddress, false, nullptr);
        };
        if (!RunLoopbackMessages(pair, send, [] { return s_CallsReceived; }))
            state.SkipWithError("the calls did not arrive in time");
    }
}

void BM_LegacyNet_RawLayerSends(benchmark::State& state)
{
    LoopbackPair& pair = ConnectedPair();
    if (!pair.connected)
    {
        state.SkipWithError("the loopback peers did not connect");
        return;
    }
    // As many bytes as a call carries: its name, bit count and parameters.
    RakNet::BitStream parameters;
    WriteCallParameters(parameters, 1);
    std::vector<char> message(parameters.GetNumberOfBytesUsed() + 1 + std::string(kCallName).size() + 4, 0);
    message[0] = static_cast<char>(ID_USER_PACKET_ENUM);
    for (auto _ : state)
    {
        s_CallsReceived = 0;
        const auto send = [&](int)
        {
            return pair.client->Send(message.data(), static_cast<int>(message.size()), HIGH_PRIORITY, RELIABLE_ORDERED,
                0, pair.serverAddress, false);
        };
        if (!RunLoopbackMessages(pair, send, [] { return s_CallsReceived; }))
            state.SkipWithError("the sends did not arrive in time");
    }
}

BENCHMARK(BM_LegacyNet_DeltaTransforms)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LegacyNet_CopyTransformFloats)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LegacyNet_LoopbackRPCs)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LegacyNet_RawLayerSends)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void PrintRatios(const RatioReporter& reporter)
{
    const RatioLine lines[] = {
        { "BM_LegacyNet_DeltaTransforms", "BM_LegacyNet_CopyTransformFloats",
            "copies the floats: no comparison with the last state, no bits written" },
        { "BM_LegacyNet_LoopbackRPCs/iterations:1/real_time", "BM_LegacyNet_RawLayerSends/iterations:1/real_time",
            "raw sends of as many bytes: no packing, name lookup or parameter reading" },
    };
    printf("\nlegacy networking time / reference time (bounds: delta transforms 10, loopback calls 4)\n");
    PrintRatioLines(reporter, lines);
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    return RunBenchmarksWithRatios(&argc, argv, PrintRatios);
}
