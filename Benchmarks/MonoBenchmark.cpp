// The managed runtime bridge's hot paths beside the raw runtime: 1,000,000 calls of an empty
// instance method through ScriptingInvocation (reference: a mono_runtime_invoke loop), and
// 1,000,000 ScriptingWrapperFor of an object whose wrapper exists (reference: a plain field read).
// Ratios above 1 mean the bridge is slower than its reference. Needs the test game of the managed
// tests (built with VeltoMonoTests).
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Mono/MonoInitialization.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include "Benchmarks/BenchmarkRatio.h"

#include <cstdio>

namespace
{
const int kCalls = 1000000;

MonoManager* s_Manager = nullptr;
MonoObject* s_Target = nullptr;
ScriptingMethodMono s_Empty;

struct PlainHolder
{
    void* cached;
};
PlainHolder s_Plain = { nullptr };

bool StartRuntime()
{
    ConsoleCapture quiet;
    if (!InitializeMonoFromMain({ VELTO_MONO_GAME_DIR }, VELTO_MONO_GAME_DIR, 1, nullptr))
        return false;
    if (!FileSystemIsMounted())
        FileSystem::Start();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    s_Manager
        = static_cast<MonoManager*>(Object::Produce(kClassIDMonoManager, 0, kMemBaseObject, kCreateObjectDefault));
    s_Manager->SetAssemblyNames({ "VeltoEngine.dll", "", "Assembly-CSharp.dll" });
    s_Manager->ReloadAssembly();
    MonoImage* scripts = s_Manager->GetImage(2);
    MonoClass* calls = scripts != nullptr ? mono_class_from_name(scripts, "TestScripts", "Calls") : nullptr;
    if (calls == nullptr)
    {
        fprintf(stderr, "%s", quiet.Get().c_str());
        return false;
    }
    s_Target = scripting_object_new(calls);
    scripting_gchandle_new(s_Target);
    s_Empty = Scripting::GetMethod(calls, "Empty");
    s_Plain.cached = Scripting::ScriptingWrapperFor(s_Manager);
    return !s_Empty.IsNull() && s_Plain.cached != nullptr;
}

void BM_Invoke_ScriptingInvocation(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (int i = 0; i < kCalls; ++i)
        {
            ScriptingInvocation invocation(s_Target, s_Empty);
            benchmark::DoNotOptimize(invocation.Invoke());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCalls);
}

void BM_Invoke_RawRuntime(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (int i = 0; i < kCalls; ++i)
        {
            MonoObject* exception = nullptr;
            benchmark::DoNotOptimize(mono_runtime_invoke(s_Empty.method, s_Target, nullptr, &exception));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCalls);
}

void BM_Wrapper_ScriptingWrapperFor(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (int i = 0; i < kCalls; ++i)
            benchmark::DoNotOptimize(Scripting::ScriptingWrapperFor(s_Manager));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCalls);
}

void BM_Wrapper_PlainFieldRead(benchmark::State& state)
{
    PlainHolder* volatile holder = &s_Plain;
    for (auto _ : state)
    {
        for (int i = 0; i < kCalls; ++i)
            benchmark::DoNotOptimize(holder->cached);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCalls);
}

BENCHMARK(BM_Invoke_ScriptingInvocation);
BENCHMARK(BM_Invoke_RawRuntime);
BENCHMARK(BM_Wrapper_ScriptingWrapperFor);
BENCHMARK(BM_Wrapper_PlainFieldRead);

void PrintRatios(const RatioReporter& reporter)
{
    const char* pairs[][3] = { { "invocation", "BM_Invoke_ScriptingInvocation", "BM_Invoke_RawRuntime" },
        { "wrapper", "BM_Wrapper_ScriptingWrapperFor", "BM_Wrapper_PlainFieldRead" } };
    printf("\nbridge time / reference time\n");
    for (const auto& pair : pairs)
    {
        RatioSummary ratio;
        if (reporter.Ratio(pair[1], pair[2], ratio))
            printf("  %-12s %s  (reference %s)\n", pair[0], ratio.Text().c_str(), pair[2] + 3);
    }
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    if (!StartRuntime())
    {
        fprintf(stderr, "the managed runtime or the test game (" VELTO_MONO_GAME_DIR ") is missing\n");
        return 1;
    }
    RunBenchmarksWithRatios(&argc, argv, PrintRatios);
    CleanupMono();
    return 0;
}
