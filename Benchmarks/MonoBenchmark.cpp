// The managed runtime bridge's hot paths beside the raw runtime: 1,000,000 calls of an empty
// instance method through ScriptingInvocation (reference: a mono_runtime_invoke loop), and
// 1,000,000 ScriptingWrapperFor of an object whose wrapper exists (reference: a plain field read).
// Script fields: 10,000 components of a script with 20 mixed fields read and written through the
// class's command queues (reference: the same stream read and written through a native struct's
// transfer function; and, as the floor of a managed read, the same native read making the two new
// managed strings its string fields need).
// Script updates: 10,000 script components whose Update counts, run by the script update manager
// (reference: mono_runtime_invoke of the same Update on the same instances, the floor of any call
// into the runtime; the native behaviours' pass is BehaviourBenchmark's), and 10,000 coroutines
// that yield null, resumed by the next frame's delayed calls (reference: MoveNext and Current of
// the same kind of enumerator through mono_runtime_invoke, the two calls every resumption makes).
// Bindings: 1,000,000 Transform.position reads and writes from C# beside as many calls of an empty
// internal call (bound 3x), 1,000,000 NavMeshAgent.speed reads beside as many calls of the empty
// internal call (bound 1.5x), and 1,000,000 Random.value beside System.Random.NextDouble (bound 2x).
// Rendering bindings: Mesh.vertices set and read back with 65,000 vertices from C# beside two
// Array.Copy of the same array (bound 3x), ParticleSystem.SetParticles and GetParticles of 10,000
// particles beside Array.Copy of the same array in and out (bound 3x), and 1,000,000
// Material.SetFloat by id beside as many ShaderPropertySheet::SetFloat from C++ (bound 4x), with
// the floor of that bound: as many calls of an empty internal call of SetFloat's arguments beside
// the same C++ loop.
// JSON: ToJson and FromJson of a script object with 100 fields and a Vector3 array of 1,000
// beside the JSON library printing and parsing the same text on its own (bound 3x each way).
// Math: 1,000,000 Quaternion.Slerp internal calls beside the same arithmetic in C# (bound 3x), and
// 1,000,000 AnimationCurve.Evaluate from C# beside AnimationCurveTpl::Evaluate in C++ (bound 2x).
// GUI: one event through 20 GUI scripts of 10 controls each beside the same passes with the
// automatic layout's work written plainly in C# (bound 3.5x), and 10,000 control ids of a stable
// frame beside appending them to a vector (bound 3x); the event also beside invoking the same OnGUI
// methods directly and beside the engine's own managed begin, OnGUI and end of each script and pass
// with nothing around them, the ids beside the stored entries read with their hints compared. A repaint
// of 200 GUI.Buttons through the GUI manager on the recording device beside drawing their
// backgrounds and text meshes directly (bound 1.5x).
// Ratios above 1 mean the bridge is slower than its reference. Needs the test game of the managed
// tests (built with VeltoMonoTests).
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/JSONSerialize/JSONDocument.h"
#include "Modules/JSONSerialize/JSONUtility.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Modules/TextRendering/TextRenderingModule.h"
#include "Runtime/Camera/DrawGUITexture.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/DrawUtil.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoInitialization.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Mono/SerializationCommandQueue.h"
#include "Runtime/Objects/Managers/DelayedCallManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TimeSource.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"
#include "Runtime/Objects/SceneGraph/BehaviourManager.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Runtime/GfxDevice/opengles/BuiltinShaderResource.h"
#include "Tools/DataWriter/BuiltinShaders.h"
#include "Tools/DataWriter/InternalShaders.h"

#include "Benchmarks/BenchmarkFont.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/JSONRecordDocument.h"
#include "Modules/JSONSerialize/JSONRead.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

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

// ---- script fields ----
const int kComponents = 10000;

// The stored layout of FieldScripts.Mixed, field for field.
struct MixedNative
{
    int a0 = 1, a1 = 2, a2 = 3, a3 = 4;
    float f0 = 0.5f, f1 = 1.5f, f2 = 2.5f, f3 = 3.5f;
    unsigned char b0 = 1, b1 = 0;
    Vector3f p0 = Vector3f(1, 2, 3), p1 = Vector3f(4, 5, 6);
    Quaternionf q0 = Quaternionf(0, 0, 0, 1);
    ColorRGBAf c0 = ColorRGBAf(1, 0.5f, 0.25f, 1);
    std::string s0 = "first text", s1 = "second";
    short h0 = 7, h1 = -7;
    double d0 = 0.125;
    long long l0 = 1 << 30;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a0, "a0");
        transfer.Transfer(a1, "a1");
        transfer.Transfer(a2, "a2");
        transfer.Transfer(a3, "a3");
        transfer.Transfer(f0, "f0");
        transfer.Transfer(f1, "f1");
        transfer.Transfer(f2, "f2");
        transfer.Transfer(f3, "f3");
        transfer.Transfer(b0, "b0");
        transfer.Align();
        transfer.Transfer(b1, "b1");
        transfer.Align();
        transfer.Transfer(p0, "p0");
        transfer.Transfer(p1, "p1");
        transfer.Transfer(q0, "q0");
        transfer.Transfer(c0, "c0");
        transfer.Transfer(s0, "s0");
        transfer.Transfer(s1, "s1");
        transfer.Transfer(h0, "h0");
        transfer.Align();
        transfer.Transfer(h1, "h1");
        transfer.Align();
        transfer.Transfer(d0, "d0");
        transfer.Transfer(l0, "l0");
    }
};

MonoClass* s_Mixed = nullptr;
MonoScriptCache* s_MixedCache = nullptr;
std::vector<MonoObject*> s_Components;
std::vector<MixedNative> s_Natives(kComponents);
dynamic_array<uint8_t> s_MixedBytes(kMemDefault);

template<class Body>
void ReadEach(const Body& body)
{
    MemoryCacheReader memory(s_MixedBytes);
    for (int i = 0; i < kComponents; ++i)
    {
        StreamedBinaryRead<false> reader;
        reader.Init(0, kMemBaseObject);
        reader.GetCachedReader().InitRead(memory, 0, s_MixedBytes.size());
        body(reader, i);
        reader.GetCachedReader().End();
    }
}

template<class Body>
void WriteEach(const Body& body)
{
    dynamic_array<uint8_t> bytes(kMemDefault);
    bytes.reserve(s_MixedBytes.size());
    for (int i = 0; i < kComponents; ++i)
    {
        bytes.clear();
        MemoryCacheWriter memory(bytes);
        StreamedBinaryWrite<false> writer;
        writer.Init(0, BuildTargetSelection::NoTarget());
        writer.GetCachedWriter().InitWrite(memory);
        body(writer, i);
        writer.GetCachedWriter().CompleteWriting();
    }
}

// Instances of the mixed script, each filled by reading the native struct's stream once; that
// stream is the data every read starts from.
bool SetUpScriptFields()
{
    MonoImage* scripts = s_Manager->GetImage(2);
    s_Mixed = scripts != nullptr ? mono_class_from_name(scripts, "FieldScripts", "Mixed") : nullptr;
    if (s_Mixed == nullptr)
        return false;
    s_MixedCache = CreateMonoScriptCache("FieldScripts.Mixed", s_Mixed, 0, nullptr);
    MixedNative native;
    {
        MemoryCacheWriter memory(s_MixedBytes);
        StreamedBinaryWrite<false> writer;
        writer.Init(0, BuildTargetSelection::NoTarget());
        writer.GetCachedWriter().InitWrite(memory);
        native.Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
    }
    for (int i = 0; i < kComponents; ++i)
    {
        MonoObject* component = scripting_object_new(s_Mixed);
        scripting_gchandle_new(component);
        s_Components.push_back(component);
    }
    ReadEach([](StreamedBinaryRead<false>& reader, int i)
        { TransferScriptingObject(reader, s_Components[i], s_Mixed, s_MixedCache); });
    // The queues must give the native struct's bytes back.
    dynamic_array<uint8_t> again(kMemDefault);
    MemoryCacheWriter memory(again);
    StreamedBinaryWrite<false> writer;
    writer.Init(0, BuildTargetSelection::NoTarget());
    writer.GetCachedWriter().InitWrite(memory);
    TransferScriptingObject(writer, s_Components[0], s_Mixed, s_MixedCache);
    writer.GetCachedWriter().CompleteWriting();
    return again.size() == s_MixedBytes.size() && memcmp(again.data(), s_MixedBytes.data(), again.size()) == 0;
}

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

