// The scene's lightmap settings and its light-probe asset from scripts. Without lightmap settings
// in the context the reads answer none and the changes are dropped; the argument checks hold
// either way.
#include "GraphicsBindings.gen.h"

#include "Runtime/Bindings/BoundObjectAccess.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Textures/Texture2D.h"

#include <vector>

namespace
{
const int kLightmapsModeCount = 3;

MonoClass* LightmapDataClass()
{
    return mono_class_from_name(GetScriptingManager().GetCommonClasses().engineImage, "VeltoEngine", "LightmapData");
}

// The managed LightmapData's two texture fields, as laid out after the object header.
struct ScriptingLightmapData
{
    MonoObject* lightmap;
    MonoObject* indirectLightmap;
};

// A texture field of a managed entry as a reference: 0 for none or a destroyed texture.
PPtr<Texture2D> LightmapTextureOf(MonoObject* texture)
{
    Texture2D* native = ReadOnlyScriptingObjectOfType<Texture2D>(texture).GetPtr();
    return PPtr<Texture2D>(native != nullptr ? native->GetInstanceID() : 0);
}

MonoObject* NewScriptingLightmapData(MonoClass* klass, const LightmapData& data)
{
    MonoObject* managed = scripting_object_new(klass);
    MonoSetObjectField(managed, "m_Light", Scripting::ScriptingWrapperFor(data.m_Lightmap.Resolve()));
    MonoSetObjectField(managed, "m_Dir", Scripting::ScriptingWrapperFor(data.m_IndirectLightmap.Resolve()));
    return managed;
}

template<class Change>
void ChangeLightmapSettings(Change change)
{
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
        change(*settings);
}
} // namespace

// ---- lightmap settings ----
// New managed entries on every call: changing them changes nothing until they are set back.
MonoArray* LightmapSettings_Get_Custom_PropLightmaps()
{
    MonoClass* klass = LightmapDataClass();
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    const int count = settings != nullptr && klass != nullptr ? static_cast<int>(settings->GetLightmaps().size()) : 0;
    MonoArray* array = scripting_array_new(
        klass != nullptr ? klass : mono_get_object_class(), static_cast<int>(sizeof(MonoObject*)), count);
    for (int index = 0; index < count; ++index)
        mono_array_setref(array, index, NewScriptingLightmapData(klass, settings->GetLightmaps()[index]));
    return array;
}
void LightmapSettings_Set_Custom_PropLightmaps(MonoArray* value)
{
    std::vector<LightmapData> converted;
    const bool complete = ScriptingClassArrayToDynamicArray<LightmapData, ScriptingLightmapData>(value, converted,
        [](const ScriptingLightmapData& managed, LightmapData& native)
        {
            native.m_Lightmap = LightmapTextureOf(managed.lightmap);
            native.m_IndirectLightmap = LightmapTextureOf(managed.indirectLightmap);
        });
    if (!complete)
        return;
    dynamic_array<LightmapData> lightmaps(kMemTempAlloc);
    if (!converted.empty())
        lightmaps.assign(converted.data(), converted.data() + converted.size());
    ChangeLightmapSettings([&](LightmapSettings& settings) { settings.SetLightmaps(lightmaps); });
}
// The legacy mode is a fixed single lightmap; setting it does nothing.
int LightmapSettings_Get_Custom_PropLightmapsModeLegacy()
{
    return 0;
}
void LightmapSettings_Set_Custom_PropLightmapsModeLegacy(int) { }
int LightmapSettings_Get_Custom_PropLightmapsMode()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? settings->GetLightmapsMode() : 0;
}
void LightmapSettings_Set_Custom_PropLightmapsMode(int value)
{
    if (value < 0 || value >= kLightmapsModeCount)
    {
        Scripting::RaiseArgumentException("Invalid value for lightmaps mode");
        return;
    }
    ChangeLightmapSettings([&](LightmapSettings& settings) { settings.SetLightmapsMode(value); });
}
MonoObject* LightmapSettings_Get_Custom_PropLightProbes()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? Scripting::ScriptingWrapperFor(settings->GetLightProbes()) : nullptr;
}
void LightmapSettings_Set_Custom_PropLightProbes(ReadOnlyScriptingObjectOfType<LightProbes> value)
{
    ChangeLightmapSettings([&](LightmapSettings& settings) { settings.SetLightProbes(value.GetPtr()); });
}
void LightmapSettings_CUSTOM_Reset()
{
    ChangeLightmapSettings(
        [](LightmapSettings& settings)
        {
            settings.Reset();
            settings.AwakeFromLoad(kDefaultAwakeFromLoad);
        });
}

// ---- light probes ----
// Without light probes the caller's probe is left as it was. A renderer's look-up starts from the
// cell it was last lit from.
void LightProbes_CUSTOM_INTERNAL_CALL_GetInterpolatedProbe(
    const Vector3f& position, ReadOnlyScriptingObjectOfType<Renderer> renderer, SphericalHarmonicsL2& probe)
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr || settings->GetLightProbes() == nullptr)
        return;
    settings->GetLightProbes()->GetInterpolatedLightProbe(position, renderer.GetPtr(), probe);
}
MonoArray* LightProbes_Get_Custom_PropPositions(ReadOnlyScriptingObjectOfType<LightProbes> self)
{
    LightProbes* probes = self.GetReference();
    if (probes == nullptr)
        return nullptr;
    return VectorToScriptingStructArray(probes->GetData().m_Positions, GetCoreScriptingClasses().vector3);
}
MonoArray* LightProbes_Get_Custom_PropBakedProbes(ReadOnlyScriptingObjectOfType<LightProbes> self)
{
    LightProbes* probes = self.GetReference();
    if (probes == nullptr)
        return nullptr;
    return VectorToScriptingStructArray(probes->GetBakedCoefficients(), GetCoreScriptingClasses().sphericalHarmonicsL2);
}
void LightProbes_Set_Custom_PropBakedProbes(ReadOnlyScriptingObjectOfType<LightProbes> self, MonoArray* value)
{
    LightProbes* probes = self.GetReference();
    if (probes == nullptr)
        return;
    const int count = ScriptingArrayCount(value);
    if (count != probes->GetNumProbes())
    {
        Scripting::RaiseArgumentException(
            "Coefficients array must have the same amount of elements as the probe count.");
        return;
    }
    probes->SetBakedCoefficients(ScriptingArrayElements<SphericalHarmonicsL2>(value), count);
}
