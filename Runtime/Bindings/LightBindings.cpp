// Light: its settings, command buffers, the quality level's pixel light count and the lights of a
// type on a layer.
#include "VeltoEngineLightBindings.gen.h"

#include "Runtime/Bindings/BoundObjectAccess.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Bindings/ScriptingCommandBuffer.h"
#include "Runtime/Camera/CommandBuffers/RenderEventsContext.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Lighting/Records/SharedLightData.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Textures/Texture.h"

#include <vector>

namespace
{
typedef ReadOnlyScriptingObjectOfType<Light> LightArg;

// A light's command buffers: one list per light event. A copy (made when the light unshares its
// data) holds the same buffers, each with a reference of its own, so removing a script's buffer
// from the copy still finds it.
class LightCommandBuffers : public LightRenderEvents
{
public:
    LightCommandBuffers()
        : m_Context(kRenderLightEventCount)
    {
    }
    LightRenderEvents* Clone() const override
    {
        LightCommandBuffers* copy = VELTO_NEW(LightCommandBuffers, kMemRenderer)();
        for (int event = 0; event < kRenderLightEventCount; ++event)
            for (RenderingCommandBuffer* buffer : m_Context.GetCommandBuffers(event))
                copy->m_Context.AddCommandBuffer(event, buffer);
        return copy;
    }
    void Execute(RenderLightEventType event, ShaderPassContext& context) override
    {
        m_Context.ExecuteCommandBuffers(event, context);
    }
    void RemoveAll() override { m_Context.RemoveAllCommandBuffers(); }
    int GetCommandBufferCount() const override { return m_Context.GetCommandBufferCount(); }
    RenderEventsContext& GetContext() { return m_Context; }

private:
    RenderEventsContext m_Context;
};

// The light's lists after unsharing its data, made on first use.
RenderEventsContext& WritableCommandBuffers(Light& light)
{
    SharedLightData& data = light.UnshareLightData();
    LightCommandBuffers* buffers = dynamic_cast<LightCommandBuffers*>(data.GetRenderEvents());
    if (buffers == nullptr)
    {
        buffers = VELTO_NEW(LightCommandBuffers, data.GetMemoryLabel())();
        data.SetRenderEvents(buffers);
    }
    return buffers->GetContext();
}

// A light event names one of the light's four lists; any other value changes nothing.
bool CheckLightEvent(int event)
{
    if (event >= 0 && event < kRenderLightEventCount)
        return true;
    Scripting::RaiseArgumentException(
        "Invalid light event %d: the events are 0 to %d", event, static_cast<int>(kRenderLightEventCount) - 1);
    return false;
}
} // namespace

// ---- shadows ----
// Checked before the light is looked at: only none, hard and soft exist.
void Light_Set_Custom_PropShadows(LightArg self, int value)
{
    if (static_cast<unsigned>(value) > kShadowSoft)
    {
        Scripting::RaiseArgumentException("Invalid value for shadows");
        return;
    }
    ChangeBoundObject(self, [value](Light& light) { light.SetShadowType(value); });
}
// Softness is fixed on this renderer; the setters are kept for scripts that still call them.
float Light_Get_Custom_PropShadowSoftness(LightArg self)
{
    return ReadBoundObject<float>(self, [](Light&) { return 4.0f; });
}
void Light_Set_Custom_PropShadowSoftness(LightArg self, float)
{
    self.GetReference();
}
float Light_Get_Custom_PropShadowSoftnessFade(LightArg self)
{
    return ReadBoundObject<float>(self, [](Light&) { return 1.0f; });
}
void Light_Set_Custom_PropShadowSoftnessFade(LightArg self, float)
{
    self.GetReference();
}

