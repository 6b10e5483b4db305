#include "Modules/Physics/Collider.h"

#include "Modules/Physics/PhysicMaterial.h"
#include "Modules/Physics/PhysicsActorUtility.h"
#include "Modules/Physics/PhysicsConversions.h"
#include "Modules/Physics/PhysicsQuery.h"
#include "Modules/Physics/PhysicsVehicles.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysicsKit/PxGeometryQuery.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace physx;

IMPLEMENT_OBJECT_CLASS(Collider)
IMPLEMENT_OBJECT_SERIALIZE(Collider)

namespace
{
// Word 0: the layer in the low byte, the report pair flags above it. Word 2: the actor kind, the
// continuous-detection bits and the collisions-off bit.
const PxU32 kColliderLayerMask = 0xFF;
const int kColliderReportFlagsShift = 8;
const PxU32 kColliderStaticActor = 0x1;
const PxU32 kColliderDynamicActor = 0x2;
const PxU32 kColliderContinuous = 0x4;
const PxU32 kColliderContinuousDynamic = 0xC;
const PxU32 kColliderCollisionsDisabled = 0x10;
// Supported-messages bits that ask for contact reports.
const int kMessagesCollisionStay = 0x1;
const int kMessagesCollisionEnterExit = 0x2;
const int kMessagesTriggerStay = 0x200;
const PxU32 kReportFlagsWithStay = 0x21C;
const PxU32 kReportFlagsEnterExit = 0x214;

void OnColliderLayersChanged(void* receiver, int, MessageData&)
{
    static_cast<Collider*>(receiver)->SetupLayer();
}

void OnColliderForceRecreate(void* receiver, int, MessageData&)
{
    static_cast<Collider*>(receiver)->CreateWithoutIgnoreAttach();
}

void OnColliderTransformChanged(void* receiver, int, MessageData& data)
{
    static_cast<Collider*>(receiver)->TransformChanged(data.GetData<int>());
}

bool IsMatrixFinite(const Matrix4x4f& m)
{
    const int used[] = { 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15 };
    for (int index : used)
        if (!std::isfinite(m.m_Data[index]))
            return false;
    return true;
}

// Keeps the list sorted by address: ignore inserts the collider once, not ignore erases it.
void EditIgnoreList(std::vector<Collider*>& list, Collider* collider, bool ignore)
{
    std::vector<Collider*>::iterator found = std::lower_bound(list.begin(), list.end(), collider);
    const bool present = found != list.end() && *found == collider;
    if (ignore && !present)
        list.insert(found, collider);
    else if (!ignore && present)
        list.erase(found);
}

Rigidbody* ActiveBodyOf(Velto::GameObject& gameObject, const Rigidbody* ignore)
{
    Rigidbody* body = static_cast<Rigidbody*>(gameObject.QueryComponentImplementation(kClassIDRigidbody));
    return body != nullptr && body != ignore && body->IsActive() ? body : nullptr;
}
} // namespace

void RegisterClass_Collider()
{
    Object::RegisterInitializeClassCallback(
        kClassIDCollider, &Collider::RegisterClass, &Collider::InitializeClass, nullptr, &Collider::CleanupClass);
}

Collider::Collider(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Shape(nullptr)
    , m_IsTrigger(false)
    , m_Enabled(true)
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    m_ContactOffset = manager != nullptr ? manager->GetDefaultContactOffset() : 0.0f;
}

Collider::~Collider() { }

void Collider::InitializeClass()
{
    RegisterMessageHandlers();
}

void Collider::RegisterMessageHandlers()
{
    Velto::GameObject::RegisterMessageHandler(kClassIDCollider, kLayerChanged, &OnColliderLayersChanged, 0);
    Velto::GameObject::RegisterMessageHandler(kClassIDCollider, kForceRecreateCollider, &OnColliderForceRecreate, 0);
    Velto::GameObject::RegisterMessageHandler(
        kClassIDCollider, kTransformChanged, &OnColliderTransformChanged, MessageIdentifier::kIntParameter);
}

void Collider::SelfPointerToWords(const Collider* collider, PxU32& word1, PxU32& word3)
{
    const uint64_t address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(collider));
    word1 = static_cast<PxU32>(address & 0xFFFFFFFFu);
    word3 = static_cast<PxU32>(address >> 32);
}

