// A script component of a class holding every field kind, read from arbitrary bytes: the first
// byte picks the readers (bit 0 the streamed reader, bit 1 the safe reader against the class's own
// type tree, bit 2 the byte-swapping reader; none set means all), the rest is the stored form.
// The counts and lengths inside are outside data: a damaged one must end in the corrupt-file
// message, never in a crash or a huge allocation.
#include "Fuzz/FuzzSupport.h"
#include "Fuzz/ScriptFuzzSupport.h"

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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzStartScriptRuntime())
        std::abort(); // the target needs its scripts; a missing game folder is a build fault
    FuzzInput input(data, size);
    int mode = input.TakeByte() & 7;
    if (mode == 0)
        mode = 7;
    if ((mode & 1) != 0)
        ReadStreamed(input.Rest(), input.RestSize(), false);
    if ((mode & 2) != 0)
        ReadSafe(input.Rest(), input.RestSize());
    if ((mode & 4) != 0)
        ReadStreamed(input.Rest(), input.RestSize(), true);
    return 0;
}
