#include "Runtime/Audio/AudioListener.h"

#include "Platform/AudioKit/KitSystem.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilterChain.h"
#include "Runtime/Audio/AudioKitErrors.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS(AudioListener)
IMPLEMENT_OBJECT_SERIALIZE(AudioListener)

namespace
{
const float kShortestListenerDirection = 0.00001f;

Vector3f NormalisedOrZero(const Vector3f& direction)
{
    float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (length <= kShortestListenerDirection)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return Vector3f(direction.x / length, direction.y / length, direction.z / length);
}

void OnAudioListenerDidAddComponent(void* receiver, int, MessageData&)
{
    static_cast<AudioListener*>(receiver)->ApplyFilters();
}
} // namespace

int GetAudioAutomaticUpdateMode(const Velto::GameObject& gameObject)
{
    const Velto::Transform* transform = gameObject.QueryComponentTransform();
    if (gameObject.QueryComponentExactTypeImplementation(kClassIDRigidbody) != nullptr)
        return 1;
    for (const Velto::Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
        if (parent->GetGameObject().QueryComponentExactTypeImplementation(kClassIDRigidbody) != nullptr)
            return 1;
    return 2;
}

AudioListener::AudioListener(MemLabelIdentifier label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode)
    , m_ManagerNode(this)
    , m_LastPosition(0.0f, 0.0f, 0.0f)
    , m_UpdateKind(0)
    , m_WorldToLocal(Matrix4x4f::identity)
{
}

AudioListener::~AudioListener()
{
    m_ManagerNode.RemoveFromList();
}

void AudioListener::AddToManager()
{
    if (const Velto::Transform* transform = GetGameObject().QueryComponentTransform())
        m_LastPosition = transform->GetPosition();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddAudioListener(*this);
    ApplyFilters();
    DoUpdate();
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    FMOD::ChannelGroup* group = manager != nullptr ? manager->GetChannelGroup_FX_IgnoreVolume() : nullptr;
    Velto::GameObject* gameObject = GetGameObjectPtr();
    if (group == nullptr || gameObject == nullptr)
        return;
    dynamic_array<FMOD::DSP*> units(kMemTempAlloc);
    GetFilterComponents(*gameObject, units, true);
    for (FMOD::DSP* unit : units)
    {
        // A script filter belongs to whichever of the listener and a source took it first.
        if (AudioCustomFilter* script = AudioCustomFilter::FromDSP(unit))
        {
            if (script->GetPlayingSource() != nullptr)
            {
                DebugStringToFile(kScriptFilterSharedWarning, 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
                continue;
            }
            script->SetListener(this);
        }
        FMOD_ASSERT(unit->remove());
        FMOD_ASSERT(group->addDSP(unit, nullptr));
    }
}

void AudioListener::Cleanup()
{
    if (Velto::GameObject* gameObject = GetGameObjectPtr())
        CleanupFilterComponents(*gameObject);
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioListener(*this);
    m_ManagerNode.RemoveFromList();
}

void AudioListener::DecideUpdateKind()
{
    if (m_UpdateKind == 0)
        m_UpdateKind = GetAudioAutomaticUpdateMode(GetGameObject());
}

void AudioListener::Update()
{
    DecideUpdateKind();
    if (m_UpdateKind == 2)
        DoUpdate();
}

void AudioListener::FixedUpdate()
{
    DecideUpdateKind();
    if (m_UpdateKind == 1)
        DoUpdate();
}

void AudioListener::DoUpdate()
{
    const Velto::Transform* transform = GetGameObject().QueryComponentTransform();
    if (transform == nullptr)
        return;
    Vector3f position = transform->GetPosition();
    m_WorldToLocal = transform->GetWorldToLocalMatrix();
    const TimeManager* time = GetTimeManagerPtr();
    float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    Vector3f velocity((position.x - m_LastPosition.x) * inverseDelta, (position.y - m_LastPosition.y) * inverseDelta,
        (position.z - m_LastPosition.z) * inverseDelta);
    Vector3f up = NormalisedOrZero(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
    Vector3f forward = NormalisedOrZero(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->UpdateListener(position, velocity, up, forward);
    m_LastPosition = position;
    // The listener's low-pass is not distance-driven: its first key holds.
    if (AudioLowPassFilter* lowPass = FindLowPassFilter(GetGameObject()))
        lowPass->SetCutoffFrequencyInternal(lowPass->GetCutoffFrequency());
}

void AudioListener::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDAudioListener, kDidAddComponent, &OnAudioListenerDidAddComponent, kClassIDComponent);
}

void RegisterClass_AudioListener()
{
    Object::RegisterInitializeClassCallback(
        kClassIDAudioListener, &AudioListener::RegisterClass, &AudioListener::InitializeClass, nullptr, nullptr);
}
