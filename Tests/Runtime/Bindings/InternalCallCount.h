#pragma once

#include "Runtime/Mono/MonoIncludes.h"

#include <gtest/gtest.h>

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

// One managed class of the engine assembly and the number of internal calls it declares.
struct ExpectedClassCalls
{
    const char* nameSpace;
    const char* className;
    int calls;
};

// Expects each class to exist, to declare its number of internal calls and to have every one of
// them bound; returns the calls declared in all.
template<size_t kCount>
int ExpectClassCallsBound(MonoImage* image, const ExpectedClassCalls (&classes)[kCount])
{
    int total = 0;
    for (const ExpectedClassCalls& entry : classes)
    {
        MonoClass* klass = mono_class_from_name(image, entry.nameSpace, entry.className);
        EXPECT_NE(nullptr, klass) << entry.className;
        if (klass == nullptr)
            continue;
        const InternalCallCount count = CountInternalCalls(klass);
        EXPECT_TRUE(count.unbound.empty()) << entry.className << ": " << JoinNames(count.unbound);
        EXPECT_EQ(entry.calls, count.declared) << entry.className;
        total += count.declared;
    }
    return total;
}
