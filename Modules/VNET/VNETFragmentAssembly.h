#pragma once

#include "Modules/VNET/VNETBuses.h"
#include "Modules/VNET/VNETWire.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <cstdint>

namespace VNET
{
// One received fragmented message being put together: its fragments by index.
struct FragmentAssembly
{
    bool used = false;
    uint8_t id = 0;
    uint8_t received = 0;
    uint8_t expected = 0;
    UserMessageEvent* fragments[kMaxFragments] = {};
};

// The received fragmented messages of one channel, put together on the application side.
//
// An unreliable channel keeps one message, which a newer one replaces: a lost fragment never comes
// again, so the older message could not complete anyway. A reliable channel keeps every message
// until it completes: its lost fragments come again, and the fragments kept were already
// acknowledged, so dropping them would lose the message for good. The receive window bounds how
// many such messages can be open at once: each open message misses a fragment inside the window,
// so its id lies at most the window behind the newest message started (one more where the ids wrap,
// since sending skips id 0).
//
// The context owns the assemblies' memory (made when first needed, then reused); the fragments'
// events belong to the host, which releases them.
struct FragmentedMessageContext
{
    static const uint32_t kMaxAssemblies = 65;

    FragmentedMessageContext() = default;
    ~FragmentedMessageContext()
    {
        for (FragmentAssembly* assembly : assemblies)
            VELTO_DELETE(assembly, kMemVnet);
    }
    FragmentedMessageContext(const FragmentedMessageContext&) = delete;
    FragmentedMessageContext& operator=(const FragmentedMessageContext&) = delete;

    // The assembly of that message, or null. Assemblies are made in order, so the first null
    // pointer ends the ones there are.
    FragmentAssembly* Find(uint8_t messageId)
    {
        for (FragmentAssembly* assembly : assemblies)
        {
            if (assembly == nullptr)
                return nullptr;
            if (assembly->used && assembly->id == messageId)
                return assembly;
        }
        return nullptr;
    }
    // A free assembly started for that message, or null when every one holds a message.
    FragmentAssembly* Start(uint8_t messageId, uint8_t expected)
    {
        for (FragmentAssembly*& assembly : assemblies)
        {
            if (assembly == nullptr)
                assembly = VELTO_NEW(FragmentAssembly, kMemVnet)();
            if (assembly->used)
                continue;
            assembly->used = true;
            assembly->id = messageId;
            assembly->expected = expected;
            assembly->received = 0;
            return assembly;
        }
        return nullptr;
    }
    // Serial distance of a message id behind the newest message started.
    uint8_t AgeOf(uint8_t messageId) const { return static_cast<uint8_t>(newestId - messageId); }

    // Id of the last fragmented message sent on the channel.
    uint8_t sendId = 0;
    bool reliable = false;
    // Reliable channels: the connection's receive window; older open messages cannot complete.
    uint8_t window = 0;
    // Reliable channels: the newest message that a fragment started, if any yet.
    bool hasNewest = false;
    uint8_t newestId = 0;
    // The complete message waiting to be read (its caller's buffer was too small), or null.
    FragmentAssembly* complete = nullptr;
    FragmentAssembly* assemblies[kMaxAssemblies] = {};
};
} // namespace VNET
