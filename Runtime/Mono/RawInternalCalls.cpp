#include "Runtime/Mono/RawInternalCalls.h"

#include <cstring>

namespace
{
// Calls scripts make many times a frame, where the state switch would cost more than the work.
const char* const kRawInternalCalls[] = { "VeltoEngine.AnimationCurve::Evaluate" };
} // namespace

bool IsRawInternalCall(const char* managedName)
{
    for (const char* name : kRawInternalCalls)
        if (std::strcmp(name, managedName) == 0)
            return true;
    return false;
}
