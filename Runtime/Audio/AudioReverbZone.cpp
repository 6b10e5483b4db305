#include "Runtime/Audio/AudioReverbZone.h"

#include "Platform/AudioKit/KitSystem.h"
#include "Runtime/Audio/AudioKitErrors.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbPresets.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(AudioReverbZone)
IMPLEMENT_OBJECT_SERIALIZE(AudioReverbZone)

namespace
{
const int kNewZonePreset = 1;
} // namespace

AudioReverbZone::AudioReverbZone(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_ManagerNode(this)
    , m_FMODReverb(nullptr)
{
    SetDefaults();
}

AudioReverbZone::~AudioReverbZone()
{
    m_ManagerNode.RemoveFromList();
}

void AudioReverbZone::SetDefaults()
{
    m_MinDistance = 10.0f;
    m_MaxDistance = 15.0f;
    m_ReverbPreset = kNewZonePreset;
    CopyRoom(GetReverbPresetRow(kNewZonePreset));
}

void AudioReverbZone::CopyRoom(const FMOD_REVERB_PROPERTIES& properties)
{
    m_Room = properties.Room;
    m_RoomHF = properties.RoomHF;
    m_RoomLF = properties.RoomLF;
    m_DecayTime = properties.DecayTime;
    m_DecayHFRatio = properties.DecayHFRatio;
    m_Reflections = properties.Reflections;
    m_ReflectionsDelay = properties.ReflectionsDelay;
    m_Reverb = properties.Reverb;
    m_ReverbDelay = properties.ReverbDelay;
    m_HFReference = properties.HFReference;
    m_LFReference = properties.LFReference;
    m_Diffusion = properties.Diffusion;
    m_Density = properties.Density;
    m_RoomRolloffFactor = 0.0f;
}

void AudioReverbZone::Reset()
{
    Super::Reset();
    m_ReverbPreset = kNewZonePreset;
    m_MinDistance = 10.0f;
    m_MaxDistance = 15.0f;
    ChangeProperties();
}

void AudioReverbZone::VerifyValues()
{
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance);
    m_Room = std::clamp(m_Room, -10000, 0);
    m_RoomHF = std::clamp(m_RoomHF, -10000, 0);
    m_RoomLF = std::clamp(m_RoomLF, -10000, 0);
    m_DecayTime = std::clamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = std::clamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_Reflections = std::clamp(m_Reflections, -10000, 1000);
    m_ReflectionsDelay = std::clamp(m_ReflectionsDelay, 0.0f, 0.3f);
    m_Reverb = std::clamp(m_Reverb, -10000, 2000);
    m_ReverbDelay = std::clamp(m_ReverbDelay, 0.0f, 0.1f);
    m_HFReference = std::clamp(m_HFReference, 1000.0f, 20000.0f);
    m_RoomRolloffFactor = std::clamp(m_RoomRolloffFactor, 0.0f, 10.0f);
    m_Diffusion = std::clamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = std::clamp(m_Density, 0.0f, 100.0f);
    m_LFReference = std::clamp(m_LFReference, 20.0f, 1000.0f);
}

void AudioReverbZone::CheckConsistency()
{
    Super::CheckConsistency();
    VerifyValues();
}

FMOD_REVERB_PROPERTIES AudioReverbZone::GetReverbProperty(int preset) const
{
    if (IsReverbPresetRow(preset))
        return GetReverbPresetRow(preset);
    // The user's room on top of the silent row's remaining words; the roll-off factor stays ours.
    FMOD_REVERB_PROPERTIES properties = GetReverbPresetRow(0);
    properties.Room = m_Room;
    properties.RoomHF = m_RoomHF;
    properties.RoomLF = m_RoomLF;
    properties.DecayTime = m_DecayTime;
    properties.DecayHFRatio = m_DecayHFRatio;
    properties.Reflections = m_Reflections;
    properties.ReflectionsDelay = m_ReflectionsDelay;
    properties.Reverb = m_Reverb;
    properties.ReverbDelay = m_ReverbDelay;
    properties.HFReference = m_HFReference;
    properties.LFReference = m_LFReference;
    properties.Diffusion = m_Diffusion;
    properties.Density = m_Density;
    return properties;
}

void AudioReverbZone::ChangeProperties()
{
    CopyRoom(GetReverbProperty(m_ReverbPreset));
}

void AudioReverbZone::SetFMODValues()
{
    if (m_FMODReverb == nullptr)
        return;
    const Velto::GameObject* gameObject = GetGameObjectPtr();
    const Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    FMOD_VECTOR kitPosition { position.x, position.y, position.z };
    FMOD_ASSERT(m_FMODReverb->set3DAttributes(&kitPosition, m_MinDistance, m_MaxDistance));
    FMOD_REVERB_PROPERTIES properties = GetReverbProperty(m_ReverbPreset);
    FMOD_ASSERT(m_FMODReverb->setProperties(&properties));
}

