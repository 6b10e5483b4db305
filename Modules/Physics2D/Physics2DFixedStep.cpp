#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics2D/CollisionListener2D.h"
#include "Modules/Physics2D/Physics2DManager.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/Physics2DState.h"
#include "Modules/Physics2D/PhysicsComponentUtility2D.h"
#include "Modules/Physics2D/PhysicsUtility2D.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/TimeManager.h"

#include "box2d/b2_body.h"
#include "box2d/b2_world.h"

#include <algorithm>
#include <cmath>

namespace
{
void SetRigidbody2DTransformMessages(bool enabled)
{
    if (Velto::GameObject::HasMessageHandler() && kTransformChanged.messageID >= 0)
        Velto::GameObject::GetMessageHandler().SetMessageEnabled(
            kClassIDRigidbody2D, kTransformChanged.messageID, enabled);
}

Quaternionf ZRotation2D(float radians)
{
    return Quaternionf(0.0f, 0.0f, std::sin(0.5f * radians), std::cos(0.5f * radians));
}

// The body's rotation about z over the transform's rotation: its twist about z is replaced and its
// rotation about x and y (a tilted sprite) is kept.
Quaternionf ReplaceZTwist(const Quaternionf& transformRotation, float bodyAngle)
{
    const Quaternionf current = RotPositiveQuatW(transformRotation);
    const Quaternionf twist = ZRotFromFullRot(current);
    return ZRotation2D(bodyAngle) * Conjugate(twist) * current;
}
} // namespace

void Physics2DManager::WriteBodyPoseBack(Rigidbody2D& rigidbody, bool rebuilding)
{
    RigidbodyMovementState2D& state = rigidbody.GetMovementState();
    rigidbody.ResetLinearMoveState();
    rigidbody.ResetAngularMoveState();
    if (rebuilding && rigidbody.GetInterpolation() != Rigidbody2D::kInterpolateNone)
        m_InterpolationList.push_back(state.node);
    b2Body* body = rigidbody.GetBody();
    Velto::Transform* transform = Transform2DOf(rigidbody);
    if (body == nullptr || !body->IsAwake() || transform == nullptr)
        return;
    b2Vec2 position = body->GetPosition();
    float angle = body->GetAngle();
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(angle))
    {
        rigidbody.CorrectBodyState();
        position = body->GetPosition();
        angle = body->GetAngle();
    }
    const Vector3f newPosition(position.x, position.y, transform->GetPosition().z);
    const Quaternionf newRotation = ReplaceZTwist(transform->GetRotation(), angle);
    state.writing = true;
    transform->SetPositionAndRotationSafe(newPosition, newRotation);
    state.lastWritten.position = newPosition;
    state.lastWritten.rotation = newRotation;
    state.current = state.lastWritten;
    state.writing = false;
}

void Physics2DManager::FixedUpdate()
{
    b2World* world = GetPhysicsWorld2D();
    const TimeManager* time = GetTimeManagerPtr();
    if (world == nullptr || time == nullptr)
        return;
    const float dt = time->GetFixedDeltaTime();

    UpdateEffectors(dt);

    for (InterpolationList::iterator it = m_InterpolationList.begin(); it != m_InterpolationList.end(); ++it)
    {
        Rigidbody2D& rigidbody = *(*it)->rigidbody;
        if (!rigidbody.GetSimulated())
            continue;
        if (rigidbody.GetInterpolation() != Rigidbody2D::kInterpolateNone)
            rigidbody.SetInterpolationState();
        else
            rigidbody.ResetInterpolationState(false);
    }

    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const int velocityIterations = settings != nullptr ? settings->GetVelocityIterations() : 8;
    const int positionIterations = settings != nullptr ? settings->GetPositionIterations() : 3;
    world->Step(dt, velocityIterations, positionIterations);

    SetTransformMessageEnabled(false);
    const bool rebuilding = m_RebuildInterpolationList;
    if (rebuilding)
        while (!m_InterpolationList.empty())
            m_InterpolationList.begin()->RemoveFromList();
    // Parents before children.
    for (DepthList& list : m_DepthLists)
    {
        for (DepthList::iterator it = list.begin(); it != list.end();)
        {
            Rigidbody2D& rigidbody = **it;
            ++it;
            if (rigidbody.GetSimulated())
                WriteBodyPoseBack(rigidbody, rebuilding);
        }
    }
    m_RebuildInterpolationList = false;
    SetTransformMessageEnabled(true);

    BreakJoints(dt);

    const bool destructionWasDisabled = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(true);
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->ReportCollisions();
    SetDisableImmediateDestruction(destructionWasDisabled);
}

void Physics2DManager::DynamicUpdate()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (m_InterpolationList.empty() || time == nullptr)
        return;
    SetTransformMessageEnabled(false);
    SetRigidbody2DTransformMessages(false);
    const float elapsed = static_cast<float>(time->GetCurTime()) - static_cast<float>(time->GetFixedTime());
    const float fixedDt = time->GetFixedDeltaTime();
    for (InterpolationList::iterator it = m_InterpolationList.begin(); it != m_InterpolationList.end(); ++it)
    {
        RigidbodyMovementState2D& state = **it;
        Rigidbody2D& rigidbody = *state.rigidbody;
        Velto::Transform* transform = Transform2DOf(rigidbody);
        if (!rigidbody.GetSimulated() || !state.valid || rigidbody.IsSleeping() || transform == nullptr)
            continue;
        Vector3f position;
        Quaternionf rotation;
        if (rigidbody.GetInterpolation() == Rigidbody2D::kInterpolate)
        {
            const float t = fixedDt > 0.0f ? Clamp2D(elapsed / fixedDt, 0.0f, 1.0f) : 1.0f;
            position = Lerp(state.previous.position, state.current.position, t);
            rotation = Slerp(state.previous.rotation, state.current.rotation, t);
        }
        else if (rigidbody.GetInterpolation() == Rigidbody2D::kExtrapolate)
        {
            const Vector2f velocity = rigidbody.GetVelocity();
            position = state.current.position + Vector3f(velocity.x, velocity.y, 0.0f) * elapsed;
            const float angularVelocity = rigidbody.GetAngularVelocity();
            rotation = state.current.rotation;
            if (std::fabs(angularVelocity) > 1e-6f)
                rotation
                    = AngularVelocityToQuaternion(Vector3f(0.0f, 0.0f, angularVelocity * kDegreesToRadians2D), elapsed)
                    * state.current.rotation;
        }
        else
            continue;
        position.z = transform->GetPosition().z;
        state.writing = true;
        transform->SetPositionAndRotationSafe(position, rotation);
        state.lastWritten.position = position;
        state.lastWritten.rotation = rotation;
        state.writing = false;
    }
    SetRigidbody2DTransformMessages(true);
    SetTransformMessageEnabled(true);
}
