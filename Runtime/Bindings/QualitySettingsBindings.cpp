// The quality levels from scripts. Each getter reads the current level and each setter goes
// through the settings' own setter, which applies the change. Without quality settings (or with no
// levels) the getters answer neutral values and the setters change nothing.
#include "GraphicsBindings.gen.h"

#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
typedef QualitySettings::QualitySetting QualityLevelRecord;

template<class Result, class Read>
Result ReadCurrentLevel(Read read)
{
    QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr && settings->GetQualitySettingsCount() > 0 ? read(settings->GetCurrent()) : Result();
}

template<class Change>
void ChangeQualitySettings(Change change)
{
    QualitySettings* settings = GetQualitySettingsPtr();
    if (settings != nullptr && settings->GetQualitySettingsCount() > 0)
        change(*settings);
}

void SelectLevel(int index, bool applyExpensiveChanges)
{
    ChangeQualitySettings([&](QualitySettings& settings) { settings.SetCurrentIndex(index, applyExpensiveChanges); });
}

int CurrentIndex()
{
    QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrentIndex() : 0;
}

// The device's frame queue holds at most ten frames; any negative count asks for its default.
int ClampedMaxQueuedFrames(int frames)
{
    return std::min(std::max(frames, -1), 10);
}
} // namespace

MonoArray* QualitySettings_Get_Custom_PropNames()
{
    std::vector<std::string> names;
    if (QualitySettings* settings = GetQualitySettingsPtr())
    {
        for (const VeltoStr& name : settings->GetQualitySettingsNames())
            names.emplace_back(name.c_str());
    }
    return StringVectorToScripting(names);
}

int QualitySettings_CUSTOM_GetQualityLevel()
{
    return CurrentIndex();
}
void QualitySettings_CUSTOM_SetQualityLevel(int index, bool applyExpensiveChanges)
{
    SelectLevel(index, applyExpensiveChanges);
}
int QualitySettings_Get_Custom_PropCurrentLevel()
{
    return CurrentIndex();
}
void QualitySettings_Set_Custom_PropCurrentLevel(int value)
{
    SelectLevel(value, true);
}
void QualitySettings_CUSTOM_IncreaseLevel(bool applyExpensiveChanges)
{
    SelectLevel(CurrentIndex() + 1, applyExpensiveChanges);
}
void QualitySettings_CUSTOM_DecreaseLevel(bool applyExpensiveChanges)
{
    SelectLevel(CurrentIndex() - 1, applyExpensiveChanges);
}

// A getter of a field of the current level and its setter through the settings.
#define QUALITY_FIELD(Property, Type, field, Setter)                                                                   \
    Type QualitySettings_Get_Custom_Prop##Property()                                                                   \
    {                                                                                                                  \
        return ReadCurrentLevel<Type>([](const QualityLevelRecord& level) { return static_cast<Type>(level.field); }); \
    }                                                                                                                  \
    void QualitySettings_Set_Custom_Prop##Property(Type value)                                                         \
    {                                                                                                                  \
        ChangeQualitySettings([&](QualitySettings& settings) { settings.Setter(value); });                             \
    }

QUALITY_FIELD(PixelLightCount, int, pixelLightCount, SetPixelLightCount)
QUALITY_FIELD(ShadowProjection, int, shadowProjection, SetShadowProjection)
QUALITY_FIELD(ShadowCascades, int, shadowCascades, SetShadowCascades)
QUALITY_FIELD(ShadowDistance, float, shadowDistance, SetShadowDistance)
QUALITY_FIELD(ShadowNearPlaneOffset, float, shadowNearPlaneOffset, SetShadowNearPlaneOffset)
QUALITY_FIELD(ShadowCascade2Split, float, shadowCascade2Split, SetShadowCascade2Split)
QUALITY_FIELD(MasterTextureLimit, int, textureQuality, SetMasterTextureLimit)
QUALITY_FIELD(AnisotropicFiltering, int, anisotropicTextures, SetAnisotropicTextures)
QUALITY_FIELD(LodBias, float, lodBias, SetLODBias)
QUALITY_FIELD(MaximumLODLevel, int, maximumLODLevel, SetMaximumLODLevel)
QUALITY_FIELD(ParticleRaycastBudget, int, particleRaycastBudget, SetParticleRaycastBudget)
QUALITY_FIELD(SoftVegetation, bool, softVegetation, SetSoftVegetation)
QUALITY_FIELD(RealtimeReflectionProbes, bool, realtimeReflectionProbes, SetRealtimeReflectionProbes)
QUALITY_FIELD(BillboardsFaceCameraPosition, bool, billboardsFaceCameraPosition, SetBillboardsFaceCameraPosition)
QUALITY_FIELD(VSyncCount, int, vSyncCount, SetVSyncCount)
QUALITY_FIELD(AntiAliasing, int, antiAliasing, SetAntiAliasing)
QUALITY_FIELD(BlendWeights, int, blendWeights, SetBlendWeights)
QUALITY_FIELD(AsyncUploadTimeSlice, int, asyncUploadTimeSlice, SetAsyncUploadTimeSlice)
QUALITY_FIELD(AsyncUploadBufferSize, int, asyncUploadBufferSize, SetAsyncUploadBufferSize)
#undef QUALITY_FIELD

void QualitySettings_CUSTOM_INTERNAL_get_shadowCascade4Split(Vector3f& value)
{
    value = ReadCurrentLevel<Vector3f>([](const QualityLevelRecord& level) { return level.shadowCascade4Split; });
}
void QualitySettings_CUSTOM_INTERNAL_set_shadowCascade4Split(const Vector3f& value)
{
    ChangeQualitySettings([&](QualitySettings& settings) { settings.SetShadowCascade4Split(value); });
}

int QualitySettings_Get_Custom_PropMaxQueuedFrames()
{
    return IsGfxDevice() ? GetGfxDevice().GetMaxBufferedFrames() : 0;
}
void QualitySettings_Set_Custom_PropMaxQueuedFrames(int value)
{
    if (IsGfxDevice())
        GetGfxDevice().SetMaxBufferedFrames(ClampedMaxQueuedFrames(value));
}

int QualitySettings_Get_Custom_PropDesiredColorSpace()
{
    PlayerSettings* player = GetPlayerSettingsPtr();
    return player != nullptr ? player->GetDesiredColorSpace() : 0;
}
int QualitySettings_Get_Custom_PropActiveColorSpace()
{
    PlayerSettings* player = GetPlayerSettingsPtr();
    return player != nullptr ? player->GetValidatedColorSpace() : 0;
}