void BM_Fields_ReadScript(benchmark::State& state)
{
    for (auto _ : state)
    {
        ReadEach([](StreamedBinaryRead<false>& reader, int i)
            { TransferScriptingObject(reader, s_Components[i], s_Mixed, s_MixedCache); });
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kComponents);
}

void BM_Fields_ReadNative(benchmark::State& state)
{
    for (auto _ : state)
    {
        ReadEach([](StreamedBinaryRead<false>& reader, int i) { s_Natives[i].Transfer(reader); });
        benchmark::DoNotOptimize(s_Natives.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kComponents);
}

// What a managed read cannot avoid beyond the native one: managed strings are immutable, so
// every string field read makes a new one.
void BM_Fields_ReadNativeAndNewStrings(benchmark::State& state)
{
    for (auto _ : state)
    {
        ReadEach(
            [](StreamedBinaryRead<false>& reader, int i)
            {
                MixedNative& native = s_Natives[i];
                native.Transfer(reader);
                benchmark::DoNotOptimize(scripting_string_new(native.s0.c_str(), native.s0.size()));
                benchmark::DoNotOptimize(scripting_string_new(native.s1.c_str(), native.s1.size()));
            });
        benchmark::DoNotOptimize(s_Natives.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kComponents);
}

void BM_Fields_WriteScript(benchmark::State& state)
{
    for (auto _ : state)
    {
        WriteEach([](StreamedBinaryWrite<false>& writer, int i)
            { TransferScriptingObject(writer, s_Components[i], s_Mixed, s_MixedCache); });
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kComponents);
}

void BM_Fields_WriteNative(benchmark::State& state)
{
    for (auto _ : state)
        WriteEach([](StreamedBinaryWrite<false>& writer, int i) { s_Natives[i].Transfer(writer); });
    state.SetItemsProcessed(int64_t(state.iterations()) * kComponents);
}

// ---- script updates ----
const int kBehaviours = 10000;

// A clock the benchmark moves by one frame per pass: a coroutine that yielded null waits for the
// next frame.
class FrameClock : public TimeSource
{
public:
    double GetFixedTime() const override { return m_Frame * 0.02; }
    double GetFrameTime() const override { return m_Frame * 0.02; }
    double GetActiveTime() const override { return m_Frame * 0.02; }
    int GetFrameCount() const override { return m_Frame; }

    int m_Frame = 0;
};

FrameClock s_Clock;
DelayedCallManager* s_DelayedCalls = nullptr;
std::vector<MonoObject*> s_Counters;
MonoMethod* s_CounterUpdate = nullptr;
std::vector<MonoObject*> s_Enumerators;
MonoMethod* s_MoveNext = nullptr;
MonoMethod* s_Current = nullptr;

// A script component of the class on an active game object of its own, awoken as when loaded.
MonoBehaviour* AddScriptObject(MonoClass* klass)
{
    Velto::GameObject* gameObject = VELTO_NEW(Velto::GameObject, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(gameObject);
    gameObject->Reset();
    gameObject->Activate();
    MonoBehaviour* behaviour = VELTO_NEW(MonoBehaviour, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(behaviour);
    gameObject->AddComponentInternal(behaviour);
    behaviour->SetClass(klass);
    behaviour->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return behaviour;
}

bool SetUpScriptUpdates()
{
    MonoImage* scripts = s_Manager->GetImage(2);
    MonoClass* counter = mono_class_from_name(scripts, "BenchScripts", "Counter");
    MonoClass* resumer = mono_class_from_name(scripts, "BenchScripts", "Resumer");
    if (counter == nullptr || resumer == nullptr)
        return false;
    if (!AreBehaviourManagersCreated())
        Behaviour::InitializeClass();
    SetIsWorldPlaying(true);
    SetTimeSource(&s_Clock);
    s_DelayedCalls = VELTO_NEW(DelayedCallManager, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(s_DelayedCalls);
    SetManagerPtrInContext(kDelayedCallManager, s_DelayedCalls);
    s_CounterUpdate = mono_class_get_method_from_name(counter, "Update", 0);
    MonoMethod* loop = mono_class_get_method_from_name(resumer, "Loop", 0);
    for (int i = 0; i < kBehaviours; ++i)
    {
        s_Counters.push_back(AddScriptObject(counter)->GetInstance());
        MonoBehaviour* resuming = AddScriptObject(resumer);
        if (resuming->StartCoroutine("Loop", nullptr) == nullptr)
            return false;
        // The reference's enumerators: the same method's, started by hand.
        MonoObject* exception = nullptr;
        MonoObject* enumerator = mono_runtime_invoke(loop, resuming->GetInstance(), nullptr, &exception);
        if (enumerator == nullptr || exception != nullptr)
            return false;
        scripting_gchandle_new(enumerator);
        s_Enumerators.push_back(enumerator);
    }
    const CommonScriptingClasses& common = GetScriptingManager().GetCommonClasses();
    s_MoveNext = scripting_object_get_virtual_method(s_Enumerators[0], common.iEnumeratorMoveNext).method;
    s_Current = scripting_object_get_virtual_method(s_Enumerators[0], common.iEnumeratorCurrent).method;
    return s_CounterUpdate != nullptr && s_MoveNext != nullptr && s_Current != nullptr;
}

void BM_ScriptUpdate_Manager(benchmark::State& state)
{
    for (auto _ : state)
        GetBehaviourManager().Update();
    state.SetItemsProcessed(int64_t(state.iterations()) * kBehaviours);
}

// Each method in turn on every object through mono_runtime_invoke: the raw runtime's calls.
void InvokeRawOnEach(
    benchmark::State& state, const std::vector<MonoObject*>& objects, std::initializer_list<MonoMethod*> methods)
{
    for (auto _ : state)
    {
        for (MonoObject* object : objects)
        {
            for (MonoMethod* method : methods)
            {
                MonoObject* exception = nullptr;
                benchmark::DoNotOptimize(mono_runtime_invoke(method, object, nullptr, &exception));
            }
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(objects.size()));
}

void BM_ScriptUpdate_RawInvoke(benchmark::State& state)
{
    InvokeRawOnEach(state, s_Counters, { s_CounterUpdate });
}

void BM_Coroutine_NextFramePass(benchmark::State& state)
{
    for (auto _ : state)
    {
        ++s_Clock.m_Frame;
        s_DelayedCalls->Update(DelayedCallManager::kDelayedCallFrame);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBehaviours);
}

void BM_Coroutine_RawMoveNextAndCurrent(benchmark::State& state)
{
    InvokeRawOnEach(state, s_Enumerators, { s_MoveNext, s_Current });
}

// Static methods of the binding loops, each called once per iteration with kCalls as its count.
MonoMethod* s_PositionLoop = nullptr;
MonoMethod* s_EmptyCallLoop = nullptr;
MonoMethod* s_EngineRandomLoop = nullptr;
MonoMethod* s_LibraryRandomLoop = nullptr;
MonoMethod* s_AgentSpeedLoop = nullptr;
MonoMethod* s_EmptyCallOnceLoop = nullptr;
MonoObject* s_LoopTransform = nullptr;
MonoObject* s_LoopAgent = nullptr;

bool SetUpBindingLoops()
{
    MonoClass* loops = mono_class_from_name(s_Manager->GetImage(2), "BenchScripts", "BindingLoops");
    if (loops == nullptr)
        return false;
    s_PositionLoop = mono_class_get_method_from_name(loops, "Position", 2);
    s_EmptyCallLoop = mono_class_get_method_from_name(loops, "EmptyInternalCall", 1);
    s_EngineRandomLoop = mono_class_get_method_from_name(loops, "EngineRandom", 1);
    s_LibraryRandomLoop = mono_class_get_method_from_name(loops, "LibraryRandom", 1);
    s_AgentSpeedLoop = mono_class_get_method_from_name(loops, "AgentSpeed", 2);
    s_EmptyCallOnceLoop = mono_class_get_method_from_name(loops, "EmptyInternalCallOnce", 1);
    Velto::GameObject& gameObject = Velto::CreateGameObject("Moved", "Transform", nullptr);
    s_LoopTransform = Scripting::ScriptingWrapperFor(gameObject.QueryComponentTransform());
    // No navigation mesh is loaded: the agent is never placed, and its speed is its stored value.
    Velto::GameObject& walker = Velto::CreateGameObject("Walker", "Transform", "NavMeshAgent", nullptr);
    s_LoopAgent = Scripting::ScriptingWrapperFor(walker.GetComponentPtrAtIndex(1));
    return s_PositionLoop != nullptr && s_EmptyCallLoop != nullptr && s_EngineRandomLoop != nullptr
        && s_LibraryRandomLoop != nullptr && s_AgentSpeedLoop != nullptr && s_EmptyCallOnceLoop != nullptr
        && s_LoopTransform != nullptr && s_LoopAgent != nullptr;
}

// The loop's first argument is the object when one is given, then kCalls.
void RunLoop(benchmark::State& state, MonoMethod* method, MonoObject* object = nullptr)
{
    int count = kCalls;
    void* counted[] = { &count };
    void* withObject[] = { object, &count };
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        benchmark::DoNotOptimize(
            mono_runtime_invoke(method, nullptr, object != nullptr ? withObject : counted, &exception));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCalls);
}

void BM_Binding_PositionReadAndWrite(benchmark::State& state)
{
    RunLoop(state, s_PositionLoop, s_LoopTransform);
}
void BM_Binding_EmptyInternalCallPairs(benchmark::State& state)
{
    RunLoop(state, s_EmptyCallLoop);
}
void BM_Binding_RandomValue(benchmark::State& state)
{
    RunLoop(state, s_EngineRandomLoop);
}
void BM_Binding_LibraryNextDouble(benchmark::State& state)
{
    RunLoop(state, s_LibraryRandomLoop);
}
void BM_Binding_AgentSpeedRead(benchmark::State& state)
{
    RunLoop(state, s_AgentSpeedLoop, s_LoopAgent);
}
void BM_Binding_EmptyInternalCall(benchmark::State& state)
{
    RunLoop(state, s_EmptyCallOnceLoop);
}

// ---- rendering bindings ----
const int kMeshVertexCount = 65000;
const int kMeshRounds = 100;
MonoMethod* s_MeshVerticesLoop = nullptr;
MonoMethod* s_CopyVerticesLoop = nullptr;
MonoMethod* s_SetFloatLoop = nullptr;
MonoMethod* s_EmptySetFloatLoop = nullptr;

void EmptySetFloatCall(MonoObject*, int, float) { }

// The Prepare(2 arguments) of a class of the benchmark scripts, and the class; null when missing.
MonoMethod* BenchPrepareMethod(const char* className, MonoClass*& loops)
{
    loops = mono_class_from_name(s_Manager->GetImage(2), "BenchScripts", className);
    return loops != nullptr ? mono_class_get_method_from_name(loops, "Prepare", 2) : nullptr;
}

// Runs a Prepare; true when it returned true, and its exception printed when it threw.
bool InvokeBenchPrepare(MonoMethod* prepare, void** arguments)
{
    MonoObject* exception = nullptr;
    MonoObject* made = mono_runtime_invoke(prepare, nullptr, arguments, &exception);
    if (exception != nullptr)
    {
        char* text = mono_string_to_utf8(mono_object_to_string(exception, nullptr));
        fprintf(stderr, "%s\n", text);
        mono_free(text);
    }
    return exception == nullptr && made != nullptr && *static_cast<bool*>(mono_object_unbox(made));
}

bool SetUpRenderingLoops()
{
    scripting_add_internal_call(
        "BenchScripts.RenderingLoops::EmptySetFloat", reinterpret_cast<const void*>(&EmptySetFloatCall));
    MonoClass* loops = nullptr;
    MonoMethod* prepare = BenchPrepareMethod("RenderingLoops", loops);
    if (prepare == nullptr)
        return false;
    s_MeshVerticesLoop = mono_class_get_method_from_name(loops, "MeshVertices", 1);
    s_CopyVerticesLoop = mono_class_get_method_from_name(loops, "CopyVertices", 1);
    s_SetFloatLoop = mono_class_get_method_from_name(loops, "MaterialSetFloat", 1);
    s_EmptySetFloatLoop = mono_class_get_method_from_name(loops, "EmptyInternalSetFloat", 1);
    // A material on a shader of its own without a compiled program: its property sheet is all
    // SetFloat writes, and no default shader is looked up for it.
    Shader* shader = static_cast<Shader*>(Object::Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectDefault));
    shader->Reset();
    Velto::Material* material = Velto::Material::CreateMaterial(shader, 0);
    int vertexCount = kMeshVertexCount;
    void* arguments[] = { &vertexCount, Scripting::ScriptingWrapperFor(material) };
    return InvokeBenchPrepare(prepare, arguments) && s_MeshVerticesLoop != nullptr && s_CopyVerticesLoop != nullptr
        && s_SetFloatLoop != nullptr && s_EmptySetFloatLoop != nullptr;
}

void RunRounds(benchmark::State& state, MonoMethod* method, int rounds, int64_t itemsPerRound)
{
    void* arguments[] = { &rounds };
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        benchmark::DoNotOptimize(mono_runtime_invoke(method, nullptr, arguments, &exception));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * rounds * itemsPerRound);
}

void BM_Rendering_MeshVerticesSetAndGet(benchmark::State& state)
{
    RunRounds(state, s_MeshVerticesLoop, kMeshRounds, kMeshVertexCount);
}
void BM_Rendering_ArrayCopyInAndOut(benchmark::State& state)
{
    RunRounds(state, s_CopyVerticesLoop, kMeshRounds, kMeshVertexCount);
}
void BM_Rendering_MaterialSetFloat(benchmark::State& state)
{
    RunRounds(state, s_SetFloatLoop, kCalls, 1);
}
void BM_Rendering_EmptySetFloatCall(benchmark::State& state)
{
    RunRounds(state, s_EmptySetFloatLoop, kCalls, 1);
}
void BM_Rendering_SheetSetFloat(benchmark::State& state)
{
    ShaderPropertySheet sheet(kMemShader);
    const RavidoDev::FastPropertyName name("_Glow");
    for (auto _ : state)
    {
        for (int i = 0; i < kCalls; ++i)
            sheet.SetFloat(name, static_cast<float>(i));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCalls);
}

// ---- particle array ----
const int kParticleCount = 10000;
const int kParticleRounds = 100;
MonoMethod* s_ParticlesSetAndGetLoop = nullptr;
MonoMethod* s_ParticlesCopyLoop = nullptr;

bool SetUpParticleLoops()
{
    MonoClass* loops = nullptr;
    MonoMethod* prepare = BenchPrepareMethod("ParticleLoops", loops);
    if (prepare == nullptr)
        return false;
    s_ParticlesSetAndGetLoop = mono_class_get_method_from_name(loops, "SetAndGet", 1);
    s_ParticlesCopyLoop = mono_class_get_method_from_name(loops, "CopyInAndOut", 1);
    Velto::GameObject& gameObject = Velto::CreateGameObject("Particles", "Transform", "ParticleSystem", nullptr);
    int count = kParticleCount;
    void* arguments[] = { Scripting::ScriptingWrapperFor(gameObject.GetComponentPtrAtIndex(1)), &count };
    return InvokeBenchPrepare(prepare, arguments) && s_ParticlesSetAndGetLoop != nullptr
        && s_ParticlesCopyLoop != nullptr;
}

void BM_Particles_SetAndGet(benchmark::State& state)
{
    RunRounds(state, s_ParticlesSetAndGetLoop, kParticleRounds, kParticleCount);
}
void BM_Particles_ArrayCopyInAndOut(benchmark::State& state)
{
    RunRounds(state, s_ParticlesCopyLoop, kParticleRounds, kParticleCount);
}

BENCHMARK(BM_Particles_SetAndGet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Particles_ArrayCopyInAndOut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rendering_MeshVerticesSetAndGet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rendering_ArrayCopyInAndOut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rendering_MaterialSetFloat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rendering_EmptySetFloatCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rendering_SheetSetFloat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Invoke_ScriptingInvocation);
BENCHMARK(BM_Invoke_RawRuntime);
BENCHMARK(BM_Wrapper_ScriptingWrapperFor);
BENCHMARK(BM_Wrapper_PlainFieldRead);
BENCHMARK(BM_Fields_ReadScript);
BENCHMARK(BM_Fields_ReadNative);
BENCHMARK(BM_Fields_ReadNativeAndNewStrings);
BENCHMARK(BM_Fields_WriteScript);
BENCHMARK(BM_Fields_WriteNative);
BENCHMARK(BM_ScriptUpdate_Manager)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScriptUpdate_RawInvoke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Coroutine_NextFramePass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Coroutine_RawMoveNextAndCurrent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Binding_PositionReadAndWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Binding_EmptyInternalCallPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Binding_RandomValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Binding_LibraryNextDouble)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Binding_AgentSpeedRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Binding_EmptyInternalCall)->Unit(benchmark::kMillisecond);

// ---- JSON ----
MonoObject* s_JsonObject = nullptr;
VeltoStr s_JsonText;
JSONDocument* s_JsonDocument = nullptr;

bool SetUpJson()
{
    MonoClass* hundred = mono_class_from_name(s_Manager->GetImage(2), "JsonScripts", "Hundred");
    if (hundred == nullptr)
        return false;
    s_JsonObject = scripting_object_new(hundred);
    scripting_gchandle_new(s_JsonObject);
    MonoObject* exception = nullptr;
    scripting_object_invoke_default_constructor(s_JsonObject, &exception);
    JSONUtility::SerializeObject(s_JsonObject, s_JsonText, false);
    s_JsonDocument = new JSONDocument();
    s_JsonDocument->Parse<rapidjson::kParseFullPrecisionFlag>(s_JsonText.c_str());
    return exception == nullptr && s_JsonDocument->IsObject() && s_JsonText.size() > 20000;
}

void BM_Json_ToJson(benchmark::State& state)
{
    for (auto _ : state)
    {
        VeltoStr text;
        JSONUtility::SerializeObject(s_JsonObject, text, false);
        benchmark::DoNotOptimize(text.data());
    }
}

void BM_Json_LibraryWrite(benchmark::State& state)
{
    for (auto _ : state)
    {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        s_JsonDocument->Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
}

void BM_Json_FromJson(benchmark::State& state)
{
    for (auto _ : state)
    {
        VeltoStr text = s_JsonText;
        VeltoStr error;
        JSONUtility::DeserializeObjectOverwriting(text, s_JsonObject, error);
        benchmark::DoNotOptimize(error.data());
    }
}

void BM_Json_LibraryParse(benchmark::State& state)
{
    for (auto _ : state)
    {
        VeltoStr text = s_JsonText;
        JSONDocument document;
        document.ParseInsitu<rapidjson::kParseFullPrecisionFlag>(&text[0]);
        benchmark::DoNotOptimize(document.IsObject());
    }
}

// The 1 MB document of the JSON benchmark read from script into managed records, and natively
// into the same records through the reader.
std::string s_RecordText;
MonoString* s_RecordString = nullptr;
MonoMethod* s_ReadRecords = nullptr;

bool SetUpJsonRecords()
{
    MonoClass* reads = mono_class_from_name(s_Manager->GetImage(2), "JsonScripts", "JsonRecordReads");
    if (reads == nullptr)
        return false;
    s_ReadRecords = mono_class_get_method_from_name(reads, "Read", 1);
    if (s_ReadRecords == nullptr)
        return false;
    s_RecordText = jsonbench::MakeRecordDocument();
    s_RecordString = mono_string_new_len(mono_domain_get(), s_RecordText.data(), s_RecordText.size());
    scripting_gchandle_new(reinterpret_cast<MonoObject*>(s_RecordString));
    void* arguments[] = { s_RecordString };
    MonoObject* exception = nullptr;
    MonoObject* count = mono_runtime_invoke(s_ReadRecords, nullptr, arguments, &exception);
    return exception == nullptr && count != nullptr
        && *static_cast<int32_t*>(mono_object_unbox(count)) == jsonbench::kRecords;
}

void BM_Json_RecordsFromJson(benchmark::State& state)
{
    void* arguments[] = { s_RecordString };
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        benchmark::DoNotOptimize(mono_runtime_invoke(s_ReadRecords, nullptr, arguments, &exception));
    }
}

void BM_Json_RecordsNativeRead(benchmark::State& state)
{
    for (auto _ : state)
    {
        jsonbench::RecordFile file;
        JSONRead reader(&s_RecordText[0], s_RecordText.size(), 0, kMemDefault, false);
        file.Transfer(reader);
        benchmark::DoNotOptimize(file.records.data());
    }
}

BENCHMARK(BM_Json_RecordsFromJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Json_RecordsNativeRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Json_ToJson)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Json_LibraryWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Json_FromJson)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Json_LibraryParse)->Unit(benchmark::kMicrosecond);

