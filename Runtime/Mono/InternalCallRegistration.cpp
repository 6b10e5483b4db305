#include "Runtime/Mono/InternalCallRegistration.h"

#include "Runtime/Mono/MonoRuntimeAdditions.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingLogCallback.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
RegistrarObserver s_Observer = nullptr;

typedef void (*Registrar)();
struct NamedRegistrar
{
    const char* group;
    Registrar registrar;
};

#define VELTO_REGISTRAR_ENTRY(group) { #group, &Export##group##Bindings },
const NamedRegistrar kCoreRegistrars[] = { VELTO_CORE_BINDING_REGISTRARS(VELTO_REGISTRAR_ENTRY) };
#undef VELTO_REGISTRAR_ENTRY

// The managed library's log writer.
void VeltoLogWriter_WriteStringToVeltoLog(MonoString* text)
{
    mono_velto_write_to_velto_log(text);
}

const char* const kUtilsNames[] = { "System.IO.VeltoLogWriter::WriteStringToVeltoLog", nullptr };
const void* const kUtilsFunctions[] = { reinterpret_cast<const void*>(&VeltoLogWriter_WriteStringToVeltoLog) };

MonoString* Application_get_embeddingHostName()
{
    return mono_velto_get_embeddinghostname();
}

void Application_CUSTOM_SetLogCallbackDefined(bool defined)
{
    SetManagedLogCallbackDefined(defined);
}

const char* const kApplicationNames[]
    = { "VeltoEngine.Application::get_embeddingHostName", "VeltoEngine.Application::SetLogCallbackDefined", nullptr };
const void* const kApplicationFunctions[] = { reinterpret_cast<const void*>(&Application_get_embeddingHostName),
    reinterpret_cast<const void*>(&Application_CUSTOM_SetLogCallbackDefined) };

const char* const kNoNames[] = { nullptr };
const void* const kNoFunctions[] = { nullptr };
} // namespace

void SetRegistrarObserver(RegistrarObserver observer)
{
    s_Observer = observer;
}

void RegisterInternalCallTable(const char* const* names, const void* const* functions)
{
    for (int index = 0; names[index] != nullptr; ++index)
        scripting_add_internal_call(names[index], functions[index]);
}

// Groups whose bindings come with their subsystems register nothing yet.
#define VELTO_EMPTY_REGISTRAR(group)                                                                                   \
    void Export##group##Bindings()                                                                                     \
    {                                                                                                                  \
        RegisterInternalCallTable(kNoNames, kNoFunctions);                                                             \
    }
#define VELTO_SKIP(group)
VELTO_EMPTY_REGISTRAR(BaseClass)
VELTO_EMPTY_REGISTRAR(LayerMask)
VELTO_EMPTY_REGISTRAR(SortingLayer)
VELTO_EMPTY_REGISTRAR(CrashReporter)
VELTO_EMPTY_REGISTRAR(AssetBundle)
VELTO_EMPTY_REGISTRAR(AssetBundleManifest)
VELTO_EMPTY_REGISTRAR(Caching)
// Gradient: MirroredNativeClasses.cpp.
VELTO_EMPTY_REGISTRAR(CullingGroup)
VELTO_EMPTY_REGISTRAR(Graphics)
VELTO_EMPTY_REGISTRAR(ReflectionProbe)
VELTO_EMPTY_REGISTRAR(RenderingClasses)
VELTO_EMPTY_REGISTRAR(Texture)
VELTO_EMPTY_REGISTRAR(GUIElement)
VELTO_EMPTY_REGISTRAR(Gizmo)
VELTO_EMPTY_REGISTRAR(FlareLayer)
// Math: MirroredNativeClasses.cpp.
VELTO_EMPTY_REGISTRAR(ColorUtility)
VELTO_EMPTY_REGISTRAR(VeltoEngineAsyncOperation)
VELTO_EMPTY_REGISTRAR(VeltoEngineObject)
VELTO_EMPTY_REGISTRAR(VeltoEngineCamera)
VELTO_EMPTY_REGISTRAR(VeltoEngineComponent)
VELTO_EMPTY_REGISTRAR(VeltoEngineComputeShader)
VELTO_EMPTY_REGISTRAR(VeltoEngineGameObject)
// VeltoEngineMonoBehaviour: MonoBehaviourBindings.cpp.
VELTO_EMPTY_REGISTRAR(VeltoEngineTransform)
VELTO_EMPTY_REGISTRAR(LOD)
VELTO_EMPTY_REGISTRAR(Shader)
VELTO_EMPTY_REGISTRAR(VeltoEngineTime)
VELTO_EMPTY_REGISTRAR(VeltoEngineBehaviour)
VELTO_EMPTY_REGISTRAR(VeltoEngineDebug)
VELTO_EMPTY_REGISTRAR(VeltoEngineDisplay)
VELTO_EMPTY_REGISTRAR(VeltoEngineLight)
VELTO_EMPTY_REGISTRAR(DynamicGI)
VELTO_EMPTY_REGISTRAR(GIDebugVisualisation)
VELTO_EMPTY_REGISTRAR(VeltoEngineRandom)
VELTO_EMPTY_REGISTRAR(VeltoEngineInput)
void ExportVeltoEngineApplicationBindings()
{
    RegisterInternalCallTable(kApplicationNames, kApplicationFunctions);
}
VELTO_EMPTY_REGISTRAR(Sprites)
VELTO_EMPTY_REGISTRAR(LightProbe)
VELTO_EMPTY_REGISTRAR(Cursor)
VELTO_EMPTY_REGISTRAR(PlayerPrefs)
VELTO_EMPTY_REGISTRAR(BillboardRenderer)
VELTO_EMPTY_REGISTRAR(DirectorPlayer)
VELTO_EMPTY_REGISTRAR(Playable)
VELTO_EMPTY_REGISTRAR(RenderingCommandBuffer)
VELTO_EMPTY_REGISTRAR(RectTransform)
VELTO_EMPTY_REGISTRAR(SphericalHarmonicsL2)
VELTO_EMPTY_REGISTRAR(RuntimeUndo)
VELTO_EMPTY_REGISTRAR(Resources)
VELTO_EMPTY_REGISTRAR(Networking)
VELTO_EMPTY_REGISTRAR(TextAsset)
void ExportUtilsBindings()
{
    RegisterInternalCallTable(kUtilsNames, kUtilsFunctions);
}
VELTO_EMPTY_REGISTRAR(SubstanceUtility)
VELTO_EMPTY_REGISTRAR(CorvaneTV)
VELTO_EMPTY_REGISTRAR(WindZone)
VELTO_EMPTY_REGISTRAR(Scene)
VELTO_EMPTY_REGISTRAR(SceneManager)
#undef VELTO_EMPTY_REGISTRAR
#undef VELTO_SKIP

void RegisterAllInternalCalls()
{
    for (const NamedRegistrar& entry : kCoreRegistrars)
    {
        if (s_Observer != nullptr)
            s_Observer(entry.group);
        entry.registrar();
    }
    ModuleManager& modules = ModuleManager::Get();
    modules.Load();
    modules.GetRegisterInternalCallsCallbacks().Invoke();
}
