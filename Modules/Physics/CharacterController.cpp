#include "Modules/Physics/CharacterController.h"

#include "Modules/Physics/ControllerHitConversion.h"
#include "Modules/Physics/PhysicsConversions.h"
#include "Modules/Physics/PrimitiveColliderUtility.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace physx;

IMPLEMENT_OBJECT_CLASS(CharacterController)
IMPLEMENT_OBJECT_SERIALIZE(CharacterController)

namespace
{
const float kControllerSmallestExtent = 0.00001f;

// Every controller's touches of one move, taken out when the move is done.
class ControllerHitReport : public PxUserControllerHitReport
{
public:
    void onShapeHit(const PxControllerShapeHit& hit) override
    {
        Record(hit, hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr);
    }
    void onControllerHit(const PxControllersHit& hit) override
    {
        Record(hit, hit.other != nullptr ? static_cast<Collider*>(hit.other->getUserData()) : nullptr);
    }
    void onObstacleHit(const PxControllerObstacleHit&) override { }

    std::vector<RecordedControllerColliderHit> m_Hits;

private:
    void Record(const PxControllerHit& hit, Collider* collider)
    {
        CharacterController* mover
            = hit.controller != nullptr ? static_cast<CharacterController*>(hit.controller->getUserData()) : nullptr;
        if (mover == nullptr || mover->GetGameObjectPtr() == nullptr
            || !mover->GetGameObject().WillHandleMessage(kControllerColliderHit))
            return;
        RecordedControllerColliderHit record;
        record.collider = collider;
        record.point = Vector3f(
            static_cast<float>(hit.worldPos.x), static_cast<float>(hit.worldPos.y), static_cast<float>(hit.worldPos.z));
        record.normal = ToVector3f(hit.worldNormal);
        record.motionDirection = ToVector3f(hit.dir);
        record.motionLength = hit.length;
        m_Hits.push_back(record);
    }
};

// Shapes a controller may not touch: its own, layers and pairs the manager ignores, and the
// character's own children.
class ControllerContactFilter : public PxQueryFilterCallback
{
public:
    PxQueryHitType::Enum preFilter(
        const PxFilterData& filterData, const PxShape* shape, const PxRigidActor*, PxHitFlags&) override
    {
        if (shape == m_Shape && shape != nullptr)
            return PxQueryHitType::eNONE;
        if (shape == nullptr)
            return PxQueryHitType::eBLOCK;
        const PxFilterData other = shape->getQueryFilterData();
        PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager != nullptr
            && (manager->GetIgnoreCollision(
                    static_cast<int>(filterData.word0 & 0xFF), static_cast<int>(other.word0 & 0xFF))
                || PhysicsManager::GetIgnoreCollision(&filterData, &other)))
            return PxQueryHitType::eNONE;
        Collider* collider = Collider::WordsToPointer(other.word1, other.word3);
        Collider* own = m_Shape != nullptr ? static_cast<Collider*>(m_Shape->userData) : nullptr;
        if (collider != nullptr && own != nullptr && collider->GetGameObjectPtr() != nullptr
            && own->GetGameObjectPtr() != nullptr)
        {
            const Velto::Transform* ownTransform = own->GetGameObject().QueryComponentTransform();
            for (const Velto::Transform* t = collider->GetGameObject().QueryComponentTransform(); t != nullptr;
                 t = t->GetParent())
                if (t == ownTransform)
                    return PxQueryHitType::eNONE;
        }
        return PxQueryHitType::eBLOCK;
    }
    PxQueryHitType::Enum postFilter(const PxFilterData&, const PxQueryHit&) override { return PxQueryHitType::eBLOCK; }

    const PxShape* m_Shape = nullptr;
};

class ControllerFilterCallback : public PxControllerFilterCallback
{
public:
    bool filter(const PxController&, const PxController&) override { return true; }
};

ControllerHitReport s_ControllerHitReport;
ControllerFilterCallback s_ControllerFilter;
PxControllerManager* s_ControllerManager = nullptr;

