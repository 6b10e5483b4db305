// The engine's additions to the managed runtime that reach past its embedding interface: the
// liveness walk's list callback and managed forms, the wrapperless mark, the assembly name
// comparison and search, and the support library's memory, print and exit hooks.
#include "Runtime/Mono/MonoLiveness.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeAdditions.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
MonoObject* StaticOfStatics(const char* name)
{
    MonoClass* statics = TestScriptClass("Statics");
    MonoObject* value = nullptr;
    mono_field_static_get_value(
        mono_class_vtable(mono_domain_get(), statics), mono_class_get_field_from_name(statics, name), &value);
    return value;
}

MonoObject* HeldField(MonoObject* holder)
{
    MonoObject* held = nullptr;
    mono_field_get_value(holder, mono_class_get_field_from_name(mono_object_get_class(holder), "held"), &held);
    return held;
}

std::vector<MonoObject*> ListObjects(const LivenessObjectList& list)
{
    return std::vector<MonoObject*>(list.objects, list.objects + list.count);
}

bool Holds(const std::vector<MonoObject*>& objects, MonoObject* object)
{
    return std::count(objects.begin(), objects.end(), object) == 1;
}

// The managed array behind a handle the managed liveness forms returned; the handle is freed.
std::vector<MonoObject*> TakeManagedArray(uint32_t handle, MonoClass** elementClass)
{
    MonoArray* array = reinterpret_cast<MonoArray*>(mono_gchandle_get_target(handle));
    std::vector<MonoObject*> objects;
    if (array != nullptr)
    {
        *elementClass = mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(array)));
        for (uintptr_t index = 0; index < mono_array_length(array); ++index)
            objects.push_back(mono_array_get(array, MonoObject*, index));
    }
    mono_gchandle_free(handle);
    return objects;
}

// The runtime frees a name's members; the name itself is the caller's.
void FreeAssemblyName(MonoAssemblyName* name)
{
    mono_assembly_name_free(name);
    mono_free(name);
}

uint32_t TypeHandle(MonoClass* klass)
{
    return mono_gchandle_new(
        reinterpret_cast<MonoObject*>(mono_type_get_object(mono_domain_get(), mono_class_get_type(klass))), false);
}
} // namespace

TEST(ScriptingLiveness, TheListCallbackKeepsWhatFitsItsRoomAndHearsEveryObjectAWalkReaches)
{
    ASSERT_TRUE(MonoStarted());
    MonoObject* fakes[3] = { reinterpret_cast<MonoObject*>(0x10), reinterpret_cast<MonoObject*>(0x20),
        reinterpret_cast<MonoObject*>(0x30) };
    MonoObject* room[4] = {};
    LivenessObjectList small { room, 0, 4 };
    mono_velto_liveness_add_object_callback(fakes, 3, &small);
    mono_velto_liveness_add_object_callback(fakes, 3, &small);
    EXPECT_EQ(4, small.count);
    EXPECT_EQ((std::vector<MonoObject*> { fakes[0], fakes[1], fakes[2], fakes[0] }), ListObjects(small));

    CallTestScript("Statics", "Fill");
    MonoObject* outer = StaticOfStatics("Chain");
    std::vector<MonoObject*> storage(16);
    LivenessObjectList reached { storage.data(), 0, 16 };
    LivenessState* state
        = mono_velto_liveness_calculation_begin(nullptr, 0, &mono_velto_liveness_add_object_callback, &reached);
    mono_velto_liveness_calculation_from_root(outer, state);
    mono_velto_liveness_calculation_end(state);
    const std::vector<MonoObject*> objects = ListObjects(reached);
    EXPECT_EQ(2u, objects.size());
    EXPECT_TRUE(Holds(objects, HeldField(outer)));
    EXPECT_TRUE(Holds(objects, HeldField(HeldField(outer))));
    CallTestScript("Statics", "Clear");
}

