// DynamicGI, the global-illumination debug view and the wind zone's settings. No real-time global
// illumination runs in this player, and no wind zone component exists yet: the first two answer
// neutral values, the wind zone calls find no native object.
#include "DynamicGIBindings.gen.h"
#include "GIDebugVisualisationBindings.gen.h"
#include "WindZoneBindings.gen.h"

#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Mono/ScriptingExceptions.h"

// ---- DynamicGI ----

float DynamicGI_Get_Custom_PropIndirectScale()
{
    return 0.0f;
}
void DynamicGI_Set_Custom_PropIndirectScale(float) { }
float DynamicGI_Get_Custom_PropUpdateThreshold()
{
    return 0.0f;
}
void DynamicGI_Set_Custom_PropUpdateThreshold(float) { }
void DynamicGI_CUSTOM_INTERNAL_CALL_SetEmissive(ReadOnlyScriptingObjectOfType<Velto::Component>, const ColorRGBAf&) { }
void DynamicGI_CUSTOM_UpdateMaterialsForRenderer(ReadOnlyScriptingObjectOfType<Velto::Component>) { }
void DynamicGI_CUSTOM_INTERNAL_CALL_UpdateMaterialsForTerrain(
    ReadOnlyScriptingObjectOfType<Velto::Component>, const Rectf&)
{
}

// The environment is the ambient probe the render settings make from their ambient source.
void DynamicGI_CUSTOM_UpdateEnvironment()
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->UpdateFinalAmbientProbe();
}

bool DynamicGI_Get_Custom_PropSynchronousMode()
{
    return false;
}
void DynamicGI_Set_Custom_PropSynchronousMode(bool) { }

// ---- GIDebugVisualisation ----

void GIDebugVisualisation_CUSTOM_ResetRuntimeInputTextures() { }
void GIDebugVisualisation_CUSTOM_PlayCycleMode() { }
void GIDebugVisualisation_CUSTOM_PauseCycleMode() { }
void GIDebugVisualisation_CUSTOM_StopCycleMode() { }
bool GIDebugVisualisation_Get_Custom_PropCycleMode()
{
    return false;
}
bool GIDebugVisualisation_Get_Custom_PropPauseCycleMode()
{
    return false;
}
int GIDebugVisualisation_Get_Custom_PropTexType()
{
    return 0;
}
void GIDebugVisualisation_Set_Custom_PropTexType(int) { }
void GIDebugVisualisation_CUSTOM_CycleSkipInstances(int) { }
void GIDebugVisualisation_CUSTOM_CycleSkipSystems(int) { }

// ---- WindZone ----

namespace
{
// No wind zone component exists in this player, so no script object has a native zone.
template<class T>
T NoWindZone(MonoObject* self, T neutral)
{
    Scripting::RaiseNullExceptionObject(self);
    return neutral;
}
} // namespace

int WindZone_Get_Custom_PropMode(MonoObject* self)
{
    return NoWindZone(self, 0);
}
void WindZone_Set_Custom_PropMode(MonoObject* self, int)
{
    NoWindZone(self, 0);
}
float WindZone_Get_Custom_PropRadius(MonoObject* self)
{
    return NoWindZone(self, 0.0f);
}
void WindZone_Set_Custom_PropRadius(MonoObject* self, float)
{
    NoWindZone(self, 0);
}
float WindZone_Get_Custom_PropWindMain(MonoObject* self)
{
    return NoWindZone(self, 0.0f);
}
void WindZone_Set_Custom_PropWindMain(MonoObject* self, float)
{
    NoWindZone(self, 0);
}
float WindZone_Get_Custom_PropWindTurbulence(MonoObject* self)
{
    return NoWindZone(self, 0.0f);
}
void WindZone_Set_Custom_PropWindTurbulence(MonoObject* self, float)
{
    NoWindZone(self, 0);
}
float WindZone_Get_Custom_PropWindPulseMagnitude(MonoObject* self)
{
    return NoWindZone(self, 0.0f);
}
void WindZone_Set_Custom_PropWindPulseMagnitude(MonoObject* self, float)
{
    NoWindZone(self, 0);
}
float WindZone_Get_Custom_PropWindPulseFrequency(MonoObject* self)
{
    return NoWindZone(self, 0.0f);
}
void WindZone_Set_Custom_PropWindPulseFrequency(MonoObject* self, float)
{
    NoWindZone(self, 0);
}