void ApplyControllerRootMotion(void*, int, MessageData&)
{
    // Root motion comes with the animator; a controller moves only by its calls until then.
}
} // namespace

PxControllerManager* GetControllerManager()
{
    PxScene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return nullptr;
    if (s_ControllerManager != nullptr && &s_ControllerManager->getScene() != scene)
        CleanupControllerManager();
    if (s_ControllerManager == nullptr)
        s_ControllerManager = PxCreateControllerManager(*scene);
    return s_ControllerManager;
}

void CleanupControllerManager()
{
    if (s_ControllerManager == nullptr)
        return;
    for (PxU32 i = 0; i < s_ControllerManager->getNbControllers(); ++i)
        if (CharacterController* owner
            = static_cast<CharacterController*>(s_ControllerManager->getController(i)->getUserData()))
            owner->ForgetKitController();
    s_ControllerManager->release();
    s_ControllerManager = nullptr;
}

void RegisterClass_CharacterController()
{
    Object::RegisterInitializeClassCallback(kClassIDCharacterController, &CharacterController::RegisterClass,
        &CharacterController::InitializeClass, &CharacterController::CleanupClass, nullptr);
}

void CharacterController::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDCharacterController, kAnimatorMoveBuiltin, &ApplyControllerRootMotion, 0);
}

CharacterController::CharacterController(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Height(2.0f)
    , m_Radius(0.3f)
    , m_SlopeLimit(45.0f)
    , m_StepOffset(0.3f)
    , m_SkinWidth(0.08f)
    , m_MinMoveDistance(0.001f)
    , m_Center(Vector3f::zero)
    , m_Controller(nullptr)
    , m_DetectCollisions(true)
    , m_VerticalSpeed(0.0f)
    , m_Velocity(Vector3f::zero)
    , m_LastSimpleVelocity(Vector3f::zero)
    , m_CollisionFlags(0)
    , m_LastMoveTime(0.0)
{
}

CharacterController::~CharacterController() = default;

void CharacterController::LogError(const char* message) const
{
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
}

void CharacterController::Reset()
{
    Super::Reset();
    m_Height = 2.0f;
    m_Radius = 0.3f;
    m_SlopeLimit = 45.0f;
    m_StepOffset = 0.3f;
    m_SkinWidth = 0.08f;
    m_MinMoveDistance = 0.001f;
    m_Center = Vector3f::zero;
}

void CharacterController::SmartReset()
{
    Super::SmartReset();
    // The capsule wraps the renderer's bounds, centred on them as a capsule collider is: a model
    // whose pivot is at its feet then stands on its feet, not on a capsule that reaches as far below
    // the pivot as the model rises above it.
    const UprightCapsule fit = FitUprightCapsule(*this, 2.0f);
    SetRadius(fit.radius);
    SetHeight(fit.height);
    SetCenter(fit.centre);
}

void CharacterController::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
        Create(nullptr);
    Super::AwakeFromLoad(mode);
}

void CharacterController::GetGlobalExtents(float& radius, float& height) const
{
    const Velto::Transform* transform
        = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponentTransform() : nullptr;
    const Vector3f s = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    const float horizontal = std::max(std::fabs(s.x), std::fabs(s.z));
    radius = std::max(m_Radius * horizontal, kControllerSmallestExtent);
    height = std::max(std::max(std::fabs(m_Height * s.y), kControllerSmallestExtent) - 2.0f * m_Radius * horizontal,
        kControllerSmallestExtent);
}

Vector3f CharacterController::GetWorldCenterPosition() const
{
    const Velto::Transform* transform
        = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponentTransform() : nullptr;
    return transform != nullptr ? transform->TransformPoint(m_Center) : m_Center;
}

void CharacterController::ForgetKitController()
{
    m_Controller = nullptr;
    m_Shape = nullptr;
}

void CharacterController::Cleanup()
{
    if (m_Controller != nullptr)
        m_Controller->release();
    m_Controller = nullptr;
    m_Shape = nullptr;
}