TEST(ScriptingLiveness, TheManagedFormsGiveAnArrayOfTheFilterClassOrOfObject)
{
    ASSERT_TRUE(MonoStarted());
    CallTestScript("Statics", "Fill");
    MonoObject* shared = StaticOfStatics("First");
    MonoObject* outer = StaticOfStatics("Chain");
    MonoObject* innermost = HeldField(HeldField(outer));
    MonoClass* asset = TestScriptClass("UserAsset");

    MonoClass* element = nullptr;
    const uint32_t assetType = TypeHandle(asset);
    const std::vector<MonoObject*> assets
        = TakeManagedArray(mono_velto_liveness_calculation_from_statics_managed(assetType), &element);
    EXPECT_EQ(asset, element);
    EXPECT_TRUE(Holds(assets, shared));
    EXPECT_TRUE(Holds(assets, innermost));
    EXPECT_FALSE(Holds(assets, outer));

    const uint32_t root = mono_gchandle_new(outer, false);
    element = nullptr;
    const std::vector<MonoObject*> reached
        = TakeManagedArray(mono_velto_liveness_calculation_from_root_managed(root, 0), &element);
    EXPECT_EQ(mono_get_object_class(), element);
    EXPECT_EQ(2u, reached.size());
    EXPECT_TRUE(Holds(reached, HeldField(outer)));
    EXPECT_TRUE(Holds(reached, innermost));
    mono_gchandle_free(root);
    mono_gchandle_free(assetType);
    CallTestScript("Statics", "Clear");
}

TEST(ScriptingMethods, OnlyAMethodWithAWrapperlessIcallAttributeIsMarked)
{
    ASSERT_TRUE(MonoStarted());
    MonoClass* calls = TestScriptClass("WrapperlessCalls");
    ASSERT_NE(nullptr, calls);
    const struct
    {
        const char* method;
        bool marked;
    } cases[] = { { "Marked", true }, { "MarkedSecond", true }, { "OtherlyMarked", false }, { "Unmarked", false } };
    for (const auto& entry : cases)
    {
        MonoMethod* method = mono_class_get_method_from_name(calls, entry.method, 0);
        ASSERT_NE(nullptr, method) << entry.method;
        EXPECT_EQ(entry.marked, mono_method_marked_as_wrapperless(method)) << entry.method;
    }
    EXPECT_FALSE(mono_method_marked_as_wrapperless(nullptr));
}

TEST(ScriptingAssemblies, NamesCompareByNameCultureVersionAndKey)
{
    const char* const kToken = ", PublicKeyToken=b77a5c561934e089";
    const char* const kOtherToken = ", PublicKeyToken=0123456789abcdef";
    const struct
    {
        std::string a;
        std::string b;
        bool strict;
        bool ignoringVersionAndKey;
    } cases[] = {
        { "Game, Version=1.2.3.4", "Game, Version=1.2.3.4", true, true },
        { "Game", "Other", false, false },
        { "Game, Culture=en-US", "Game, Culture=de-DE", false, false },
        { "Game, Culture=en-US", "Game", true, true },
        { "Game, Version=1.2.3.4", "Game, Version=1.2.3.5", false, true },
        { "Game, Version=1.2.3.4", "Game, Version=2.2.3.4", false, true },
        { "Game, Version=1.2.3.4", "Game, Version=0.0.0.0", true, true },
        { std::string("Game, Version=1.0.0.0") + kToken, std::string("Game, Version=1.0.0.0") + kOtherToken, false,
            true },
        { std::string("Game, Version=1.0.0.0") + kToken, "Game, Version=1.0.0.0", true, true },
    };
    for (const auto& entry : cases)
    {
        MonoAssemblyName* a = mono_assembly_name_new(entry.a.c_str());
        MonoAssemblyName* b = mono_assembly_name_new(entry.b.c_str());
        ASSERT_NE(nullptr, a) << entry.a;
        ASSERT_NE(nullptr, b) << entry.b;
        EXPECT_EQ(entry.strict, mono_assembly_names_equal2(a, b, false)) << entry.a << " | " << entry.b;
        EXPECT_EQ(entry.strict, mono_assembly_names_equal2(b, a, false)) << entry.b << " | " << entry.a;
        EXPECT_EQ(entry.ignoringVersionAndKey, mono_assembly_names_equal2(a, b, true)) << entry.a << " | " << entry.b;
        FreeAssemblyName(a);
        FreeAssemblyName(b);
    }
}

