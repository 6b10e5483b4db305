#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsActorUtility.h"
#include "Modules/Physics/PhysicsConversions.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>

using namespace physx;

namespace
{
const int kVelocityChangeWantedBit = 0x20;
const int kVector3Parameter = 100005;

void SetTransformMessageOfClass(int classID, bool enabled)
{
    if (Velto::GameObject::HasMessageHandler() && kTransformChanged.messageID >= 0)
        Velto::GameObject::GetMessageHandler().SetMessageEnabled(classID, kTransformChanged.messageID, enabled);
}

} // namespace

Quaternionf AngularVelocityToQuaternion(const Vector3f& angularVelocity, float dt)
{
    const float a = Magnitude(angularVelocity);
    if (a <= Vector3f::epsilon)
        return Quaternionf::identity();
    const float half = dt * a * 0.5f;
    const float s = std::sin(half) / a;
    const Quaternionf q(angularVelocity.x * s, angularVelocity.y * s, angularVelocity.z * s, std::cos(half));
    const float length = std::sqrt(Dot(q, q));
    if (length < Vector3f::epsilon)
        return Quaternionf::identity();
    return q / length;
}

void PhysicsManager::SetTransformMessageEnabled(bool enabled)
{
    for (int classID : m_ColliderClassIDs)
        SetTransformMessageOfClass(classID, enabled);
    m_TransformMessageEnabled = enabled;
}

void PhysicsManager::AddBody(int depth, ListNode<Rigidbody>& node)
{
    const int list = std::min(std::max(depth, 0), kMaxSortedDepth - 1);
    m_SortedBodies[list].push_back(node);
}

void PhysicsManager::AddSetupError(const char* message, const Object* object)
{
    m_SetupErrors.push_back(SetupError { message, object != nullptr ? object->GetInstanceID() : 0 });
}

void PhysicsManager::RemoveSetupErrorsOf(int instanceID)
{
    m_SetupErrors.erase(std::remove_if(m_SetupErrors.begin(), m_SetupErrors.end(),
                            [instanceID](const SetupError& error) { return error.instanceID == instanceID; }),
        m_SetupErrors.end());
}

void PhysicsManager::LogSetupErrors()
{
    for (const SetupError& error : m_SetupErrors)
    {
        Object* object = Object::IDToPointer(error.instanceID);
        const VeltoStr path = Velto::GetSceneHierarchyPathDescriptive(object);
        std::string description = path.c_str();
        // Mesh colliders name their mesh here once they exist.
        const std::string text = std::string(ConcatWithSeparator(error.message, ' ', description).c_str());
        DebugStringToFile(text.c_str(), 0, __FILE__, __LINE__, kLogModeError, error.instanceID);
    }
    m_SetupErrors.clear();
}

void PhysicsManager::WritePosesBack()
{
    for (int depth = 0; depth < kMaxSortedDepth; ++depth)
    {
        List<ListNode<Rigidbody>>& bodies = m_SortedBodies[depth];
        for (List<ListNode<Rigidbody>>::iterator it = bodies.begin(); it != bodies.end();)
        {
            Rigidbody& body = **it;
            ++it;
            // A sleeping body did not move: its transform is not looked up at all.
            PxRigidDynamic* actor = body.GetActor();
            if (actor == nullptr || actor->isSleeping())
                continue;
            Velto::Transform* transform = TransformOfComponent(body);
            if (transform == nullptr)
                continue;
            if (body.GetConstraints() != 0)
                body.ApplyConstraints();
            if ((body.GetPoseFlags() & Rigidbody::kPoseFollowsTransform) == 0)
            {
                const PxTransform pose = actor->getGlobalPose();
                transform->SetPositionAndRotationSafe(ToVector3f(pose.p), ToQuaternionf(pose.q));
            }
            Velto::GameObject* gameObject = body.GetGameObjectPtr();
            if (gameObject != nullptr && (gameObject->GetSupportedMessages() & kVelocityChangeWantedBit) != 0)
            {
                const Vector3f velocity = ToVector3f(actor->getLinearVelocity());
                MessageData data;
                data.SetData(&velocity, kVector3Parameter);
                gameObject->SendMessageAny(kDidVelocityChange, data);
            }
        }
    }
}

void PhysicsManager::Update()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (!m_HasRigidbodyClass || time == nullptr)
        return;
    SetTransformMessageEnabled(false);
    SetTransformMessageOfClass(kClassIDRigidbody, false);
    const float elapsed = static_cast<float>(time->GetCurTime()) - static_cast<float>(time->GetFixedTime());
    const float fixedDt = time->GetFixedDeltaTime();
    for (InterpolationList::iterator it = m_InterpolatedBodies.begin(); it != m_InterpolatedBodies.end(); ++it)
    {
        RigidbodyInterpolationInfo& info = **it;
        Rigidbody& body = *info.body;
        PxRigidDynamic* actor = body.GetActor();
        Velto::Transform* transform = TransformOfComponent(body);
        if (info.disabled || actor == nullptr || transform == nullptr || actor->isSleeping())
            continue;
        const PxTransform pose = actor->getGlobalPose();
        Vector3f position;
        Quaternionf rotation;
        if (body.GetInterpolation() == 1)
        {
            const float t = fixedDt > 0.0f ? std::min(std::max(elapsed / fixedDt, 0.0f), 1.0f) : 1.0f;
            position = Lerp(info.position, ToVector3f(pose.p), t);
            rotation = Slerp(info.rotation, ToQuaternionf(pose.q), t);
        }
        else if (body.GetInterpolation() == 2)
        {
            position = ToVector3f(pose.p) + ToVector3f(actor->getLinearVelocity()) * elapsed;
            rotation
                = AngularVelocityToQuaternion(ToVector3f(actor->getAngularVelocity()), elapsed) * ToQuaternionf(pose.q);
        }
        else
            continue;
        transform->SetPositionAndRotationSafe(position, rotation);
    }
    SetTransformMessageEnabled(true);
    SetTransformMessageOfClass(kClassIDRigidbody, true);
}

void PhysicsManager::ResetInterpolatedTransformPosition()
{
    for (InterpolationList::iterator it = m_InterpolatedBodies.begin(); it != m_InterpolatedBodies.end(); ++it)
    {
        Rigidbody& body = *(*it)->body;
        PxRigidDynamic* actor = body.GetActor();
        Velto::Transform* transform = TransformOfComponent(body);
        if (actor == nullptr || transform == nullptr || actor->isSleeping())
            continue;
        const PxTransform pose = actor->getGlobalPose();
        transform->SetPositionAndRotationSafeWithoutNotification(ToVector3f(pose.p), ToQuaternionf(pose.q));
    }
}
