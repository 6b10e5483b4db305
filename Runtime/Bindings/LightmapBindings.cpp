// The lightmap settings and light probes from scripts. The player keeps no lightmap settings or
// light-probe data of its own yet: the reads answer none, the argument checks hold, and a change
// that would need the data is refused with an error naming what is missing.
#include "GraphicsBindings.gen.h"

#include "Runtime/Bindings/BoundObjectAccess.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingManager.h"

namespace
{
const char kNoLightmapSettings[] = "Lightmap settings are not available in this player yet";
const int kLightmapsModeCount = 3;

MonoArray* EmptyEngineArray(const char* className, int elementSize)
{
    MonoClass* klass
        = mono_class_from_name(GetScriptingManager().GetCommonClasses().engineImage, "VeltoEngine", className);
    return scripting_array_new(klass != nullptr ? klass : mono_get_object_class(), elementSize, 0);
}
} // namespace

// ---- lightmap settings ----
MonoArray* LightmapSettings_Get_Custom_PropLightmaps()
{
    return EmptyEngineArray("LightmapData", static_cast<int>(sizeof(MonoObject*)));
}
void LightmapSettings_Set_Custom_PropLightmaps(MonoArray* value)
{
    const int count = value != nullptr ? ScriptingArrayCount(value) : 0;
    for (int index = 0; index < count; ++index)
    {
        if (ScriptingArrayElements<MonoObject*>(value)[index] == nullptr)
        {
            Scripting::RaiseNullException("Element %d is null", index);
            return;
        }
    }
    if (count > 0)
        ErrorString(kNoLightmapSettings);
}
int LightmapSettings_Get_Custom_PropLightmapsModeLegacy()
{
    return 0;
}
void LightmapSettings_Set_Custom_PropLightmapsModeLegacy(int) { }
int LightmapSettings_Get_Custom_PropLightmapsMode()
{
    return 0;
}
void LightmapSettings_Set_Custom_PropLightmapsMode(int value)
{
    if (value < 0 || value >= kLightmapsModeCount)
    {
        Scripting::RaiseArgumentException("Invalid value for lightmaps mode");
        return;
    }
    if (value != 0)
        ErrorString(kNoLightmapSettings);
}
MonoObject* LightmapSettings_Get_Custom_PropLightProbes()
{
    return nullptr;
}
void LightmapSettings_Set_Custom_PropLightProbes(MonoObject* value)
{
    if (value != nullptr)
        ErrorString(kNoLightmapSettings);
}
void LightmapSettings_CUSTOM_Reset() { }

// ---- light probes ----
// Without light probes the caller's probe is left as it was.
void LightProbes_CUSTOM_INTERNAL_CALL_GetInterpolatedProbe(
    const Vector3f&, ReadOnlyScriptingObjectOfType<Renderer>, SphericalHarmonicsL2&)
{
}
// No light-probe asset can exist yet, so every asset a script holds is a destroyed one.
MonoArray* LightProbes_Get_Custom_PropPositions(MonoObject*)
{
    Scripting::RaiseNullExceptionObject(nullptr);
    return nullptr;
}
MonoArray* LightProbes_Get_Custom_PropBakedProbes(MonoObject*)
{
    Scripting::RaiseNullExceptionObject(nullptr);
    return nullptr;
}
void LightProbes_Set_Custom_PropBakedProbes(MonoObject*, MonoArray*)
{
    Scripting::RaiseNullExceptionObject(nullptr);
}
int LightProbes_Get_Custom_PropCount(MonoObject*)
{
    Scripting::RaiseNullExceptionObject(nullptr);
    return 0;
}
int LightProbes_Get_Custom_PropCellCount(MonoObject*)
{
    Scripting::RaiseNullExceptionObject(nullptr);
    return 0;
}
