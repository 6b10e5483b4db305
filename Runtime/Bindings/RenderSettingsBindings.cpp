// The active scene's render settings and the screen from scripts. Without render settings (no
// scene loaded) or a screen the getters answer neutral values and the setters change nothing.
#include "GraphicsBindings.gen.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Cubemap.h"

#include <cstring>
#include <vector>

namespace
{
template<class Result, class Read>
Result ReadRenderSettings(Read read)
{
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? read(*settings) : Result();
}

template<class Change>
void ChangeRenderSettings(Change change)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        change(*settings);
}

template<class Result, class Read>
Result ReadScreen(Read read)
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? read(*screen) : Result();
}

template<class Change>
void ChangeScreen(Change change)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        change(*screen);
}

// The enabled-orientation bits of the autorotate settings.
enum
{
    kAutorotatePortrait = 1,
    kAutorotatePortraitUpsideDown = 2,
    kAutorotateLandscapeLeft = 4,
    kAutorotateLandscapeRight = 8
};

bool IsAutorotateEnabled(unsigned bit)
{
    return ReadScreen<bool>([bit](ScreenManager& screen) { return (screen.GetEnabledOrientations() & bit) != 0; });
}

void SetAutorotateEnabled(unsigned bit, bool enabled)
{
    ChangeScreen([bit, enabled](ScreenManager& screen) { screen.SetIsOrientationEnabled(bit, enabled); });
}
} // namespace

bool RenderSettings_Get_Custom_PropFog()
{
    return ReadRenderSettings<bool>([](RenderSettings& settings) { return settings.GetUseFog(); });
}
void RenderSettings_Set_Custom_PropFog(bool value)
{
    ChangeRenderSettings([value](RenderSettings& settings) { settings.SetUseFog(value); });
}
int RenderSettings_Get_Custom_PropFogMode()
{
    return ReadRenderSettings<int>([](RenderSettings& settings) { return settings.GetFogMode(); });
}
void RenderSettings_Set_Custom_PropFogMode(int value)
{
    ChangeRenderSettings([value](RenderSettings& settings) { settings.SetFogMode(value); });
}
float RenderSettings_Get_Custom_PropFogDensity()
{
    return ReadRenderSettings<float>([](RenderSettings& settings) { return settings.GetFogDensity(); });
}
void RenderSettings_Set_Custom_PropFogDensity(float value)
{
    ChangeRenderSettings([value](RenderSettings& settings) { settings.SetFogDensity(value); });
}
float RenderSettings_Get_Custom_PropFogStartDistance()
{
    return ReadRenderSettings<float>([](RenderSettings& settings) { return settings.GetLinearFogStart(); });
}
void RenderSettings_Set_Custom_PropFogStartDistance(float value)
{
    ChangeRenderSettings([value](RenderSettings& settings) { settings.SetLinearFogStart(value); });
}
float RenderSettings_Get_Custom_PropFogEndDistance()
{
    return ReadRenderSettings<float>([](RenderSettings& settings) { return settings.GetLinearFogEnd(); });
}
void RenderSettings_Set_Custom_PropFogEndDistance(float value)
{
    ChangeRenderSettings([value](RenderSettings& settings) { settings.SetLinearFogEnd(value); });
}
int RenderSettings_Get_Custom_PropAmbientMode()
{
    return ReadRenderSettings<int>([](RenderSettings& settings) { return settings.GetAmbientMode(); });
}
void RenderSettings_Set_Custom_PropAmbientMode(int value)
{
    ChangeRenderSettings([value](RenderSettings& settings) { settings.SetAmbientMode(value); });
}
float RenderSettings_Get_Custom_PropAmbientIntensity()
{
    return ReadRenderSettings<float>([](RenderSettings& settings) { return settings.GetAmbientIntensity(); });
}
void RenderSettings_Set_Custom_PropAmbientIntensity(float value)
{
    ChangeRenderSettings([value](RenderSettings& settings) { settings.SetAmbientIntensity(value); });
}
float RenderSettings_Get_Custom_PropReflectionIntensity()
{
    return ReadRenderSettings<float>([](RenderSettings& settings) { return settings.GetReflectionIntensity(); });
}
void RenderSettings_Set_Custom_PropReflectionIntensity(float value)
{
    ChangeRenderSettings([value](RenderSettings& settings) { settings.SetReflectionIntensity(value); });
}
int RenderSettings_Get_Custom_PropReflectionBounces()
{
    return ReadRenderSettings<int>([](RenderSettings& settings) { return settings.GetReflectionBounces(); });
}
void RenderSettings_Set_Custom_PropReflectionBounces(int value)
{
    ChangeRenderSettings([value](RenderSettings& settings) { settings.SetReflectionBounces(value); });
}
float RenderSettings_Get_Custom_PropHaloStrength()
{
    return ReadRenderSettings<float>([](RenderSettings& settings) { return settings.GetHaloStrength(); });
}
void RenderSettings_Set_Custom_PropHaloStrength(float value)
{
    ChangeRenderSettings([value](RenderSettings& settings) { settings.SetHaloStrength(value); });
}
float RenderSettings_Get_Custom_PropFlareStrength()
{
    return ReadRenderSettings<float>([](RenderSettings& settings) { return settings.GetFlareStrength(); });
}
void RenderSettings_Set_Custom_PropFlareStrength(float value)
{
    ChangeRenderSettings([value](RenderSettings& settings) { settings.SetFlareStrength(value); });
}
float RenderSettings_Get_Custom_PropFlareFadeSpeed()
{
    return ReadRenderSettings<float>([](RenderSettings& settings) { return settings.GetFlareFadeSpeed(); });
}
void RenderSettings_Set_Custom_PropFlareFadeSpeed(float value)
{
    ChangeRenderSettings([value](RenderSettings& settings) { settings.SetFlareFadeSpeed(value); });
}
int RenderSettings_Get_Custom_PropDefaultReflectionMode()
{
    return ReadRenderSettings<int>([](RenderSettings& settings) { return settings.GetDefaultReflectionMode(); });
}
void RenderSettings_Set_Custom_PropDefaultReflectionMode(int value)
{
    ChangeRenderSettings([value](RenderSettings& settings) { settings.SetDefaultReflectionMode(value); });
}
int RenderSettings_Get_Custom_PropDefaultReflectionResolution()
{
    return ReadRenderSettings<int>([](RenderSettings& settings) { return settings.GetDefaultReflectionResolution(); });
}
void RenderSettings_Set_Custom_PropDefaultReflectionResolution(int value)
{
    ChangeRenderSettings([value](RenderSettings& settings) { settings.SetDefaultReflectionResolution(value); });
}

