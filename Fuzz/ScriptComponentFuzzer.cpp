// A script component of a class holding every field kind, read from arbitrary bytes: the first
// byte picks the readers (bit 0 the streamed reader, bit 1 the safe reader against the class's own
// type tree, bit 2 the byte-swapping reader; none set means all), the rest is the stored form.
// The counts and lengths inside are outside data: a damaged one must end in the corrupt-file
// message, never in a crash or a huge allocation.
#include "Fuzz/FuzzSupport.h"
#include "Fuzz/ScriptFuzzSupport.h"

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Serialization/TypeTree.h"

#include <cstdlib>

namespace
{
void ReadStreamed(const uint8_t* data, size_t size, bool swap)
{
    MonoBehaviour* behaviour = FuzzMakeEveryKindComponent();
    FuzzReadObjectStreamed(*behaviour, data, size, swap);
    DestroySingleObject(behaviour);
}

void ReadSafe(const uint8_t* data, size_t size)
{
    MonoBehaviour* behaviour = FuzzMakeEveryKindComponent();
    FuzzReadObjectSafe(*behaviour, FuzzEveryKindTypeTree(), data, size);
    DestroySingleObject(behaviour);
}

void ReadWith(int mode, const uint8_t* data, size_t size)
{
    if ((mode & 1) != 0)
        ReadStreamed(data, size, false);
    if ((mode & 2) != 0)
        ReadSafe(data, size);
    if ((mode & 4) != 0)
        ReadStreamed(data, size, true);
}

// Every reader runs once before the first input: the class's serialization commands and its type
// tree are built then. From there on each read must free what it allocates (libFuzzer's own
// allocations reach the engine's allocator too, so only the read itself is measured). A read
// that keeps memory would end a long run out of memory, so it ends the run at once instead.
bool WarmUp()
{
    const uint8_t nothing = 0;
    ReadWith(7, &nothing, 0);
    return true;
}

const size_t kAllocationSlack = 64 * 1024;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzStartScriptRuntime())
        std::abort(); // the target needs its scripts; a missing game folder is a build fault
    static const bool s_WarmedUp = WarmUp();
    (void)s_WarmedUp;
    FuzzInput input(data, size);
    int mode = input.TakeByte() & 7;
    if (mode == 0)
        mode = 7;
    const size_t allocated = GetMemoryManager().GetTotalAllocatedMemory();
    ReadWith(mode, input.Rest(), input.RestSize());
    if (GetMemoryManager().GetTotalAllocatedMemory() > allocated + kAllocationSlack)
        std::abort();
    return 0;
}