// ---- Math and curve bindings ----
// 1,000,000 Quaternion.Slerp internal calls from C# beside the same arithmetic written in C# (bound
// 3x), and 1,000,000 AnimationCurve.Evaluate calls from C# beside AnimationCurveTpl::Evaluate of the
// same keys at the same times in C++ (bound 2x).
MonoMethod* s_SlerpNativeLoop = nullptr;
MonoMethod* s_SlerpManagedLoop = nullptr;
MonoMethod* s_CurveEvaluateLoop = nullptr;
MonoMethod* s_EmptyCurveLoop = nullptr;
MonoMethod* s_RawEmptyCurveLoop = nullptr;
MonoMethod* s_RawCurveFloorLoop = nullptr;
AnimationCurve s_BenchCurve;

// The native half of the curve loop's floor: the receiver and float of the curve's Evaluate, and
// no work behind them.
float EmptyCurveEvaluate(MonoObject* self, float time)
{
    benchmark::DoNotOptimize(self);
    return time;
}

// The curve call's floor: the benchmark's curve evaluated behind a raw call, with no read of the
// receiver's pointer field and no null check.
float RawCurveFloorEvaluate(MonoObject*, float time)
{
    return s_BenchCurve.Evaluate(time);
}

bool SetUpMathBindingLoops()
{
    MonoClass* loops = mono_class_from_name(s_Manager->GetImage(2), "TestScripts", "MathCalls");
    if (loops == nullptr)
        return false;
    s_SlerpNativeLoop = mono_class_get_method_from_name(loops, "SlerpNative", 1);
    s_SlerpManagedLoop = mono_class_get_method_from_name(loops, "SlerpManaged", 1);
    s_CurveEvaluateLoop = mono_class_get_method_from_name(loops, "EvaluateCurve", 1);
    s_EmptyCurveLoop = mono_class_get_method_from_name(loops, "EvaluateEmptyCurve", 1);
    s_RawEmptyCurveLoop = mono_class_get_method_from_name(loops, "EvaluateRawEmptyCurve", 1);
    s_RawCurveFloorLoop = mono_class_get_method_from_name(loops, "EvaluateRawCurveFloor", 1);
    // Bound as the engine binds its own calls, before the loop first runs.
    scripting_add_internal_call("TestScripts.EmptyCurve::Evaluate", reinterpret_cast<const void*>(&EmptyCurveEvaluate));
    // And raw, as the engine binds its curve's Evaluate: without the runtime's state switch around
    // the call, which the first floor pays.
    scripting_add_raw_internal_call(
        "TestScripts.EmptyCurve::EvaluateRaw", reinterpret_cast<const void*>(&EmptyCurveEvaluate));
    scripting_add_raw_internal_call(
        "TestScripts.EmptyCurve::EvaluateRawFloor", reinterpret_cast<const void*>(&RawCurveFloorEvaluate));
    // The keys of the script's curve.
    const Keyframe keys[] = { Keyframe(0.0f, 0.0f), Keyframe(0.5f, 2.0f), Keyframe(1.0f, 1.0f), Keyframe(2.0f, 3.0f) };
    s_BenchCurve.Assign(keys, keys + 4);
    s_BenchCurve.GetKey(0).outSlope = 1.0f;
    s_BenchCurve.GetKey(2).inSlope = -1.0f;
    s_BenchCurve.GetKey(3).inSlope = 1.0f;
    s_BenchCurve.GetKey(3).outSlope = 1.0f;
    s_BenchCurve.InvalidateCache();
    return s_SlerpNativeLoop != nullptr && s_SlerpManagedLoop != nullptr && s_CurveEvaluateLoop != nullptr
        && s_EmptyCurveLoop != nullptr && s_RawEmptyCurveLoop != nullptr && s_RawCurveFloorLoop != nullptr;
}