// Colours and the probe are copied out only when there are settings; the caller's value stays
// otherwise.
void RenderSettings_CUSTOM_INTERNAL_get_fogColor(ColorRGBAf& value)
{
    ChangeRenderSettings([&](RenderSettings& settings) { value = settings.GetFogColor(); });
}
void RenderSettings_CUSTOM_INTERNAL_set_fogColor(const ColorRGBAf& value)
{
    ChangeRenderSettings([&](RenderSettings& settings) { settings.SetFogColor(value); });
}
void RenderSettings_CUSTOM_INTERNAL_get_ambientSkyColor(ColorRGBAf& value)
{
    ChangeRenderSettings([&](RenderSettings& settings) { value = settings.GetAmbientSkyColor(); });
}
void RenderSettings_CUSTOM_INTERNAL_set_ambientSkyColor(const ColorRGBAf& value)
{
    ChangeRenderSettings([&](RenderSettings& settings) { settings.SetAmbientSkyColor(value); });
}
void RenderSettings_CUSTOM_INTERNAL_get_ambientEquatorColor(ColorRGBAf& value)
{
    ChangeRenderSettings([&](RenderSettings& settings) { value = settings.GetAmbientEquatorColor(); });
}
void RenderSettings_CUSTOM_INTERNAL_set_ambientEquatorColor(const ColorRGBAf& value)
{
    ChangeRenderSettings([&](RenderSettings& settings) { settings.SetAmbientEquatorColor(value); });
}
void RenderSettings_CUSTOM_INTERNAL_get_ambientGroundColor(ColorRGBAf& value)
{
    ChangeRenderSettings([&](RenderSettings& settings) { value = settings.GetAmbientGroundColor(); });
}
void RenderSettings_CUSTOM_INTERNAL_set_ambientGroundColor(const ColorRGBAf& value)
{
    ChangeRenderSettings([&](RenderSettings& settings) { settings.SetAmbientGroundColor(value); });
}
// The ambient light is the ambient sky colour.
void RenderSettings_CUSTOM_INTERNAL_get_ambientLight(ColorRGBAf& value)
{
    RenderSettings_CUSTOM_INTERNAL_get_ambientSkyColor(value);
}
void RenderSettings_CUSTOM_INTERNAL_set_ambientLight(const ColorRGBAf& value)
{
    RenderSettings_CUSTOM_INTERNAL_set_ambientSkyColor(value);
}
void RenderSettings_CUSTOM_INTERNAL_get_ambientProbe(SphericalHarmonicsL2& value)
{
    ChangeRenderSettings([&](RenderSettings& settings) { value = settings.GetAmbientProbe(); });
}
void RenderSettings_CUSTOM_INTERNAL_set_ambientProbe(const SphericalHarmonicsL2& value)
{
    ChangeRenderSettings([&](RenderSettings& settings) { settings.SetAmbientProbe(value); });
}

MonoObject* RenderSettings_Get_Custom_PropSkybox()
{
    return ReadRenderSettings<MonoObject*>(
        [](RenderSettings& settings) { return Scripting::ScriptingWrapperFor(settings.GetSkyboxMaterial()); });
}
void RenderSettings_Set_Custom_PropSkybox(ReadOnlyScriptingObjectOfType<Velto::Material> value)
{
    Velto::Material* material = value.GetPtr();
    ChangeRenderSettings([material](RenderSettings& settings) { settings.SetSkyboxMaterial(material); });
}
MonoObject* RenderSettings_Get_Custom_PropCustomReflection()
{
    return ReadRenderSettings<MonoObject*>(
        [](RenderSettings& settings) { return Scripting::ScriptingWrapperFor(settings.GetCustomReflection()); });
}
void RenderSettings_Set_Custom_PropCustomReflection(ReadOnlyScriptingObjectOfType<Cubemap> value)
{
    Cubemap* cubemap = value.GetPtr();
    ChangeRenderSettings([cubemap](RenderSettings& settings) { settings.SetCustomReflection(cubemap); });
}

