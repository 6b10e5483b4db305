#include "Runtime/Audio/AudioReverbFilter.h"

#include "Runtime/Audio/AudioReverbPresets.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(AudioReverbFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioReverbFilter)

AudioReverbFilter::AudioReverbFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : AudioFilter(label, mode)
{
    SetDSPType(FMOD_DSP_TYPE_SFXREVERB);
    SetDefaults();
}

AudioReverbFilter::~AudioReverbFilter() = default;

void AudioReverbFilter::Reset()
{
    Super::Reset();
    SetDefaults();
}

void AudioReverbFilter::SetDefaults()
{
    m_DryLevel = 0.0f;
    m_Room = 0.0f;
    m_RoomHF = 0.0f;
    // Outside its range on purpose: the first consistency check brings it to 0, and it is never sent.
    m_RoomRolloff = 10.0f;
    m_DecayTime = 1.0f;
    m_DecayHFRatio = 0.5f;
    m_ReflectionsLevel = -10000.0f;
    m_ReverbLevel = 0.0f;
    m_ReverbDelay = 0.04f;
    m_Diffusion = 100.0f;
    m_Density = 100.0f;
    m_HFReference = 5000.0f;
    m_RoomLF = 0.0f;
    m_LFReference = 250.0f;
    m_ReflectionsDelay = 0.0f;
    m_ReverbPreset = kReverbPresetUser;
}

void AudioReverbFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DryLevel = std::clamp(m_DryLevel, -10000.0f, 0.0f);
    m_Room = std::clamp(m_Room, -10000.0f, 0.0f);
    m_RoomHF = std::clamp(m_RoomHF, -10000.0f, 0.0f);
    m_RoomRolloff = std::clamp(m_RoomRolloff, -10000.0f, 0.0f);
    m_DecayTime = std::clamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = std::clamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_ReflectionsLevel = std::clamp(m_ReflectionsLevel, -10000.0f, 1000.0f);
    m_ReverbLevel = std::clamp(m_ReverbLevel, -10000.0f, 2000.0f);
    m_ReverbDelay = std::clamp(m_ReverbDelay, 0.0f, 0.1f);
    m_Diffusion = std::clamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = std::clamp(m_Density, 0.0f, 100.0f);
    m_HFReference = std::clamp(m_HFReference, 20.0f, 20000.0f);
    m_RoomLF = std::clamp(m_RoomLF, -10000.0f, 0.0f);
    m_LFReference = std::clamp(m_LFReference, 20.0f, 10000.0f);
}

void AudioReverbFilter::ChangeProperties()
{
    if (!IsReverbPresetRow(m_ReverbPreset))
        return;
    const FMOD_REVERB_PROPERTIES& row = GetReverbPresetRow(m_ReverbPreset);
    m_Room = static_cast<float>(row.Room);
    m_RoomHF = static_cast<float>(row.RoomHF);
    m_RoomLF = static_cast<float>(row.RoomLF);
    m_DecayTime = row.DecayTime;
    m_DecayHFRatio = row.DecayHFRatio;
    m_ReflectionsLevel = static_cast<float>(row.Reflections);
    m_ReverbLevel = static_cast<float>(row.Reverb);
    m_ReverbDelay = row.ReverbDelay;
    m_HFReference = row.HFReference;
    m_LFReference = row.LFReference;
    m_Diffusion = row.Diffusion;
    m_Density = row.Density;
}

void AudioReverbFilter::SetReverbPreset(int preset)
{
    m_ReverbPreset = preset;
    ChangeProperties();
    Update();
}

void AudioReverbFilter::Update()
{
    ChangeProperties();
    Super::Update();
}

void AudioReverbFilter::PushParameters()
{
    SetParameter(0, m_DryLevel);
    SetParameter(1, m_Room);
    SetParameter(2, m_RoomHF);
    SetParameter(3, m_DecayTime);
    SetParameter(4, m_DecayHFRatio);
    SetParameter(5, m_ReflectionsLevel);
    SetParameter(6, m_ReflectionsDelay);
    SetParameter(7, m_ReverbLevel);
    SetParameter(8, m_ReverbDelay);
    SetParameter(9, m_Diffusion);
    SetParameter(10, m_Density);
    SetParameter(11, m_HFReference);
    SetParameter(12, m_RoomLF);
    SetParameter(13, m_LFReference);
}

float* AudioReverbFilter::Field(Setting setting)
{
    float* const fields[kSettingCount] = { &m_DryLevel, &m_Room, &m_RoomHF, &m_RoomRolloff, &m_DecayTime,
        &m_DecayHFRatio, &m_ReflectionsLevel, &m_ReflectionsDelay, &m_ReverbLevel, &m_ReverbDelay, &m_Diffusion,
        &m_Density, &m_HFReference, &m_RoomLF, &m_LFReference };
    return setting >= 0 && setting < kSettingCount ? fields[setting] : nullptr;
}

float AudioReverbFilter::Get(Setting setting) const
{
    const float* field = const_cast<AudioReverbFilter*>(this)->Field(setting);
    return field != nullptr ? *field : 0.0f;
}

void AudioReverbFilter::Set(Setting setting, float value)
{
    if (float* field = Field(setting))
        *field = value;
    Update();
}

void RegisterClass_AudioReverbFilter()
{
    Object::RegisterInitializeClassCallback(
        kClassIDAudioReverbFilter, &AudioReverbFilter::RegisterClass, nullptr, nullptr, nullptr);
}