Collider* Collider::WordsToPointer(PxU32 word1, PxU32 word3)
{
    const uint64_t address = (static_cast<uint64_t>(word3) << 32) | word1;
    return reinterpret_cast<Collider*>(static_cast<uintptr_t>(address));
}

PxU32 Collider::ReportPairFlagsForMessages(int mask)
{
    if ((mask & kMessagesCollisionStay) != 0)
        return kReportFlagsWithStay;
    if ((mask & kMessagesCollisionEnterExit) != 0)
        return kReportFlagsEnterExit;
    return 0;
}

Rigidbody* Collider::GetRigidbody() const
{
    if (m_Shape == nullptr || m_Shape->getActor() == nullptr)
        return nullptr;
    return static_cast<Rigidbody*>(m_Shape->getActor()->userData);
}

int Collider::CombinedSupportedMessages() const
{
    int mask = 0;
    if (Velto::GameObject* gameObject = GetGameObjectPtr())
        mask |= static_cast<int>(gameObject->GetSupportedMessages());
    if (Rigidbody* body = GetRigidbody())
        if (Velto::GameObject* bodyObject = body->GetGameObjectPtr())
            mask |= static_cast<int>(bodyObject->GetSupportedMessages());
    return mask;
}

PxShapeFlags Collider::ComputeShapeFlags(PxShapeFlags current) const
{
    PxShapeFlags flags = current;
    if (m_IsTrigger)
    {
        flags &= ~PxShapeFlag::eSIMULATION_SHAPE;
        flags |= PxShapeFlag::eSCENE_QUERY_SHAPE | PxShapeFlag::eTRIGGER_SHAPE;
        return flags;
    }
    flags &= ~PxShapeFlag::eTRIGGER_SHAPE;
    flags |= PxShapeFlag::eSCENE_QUERY_SHAPE;
    // The kit cannot simulate triangle meshes and height fields on moving bodies.
    bool simulate = true;
    if (m_Shape != nullptr)
    {
        const PxGeometryType::Enum type = m_Shape->getGeometryType();
        PxRigidActor* actor = m_Shape->getActor();
        PxRigidDynamic* dynamic = actor != nullptr ? actor->isRigidDynamic() : nullptr;
        if ((type == PxGeometryType::eTRIANGLEMESH || type == PxGeometryType::eHEIGHTFIELD) && dynamic != nullptr
            && !dynamic->isKinematic())
            simulate = false;
    }
    if (simulate)
        flags |= PxShapeFlag::eSIMULATION_SHAPE;
    else
        flags &= ~PxShapeFlag::eSIMULATION_SHAPE;
    return flags;
}

Rigidbody* Collider::FindNewAttachedRigidbody(const Rigidbody* ignore) const
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    if (Rigidbody* own = ActiveBodyOf(*gameObject, ignore))
        return own;
    Velto::Transform* transform = gameObject->QueryComponentTransform();
    for (Velto::Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
        if (Velto::GameObject* parentObject = parent->GetGameObjectPtr())
            if (Rigidbody* body = ActiveBodyOf(*parentObject, ignore))
                return body;
    return nullptr;
}

void Collider::FinalizeCreate(PxGeometry& geometry, const Rigidbody* ignoreRigidbody)
{
    if (GetDynamicsSDK() == nullptr || GetDynamicsScene() == nullptr)
        return;
    Rigidbody* body = FindNewAttachedRigidbody(ignoreRigidbody);
    bool made = false;
    if (body != nullptr)
    {
        body->Create(true);
        if (PxRigidDynamic* actor = body->GetActor())
        {
            const int mode = body->GetCollisionDetectionMode();
            actor->setRigidBodyFlag(PxRigidBodyFlag::eENABLE_CCD, mode == 1 || mode == 2);
            CreateShapeInternal(geometry, *actor, mode, !body->GetDetectCollisions());
            if (m_Shape != nullptr)
            {
                made = true;
                Matrix4x4f relative;
                if (Velto::Transform* bodyTransform = TransformOfComponent(*body))
                    if (GetRelativePositionAndRotation(*bodyTransform, relative))
                        m_Shape->setLocalPose(MatrixToPxTransform(relative));
                // A body with automatic inertia takes the new simulation shape into its mass.
                if (body->GetImplicitInertia() && (m_Shape->getFlags() & PxShapeFlag::eSIMULATION_SHAPE) != 0
                    && !actor->isKinematic())
                    PxRigidBodyExt::setMassAndUpdateInertia(*actor, body->GetMass());
                body->InvalidateAssociatedVehicle();
            }
        }
    }
    else if (PxRigidStatic* actor = GetDynamicsSDK()->createRigidStatic(PxTransform()))
    {
        actor->userData = nullptr;
        CreateShapeInternal(geometry, *actor, 0, false);
        if (m_Shape != nullptr)
        {
            made = true;
            FetchPoseFromTransform();
            GetDynamicsScene()->addActor(*actor);
            if (Velto::GameObject* gameObject = GetGameObjectPtr())
                SupportedMessagesDidChange(static_cast<int>(gameObject->GetSupportedMessages()));
        }
        else
            actor->release();
    }
    if (!made)
        DebugStringToFile(
            "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?", 0, __FILE__,
            __LINE__, kLogModeError, GetInstanceID());
}

