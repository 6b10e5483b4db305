#pragma once

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ScalarMath.h"

// Checks for values read from data (a file, a download, a script's argument) before they become an
// enumeration or are converted to an integer. Casting an integer that the enumeration does not
// hold, or converting a NaN or out-of-range float to an integer, is undefined behaviour: the
// compiler may then drop the range checks that follow. A reader checks a value once, where it
// enters; each refusal is logged as an error that names the field.

// Whether first <= stored <= last; an error naming the field when not.
inline bool CheckStoredRange(long long stored, long long first, long long last, const char* what, int instanceID = 0)
{
    if (stored >= first && stored <= last)
        return true;
    DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, instanceID, "%s %lld is out of range (%lld to %lld)",
        what, stored, first, last);
    return false;
}

// The stored integer when it lies in [first, last], else the fallback (after the error). Enum is
// an enumeration or an integer type.
template<typename Enum>
Enum StoredInRangeOr(long long stored, Enum first, Enum last, Enum fallback, const char* what, int instanceID = 0)
{
    return CheckStoredRange(stored, static_cast<long long>(first), static_cast<long long>(last), what, instanceID)
        ? static_cast<Enum>(stored)
        : fallback;
}

// The stored float when it is finite, else the fallback (after the error).
inline float FiniteStoredOr(float stored, float fallback, const char* what, int instanceID = 0)
{
    if (IsFinite(stored))
        return stored;
    DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, instanceID, "%s is not a finite number", what);
    return fallback;
}
