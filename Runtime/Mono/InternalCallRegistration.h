#pragma once

// Binds every internal call of the engine's managed API: the core groups in their fixed order,
// then the groups of the statically linked modules.
void RegisterAllInternalCalls();
// The core groups alone, in table order (RegisterAllInternalCalls runs them first).
void RegisterCoreInternalCalls();

// The core groups' registrars, in table order: 59 entries of 58 registrars, CrashReporter twice
// (the second run binds its names again and changes nothing). Runtime/Bindings defines them,
// written by Tools/bindgen.py from one description per managed class; the generator reads this list.
// clang-format off
#define VELTO_CORE_BINDING_REGISTRARS(X) \
    X(BaseClass) \
    X(LayerMask) \
    X(SortingLayer) \
    X(CrashReporter) \
    X(AssetBundle) \
    X(AssetBundleManifest) \
    X(Caching) \
    X(CrashReporter) \
    X(Gradient) \
    X(CullingGroup) \
    X(Graphics) \
    X(ReflectionProbe) \
    X(RenderingClasses) \
    X(Texture) \
    X(GUIElement) \
    X(Gizmo) \
    X(FlareLayer) \
    X(Math) \
    X(ColorUtility) \
    X(VeltoEngineAsyncOperation) \
    X(VeltoEngineObject) \
    X(VeltoEngineCamera) \
    X(VeltoEngineComponent) \
    X(VeltoEngineComputeShader) \
    X(VeltoEngineGameObject) \
    X(VeltoEngineMonoBehaviour) \
    X(VeltoEngineTransform) \
    X(LOD) \
    X(Shader) \
    X(VeltoEngineTime) \
    X(VeltoEngineBehaviour) \
    X(VeltoEngineDebug) \
    X(VeltoEngineDisplay) \
    X(VeltoEngineLight) \
    X(DynamicGI) \
    X(GIDebugVisualisation) \
    X(VeltoEngineRandom) \
    X(VeltoEngineInput) \
    X(VeltoEngineApplication) \
    X(Sprites) \
    X(LightProbe) \
    X(Cursor) \
    X(PlayerPrefs) \
    X(BillboardRenderer) \
    X(DirectorPlayer) \
    X(Playable) \
    X(RenderingCommandBuffer) \
    X(RectTransform) \
    X(SphericalHarmonicsL2) \
    X(RuntimeUndo) \
    X(Resources) \
    X(Networking) \
    X(TextAsset) \
    X(Utils) \
    X(SubstanceUtility) \
    X(CorvaneTV) \
    X(WindZone) \
    X(Scene) \
    X(SceneManager)
// clang-format on

#define VELTO_DECLARE_REGISTRAR(group) void Export##group##Bindings();
VELTO_CORE_BINDING_REGISTRARS(VELTO_DECLARE_REGISTRAR)
#undef VELTO_DECLARE_REGISTRAR

// A registrar's tables: names ended by null, and the native function of each.
void RegisterInternalCallTable(const char* const* names, const void* const* functions);

// Watches registration (tests): called with each registrar's group name before it runs.
typedef void (*RegistrarObserver)(const char* group);
void SetRegistrarObserver(RegistrarObserver observer);

// Watches each name a registrar binds (tests count them per group).
typedef void (*BoundNameObserver)(const char* name);
void SetBoundNameObserver(BoundNameObserver observer);
