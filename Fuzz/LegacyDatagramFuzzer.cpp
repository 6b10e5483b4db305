// The legacy networking's datagram layer: every datagram its socket receives is outside input. Each
// input starts a fresh peer on 127.0.0.1 (its clock held, so time moves only as the input says)
// connected to a scripted server, plainly or, with bit 0 of the first byte, secured with keys the
// server keeps. The rest is records: a byte picking the sender (its value mod 4: the server as it
// is, the server sealing the bytes on a secured connection, a stranger, a second address that may
// ask to connect), a byte of clock steps of 64 ms, a two-byte big-endian length, the datagram. The
// peer handles each as its socket would hand it over (handshakes, pings, sealed datagrams,
// delivery, acknowledgements), then runs its upkeep and hands every packet to the application.
// Every datagram must be dropped, delivered within its bounds or end its connection, never read
// past its end or leave an overflowed clock offset.
#include "Fuzz/FuzzSupport.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Tests/Platform/RakNet/RakPeerScriptedServer.h"

#include <vector>

namespace
{
enum LegacyDatagramSender
{
    kFromServer,
    kSealedFromServer,
    kFromStranger,
    kFromNewcomer,
    kLegacyDatagramSenderCount
};

SystemAddress LegacyFuzzAddress(const char* host, unsigned short port)
{
    SystemAddress address = UNASSIGNED_SYSTEM_ADDRESS;
    address.SetBinaryAddress(host);
    address.port = port;
    return address;
}

void LegacyFuzzTakePackets(RakPeerInterface& peer)
{
    while (Packet* packet = peer.Receive())
        peer.DeallocatePacket(packet);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInput input(data, size);
    const bool secure = (input.TakeByte() & 1) != 0;
    // Before the peer starts, so every timer of this input counts from the same moment.
    RakPeerScript::HeldClock clock(1000000);
    RakPeerInterface* peer = RakNetworkFactory::GetRakPeerInterface();
    SocketDescriptor descriptor(0, "127.0.0.1");
    RakPeerScript::ScriptedServer server;
    if (peer->Startup(4, 0, &descriptor, 1) && server.IsOpen())
    {
        peer->SetMaximumIncomingConnections(2);
        const bool connected = server.Connect(*peer, secure);
        LegacyFuzzTakePackets(*peer);
        const SystemAddress stranger = LegacyFuzzAddress("127.0.0.2", 40000);
        const SystemAddress newcomer = LegacyFuzzAddress("127.0.0.3", 40001);
        for (int record = 0; connected && record < 64 && input.RestSize() > 0; ++record)
        {
            const uint8_t sender = input.TakeByte() % kLegacyDatagramSenderCount;
            clock.Advance(64u * input.TakeByte());
            const size_t length = input.TakeLength16();
            RakPeerScript::Datagram bytes(input.Rest(), input.Rest() + length);
            for (size_t i = 0; i < length; ++i)
                input.TakeByte();
            if (sender == kSealedFromServer)
                bytes = server.Seal(bytes);
            const SystemAddress& from
                = sender == kFromStranger ? stranger : (sender == kFromNewcomer ? newcomer : server.Address());
            // An exact copy, so a read past the datagram's end is a read past this allocation.
            const RakPeerScript::Datagram exact(bytes.begin(), bytes.end());
            peer->HandleDatagramForTests(exact.data(), exact.size(), from);
            LegacyFuzzTakePackets(*peer);
            server.Drain();
        }
        peer->Shutdown(0);
    }
    RakNetworkFactory::DestroyRakPeerInterface(peer);
    return 0;
}