TEST(ScriptingAssemblies, TheSearchOfLoadedAssembliesIgnoresVersionAndKeyOnlyWithTheFlag)
{
    ASSERT_TRUE(MonoStarted());
    MonoImage* scripts = TestMonoManager().GetImage(2);
    ASSERT_NE(nullptr, scripts);
    // A strong name: the runtime's own search compares its version with the scripts' 1.2.3.4.
    MonoAssemblyName* wanted
        = mono_assembly_name_new("Assembly-CSharp, Version=9.8.7.6, PublicKeyToken=0123456789abcdef");
    ASSERT_NE(nullptr, wanted);
    EXPECT_EQ(nullptr, mono_assembly_loaded(wanted));
    mono_set_ignore_version_and_key_when_finding_assemblies_already_loaded(true);
    MonoAssembly* found = mono_assembly_loaded(wanted);
    mono_set_ignore_version_and_key_when_finding_assemblies_already_loaded(false);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(scripts, mono_assembly_get_image(found));
    EXPECT_EQ(nullptr, mono_assembly_loaded(wanted));
    FreeAssemblyName(wanted);
}

namespace
{
std::atomic<int> s_Allocations { 0 };
std::atomic<int> s_Frees { 0 };

void* CountedAllocate(size_t size)
{
    ++s_Allocations;
    return malloc(size);
}

void CountedFree(void* memory)
{
    if (memory != nullptr)
        ++s_Frees;
    free(memory);
}

void* CountedAllocateZeroed(size_t count, size_t size)
{
    ++s_Allocations;
    return calloc(count, size);
}

void* CountedReallocate(void* memory, size_t size)
{
    ++s_Allocations;
    return realloc(memory, size);
}
} // namespace

TEST(ScriptingRuntimeHooks, TheMemoryCallbacksSeeTheRuntimesAllocations)
{
    ASSERT_TRUE(MonoStarted());
    const VeltoMonoMemoryCallbacks counted
        = { &CountedAllocate, &CountedFree, &CountedAllocateZeroed, &CountedReallocate };
    ASSERT_TRUE(velto_mono_install_memory_callbacks(&counted));
    s_Allocations = 0;
    s_Frees = 0;
    // The runtime's text conversion allocates through its support library.
    char* text = mono_string_to_utf8(mono_string_new(mono_domain_get(), "counted"));
    mono_free(text);
    const int allocations = s_Allocations;
    const int frees = s_Frees;
    EXPECT_TRUE(velto_mono_install_memory_callbacks(nullptr));
    EXPECT_GE(allocations, 1);
    EXPECT_GE(frees, 1);
    // Back on the system heap, the runtime goes on allocating and freeing what it had before.
    char* again = mono_string_to_utf8(mono_string_new(mono_domain_get(), "after"));
    EXPECT_STREQ("after", again);
    mono_free(again);
}

// Exported by the runtime library without a public header: it prints a description of the object
// through the support library.
extern "C" void mono_object_describe(MonoObject* object);

namespace
{
std::string s_Printed;

int RecordPrint(const char* format, va_list arguments)
{
    char text[512];
    const int length = vsnprintf(text, sizeof(text), format, arguments);
    s_Printed += text;
    return length;
}
} // namespace

TEST(ScriptingRuntimeHooks, ThePrintFunctionReceivesTheRuntimesMessages)
{
    ASSERT_TRUE(MonoStarted());
    s_Printed.clear();
    mono_velto_set_vprintf_func(&RecordPrint);
    // The runtime's description of an object is printed by its support library.
    mono_object_describe(reinterpret_cast<MonoObject*>(mono_string_new(mono_domain_get(), "described")));
    mono_velto_set_vprintf_func(nullptr);
    EXPECT_NE(std::string::npos, s_Printed.find("String at ")) << s_Printed;
    EXPECT_NE(std::string::npos, s_Printed.find("'described'")) << s_Printed;
}

TEST(ScriptingRuntimeHooks, ExitEndsTheProcessWithItsStatus)
{
    // The runtime is one per process: it ends in a child of its own.
    EXPECT_EXIT(
        {
            if (!MonoStarted())
                std::exit(100);
            velto_mono_exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}