bool CharacterController::ArePropertiesValidExplainErrors() const
{
    bool valid = true;
    if (m_SlopeLimit > 90.0f)
    {
        LogError("Slope Limit must be smaller than 90 degrees.");
        valid = false;
    }
    if (m_SlopeLimit < 0.0f)
    {
        DebugStringToFile("Slope Limit should be positive or zero, clamping to zero.", 0, __FILE__, __LINE__,
            kLogModeWarning, GetInstanceID());
        valid = false;
    }
    if (!(m_SkinWidth > 0.0f))
    {
        LogError("Skin Width must be positive.");
        valid = false;
    }
    if (!(m_StepOffset > 0.0f))
    {
        LogError("Step Offset must be positive.");
        valid = false;
    }
    float radius, height;
    GetGlobalExtents(radius, height);
    if (m_StepOffset > 2.0f * radius + height)
    {
        char message[160];
        snprintf(message, sizeof(message), "Step Offset must be less or equal to %g + %g * 2", height, radius);
        LogError(message);
        valid = false;
    }
    return valid;
}

void CharacterController::Create(const Rigidbody*)
{
    PxControllerManager* manager = GetDynamicsSDK() != nullptr ? GetControllerManager() : nullptr;
    if (manager == nullptr)
        return;
    PxCapsuleControllerDesc desc;
    desc.setToDefault();
    desc.slopeLimit = std::max(std::cos(m_SlopeLimit / 360.0f * 2.0f * 3.1415927f), 0.0f);
    desc.contactOffset = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    GetGlobalExtents(desc.radius, desc.height);
    const Vector3f centre = GetWorldCenterPosition();
    desc.position = PxExtendedVec3(centre.x, centre.y, centre.z);
    desc.material = PhysicsManager::GetDefaultPxMaterial();
    desc.climbingMode = PxCapsuleClimbingMode::eCONSTRAINED;
    desc.reportCallback = &s_ControllerHitReport;
    desc.userData = this;
    desc.registerDeletionListener = true;
    Cleanup();
    if (!desc.isValid())
    {
        if (ArePropertiesValidExplainErrors())
            LogError("Uncaught error");
        return;
    }
    m_Controller = manager->createController(desc);
    if (m_Controller == nullptr)
        return;
    PxShape* shape = nullptr;
    m_Controller->getActor()->getShapes(&shape, 1, 0);
    m_Shape = shape;
    if (m_Shape != nullptr)
        m_Shape->userData = this;
    SetupLayer();
    SetDisableCollision(!m_DetectCollisions);
}

void CharacterController::Resize()
{
    if (m_Controller == nullptr)
        return;
    float radius, height;
    GetGlobalExtents(radius, height);
    m_Controller->setRadius(radius);
    m_Controller->setHeight(height);
}

void CharacterController::ScaleChanged()
{
    Resize();
}

void CharacterController::TransformChanged(int flags)
{
    if (m_Controller == nullptr)
        return;
    if ((flags & 8) != 0)
        Resize();
    if ((flags & 1) != 0)
    {
        const Vector3f centre = GetWorldCenterPosition();
        m_Controller->setPosition(PxExtendedVec3(centre.x, centre.y, centre.z));
        m_VerticalSpeed = 0.0f;
    }
}

void CharacterController::SetIsTrigger(bool trigger)
{
    if (trigger)
        LogError("A Character Controller cannot be a trigger.");
    Super::SetIsTrigger(false);
}

AABB CharacterController::GetBounds() const
{
    if (m_Shape == nullptr)
        return Super::GetBounds();
    float radius, height;
    GetGlobalExtents(radius, height);
    return AABB(GetWorldCenterPosition(), Vector3f(radius, radius + height * 0.5f, radius));
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    Resize();
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    Resize();
}

void CharacterController::SetSlopeLimit(float limit)
{
    m_SlopeLimit = limit;
    if (m_Controller != nullptr)
        Create(nullptr);
}

void CharacterController::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Controller != nullptr)
        Create(nullptr);
}