void AudioReverbZone::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    FMOD::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (system == nullptr || manager->IsAudioDisabled())
        return;
    if (m_FMODReverb == nullptr)
    {
        FMOD_RESULT result = system->createReverb(&m_FMODReverb);
        if (result != FMOD_OK)
        {
            m_FMODReverb = nullptr;
            DebugStringToFile(FMOD_ErrorString(result), 0, __FILE__, __LINE__, kLogModeScriptingError, GetInstanceID());
            return;
        }
    }
    FMOD_ASSERT(m_FMODReverb->setActive(true));
    manager->FixMasterGroupRouting();
    SetFMODValues();
    FMOD_ASSERT(system->update());
}

void AudioReverbZone::AddToManager()
{
    Init();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddAudioReverbZone(*this);
}

void AudioReverbZone::RemoveFromManager()
{
    if (m_FMODReverb != nullptr)
        FMOD_ASSERT(m_FMODReverb->setActive(false));
    m_ManagerNode.RemoveFromList();
}

void AudioReverbZone::Update()
{
    if (IsAudioDisabled() || m_FMODReverb == nullptr)
        return;
    const Velto::Transform* transform = GetGameObject().QueryComponentTransform();
    Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    FMOD_VECTOR kitPosition { position.x, position.y, position.z };
    FMOD_ASSERT(m_FMODReverb->set3DAttributes(&kitPosition, m_MinDistance, m_MaxDistance));
}

void AudioReverbZone::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ChangeProperties();
    SetFMODValues();
}

void AudioReverbZone::Cleanup()
{
    if (m_FMODReverb != nullptr)
        FMOD_ASSERT(m_FMODReverb->release());
    m_FMODReverb = nullptr;
}

void AudioReverbZone::MainThreadCleanup()
{
    Cleanup();
    m_ManagerNode.RemoveFromList();
    Super::MainThreadCleanup();
}

void AudioReverbZone::SetMinDistance(float distance)
{
    m_MinDistance = distance;
    VerifyValues();
    SetFMODValues();
}

void AudioReverbZone::SetMaxDistance(float distance)
{
    m_MaxDistance = distance;
    VerifyValues();
    SetFMODValues();
}

void AudioReverbZone::SetReverbPreset(int preset)
{
    if (preset == m_ReverbPreset)
        return;
    m_ReverbPreset = preset;
    ChangeProperties();
    SetFMODValues();
}

float AudioReverbZone::Get(Setting setting) const
{
    switch (setting)
    {
    case kRoom:
        return static_cast<float>(m_Room);
    case kRoomHF:
        return static_cast<float>(m_RoomHF);
    case kRoomLF:
        return static_cast<float>(m_RoomLF);
    case kDecayTime:
        return m_DecayTime;
    case kDecayHFRatio:
        return m_DecayHFRatio;
    case kReflections:
        return static_cast<float>(m_Reflections);
    case kReflectionsDelay:
        return m_ReflectionsDelay;
    case kReverb:
        return static_cast<float>(m_Reverb);
    case kReverbDelay:
        return m_ReverbDelay;
    case kHFReference:
        return m_HFReference;
    case kLFReference:
        return m_LFReference;
    case kRoomRolloffFactor:
        return m_RoomRolloffFactor;
    case kDiffusion:
        return m_Diffusion;
    case kDensity:
        return m_Density;
    default:
        return 0.0f;
    }
}

void AudioReverbZone::Set(Setting setting, float value)
{
    // Millibel fields are whole numbers; a value past an int's range is clamped on the way in.
    int millibels = static_cast<int>(std::clamp(value, -100000.0f, 100000.0f));
    switch (setting)
    {
    case kRoom:
        m_Room = millibels;
        break;
    case kRoomHF:
        m_RoomHF = millibels;
        break;
    case kRoomLF:
        m_RoomLF = millibels;
        break;
    case kDecayTime:
        m_DecayTime = value;
        break;
    case kDecayHFRatio:
        m_DecayHFRatio = value;
        break;
    case kReflections:
        m_Reflections = millibels;
        break;
    case kReflectionsDelay:
        m_ReflectionsDelay = value;
        break;
    case kReverb:
        m_Reverb = millibels;
        break;
    case kReverbDelay:
        m_ReverbDelay = value;
        break;
    case kHFReference:
        m_HFReference = value;
        break;
    case kLFReference:
        m_LFReference = value;
        break;
    case kRoomRolloffFactor:
        m_RoomRolloffFactor = value;
        break;
    case kDiffusion:
        m_Diffusion = value;
        break;
    case kDensity:
        m_Density = value;
        break;
    default:
        return;
    }
    VerifyValues();
    SetFMODValues();
}

void RegisterClass_AudioReverbZone()
{
    Object::RegisterInitializeClassCallback(
        kClassIDAudioReverbZone, &AudioReverbZone::RegisterClass, nullptr, nullptr, nullptr);
}
