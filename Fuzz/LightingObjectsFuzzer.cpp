// A light, the render settings, a projector, a flare, a lens flare or a halo read from outside
// bytes. The first byte picks the object (its value mod 6) and the reader (its value / 6 mod 3:
// the streamed readers in either byte order, or the safe reader over the object's own type tree).
// The object is awakened on an active game object with the lighting module installed; a light is
// then culled, ranked for a renderer beside it and set up for its forward passes on the recording
// device, a flare drawn into its geometry blocks, and a halo written as its strip. Any bytes may be
// there: nothing reads outside the data or writes past a block.
#include "Fuzz/FuzzSupport.h"

#include "Runtime/Camera/Culling/VisibleNode.h"
#include "Runtime/Camera/Shadows/ShadowCullData.h"
#include "Runtime/Lighting/Flare.h"
#include "Runtime/Lighting/FlareManager.h"
#include "Runtime/Lighting/ForwardLightSetup.h"
#include "Runtime/Lighting/Halo.h"
#include "Runtime/Lighting/HaloManager.h"
#include "Runtime/Lighting/LensFlare.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightingGeometry.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Lighting/PerObjectLights.h"
#include "Runtime/Lighting/Projector.h"
#include "Runtime/Lighting/Records/ForwardLightsBlock.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Modules/Physics/ActiveGameObject.h"
#include "Tests/Runtime/Camera/Batching/BatchTestRenderer.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Runtime/Lighting/LightingTestView.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
enum LightingFuzzKind
{
    kFuzzLight,
    kFuzzRenderSettings,
    kFuzzProjector,
    kFuzzFlare,
    kFuzzLensFlare,
    kFuzzHalo,
    kFuzzLightingKindCount
};

const ClassIDType kLightingFuzzClasses[kFuzzLightingKindCount]
    = { kClassIDLight, kClassIDRenderSettings, kClassIDProjector, kClassIDFlare, kClassIDLensFlare, kClassIDHalo };

// Culling, selection for one renderer box in front of the view and the forward set-up of its
// lights: every pointer the block holds must name one of the active lights.
void RunLightingFuzzFrame()
{
    SceneCullingParameters culling;
    ShadowCullData shadows;
    MakeLightingTestView(culling, shadows);
    ActiveLights active;
    CullLights(culling, shadows, active);
    std::vector<std::string> draws;
    BatchTestRenderer renderer(draws, "lit");
    VisibleNode node = {};
    node.renderer = &renderer;
    node.transform.worldAABB = AABB(Vector3f(0.0f, 0.0f, -5.0f), Vector3f(1.0f, 1.0f, 1.0f));
    dynamic_array<CulledLight> culled(kMemTempAlloc);
    dynamic_array<uint32_t> offsets(kMemTempAlloc);
    CullAllPerObjectLights(0, &node, 1, active, culled, offsets);
    // Without active lights the lists may stay empty.
    const uint32_t lightCount = offsets.size() >= 2 ? offsets[1] : 0u;
    if (lightCount > culled.size())
        std::abort();
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    FindForwardLightsParams params;
    params.maxPixelLights = 2;
    params.ambientSH.SetZero();
    FindForwardLightsForObject(buffer, culled.data(), static_cast<int>(lightCount), active, node, params);
    const ForwardLightsBlock& block = *reinterpret_cast<const ForwardLightsBlock*>(buffer.data());
    const int count = block.addLightCount + block.vertexLightCount;
    for (int i = 0; i < count; ++i)
    {
        const ActiveLight* light = block.GetLights()[i];
        if (light < active.lights.data() || light >= active.lights.data() + active.lights.size())
            std::abort();
    }
    ShaderPassContext context;
    SetupForwardBaseLights(block, context);
    SetupVertexLights(block.vertexLightCount, block.GetLights() + block.addLightCount, context);
    for (int i = 0; i < block.addLightCount; ++i)
        SetupForwardAddLight(*block.GetLights()[i]->light, 1.0f, context);
    active.Release();
}

// The flare's quads go into blocks of their own size plus a guard that must stay untouched.
void RunFlareFuzzGeometry(Flare& flare)
{
    FlareGeometryElement item = {};
    item.brightness = 1.0f;
    item.sourceColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    item.layout = flare.GetTextureLayout();
    item.viewPosition = Vector3f(1.0f, 2.0f, -10.0f);
    for (const FlareElement& element : flare.GetElements())
    {
        item.element = element;
        LightingEffectVertex quad[5] = {};
        WriteFlareElementQuad(item, quad);
        if (quad[4].color.AsUInt32() != 0)
            std::abort();
    }
}

void RunHaloFuzzGeometry()
{
    HaloManager* manager = GetHaloManager();
    if (manager == nullptr)
        return;
    for (HaloManager::Halo halo : manager->GetHalos())
    {
        halo.viewPosition = Vector3f(0.0f, 0.0f, -2.0f * halo.size);
        LightingEffectVertex strip[HaloManager::kVerticesPerHalo + 1] = {};
        WriteHaloStrip(halo, strip);
        if (strip[HaloManager::kVerticesPerHalo].color.AsUInt32() != 0)
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeClasses();
    static RecordingGfxDevice s_Device;
    GfxDevice* previousDevice = GetUncheckedGfxDevice();
    SetGfxDevice(&s_Device);
    InitializeLightingModule();
    InitializeHaloManager();

    FuzzInput input(data, size);
    const uint8_t control = input.TakeByte();
    const int kind = control % kFuzzLightingKindCount;
    const int form = (control / kFuzzLightingKindCount) % kFuzzFormCount;
    Object* object = Object::Produce(kLightingFuzzClasses[kind], 0, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    if (form == kFuzzFormSafe && dynamic_cast<Velto::Component*>(object) != nullptr)
        FuzzReadComponentFields(*object, input.Rest(), input.RestSize());
    else
        FuzzReadObjectInForm(*object, form, input.Rest(), input.RestSize());
    object->CheckConsistency();
    // The stored link to a game object is the scene's business: the component joins one here.
    Velto::GameObject* gameObject = nullptr;
    if (Velto::Component* component = dynamic_cast<Velto::Component*>(object))
    {
        gameObject = &MakeActiveGameObject(Vector3f(0.0f, 0.0f, -5.0f));
        gameObject->AddComponentInternal(component);
    }
    object->AwakeFromLoad(kDefaultAwakeFromLoad);
    if (Behaviour* behaviour = dynamic_cast<Behaviour*>(object))
        behaviour->AddToManager();

    if (kind == kFuzzLight)
        RunLightingFuzzFrame();
    else if (Flare* flare = dynamic_cast<Flare*>(object))
        RunFlareFuzzGeometry(*flare);
    else if (kind == kFuzzHalo)
        RunHaloFuzzGeometry();
    else if (RenderSettings* settings = dynamic_cast<RenderSettings*>(object))
        settings->CalcFogFactor(10.0f);

    if (Behaviour* behaviour = dynamic_cast<Behaviour*>(object))
        behaviour->RemoveFromManager();
    if (gameObject != nullptr)
    {
        Velto::Component* transform = gameObject->QueryComponentTransform();
        RemoveComponentFromGameObjectInternal(*static_cast<Velto::Component*>(object));
        DestroySingleObject(object);
        RemoveComponentFromGameObjectInternal(*transform);
        DestroySingleObject(transform);
        DestroySingleObject(gameObject);
    }
    else
        DestroySingleObject(object);
    CleanupHaloManager();
    CleanupLightingModule();
    SetGfxDevice(previousDevice);
    return 0;
}
