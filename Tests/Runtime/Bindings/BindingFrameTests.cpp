#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// The internal-call methods of the image that the runtime has no native function for.
std::vector<std::string> UnboundInternalCalls(MonoImage* image, int& internalCalls)
{
    std::vector<std::string> unbound;
    internalCalls = 0;
    const int types = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    for (int row = 2; row <= types; ++row)
    {
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | static_cast<uint32_t>(row));
        if (klass == nullptr)
            continue;
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            uint32_t implementation = 0;
            mono_method_get_flags(method, &implementation);
            if ((implementation & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL) == 0)
                continue;
            ++internalCalls;
            if (mono_lookup_internal_call(method) == nullptr)
                unbound.push_back(std::string(mono_class_get_namespace(klass)) + "." + mono_class_get_name(klass)
                    + "::" + mono_method_get_name(method));
        }
    }
    return unbound;
}
} // namespace

TEST(BindingFrame, EveryInternalCallTheEngineAssemblyDeclaresIsBound)
{
    ASSERT_TRUE(MonoStarted());
    MonoImage* image = TestMonoManager().GetImage(0);
    ASSERT_NE(nullptr, image);
    int internalCalls = 0;
    const std::vector<std::string> unbound = UnboundInternalCalls(image, internalCalls);
    EXPECT_TRUE(unbound.empty()) << unbound.front();
    // The generated declarations reached the assembly.
    EXPECT_GT(internalCalls, 20);
}