void RenderSettings_CUSTOM_Reset()
{
    ChangeRenderSettings(
        [](RenderSettings& settings)
        {
            settings.Reset();
            settings.AwakeFromLoad(kDefaultAwakeFromLoad);
        });
}

// ---- screen ----
MonoArray* Screen_Get_Custom_PropResolutions()
{
    std::vector<ScreenManager::Resolution> resolutions;
    if (ScreenManager* screen = GetScreenManagerPtr())
        resolutions = screen->GetResolutions(0, false);
    MonoClass* klass
        = mono_class_from_name(GetScriptingManager().GetCommonClasses().engineImage, "VeltoEngine", "Resolution");
    MonoArray* array = scripting_array_new(
        klass, static_cast<int>(sizeof(ScreenManager::Resolution)), static_cast<int>(resolutions.size()));
    if (!resolutions.empty())
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(ScreenManager::Resolution)), resolutions.data(),
            resolutions.size() * sizeof(ScreenManager::Resolution));
    return array;
}
void Screen_CUSTOM_INTERNAL_get_currentResolution(ScreenManager::Resolution& value)
{
    ChangeScreen([&](ScreenManager& screen) { value = screen.GetCurrentResolution(); });
}
void Screen_CUSTOM_SetResolution(int width, int height, bool fullscreen, int preferredRefreshRate)
{
    ChangeScreen(
        [&](ScreenManager& screen) { screen.RequestResolution(width, height, fullscreen, preferredRefreshRate); });
}
int Screen_Get_Custom_PropWidth()
{
    return ReadScreen<int>([](ScreenManager& screen) { return screen.GetWidth(); });
}
int Screen_Get_Custom_PropHeight()
{
    return ReadScreen<int>([](ScreenManager& screen) { return screen.GetHeight(); });
}
float Screen_Get_Custom_PropDpi()
{
    return ReadScreen<float>([](ScreenManager& screen) { return screen.GetDPI(); });
}
bool Screen_Get_Custom_PropFullScreen()
{
    return ReadScreen<bool>([](ScreenManager& screen) { return screen.IsFullScreen(); });
}
// A request for the state the screen is already in, or already asked for, makes no new request.
void Screen_Set_Custom_PropFullScreen(bool value)
{
    ChangeScreen(
        [value](ScreenManager& screen)
        {
            const int requested = screen.GetRequestedFullscreen();
            const bool current = requested == -1 ? screen.IsFullScreen() : requested == 1;
            if (current != value)
                screen.RequestSetFullscreen(value);
        });
}
bool Screen_Get_Custom_PropAutorotateToPortrait()
{
    return IsAutorotateEnabled(kAutorotatePortrait);
}
void Screen_Set_Custom_PropAutorotateToPortrait(bool value)
{
    SetAutorotateEnabled(kAutorotatePortrait, value);
}
bool Screen_Get_Custom_PropAutorotateToPortraitUpsideDown()
{
    return IsAutorotateEnabled(kAutorotatePortraitUpsideDown);
}
void Screen_Set_Custom_PropAutorotateToPortraitUpsideDown(bool value)
{
    SetAutorotateEnabled(kAutorotatePortraitUpsideDown, value);
}
bool Screen_Get_Custom_PropAutorotateToLandscapeLeft()
{
    return IsAutorotateEnabled(kAutorotateLandscapeLeft);
}
void Screen_Set_Custom_PropAutorotateToLandscapeLeft(bool value)
{
    SetAutorotateEnabled(kAutorotateLandscapeLeft, value);
}
bool Screen_Get_Custom_PropAutorotateToLandscapeRight()
{
    return IsAutorotateEnabled(kAutorotateLandscapeRight);
}
void Screen_Set_Custom_PropAutorotateToLandscapeRight(bool value)
{
    SetAutorotateEnabled(kAutorotateLandscapeRight, value);
}
int Screen_Get_Custom_PropOrientation()
{
    return ReadScreen<int>([](ScreenManager& screen) { return screen.GetScreenOrientation(); });
}
void Screen_Set_Custom_PropOrientation(int value)
{
    ChangeScreen([value](ScreenManager& screen) { screen.RequestOrientation(value); });
}
int Screen_Get_Custom_PropSleepTimeout()
{
    return ReadScreen<int>([](ScreenManager& screen) { return screen.GetScreenTimeout(); });
}
void Screen_Set_Custom_PropSleepTimeout(int value)
{
    ChangeScreen([value](ScreenManager& screen) { screen.SetScreenTimeout(value); });
}
