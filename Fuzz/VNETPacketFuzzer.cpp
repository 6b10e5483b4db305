// The transport's datagram classification and delivery: every datagram a host receives is
// outside input. The input is a run of datagrams, each behind a two-byte length and a byte that
// says whether it comes from the connected peer's address, fed to a host with a connected, an
// accepting and a free slot; after each one the host sends what it queued and its application
// side reads every event. Every datagram must be dropped, delivered within its bounds or close its
// connection, never read past its end.
#include "Fuzz/FuzzSupport.h"
#include "Fuzz/VNETFuzzHost.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    VNETFuzz::FuzzHost host;
    if (host.User() == nullptr)
        return 0;
    FuzzInput input(data, size);
    for (int datagram = 0; datagram < 64 && input.RestSize() > 0; ++datagram)
    {
        const size_t wanted = (static_cast<size_t>(input.TakeByte()) << 8) | input.TakeByte();
        const bool fromPeer = (input.TakeByte() & 1) == 0;
        const size_t length = wanted < input.RestSize() ? wanted : input.RestSize();
        // An exact copy, so a read past the datagram's end is a read past this allocation.
        std::vector<uint8_t> bytes(input.Rest(), input.Rest() + length);
        for (size_t i = 0; i < length; ++i)
            input.TakeByte();
        host.Feed(bytes.data(), bytes.size(), fromPeer);
        host.RunSend(15);
        if (!host.Drain())
            std::abort();
    }
    return 0;
}