void Collider::CreateShapeInternal(PxGeometry& geometry, PxRigidActor& actor, int mode, bool disableCollision)
{
    PxMaterial* material = GetPxMaterial();
    if (material == nullptr)
        material = PhysicsManager::GetDefaultPxMaterial();
    if (material == nullptr)
        return;
    m_Shape = actor.createShape(geometry, *material,
        PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE | PxShapeFlag::eVISUALIZATION);
    if (m_Shape == nullptr)
        return;
    m_Shape->userData = this;
    const PxShapeFlags flags = ComputeShapeFlags(m_Shape->getFlags());

    PxFilterData data;
    const PxU32 layer = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetLayer() : 0;
    data.word0 = (layer & kColliderLayerMask)
        | (ReportPairFlagsForMessages(CombinedSupportedMessages()) << kColliderReportFlagsShift);
    SelfPointerToWords(this, data.word1, data.word3);
    data.word2 = mode == 1 ? kColliderContinuous : mode == 2 ? kColliderContinuousDynamic : 0;
    data.word2
        |= actor.getConcreteType() == PxConcreteType::eRIGID_DYNAMIC ? kColliderDynamicActor : kColliderStaticActor;
    if (disableCollision)
        data.word2 |= kColliderCollisionsDisabled;
    m_Shape->setSimulationFilterData(data);
    PxFilterData query = data;
    query.word2 = 0;
    m_Shape->setQueryFilterData(query);

    m_Shape->setFlags(flags);
    m_Shape->setRestOffset(0.0f);
    m_Shape->setContactOffset(m_ContactOffset);
    SetDisableCollision(disableCollision);
}

void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    PhysicsVehicles::ResetWheelQueriesTouchingCollider(*this);
    PxRigidActor* actor = m_Shape->getActor();
    if (actor != nullptr && actor->userData != nullptr)
        actor->detachShape(*m_Shape, true);
    else if (actor != nullptr)
        actor->release();
    m_Shape = nullptr;
}

void Collider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

void Collider::CreatePhysXObjIfNeeded()
{
    if (m_Shape == nullptr && IsActive() && m_Enabled)
        Create(nullptr);
}

void Collider::RecreateCollider(const Rigidbody* ignoreRigidbody)
{
    if (IsActive() && m_Enabled)
        Create(ignoreRigidbody);
}

void Collider::CreateWithoutIgnoreAttach()
{
    if (IsActive() && m_Enabled)
        Create(nullptr);
}