void BM_MathBinding_SlerpInternalCall(benchmark::State& state)
{
    RunLoop(state, s_SlerpNativeLoop);
}
void BM_MathBinding_SlerpInCSharp(benchmark::State& state)
{
    RunLoop(state, s_SlerpManagedLoop);
}
void BM_MathBinding_CurveEvaluateFromCSharp(benchmark::State& state)
{
    RunLoop(state, s_CurveEvaluateLoop);
}
void BM_MathBinding_CurveEmptyInternalCall(benchmark::State& state)
{
    RunLoop(state, s_EmptyCurveLoop);
}
void BM_MathBinding_CurveRawEmptyInternalCall(benchmark::State& state)
{
    RunLoop(state, s_RawEmptyCurveLoop);
}
void BM_MathBinding_CurveRawFloor(benchmark::State& state)
{
    RunLoop(state, s_RawCurveFloorLoop);
}
void BM_MathBinding_CurveEvaluateNative(benchmark::State& state)
{
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kCalls; ++i)
            sum += s_BenchCurve.Evaluate(static_cast<float>(i & 1023) / 512.0f);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCalls);
}
BENCHMARK(BM_MathBinding_SlerpInternalCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MathBinding_SlerpInCSharp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MathBinding_CurveEvaluateFromCSharp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MathBinding_CurveEmptyInternalCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MathBinding_CurveRawEmptyInternalCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MathBinding_CurveRawFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MathBinding_CurveEvaluateNative)->Unit(benchmark::kMillisecond);