void CharacterController::SetStepOffset(float offset)
{
    if (offset < 0.0f)
    {
        LogError("Step offset can't be negative");
        offset = 0.0f;
    }
    if (offset > m_Height)
    {
        LogError("Step offset can't be greater than the height of the character controller");
        offset = m_Height;
    }
    m_StepOffset = offset;
    if (m_Controller != nullptr)
        m_Controller->setStepOffset(offset);
}

void CharacterController::SetSkinWidth(float width)
{
    if (width < 0.0f)
    {
        LogError("Skin width can't be negative");
        width = 0.0f;
    }
    m_SkinWidth = width;
    if (m_Controller != nullptr)
        m_Controller->setContactOffset(width);
}

void CharacterController::SetDetectCollisions(bool detect)
{
    m_DetectCollisions = detect;
    if (m_Controller != nullptr && m_Shape != nullptr)
        SetDisableCollision(!detect);
}

int CharacterController::Move(const Vector3f& displacement)
{
    if (m_Controller == nullptr)
        return 0;
    const PxExtendedVec3 before = m_Controller->getPosition();
    m_Controller->invalidateCache();
    ControllerContactFilter contactFilter;
    contactFilter.m_Shape = m_Shape;
    const PxFilterData filterData = m_Shape != nullptr ? m_Shape->getQueryFilterData() : PxFilterData();
    PxControllerFilters filters(&filterData, &contactFilter, &s_ControllerFilter);
    filters.mFilterFlags = PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::ePREFILTER;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const double now = manager != nullptr ? manager->GetSimulatedTime() : 0.0;
    const float elapsed = m_LastMoveTime > 0.0 ? static_cast<float>(now - m_LastMoveTime) : 0.0f;
    m_LastMoveTime = now;
    const PxControllerCollisionFlags flags
        = m_Controller->move(ToPxVec3(displacement), m_MinMoveDistance, elapsed, filters, nullptr);

    const bool wasDisabled = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(true);
    std::vector<RecordedControllerColliderHit> hits;
    hits.swap(s_ControllerHitReport.m_Hits);
    for (const RecordedControllerColliderHit& hit : hits)
    {
        MessageData data;
        if (!PrepareControllerHitMessage(*this, hit, data))
            continue;
        GetGameObject().SendMessageAny(kControllerColliderHit, data);
        if (m_Controller == nullptr)
        {
            // A handler disabled the controller: the rest of this move is not reported or applied.
            SetDisableImmediateDestruction(wasDisabled);
            return flags;
        }
    }
    SetDisableImmediateDestruction(wasDisabled);

    m_CollisionFlags = flags;
    if (IsGrounded() && m_VerticalSpeed < 0.0f)
        m_VerticalSpeed = 0.0f;
    const PxExtendedVec3 after = m_Controller->getPosition();
    TimeManager* time = GetTimeManagerPtr();
    const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    m_Velocity = Vector3f(static_cast<float>(after.x - before.x), static_cast<float>(after.y - before.y),
                     static_cast<float>(after.z - before.z))
        * inverseDelta;
    if (Velto::Transform* transform = GetGameObject().QueryComponentTransform())
    {
        // The controller does not react to its own move; every other component does.
        MessageHandler& handler = Velto::GameObject::GetMessageHandler();
        handler.SetMessageEnabled(kClassIDCharacterController, kTransformChanged.messageID, false);
        transform->SetPositionWithLocalOffset(
            Vector3f(static_cast<float>(after.x), static_cast<float>(after.y), static_cast<float>(after.z)), m_Center);
        handler.SetMessageEnabled(kClassIDCharacterController, kTransformChanged.messageID, true);
    }
    return flags;
}

bool CharacterController::SimpleMove(const Vector3f& speed)
{
    TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    m_VerticalSpeed += dt * (manager != nullptr ? manager->GetGravity().y : -9.81f);
    Vector3f velocity;
    if (IsGrounded())
    {
        velocity = Vector3f(speed.x, m_VerticalSpeed, speed.z);
        m_LastSimpleVelocity = velocity;
    }
    else
        velocity = Vector3f(m_LastSimpleVelocity.x, m_VerticalSpeed, m_LastSimpleVelocity.z);
    Move(velocity * dt);
    return IsGrounded();
}
