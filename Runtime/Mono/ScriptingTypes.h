#pragma once

#include "Runtime/Mono/MonoIncludes.h"

#include <cstdint>
#include <string>

// A method handle of the scripting layer: the runtime's method and whether it takes a target.
struct ScriptingMethodMono
{
    MonoMethod* method = nullptr;
    bool isInstance = false;

    bool IsNull() const { return method == nullptr; }
};

// The header the runtime puts before the fields of every object (its type's table and its lock
// word: 16 bytes on x86-64). Field offsets count it; unboxed struct storage lacks it. Known from the
// runtime's own object layout, so an internal call reading an object's native pointer makes no call
// for it.
inline int ScriptingObjectHeaderSize()
{
    return static_cast<int>(sizeof(MonoObject));
}

// The first two instance fields of every managed wrapper of an engine object.
struct VeltoEngineObjectMemoryLayout
{
    int32_t instanceID;
    void* cachedPtr;
};

struct StackTraceInfo
{
    std::string condition;
    std::string processedStackTrace;
    std::string stackTrace;
    int errorNum = 0;
    std::string file;
    int line = -1;
};

namespace ScriptingMethodFiltering
{
enum MethodSearchFilter
{
    kAnyMethod = 0,
    kInstanceMethods = 1,
    kStaticMethods = 2,
    kWithoutArguments = 4,
    kDontSearchBaseTypes = 8
};

bool MethodDescriptionMatchesSearchFilter(int filter, bool takesTarget, int parameterCount);
bool FilterOnSignature(int filter);
} // namespace ScriptingMethodFiltering