void Collider::RigidbodyMassDistributionChanged()
{
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

void Collider::GetPositionAndRotation(const Velto::Transform& transform, Matrix4x4f& out) const
{
    out.SetTR(transform.GetPosition(), transform.GetRotation());
}

void Collider::GetPositionAndRotationUtility(
    const Velto::Transform& transform, const Vector3f& center, Matrix4x4f& out) const
{
    out.SetTR(transform.TransformPoint(center), transform.GetRotation());
}

void Collider::FetchPoseFromTransformUtility(const Vector3f& center)
{
    Velto::Transform* transform = TransformOfComponent(*this);
    if (m_Shape == nullptr || m_Shape->getActor() == nullptr || transform == nullptr)
        return;
    m_Shape->getActor()->setGlobalPose(
        ToPxTransform(transform->TransformPoint(center), transform->GetRotation()), true);
}

void Collider::FetchPoseFromTransform()
{
    Velto::Transform* transform = TransformOfComponent(*this);
    if (m_Shape == nullptr || m_Shape->getActor() == nullptr || transform == nullptr)
        return;
    m_Shape->getActor()->setGlobalPose(ToPxTransform(transform->GetPosition(), transform->GetRotation()), true);
}

bool Collider::GetRelativePositionAndRotation(const Velto::Transform& bodyTransform, Matrix4x4f& out) const
{
    Velto::Transform* own = TransformOfComponent(*this);
    if (own == nullptr)
        return false;
    Matrix4x4f pose;
    GetPositionAndRotation(*own, pose);
    out = bodyTransform.GetWorldToLocalMatrixNoScale();
    out *= pose;
    if (IsMatrixFinite(out))
        return true;
    const VeltoStr path = Velto::GetSceneHierarchyPathDescriptive(const_cast<Collider*>(this));
    const std::string message = std::string("Infinity or NaN floating point numbers appear when calculating the "
                                            "transform matrix for a Collider. ")
        + path.c_str();
    DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
    return false;
}

void Collider::SetupLayer()
{
    if (m_Shape == nullptr)
        return;
    const PxU32 layer = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetLayer() : 0;
    PxFilterData data = m_Shape->getSimulationFilterData();
    data.word0 = (data.word0 & ~kColliderLayerMask) | (layer & kColliderLayerMask);
    SelfPointerToWords(this, data.word1, data.word3);
    m_Shape->setSimulationFilterData(data);
    PxFilterData query = m_Shape->getQueryFilterData();
    query.word0 = data.word0;
    query.word1 = data.word1;
    query.word3 = data.word3;
    m_Shape->setQueryFilterData(query);
}

void Collider::SetDisableCollision(bool disable)
{
    if (m_Shape == nullptr)
        return;
    PxFilterData data = m_Shape->getSimulationFilterData();
    data.word2 = disable ? (data.word2 | kColliderCollisionsDisabled) : (data.word2 & ~kColliderCollisionsDisabled);
    m_Shape->setSimulationFilterData(data);
}

PxMaterial* Collider::GetPxMaterial() const
{
    // Loaded data may name an object of another class here.
    const PhysicMaterial* material = dynamic_pptr_cast<PhysicMaterial>(InstanceIDToObject(m_Material.GetInstanceID()));
    return material != nullptr ? material->GetPxMaterial() : nullptr;
}

void Collider::SetMaterial(PPtr<PhysicMaterial> material)
{
    if (!SupportsMaterial())
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, GetInstanceID(),
            "Setting the Material property is not supported for Colliders of type %s.", GetClassName());
    m_Material = material;
    if (m_Shape == nullptr)
        return;
    PxMaterial* kitMaterial = GetPxMaterial();
    if (kitMaterial == nullptr)
        kitMaterial = PhysicsManager::GetDefaultPxMaterial();
    if (kitMaterial != nullptr)
        m_Shape->setMaterials(&kitMaterial, 1);
}

void Collider::SetContactOffset(float offset)
{
    if (m_Shape == nullptr)
        return;
    if (offset <= 0.0f)
    {
        DebugStringToFile(
            "Contact offset must be greater than zero", 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    m_ContactOffset = offset;
    m_Shape->setContactOffset(offset);
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    if (!enabled)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->RemoveFromTriggerEnterCacheIfRequired(this);
    Cleanup();
    CreatePhysXObjIfNeeded();
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    m_Shape->setFlags(ComputeShapeFlags(m_Shape->getFlags()));
    RigidbodyMassDistributionChanged();
}

void Collider::SupportedMessagesDidChange(int mask)
{
    if (m_Shape == nullptr || m_Shape->getActor() == nullptr || m_Shape->getActor()->userData != nullptr)
        return;
    if ((mask & kMessagesTriggerStay) != 0)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->AddToTriggerStayStatesIfRequired(this);
    PxFilterData data = m_Shape->getSimulationFilterData();
    data.word0 = (data.word0 & kColliderLayerMask) | (ReportPairFlagsForMessages(mask) << kColliderReportFlagsShift);
    m_Shape->setSimulationFilterData(data);
}

void Collider::TransformChanged(int flags)
{
    if (m_Shape == nullptr || (flags & Velto::kParentingChanged) == 0)
        return;
    const Rigidbody* carrier
        = m_Shape->getActor() != nullptr ? static_cast<Rigidbody*>(m_Shape->getActor()->userData) : nullptr;
    if (carrier != FindNewAttachedRigidbody(nullptr))
        ReCreate();
}

void Collider::IgnoreCollision(Collider* other, bool ignore)
{
    if (other == this || other == nullptr)
        return;
    // Both lists change together: a collider leaving removes itself from the lists of those it
    // ignores, so a one-sided entry would outlive the collider it names.
    EditIgnoreList(m_IgnoredColliders, other, ignore);
    EditIgnoreList(other->m_IgnoredColliders, this, ignore);
}

bool Collider::ShouldIgnoreCollision(const Collider* other) const
{
    return std::binary_search(m_IgnoredColliders.begin(), m_IgnoredColliders.end(), const_cast<Collider*>(other));
}

void Collider::Deactivate(Velto::DeactivateOperation operation)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemoveFromTriggerEnterCacheIfRequired(this);
    Cleanup();
    std::vector<Collider*> ignored;
    ignored.swap(m_IgnoredColliders);
    for (Collider* other : ignored)
        EditIgnoreList(other->m_IgnoredColliders, this, false);
    Super::Deactivate(operation);
}

void Collider::MainThreadCleanup()
{
    Deactivate(Velto::kWillDestroySingleComponentDeactivate);
    Super::MainThreadCleanup();
}

void Collider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (!IsActive() || !m_Enabled)
    {
        Cleanup();
        return;
    }
    if (m_Shape != nullptr)
    {
        if (SupportsMaterial())
            SetMaterial(m_Material);
        SetIsTrigger(m_IsTrigger);
    }
    CreatePhysXObjIfNeeded();
    RigidbodyMassDistributionChanged();
}