// ---- reach and cookie ----
void Light_Set_Custom_PropRange(LightArg self, float value)
{
    ChangeBoundObject(self, [value](Light& light) { light.SetRange(value > 0.0f ? value : 0.0f); });
}
void Light_Set_Custom_PropSpotAngle(LightArg self, float value)
{
    ChangeBoundObject(self,
        [value](Light& light)
        {
            light.UnshareLightData().m_SpotAngle = value;
            light.CheckConsistency();
            light.Precalc();
        });
}
void Light_Set_Custom_PropCookieSize(LightArg self, float value)
{
    ChangeBoundObject(self,
        [value](Light& light)
        {
            light.UnshareLightData().m_CookieSize = value;
            light.CheckConsistency();
            light.Precalc();
        });
}
void Light_Set_Custom_PropFlare(LightArg self, ReadOnlyScriptingObjectOfType<Object> value)
{
    ChangeBoundObject(
        self, [&](Light& light) { light.SetFlare(value.GetPtr() != nullptr ? value.GetInstanceID() : 0); });
}

// ---- modes and masks ----
void Light_Set_Custom_PropRenderMode(LightArg self, int value)
{
    if (static_cast<unsigned>(value) >= 3)
    {
        Scripting::RaiseArgumentException("Invalid value for renderMode");
        return;
    }
    ChangeBoundObject(self, [value](Light& light) { light.SetRenderMode(value); });
}

// ---- command buffers ----
void Light_CUSTOM_AddCommandBuffer(LightArg self, int evt, CommandBufferArg buffer)
{
    Light* light = self.GetReference();
    if (light == nullptr || !CheckLightEvent(evt))
        return;
    RenderingCommandBuffer* native = buffer.GetPtr();
    if (native == nullptr)
    {
        ErrorString("A null command buffer was passed to Camera.AddCommandBuffer");
        return;
    }
    WritableCommandBuffers(*light).AddCommandBuffer(evt, native);
}
void Light_CUSTOM_RemoveCommandBuffer(LightArg self, int evt, CommandBufferArg buffer)
{
    Light* light = self.GetReference();
    if (light == nullptr || !CheckLightEvent(evt))
        return;
    WritableCommandBuffers(*light).RemoveCommandBuffer(evt, buffer.GetPtr());
}
void Light_CUSTOM_RemoveCommandBuffers(LightArg self, int evt)
{
    Light* light = self.GetReference();
    if (light == nullptr || !CheckLightEvent(evt))
        return;
    WritableCommandBuffers(*light).RemoveCommandBuffers(evt);
}
void Light_CUSTOM_RemoveAllCommandBuffers(LightArg self)
{
    ChangeBoundObject(self, [](Light& light) { WritableCommandBuffers(light).RemoveAllCommandBuffers(); });
}
// One new managed buffer per attachment, each holding a reference of its own.
MonoArray* Light_CUSTOM_GetCommandBuffers(LightArg self, int evt)
{
    Light* light = self.GetReference();
    if (light == nullptr || !CheckLightEvent(evt))
        return nullptr;
    LightCommandBuffers* lists = dynamic_cast<LightCommandBuffers*>(light->GetLightData().GetRenderEvents());
    return NewCommandBufferArray(lists != nullptr ? &lists->GetContext().GetCommandBuffers(evt) : nullptr);
}
int Light_Get_Custom_PropCommandBufferCount(LightArg self)
{
    return ReadBoundObject<int>(self,
        [](Light& light)
        {
            const LightRenderEvents* events = light.GetLightData().GetRenderEvents();
            return events != nullptr ? events->GetCommandBufferCount() : 0;
        });
}

// ---- quality and queries ----
MonoArray* Light_CUSTOM_GetLights(int type, int layer)
{
    std::vector<Object*> lights;
    if (LightManager* manager = GetLightManagerPtr())
        for (LightListElement* element : manager->GetLights(type, layer))
            if (Light* light = dynamic_cast<Light*>(element))
                lights.push_back(light);
    MonoArray* array = scripting_array_new(GetScriptingManager().ClassIDToScriptingClass(kClassIDLight),
        static_cast<int>(sizeof(MonoObject*)), lights.size());
    FillScriptingArrayFromVeltoObjects(array, lights.data(), static_cast<int>(lights.size()));
    return array;
}
