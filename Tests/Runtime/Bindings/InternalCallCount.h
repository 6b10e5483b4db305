#pragma once

#include "Runtime/Mono/MonoIncludes.h"

#include <string>
#include <vector>

// The internal-call methods a managed class declares, and the names of those without a native
// function.
struct InternalCallCount
{
    int declared = 0;
    std::vector<std::string> unbound;
};

inline InternalCallCount CountInternalCalls(MonoClass* klass)
{
    InternalCallCount count;
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        uint32_t implementation = 0;
        mono_method_get_flags(method, &implementation);
        if ((implementation & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL) == 0)
            continue;
        ++count.declared;
        if (mono_lookup_internal_call(method) == nullptr)
            count.unbound.push_back(mono_method_get_name(method));
    }
    return count;
}

// For failure messages: the unbound names, comma separated.
inline std::string JoinNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}
