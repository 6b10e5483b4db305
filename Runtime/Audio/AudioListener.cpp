#include "Runtime/Audio/AudioListener.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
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
    DoUpdate();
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
}

void RegisterClass_AudioListener()
{
    Object::RegisterInitializeClassCallback(
        kClassIDAudioListener, &AudioListener::RegisterClass, nullptr, nullptr, nullptr);
}