void PrintMathBindingRatios(const RatioReporter& reporter)
{
    const struct
    {
        const char* name;
        const char* measured;
        const char* reference;
        double bound;
        const char* differs;
    } bounds[] = { { "Slerp", "BM_MathBinding_SlerpInternalCall", "BM_MathBinding_SlerpInCSharp", 3.0,
                       "the same arithmetic in C#: no internal call" },
        { "curve", "BM_MathBinding_CurveEvaluateFromCSharp", "BM_MathBinding_CurveEvaluateNative", 2.0,
            "the same curve evaluated in C++: no script loop or internal call" } };
    for (const auto& b : bounds)
    {
        RatioSummary ratio;
        if (reporter.Ratio(b.measured, b.reference, ratio))
            printf("  %-12s %s  bound %gx  (reference %s)%s\n", b.name, ratio.Text().c_str(), b.bound, b.reference + 3,
                ReferenceDiffers(b.differs).c_str());
    }
    // What the curve's bound leaves to its binding: an internal call of the same shape that does
    // nothing already costs this much of the native evaluation, and the curve call this much more.
    RatioSummary floor;
    if (reporter.Ratio("BM_MathBinding_CurveEmptyInternalCall", "BM_MathBinding_CurveEvaluateNative", floor))
        printf("  %-12s %s  (reference MathBinding_CurveEvaluateNative: an empty internal call of the same "
               "signature)\n",
            "curve floor", floor.Text().c_str());
    RatioSummary aboveFloor;
    if (reporter.Ratio("BM_MathBinding_CurveEvaluateFromCSharp", "BM_MathBinding_CurveEmptyInternalCall", aboveFloor))
        printf("  %-12s %s  (reference MathBinding_CurveEmptyInternalCall: the same loop, nothing evaluated)\n",
            "curve/floor", aboveFloor.Text().c_str());
    RatioSummary rawFloor;
    if (reporter.Ratio("BM_MathBinding_CurveRawEmptyInternalCall", "BM_MathBinding_CurveEvaluateNative", rawFloor))
        printf("  %-12s %s  (reference MathBinding_CurveEvaluateNative: the empty call bound raw)\n", "raw floor",
            rawFloor.Text().c_str());
    // The design's floor for the curve's bound: the script loop, the raw call and the evaluation,
    // each of which the engine's call must make; the engine adds the receiver's field read.
    RatioSummary designFloor;
    RatioSummary atFloor;
    if (reporter.Ratio("BM_MathBinding_CurveRawFloor", "BM_MathBinding_CurveEvaluateNative", designFloor)
        && reporter.Ratio("BM_MathBinding_CurveEvaluateFromCSharp", "BM_MathBinding_CurveRawFloor", atFloor))
    {
        printf("  %-12s %s  bound 2x  (reference MathBinding_CurveEvaluateNative: the design's floor, a raw call "
               "evaluating the curve, no field read)\n",
            "curve design", designFloor.Text().c_str());
        printf("  %-12s %s  (reference MathBinding_CurveRawFloor: the curve call beside its floor)\n", "curve/design",
            atFloor.Text().c_str());
    }
}

// ---- immediate-mode GUI ----
const int kGUIScripts = 20;
const int kGUIControlIDs = 10000;
std::vector<MonoObject*> s_GUIScripts;
std::vector<MonoBehaviour*> s_GUIBehaviours;
MonoMethod* s_GUIControlsOnGUI = nullptr;
MonoMethod* s_PlainGUILayoutRun = nullptr;
ObjectGUIState* s_StableIDs = nullptr;

bool SetUpGUI()
{
    MonoClass* controls = mono_class_from_name(s_Manager->GetImage(2), "BenchScripts", "GUIControls");
    if (controls == nullptr)
        return false;
    s_GUIControlsOnGUI = mono_class_get_method_from_name(controls, "OnGUI", 0);
    if (MonoClass* plain = mono_class_from_name(s_Manager->GetImage(2), "BenchScripts", "PlainGUILayout"))
        s_PlainGUILayoutRun = mono_class_get_method_from_name(plain, "Run", 5);
    InitializeIMGUIModule();
    for (int i = 0; i < kGUIScripts; ++i)
    {
        s_GUIBehaviours.push_back(AddScriptObject(controls));
        s_GUIScripts.push_back(s_GUIBehaviours.back()->GetInstance());
    }
    // The delivery must reach every script, or the pair would set nothing beside its reference.
    InputEvent first;
    first.type = InputEvent::kKeyDown;
    GetGUIManagerPtr()->DoGUIEvent(first, true);
    MonoClassField* sum = mono_class_get_field_from_name(controls, "sum");
    if (sum == nullptr)
        return false;
    for (MonoObject* script : s_GUIScripts)
    {
        int value = 0;
        mono_field_get_value(script, sum, &value);
        if (value == 0)
            return false;
    }
    // A frame that asked for the same ids before: every lookup finds its entry at once.
    s_StableIDs = GetIIMGUI()->CreateObjectGUIState();
    GUIState& state = GetSpecificGUIState(0);
    state.GetCurrentEvent().type = InputEvent::kLayout;
    state.BeginOnGUI(s_StableIDs);
    for (int i = 0; i < kGUIControlIDs; ++i)
        state.GetControlID(i, 1);
    state.EndOnGUI();
    return s_GUIControlsOnGUI != nullptr;
}

// One key event nobody uses: a layout pass and an event pass over every script.
void BM_GUI_DoGUIEvent(benchmark::State& state)
{
    InputEvent event;
    event.type = InputEvent::kKeyDown;
    event.character = 'a';
    for (auto _ : state)
    {
        InputEvent copy = event;
        GetGUIManagerPtr()->DoGUIEvent(copy, true);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kGUIScripts);
}

// The same OnGUI methods invoked directly, twice each as the two passes call them.
void BM_GUI_RawOnGUI(benchmark::State& state)
{
    InvokeRawOnEach(state, s_GUIScripts, { s_GUIControlsOnGUI, s_GUIControlsOnGUI });
}