AABB getShapeWorldBounds(const PxShape& shape)
{
    const PxBounds3 bounds = PxShapeExt::getWorldBounds(shape, *shape.getActor(), 1.0f);
    return AABB(ToVector3f(bounds.getCenter()), ToVector3f(bounds.getExtents()));
}

AABB Collider::GetBounds() const
{
    if (m_Shape != nullptr && m_Shape->getActor() != nullptr)
        return getShapeWorldBounds(*m_Shape);
    Velto::Transform* transform = TransformOfComponent(*this);
    return AABB(transform != nullptr ? transform->GetPosition() : Vector3f::zero, Vector3f::zero);
}

void Collider::ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance) const
{
    sqrDistance = std::numeric_limits<float>::infinity();
    if (m_Shape != nullptr && m_Shape->getActor() != nullptr)
    {
        CalculateClosestPoint(point, getShapeWorldBounds(*m_Shape), closest, sqrDistance);
        return;
    }
    Velto::Transform* transform = TransformOfComponent(*this);
    closest = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    const Vector3f delta = closest - point;
    sqrDistance = Dot(delta, delta);
}

bool Collider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const
{
    if (m_Shape == nullptr || m_Shape->getActor() == nullptr)
        return false;
    PxRaycastHit kitHit;
    kitHit.distance = 3.4028235e38f;
    const PxU32 count = PxGeometryQuery::raycast(ToPxVec3(ray.GetOrigin()), ToPxVec3(ray.GetDirection()),
        m_Shape->getGeometry().any(), PxShapeExt::getGlobalPose(*m_Shape, *m_Shape->getActor()),
        std::min(maxDistance, 3.4028235e38f), static_cast<PxHitFlags>(15), 1, &kitHit, false);
    if (count == 0 || !(kitHit.distance > 0.0f))
        return false;
    kitHit.shape = m_Shape;
    kitHit.actor = m_Shape->getActor();
    PxToRaycastHit(kitHit, hit);
    return true;
}

Velto::Component* AttachedRigidbodyOrCollider(Collider& collider)
{
    if (Rigidbody* body = collider.GetRigidbody())
        return body;
    return &collider;
}

PxTransform MatrixToPxTransform(const Matrix4x4f& matrix)
{
    Quaternionf rotation;
    MatrixToQuaternion(matrix, rotation);
    return PxTransform(PxVec3(matrix.m_Data[12], matrix.m_Data[13], matrix.m_Data[14]), ToPxQuat(rotation));
}

void SetShapeLocalPoseAndWakeUpActor(PxShape* shape, PxRigidActor* actor, const Matrix4x4f& matrix)
{
    if (shape == nullptr)
        return;
    shape->setLocalPose(MatrixToPxTransform(matrix));
    PxRigidDynamic* dynamic = actor != nullptr ? actor->isRigidDynamic() : nullptr;
    if (dynamic != nullptr && dynamic->getScene() != nullptr && !dynamic->isKinematic())
        dynamic->wakeUp();
}
