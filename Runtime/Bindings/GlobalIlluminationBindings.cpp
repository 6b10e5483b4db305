// DynamicGI and the global-illumination debug view. No real-time global illumination runs in this
// player: both answer neutral values.
#include "DynamicGIBindings.gen.h"
#include "GIDebugVisualisationBindings.gen.h"

#include "Runtime/Lighting/RenderSettings.h"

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