// The least the design does for one script in one pass: the GUI state begun for its id list, the
// managed begin, OnGUI and the managed end through the entries the GUI manager calls, with the
// automatic layout every script uses unless it turns it off (its layout kept by its instance id,
// built at the layout pass and laid out on the screen), the state ended; no delivery order over
// scripts and displays, no clip state, no used-event bookkeeping.
void BM_GUI_OnGUIWithManagedBeginEnd(benchmark::State& state)
{
    const int kAutomaticLayout = 1;
    const IMGUIScriptingClasses& classes = GetIMGUIScriptingClasses();
    GUIState& gui = GetSpecificGUIState(0);
    std::vector<ObjectGUIState*> lists;
    for (size_t i = 0; i < s_GUIScripts.size(); ++i)
        lists.push_back(GetIIMGUI()->CreateObjectGUIState());
    for (auto _ : state)
    {
        for (InputEvent::Type pass : { InputEvent::kLayout, InputEvent::kKeyDown })
        {
            for (size_t i = 0; i < s_GUIScripts.size(); ++i)
            {
                gui.GetCurrentEvent().type = pass;
                gui.BeginOnGUI(lists[i]);
                MonoObject* exception = nullptr;
                classes.beginGUIEntry(0, s_GUIBehaviours[i]->GetInstanceID(), kAutomaticLayout, &exception);
                benchmark::DoNotOptimize(mono_runtime_invoke(s_GUIControlsOnGUI, s_GUIScripts[i], nullptr, &exception));
                classes.endGUIEntry(kAutomaticLayout, &exception);
                gui.EndOnGUI();
            }
        }
    }
    for (ObjectGUIState* list : lists)
        GetIIMGUI()->DestroyObjectGUIState(list);
    state.SetItemsProcessed(int64_t(state.iterations()) * kGUIScripts);
}

// The GUI event against the plain layout: the design calls into the runtime three times a script
// and pass (managed begin, OnGUI, managed end) where the plain pass calls once, and one call costs
// about what the plain pass's whole layout and OnGUI take, so the managed passes alone may take
// three times the plain ones; the native delivery around them (the script order, clip state and
// used-event checks, measured against the engine's own managed passes) adds about a sixth more.
const double kGUIEventBound = 3.5;

// The same passes with the automatic layout's work done plainly in C#, one call a script and pass
// that begins its layout, runs its OnGUI and ends the layout (PlainGUILayout.Run), between the GUI
// state begun for its id list and ended: none of the engine's managed GUI, its skin or its events.

void BM_GUI_PlainLayoutEvent(benchmark::State& state)
{
    if (s_PlainGUILayoutRun == nullptr)
    {
        state.SkipWithError("the plain GUI layout's script class is missing");
        return;
    }
    GUIState& gui = GetSpecificGUIState(0);
    std::vector<ObjectGUIState*> lists;
    std::vector<int> instanceIDs;
    for (size_t i = 0; i < s_GUIScripts.size(); ++i)
    {
        lists.push_back(GetIIMGUI()->CreateObjectGUIState());
        instanceIDs.push_back(s_GUIBehaviours[i]->GetInstanceID());
    }
    float width = 1280.0f;
    float height = 720.0f;
    for (auto _ : state)
    {
        for (InputEvent::Type pass : { InputEvent::kLayout, InputEvent::kKeyDown })
        {
            int layoutEvent = pass == InputEvent::kLayout ? 1 : 0;
            for (size_t i = 0; i < s_GUIScripts.size(); ++i)
            {
                gui.GetCurrentEvent().type = pass;
                gui.BeginOnGUI(lists[i]);
                void* arguments[] = { s_GUIScripts[i], &instanceIDs[i], &layoutEvent, &width, &height };
                MonoObject* exception = nullptr;
                benchmark::DoNotOptimize(mono_runtime_invoke(s_PlainGUILayoutRun, nullptr, arguments, &exception));
                gui.EndOnGUI();
            }
        }
    }
    for (ObjectGUIState* list : lists)
        GetIIMGUI()->DestroyObjectGUIState(list);
    state.SetItemsProcessed(int64_t(state.iterations()) * kGUIScripts);
}

// The least a stable frame's lookup does: the entry at the search index read, its hint compared,
// the index moved on.
void BM_GUI_StableIDFloor(benchmark::State& state)
{
    struct Entry
    {
        int hint;
        int id;
    };
    std::vector<Entry> entries(kGUIControlIDs);
    for (int i = 0; i < kGUIControlIDs; ++i)
        entries[i] = Entry { i, i + 1 };
    for (auto _ : state)
    {
        int sum = 0;
        size_t index = 0;
        for (int i = 0; i < kGUIControlIDs; ++i)
        {
            benchmark::DoNotOptimize(index);
            if (index < entries.size() && entries[index].hint == i)
                sum += entries[index++].id;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kGUIControlIDs);
}

void BM_GUI_GetControlIDStable(benchmark::State& state)
{
    GUIState& gui = GetSpecificGUIState(0);
    gui.GetCurrentEvent().type = InputEvent::kRepaint;
    for (auto _ : state)
    {
        gui.BeginOnGUI(s_StableIDs);
        int sum = 0;
        for (int i = 0; i < kGUIControlIDs; ++i)
            sum += gui.GetControlID(i, 1);
        gui.EndOnGUI();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kGUIControlIDs);
}

void BM_GUI_AppendIDs(benchmark::State& state)
{
    std::vector<int> ids;
    for (auto _ : state)
    {
        ids.clear();
        for (int i = 0; i < kGUIControlIDs; ++i)
            ids.push_back(i + 1);
        benchmark::DoNotOptimize(ids.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kGUIControlIDs);
}
BENCHMARK(BM_GUI_DoGUIEvent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUI_RawOnGUI)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUI_GetControlIDStable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUI_AppendIDs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUI_OnGUIWithManagedBeginEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUI_StableIDFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUI_PlainLayoutEvent)->Unit(benchmark::kMicrosecond);

// ---- immediate-mode GUI controls ----
const int kGUIButtons = 200;
const int kGUIButtonBorder = 3;
const int kGUIButtonFontSize = 14;
// Position, colour and the first texture coordinates, as the GUI draws its text meshes.
const unsigned kGUITextChannels = 13;

// What a repaint of buttons draws with: the recording device, the GUI's built-in shaders, a font,
// a bordered background and the script drawing 200 buttons in a style of both. The device is the
// main one only while a button benchmark runs, so the other pairs measure what they did before.
// The GUI shaders' GLSL programs on the recording device: programs that apply nothing, fed the
// channels of a GUI vertex. Both sides of the pair set the same programs.
class GUIBenchmarkProgram : public GpuProgram
{
public:
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override { }
};

GpuProgram* CreateGUIBenchmarkProgram(
    ShaderGpuProgramType, const dynamic_array<uint8_t, 1>&, CreateGpuProgramOutput& output)
{
    output.CreateParams();
    ChannelAssigns& channels = output.CreateChannelAssigns();
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    return VELTO_NEW(GUIBenchmarkProgram, kMemShader)();
}

// The recording device taking the main thread's program changes, as a device of the main thread
// does.
class GUIRecordingDevice : public RecordingGfxDevice
{
public:
    void SetShadersMainThread(RavidoDev::SubProgram**, const ShaderPropertySheet*, const ShaderPropertySheet*) override
    {
    }
};

struct GUIButtonScene
{
    GUIRecordingDevice device;
    std::vector<char> fontBytes;
    TextRenderingPrivate::Font* font = nullptr;
    Texture2D* background = nullptr;
    GUIStyle* style = nullptr;
    MonoBehaviour* buttons = nullptr;
    // The reference's draws: each button's rect, its text mesh and where that mesh goes.
    std::vector<Rectf> rects;
    std::vector<Mesh*> meshes;
    std::vector<Vector2f> textOrigins;
};
GUIButtonScene* s_ButtonScene = nullptr;

class MainDeviceScope
{
public:
    explicit MainDeviceScope(GfxDevice& device)
        : m_Previous(IsGfxDevice() ? &GetGfxDevice() : nullptr)
    {
        SetGfxDevice(&device);
    }
    ~MainDeviceScope() { SetGfxDevice(m_Previous); }

private:
    GfxDevice* m_Previous;
};

// Only the button script takes part in the GUI manager's passes while it lives.
class ButtonsOnlyScope
{
public:
    ButtonsOnlyScope()
    {
        for (MonoBehaviour* behaviour : s_GUIBehaviours)
            behaviour->SetEnabled(false);
        s_ButtonScene->buttons->SetEnabled(true);
    }
    ~ButtonsOnlyScope()
    {
        s_ButtonScene->buttons->SetEnabled(false);
        for (MonoBehaviour* behaviour : s_GUIBehaviours)
            behaviour->SetEnabled(true);
    }
};

Texture2D* MakeButtonBackground()
{
    Texture2D* texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(texture);
    texture->Reset();
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    if (!texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, -1, 0))
        return nullptr;
    memset(texture->GetWritableImageData(0), 0x80, 8 * 8 * 4);
    texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

// The native style behind the script's managed one.
GUIStyle* ButtonScriptStyle(MonoClass* buttons)
{
    MonoVTable* vtable = mono_class_vtable(mono_domain_get(), buttons);
    MonoClassField* styleField = mono_class_get_field_from_name(buttons, "s_Style");
    if (vtable == nullptr || styleField == nullptr)
        return nullptr;
    mono_runtime_class_init(vtable);
    MonoObject* managed = nullptr;
    mono_field_static_get_value(vtable, styleField, &managed);
    MonoClassField* pointer
        = managed != nullptr ? mono_class_get_field_from_name(mono_object_get_class(managed), "m_Ptr") : nullptr;
    if (pointer == nullptr)
        return nullptr;
    void* native = nullptr;
    mono_field_get_value(managed, pointer, &native);
    return static_cast<GUIStyle*>(native);
}

bool SetUpGUIButtons()
{
    MonoClass* buttons = mono_class_from_name(s_Manager->GetImage(2), "BenchScripts", "GUIButtons");
    if (buttons == nullptr)
        return false;
    s_ButtonScene = new GUIButtonScene();
    GUIButtonScene& scene = *s_ButtonScene;
    const MainDeviceScope device(scene.device);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxTextureSize = 4096;
    caps.glLevel = kGfxLevelES2;
    caps.gles.shaderRendererNameCount = 1;
    caps.gles.shaderRendererNames[0] = "gles ";
    SetGlslGpuProgramFactory(&CreateGUIBenchmarkProgram);
    if (GetPersistentManagerPtr() == nullptr)
        InitPathNamePersistentManager(2);
    GetBuiltinResourceManager().InitializeResources();
    // Every shader read looks up the error shader as its fallback.
    if (MakeBuiltinShaderResource("Internal-ErrorShader.shader", BuiltinShaders::MakeErrorShader()) == nullptr
        || MakeBuiltinShaderResource("Internal-GUITextureClip.shader", InternalShaders::MakeGUITextureClipShader())
            == nullptr
        || MakeBuiltinShaderResource(
               "Internal-GUITextureClipText.shader", InternalShaders::MakeGUITextureClipTextShader())
            == nullptr)
        return false;
    TextRenderingPrivate::InitializeTextRenderingModule();
    scene.fontBytes = ReadBenchmarkFontFile();
    scene.font = MakeBenchmarkFont(scene.fontBytes, kGUIButtonFontSize);
    scene.background = MakeButtonBackground();
    scene.style = ButtonScriptStyle(buttons);
    if (scene.background == nullptr || scene.style == nullptr || GetGUIBlendMaterial() == nullptr
        || GetGUITextMaterial() == nullptr)
        return false;
    GUIStyle& style = *scene.style;
    style.m_Normal.m_Background.m_InstanceID = scene.background->GetInstanceID();
    style.m_Normal.m_TextColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    style.m_Font.m_InstanceID = scene.font->GetInstanceID();
    style.m_Border = RectOffset { kGUIButtonBorder, kGUIButtonBorder, kGUIButtonBorder, kGUIButtonBorder };
    style.m_Padding = RectOffset { 4, 4, 2, 2 };
    style.m_Alignment = kMiddleCenter;
    scene.buttons = AddScriptObject(buttons);
    // One repaint lays out and caches every label, and must draw each button's background and text.
    {
        const ButtonsOnlyScope only;
        GetGUIManagerPtr()->Repaint(0);
    }
    scene.buttons->SetEnabled(false);
    if (scene.device.CountCalls("DrawBuffers") < 2 * kGUIButtons)
        return false;
    scene.device.ClearCalls();
    // The reference's draws, from the meshes the repaint cached.
    MonoMethod* place = mono_class_get_method_from_name(buttons, "Place", 1);
    for (int i = 0; i < kGUIButtons; ++i)
    {
        void* arguments[] = { &i };
        MonoObject* exception = nullptr;
        MonoObject* boxed = mono_runtime_invoke(place, nullptr, arguments, &exception);
        if (boxed == nullptr || exception != nullptr)
            return false;
        const Rectf rect = *static_cast<Rectf*>(mono_object_unbox(boxed));
        GUIContent content;
        content.m_Text = UTF16String(("Button " + std::to_string(i)).c_str());
        TextRendering::TextMeshGenerator* text = style.GetGenerator(rect, content, ColorRGBA32(255, 255, 255, 255));
        if (text == nullptr || text->GetMesh() == nullptr)
            return false;
        const Rectf inner = style.m_Padding.Remove(rect);
        scene.rects.push_back(rect);
        scene.meshes.push_back(text->GetMesh());
        scene.textOrigins.push_back(Vector2f(text->Roundf(inner.x + inner.width * 0.5f),
            text->Roundf(inner.y + (inner.height - text->GetTextHeight()) * 0.5f)));
    }
    return TextRenderingPrivate::TextMeshGenerator::GetCacheSize() >= kGUIButtons;
}

// A repaint of the button script through the GUI manager: its layout pass and its repaint pass.
void BM_GUI_RepaintButtons(benchmark::State& state)
{
    GUIButtonScene& scene = *s_ButtonScene;
    const MainDeviceScope device(scene.device);
    const ButtonsOnlyScope only;
    for (auto _ : state)
    {
        GetGUIManagerPtr()->Repaint(0);
        scene.device.ClearCalls();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kGUIButtons);
}

// Reference: the same backgrounds and text meshes drawn directly, each background with its
// nine-slice borders in the GUI's blend material and each mesh with every pass of its text
// material, the clip rect and the text material's texture set once.
void BM_GUI_DrawButtonsDirectly(benchmark::State& state)
{
    GUIButtonScene& scene = *s_ButtonScene;
    const MainDeviceScope device(scene.device);
    Velto::Material& blend = *GetGUIBlendMaterial();
    Velto::Material& text = *GetGUITextMaterial();
    GUIStyle::SetGUIClipRect(GetSpecificGUIState(0).m_ClipState.GetVisibleRect());
    text.SetColor(RavidoDev::FastPropertyName("_Color"), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    text.SetTexture(RavidoDev::FastPropertyName("_MainTex"), scene.font->GetTexture());
    ShaderPassContext& context = GetSharedPassContext();
    const ColorRGBA32 white(255, 255, 255, 255);
    Matrix4x4f view = Matrix4x4f::identity;
    for (auto _ : state)
    {
        for (int i = 0; i < kGUIButtons; ++i)
        {
            DrawGUITexture(scene.rects[i], scene.background, Rectf(0.0f, 0.0f, 1.0f, 1.0f), kGUIButtonBorder,
                kGUIButtonBorder, kGUIButtonBorder, kGUIButtonBorder, white, &blend);
            view.SetTranslate(Vector3f(scene.textOrigins[i].x, scene.textOrigins[i].y, 0.0f));
            scene.device.SetViewMatrix(view);
            for (int pass = 0; pass < text.GetPassCount(); ++pass)
                if (const ChannelAssigns* channels = text.SetPassSlow(pass, context, 0))
                    DrawUtil::DrawTextMeshRaw(*channels, *scene.meshes[i], kGUITextChannels);
        }
        scene.device.SetViewMatrix(Matrix4x4f::identity);
        scene.device.ClearCalls();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kGUIButtons);
}
BENCHMARK(BM_GUI_RepaintButtons)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUI_DrawButtonsDirectly)->Unit(benchmark::kMicrosecond);

void PrintGUIRatios(const RatioReporter& reporter)
{
    // Invoking OnGUI directly leaves out the managed begin and end and the automatic layout every
    // script has unless it turns it off, which alone take twice as long as these OnGUI methods. The
    // reference that keeps them calls the engine's own managed begin, end and layout, so this pair
    // weighs only the native delivery around them: the engine against itself, with no bound.
    RatioSummary event;
    if (reporter.Ratio("BM_GUI_DoGUIEvent", "BM_GUI_OnGUIWithManagedBeginEnd", event))
        printf("  %-12s %s  (no bound: the engine against itself; reference GUI_OnGUIWithManagedBeginEnd calls the "
               "engine's own GUI state, managed begin, layout and end around each script's OnGUI, so this weighs only "
               "the native delivery around them)\n",
            "GUI event", event.Text().c_str());
    RatioSummary plain;
    if (reporter.Ratio("BM_GUI_DoGUIEvent", "BM_GUI_PlainLayoutEvent", plain))
        printf("  %-12s %s  bound %.1fx  (reference GUI_PlainLayoutEvent: the same GUI states, OnGUI methods and "
               "automatic layout's work, the layout written plainly in C# and called once a script and pass)\n",
            "GUI event", plain.Text().c_str(), kGUIEventBound);
    RatioSummary ids;
    if (reporter.Ratio("BM_GUI_GetControlIDStable", "BM_GUI_AppendIDs", ids))
        printf("  %-12s %s  bound 3x  (reference GUI_AppendIDs: the same ids appended to a vector, no lookup)\n",
            "control ids", ids.Text().c_str());
    RatioSummary floor;
    if (reporter.Ratio("BM_GUI_DoGUIEvent", "BM_GUI_RawOnGUI", floor))
        printf("  %-12s %s  (reference GUI_RawOnGUI: the same OnGUI methods invoked directly, no GUI state, "
               "managed begin and end or layout)\n",
            "GUI event", floor.Text().c_str());
    if (reporter.Ratio("BM_GUI_GetControlIDStable", "BM_GUI_StableIDFloor", floor))
        printf("  %-12s %s  (floor GUI_StableIDFloor: the stored entry read and its hint compared)\n", "control ids",
            floor.Text().c_str());
    RatioSummary buttons;
    if (reporter.Ratio("BM_GUI_RepaintButtons", "BM_GUI_DrawButtonsDirectly", buttons))
        printf("  %-12s %s  bound 1.5x  (reference GUI_DrawButtonsDirectly: the same backgrounds and text meshes "
               "drawn directly, no script, ids, layout pass, states or clip)\n",
            "200 buttons", buttons.Text().c_str());
}

void PrintRatios(const RatioReporter& reporter)
{
    const char* pairs[][4] = { { "invocation", "BM_Invoke_ScriptingInvocation", "BM_Invoke_RawRuntime", nullptr },
        { "wrapper", "BM_Wrapper_ScriptingWrapperFor", "BM_Wrapper_PlainFieldRead",
            "a field read: no wrapper looked up or checked" },
        { "field read", "BM_Fields_ReadScript", "BM_Fields_ReadNative",
            "a native struct: no managed object or string touched" },
        { "field read", "BM_Fields_ReadScript", "BM_Fields_ReadNativeAndNewStrings",
            "a native struct and its new managed strings: no managed object touched" },
        { "field write", "BM_Fields_WriteScript", "BM_Fields_WriteNative",
            "a native struct: no managed object or string touched" },
        { "Update", "BM_ScriptUpdate_Manager", "BM_ScriptUpdate_RawInvoke", nullptr },
        { "coroutine", "BM_Coroutine_NextFramePass", "BM_Coroutine_RawMoveNextAndCurrent", nullptr } };
    printf("\nbridge time / reference time\n");
    for (const auto& pair : pairs)
    {
        RatioSummary ratio;
        if (reporter.Ratio(pair[1], pair[2], ratio))
            printf("  %-12s %s  (reference %s)%s\n", pair[0], ratio.Text().c_str(), pair[2] + 3,
                ReferenceDiffers(pair[3]).c_str());
    }
    // The bindings' own bounds: a position read and write against two calls that do nothing, and
    // the scripts' random value against the class library's generator.
    const struct
    {
        const char* name;
        const char* measured;
        const char* reference;
        double bound;
        const char* differs;
    } bounds[] = { { "position", "BM_Binding_PositionReadAndWrite", "BM_Binding_EmptyInternalCallPairs", 3.0,
                       "two internal calls that do nothing" },
        { "Random.value", "BM_Binding_RandomValue", "BM_Binding_LibraryNextDouble", 2.0,
            "the class library's generator" },
        { "agent speed", "BM_Binding_AgentSpeedRead", "BM_Binding_EmptyInternalCall", 1.5,
            "one internal call that does nothing" },
        { "ToJson", "BM_Json_ToJson", "BM_Json_LibraryWrite", 3.0, "prints the text only: no managed object read" },
        { "FromJson", "BM_Json_FromJson", "BM_Json_LibraryParse", 3.0,
            "parses the text only: no managed object written" },
        { "FromJson 1MB", "BM_Json_RecordsFromJson", "BM_Json_RecordsNativeRead", 1.5,
            "the same records read natively: no managed object written" },
        { "vertices", "BM_Rendering_MeshVerticesSetAndGet", "BM_Rendering_ArrayCopyInAndOut", 3.0,
            "two copies of the managed array: no mesh touched" },
        { "particles", "BM_Particles_SetAndGet", "BM_Particles_ArrayCopyInAndOut", 3.0,
            "two copies of the managed array: no particle system touched" },
        { "SetFloat", "BM_Rendering_MaterialSetFloat", "BM_Rendering_SheetSetFloat", 4.0,
            "the property sheet from C++: no script, material or internal call" },
        { "SetFloat floor", "BM_Rendering_EmptySetFloatCall", "BM_Rendering_SheetSetFloat", 4.0,
            "the property sheet from C++: no script or internal call" } };
    for (const auto& b : bounds)
    {
        RatioSummary ratio;
        if (reporter.Ratio(b.measured, b.reference, ratio))
            printf("  %-12s %s  bound %gx  (reference %s)%s\n", b.name, ratio.Text().c_str(), b.bound, b.reference + 3,
                ReferenceDiffers(b.differs).c_str());
    }
    PrintMathBindingRatios(reporter);
    PrintGUIRatios(reporter);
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
    if (!SetUpScriptFields())
    {
        fprintf(stderr, "the script field queues do not give the native layout's bytes\n");
        return 1;
    }
    if (!SetUpScriptUpdates())
    {
        fprintf(stderr, "the benchmark's script components or their coroutines did not start\n");
        return 1;
    }
    if (!SetUpBindingLoops())
    {
        fprintf(stderr, "the binding loops of the benchmark scripts are missing\n");
        return 1;
    }
    if (!SetUpRenderingLoops())
    {
        fprintf(stderr, "the rendering loops of the benchmark scripts did not start\n");
        return 1;
    }
    if (!SetUpParticleLoops())
    {
        fprintf(stderr, "the particle loops of the benchmark scripts did not start\n");
        return 1;
    }
    if (!SetUpJson())
    {
        fprintf(stderr, "the JSON benchmark's script class is missing or does not print\n");
        return 1;
    }
    if (!SetUpJsonRecords())
    {
        fprintf(stderr, "the JSON records' script class is missing or does not read the document\n");
        return 1;
    }
    if (!SetUpMathBindingLoops())
    {
        fprintf(stderr, "the math binding loops of the test scripts are missing\n");
        return 1;
    }
    if (!SetUpGUI())
    {
        fprintf(stderr, "the GUI benchmark's script class is missing, or its scripts get no GUI events\n");
        return 1;
    }
    if (!SetUpGUIButtons())
    {
        fprintf(stderr, "the GUI buttons' script, shaders or font are missing, or a repaint drew no buttons\n");
        return 1;
    }
    const int status = RunBenchmarksWithRatios(&argc, argv, PrintRatios);
    delete s_JsonDocument;
    CleanupMono();
    return status;
}
