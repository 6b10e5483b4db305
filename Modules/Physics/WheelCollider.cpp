#include "Modules/Physics/WheelCollider.h"

#include "Modules/Physics/PhysicsConversions.h"
#include "Modules/Physics/PhysicsVehicles.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

using namespace physx;

IMPLEMENT_OBJECT_CLASS(WheelCollider)
IMPLEMENT_OBJECT_SERIALIZE(WheelCollider)

namespace
{
const float kWheelSmallest = 0.00001f;
const float kWheelMinDampingRate = 0.001f;
const float kWheelPi = 3.14159265358979323846f;
const PxU32 kWheelMaxPerBody = kPxVehicleMaxWheels;
const PxVec3 kWheelTravel(0.0f, -1.0f, 0.0f);

void OnWheelLayerChanged(void* receiver, int, MessageData&)
{
    static_cast<WheelCollider*>(receiver)->SetupWheelLayer();
}

Velto::Transform* WheelTransformOf(const Velto::Component& component)
{
    Velto::GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
}

PxWheelQueryResult RestingQueryResult()
{
    PxWheelQueryResult result;
    result.isInAir = true;
    result.tireSurfaceType = 0xFFFFFFFFu;
    result.localPose = PxTransform();
    return result;
}

PxVehicleSuspensionData SuspensionTravel(PxVehicleSuspensionData data, float targetPosition, float distance)
{
    data.mMaxCompression = (1.0f - targetPosition) * distance;
    data.mMaxDroop = targetPosition * distance;
    return data;
}
} // namespace

void RegisterClass_WheelCollider()
{
    Object::RegisterInitializeClassCallback(kClassIDWheelCollider, &WheelCollider::RegisterClass,
        &WheelCollider::InitializeClass, &WheelCollider::CleanupClass, nullptr);
}

// The collider's own handlers serve the wheel for recreation and transform changes (both reach
// its overrides); a layer change goes to the wheel's query data rather than to a shape.
void WheelCollider::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(kClassIDWheelCollider, kLayerChanged, &OnWheelLayerChanged, 0);
}

WheelCollider::WheelCollider(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Center(Vector3f::zero)
    , m_Radius(0.5f)
    , m_SuspensionDistance(0.3f)
    , m_ForceAppPointDistance(0.0f)
    , m_Mass(20.0f)
    , m_WheelDampingRate(0.25f)
    , m_AttachedRigidbody(nullptr)
    , m_WheelIndex(-1)
{
    m_Friction[WheelFrictionCurve::kForward].SetToDefault(WheelFrictionCurve::kForward);
    m_Friction[WheelFrictionCurve::kSideways].SetToDefault(WheelFrictionCurve::kSideways);
}

WheelCollider::~WheelCollider() = default;

void WheelCollider::LogError(const char* message) const
{
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
}

void WheelCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f::zero;
    m_Radius = 0.5f;
    m_SuspensionSpring.spring = 35000.0f;
    m_SuspensionSpring.damper = 4500.0f;
    m_SuspensionSpring.targetPosition = 0.5f;
    m_SuspensionDistance = 0.3f;
    m_ForceAppPointDistance = 0.0f;
    m_Mass = 20.0f;
    m_WheelDampingRate = 0.25f;
    m_Friction[WheelFrictionCurve::kForward].SetToDefault(WheelFrictionCurve::kForward);
    m_Friction[WheelFrictionCurve::kSideways].SetToDefault(WheelFrictionCurve::kSideways);
}

void WheelCollider::SmartReset()
{
    Super::SmartReset();
    SetCenter(Vector3f::zero);
    SetRadius(0.5f);
    JointSpring spring;
    spring.spring = 35000.0f;
    spring.damper = 4500.0f;
    spring.targetPosition = 0.5f;
    SetSuspensionSpring(spring);
    SetSuspensionDistance(0.3f);
    SetForceAppPointDistance(0.0f);
    SetMass(20.0f);
    SetWheelDampingRate(0.25f);
    WheelFrictionCurve forward, sideways;
    forward.SetToDefault(WheelFrictionCurve::kForward);
    sideways.SetToDefault(WheelFrictionCurve::kSideways);
    SetForwardFriction(forward);
    SetSidewaysFriction(sideways);
}

void WheelCollider::CheckConsistency()
{
    Super::CheckConsistency();
    // Written so that NaN also lands inside the travel.
    float& target = m_SuspensionSpring.targetPosition;
    target = target >= 0.0f ? std::min(target, 1.0f) : 0.0f;
}

void WheelCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (IsInitialized())
        ApplyFieldsToVehicle();
    Super::AwakeFromLoad(mode);
}

void WheelCollider::ApplyFieldsToVehicle()
{
    PxVehicleNoDrive& vehicle = *GetVehicleNoDrive();
    const PxU32 index = static_cast<PxU32>(m_WheelIndex);
    m_Mass = std::max(m_Mass, kWheelSmallest);
    m_WheelDampingRate = std::max(m_WheelDampingRate, kWheelMinDampingRate);
    ComputeWheelCentreOfMassOffset(vehicle);
    PxVehicleSuspensionData suspension = vehicle.mWheelsSimData.getSuspensionData(index);
    suspension.mSpringStrength = m_SuspensionSpring.spring;
    suspension.mSpringDamperRate = m_SuspensionSpring.damper;
    vehicle.mWheelsSimData.setSuspensionData(
        index, SuspensionTravel(suspension, m_SuspensionSpring.targetPosition, GetGlobalSuspensionDistance()));
    PxVehicleWheelData wheel = vehicle.mWheelsSimData.getWheelData(index);
    wheel.mMass = m_Mass;
    wheel.mDampingRate = m_WheelDampingRate;
    vehicle.mWheelsSimData.setWheelData(index, wheel);
    WriteWheelSize(vehicle);
    WakeVehicle();
}

// ---- scaled values ----

float WheelCollider::GetGlobalRadius() const
{
    const Velto::Transform* transform = WheelTransformOf(*this);
    const float scale = transform != nullptr ? transform->GetWorldScaleLossy().y : 1.0f;
    return std::max(std::fabs(m_Radius * scale), kWheelSmallest);
}

float WheelCollider::GetGlobalSuspensionDistance() const
{
    const Velto::Transform* transform = WheelTransformOf(*this);
    const float scale = transform != nullptr ? transform->GetWorldScaleLossy().y : 1.0f;
    return std::max(std::fabs(m_SuspensionDistance * scale), kWheelSmallest);
}

float WheelCollider::GetGlobalForceAppPointDistance() const
{
    const Velto::Transform* transform = WheelTransformOf(*this);
    const float scale = transform != nullptr ? transform->GetWorldScaleLossy().y : 1.0f;
    return m_ForceAppPointDistance * std::fabs(scale);
}

// ---- vehicle membership ----

bool WheelCollider::IsInitialized() const
{
    return m_WheelIndex != -1 && m_AttachedRigidbody != nullptr && m_AttachedRigidbody->GetActor() != nullptr
        && m_AttachedRigidbody->GetVehicle() != nullptr;
}

PxVehicleNoDrive* WheelCollider::GetVehicleNoDrive() const
{
    return m_AttachedRigidbody != nullptr ? m_AttachedRigidbody->GetVehicle() : nullptr;
}

Rigidbody* WheelCollider::FindWheelRigidbody(const Rigidbody* ignore) const
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    Rigidbody* own = static_cast<Rigidbody*>(gameObject->QueryComponentImplementation(kClassIDRigidbody));
    if (own != nullptr && own != ignore)
        return own;
    Velto::Transform* transform = gameObject->QueryComponentTransform();
    for (Velto::Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
    {
        Velto::GameObject* parentObject = parent->GetGameObjectPtr();
        Rigidbody* body = parentObject != nullptr
            ? static_cast<Rigidbody*>(parentObject->QueryComponentImplementation(kClassIDRigidbody))
            : nullptr;
        if (body != nullptr && body != ignore)
            return body;
    }
    return nullptr;
}

int WheelCollider::CreateWheelIfNeeded()
{
    if (m_WheelIndex == -1 && IsActive() && m_Enabled)
        Create(nullptr);
    return m_WheelIndex;
}

void WheelCollider::CreatePhysXObjIfNeeded()
{
    CreateWheelIfNeeded();
}

void WheelCollider::Create(const Rigidbody* ignoreRigidbody)
{
    if (m_WheelIndex != -1)
        Cleanup();
    if (GetDynamicsSDK() == nullptr || GetDynamicsScene() == nullptr)
        return;
    Rigidbody* body = FindWheelRigidbody(ignoreRigidbody);
    if (body == nullptr)
    {
        DebugStringToFile("WheelCollider requires an attached Rigidbody to function.", 0, __FILE__, __LINE__,
            kLogModeWarning, GetInstanceID());
        return;
    }
    body->Create(true);
    m_AttachedRigidbody = body;
    if (body->GetActor() == nullptr)
    {
        LogError("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?");
        return;
    }
    PxVehicleNoDrive* vehicle = body->GetVehicle();
    if (vehicle != nullptr)
    {
        for (PxU32 i = 0; i < vehicle->getNbWheels(); ++i)
        {
            if (!vehicle->mWheelsSimData.getIsWheelDisabled(i))
                continue;
            AddWheelToExistingVehicle(*body, *vehicle, i);
            PhysicsVehicles::InvalidateVehicle(body->GetVehicleIndex());
            return;
        }
    }
    AddWheelToRecreatedVehicle(*body);
}

void WheelCollider::AddWheelToRecreatedVehicle(Rigidbody& body)
{
    PxVehicleNoDrive* old = body.GetVehicle();
    const PxU32 n = old != nullptr ? old->getNbWheels() : 0;
    if (n >= kWheelMaxPerBody)
    {
        LogError("Could not create wheel collider.  Maximum number of wheels per actor is 20.");
        return;
    }
    PxVehicleNoDrive* vehicle = PxVehicleNoDrive::allocate(n + 1);
    if (vehicle == nullptr)
        return;
    const int oldIndex = body.GetVehicleIndex();
    dynamic_array<PxWheelQueryResult> results(n + 1, RestingQueryResult(), kMemPhysics);
    dynamic_array<PxWheelQueryResult>& held = body.GetWheelQueryResults();
    for (PxU32 j = 0; j < n && j < held.size(); ++j)
        results[j] = held[j];
    held.swap(results);
    body.SetVehicle(vehicle);
    const int index = PhysicsVehicles::AddVehicle(vehicle, n + 1, held.begin());
    body.SetVehicleIndex(index);
    m_WheelIndex = static_cast<int>(n);

    PxVehicleWheelsSimData& sim = vehicle->mWheelsSimData;
    sim.setMinLongSlipDenominator(4.0f);
    if (old != nullptr)
    {
        const PxVehicleWheelsSimData& oldSim = old->mWheelsSimData;
        sim.setTireLoadFilterData(oldSim.getMinNormalisedLoad(), oldSim.getMaxNormalisedLoad());
        for (PxU32 j = 0; j < n; ++j)
        {
            sim.copy(oldSim, j, j);
            vehicle->mWheelsDynData.setUserData(j, old->mWheelsDynData.getUserData(j));
            PxFilterData data = oldSim.getSceneQueryFilterData(j);
            data.word2 = (static_cast<PxU32>(index + 1) << 16) | (data.word2 & 0xFFFFu);
            sim.setSceneQueryFilterData(j, data);
        }
    }
    AddWheelToExistingVehicle(body, *vehicle, n);

    const PxVehicleWheelsSimData setupData = sim;
    vehicle->setup(GetDynamicsSDK(), body.GetActor(), setupData);
    vehicle->setToRestState();
    if (old != nullptr)
        for (PxU32 j = 0; j < n; ++j)
        {
            vehicle->mWheelsDynData.setWheelRotationSpeed(j, old->mWheelsDynData.getWheelRotationSpeed(j));
            vehicle->mWheelsDynData.setWheelRotationAngle(j, old->mWheelsDynData.getWheelRotationAngle(j));
            vehicle->mWheelsDynData.setTireForceShaderData(j, old->mWheelsDynData.getTireForceShaderData(j));
        }
    vehicle->mWheelsDynData.setTireForceShaderData(n, &m_Friction[0]);
    vehicle->mWheelsDynData.setTireForceShaderFunction(&VehicleComputeTireForce);
    if (old != nullptr)
    {
        PhysicsVehicles::RemoveVehicle(old, oldIndex);
        old->free();
    }
}

void WheelCollider::AddWheelToExistingVehicle(Rigidbody& body, PxVehicleNoDrive& vehicle, PxU32 index)
{
    PxVehicleWheelsSimData& sim = vehicle.mWheelsSimData;
    sim.enableWheel(index);
    sim.setSubStepCount(5.0f, 5, 1);
    m_WheelIndex = static_cast<int>(index);
    m_AttachedRigidbody = &body;

    const float distance = GetGlobalSuspensionDistance();
    PxVehicleSuspensionData suspension;
    suspension.mSpringStrength = m_SuspensionSpring.spring;
    suspension.mSpringDamperRate = m_SuspensionSpring.damper;
    suspension = SuspensionTravel(suspension, m_SuspensionSpring.targetPosition, distance);
    suspension.mSprungMass = body.GetMass();
    sim.setSuspensionData(index, suspension);

    PxVehicleWheelData wheel;
    wheel.mRadius = GetGlobalRadius();
    wheel.mWidth = 0.1f;
    wheel.mMass = std::max(m_Mass, kWheelSmallest);
    wheel.mMOI = 0.5f * wheel.mMass * wheel.mRadius * wheel.mRadius;
    wheel.mDampingRate = m_WheelDampingRate;
    wheel.mMaxBrakeTorque = 1500.0f;
    sim.setWheelData(index, wheel);
    sim.setSuspTravelDirection(index, kWheelTravel);

    ComputeWheelCentreOfMassOffset(vehicle);
    vehicle.mWheelsDynData.setUserData(index, this);
    sim.setWheelShapeMapping(index, -1);

    PxFilterData data;
    data.word0 = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetLayer() : 0;
    SelfPointerToWords(this, data.word1, data.word3);
    data.word2 = static_cast<PxU32>(body.GetVehicleIndex() + 1) << 16;
    sim.setSceneQueryFilterData(index, data);

    UpdateVehicleSpringCMOffsetsAndMasses(body, vehicle, body.GetMass());
    vehicle.mWheelsDynData.setTireForceShaderData(index, &m_Friction[0]);
}

void WheelCollider::Cleanup()
{
    if (m_WheelIndex != -1 && m_AttachedRigidbody != nullptr)
    {
        if (PxVehicleNoDrive* vehicle = m_AttachedRigidbody->GetVehicle())
        {
            const PxU32 index = static_cast<PxU32>(m_WheelIndex);
            vehicle->mWheelsDynData.setUserData(index, nullptr);
            vehicle->mWheelsSimData.disableWheel(index);
            vehicle->mWheelsSimData.setSceneQueryFilterData(index, PxFilterData());
            bool anyEnabled = false;
            for (PxU32 i = 0; i < vehicle->getNbWheels(); ++i)
                anyEnabled |= !vehicle->mWheelsSimData.getIsWheelDisabled(i);
            if (!anyEnabled)
            {
                PhysicsVehicles::RemoveVehicle(vehicle, m_AttachedRigidbody->GetVehicleIndex());
                vehicle->free();
                m_AttachedRigidbody->SetVehicle(nullptr);
                m_AttachedRigidbody->SetVehicleIndex(-1);
            }
        }
    }
    m_WheelIndex = -1;
    m_AttachedRigidbody = nullptr;
}

void WheelCollider::Deactivate(Velto::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

void WheelCollider::MainThreadCleanup()
{
    Cleanup();
    Super::MainThreadCleanup();
}

void WheelCollider::TransformChanged(int flags)
{
    if ((flags & Velto::kParentingChanged) != 0)
    {
        if (m_AttachedRigidbody != FindWheelRigidbody(nullptr))
            RecreateCollider(nullptr);
        return;
    }
    if (m_WheelIndex == -1 || m_AttachedRigidbody == nullptr)
        return;
    PxVehicleNoDrive* vehicle = m_AttachedRigidbody->GetVehicle();
    if (vehicle == nullptr)
        return;
    ComputeWheelCentreOfMassOffset(*vehicle);
    UpdateVehicleSpringCMOffsetsAndMasses(*m_AttachedRigidbody, *vehicle, m_AttachedRigidbody->GetMass());
    if ((flags & Velto::kScaleChanged) != 0)
    {
        WriteWheelSize(*vehicle);
        WriteTravel(*vehicle);
    }
    WakeVehicle();
}

// ---- kit data ----

void WheelCollider::ComputeWheelCentreOfMassOffset(PxVehicleNoDrive& vehicle) const
{
    const Velto::Transform* bodyTransform = WheelTransformOf(*m_AttachedRigidbody);
    const Velto::Transform* wheelTransform = WheelTransformOf(*this);
    if (bodyTransform == nullptr || wheelTransform == nullptr)
        return;
    const PxU32 index = static_cast<PxU32>(m_WheelIndex);
    const Vector3f c
        = bodyTransform->GetLocalToWorldMatrixNoScale().MultiplyPoint3(m_AttachedRigidbody->GetCenterOfMass());
    const Vector3f w = wheelTransform->TransformPoint(m_Center);
    const float target = m_SuspensionSpring.targetPosition;
    const PxVec3 offset = ToPxVec3(bodyTransform->GetWorldToLocalMatrixNoScale().MultiplyVector3(w - c))
        + kWheelTravel * ((1.0f - target) * GetGlobalSuspensionDistance());
    vehicle.mWheelsSimData.setWheelCentreOffset(index, offset);
    WriteForcePoints(vehicle);
}

void WheelCollider::WriteForcePoints(PxVehicleNoDrive& vehicle) const
{
    const PxU32 index = static_cast<PxU32>(m_WheelIndex);
    const PxVec3 point = vehicle.mWheelsSimData.getWheelCentreOffset(index)
        + kWheelTravel * (GetGlobalRadius() - GetGlobalForceAppPointDistance());
    vehicle.mWheelsSimData.setTireForceAppPointOffset(index, point);
    vehicle.mWheelsSimData.setSuspForceAppPointOffset(index, point);
}

void WheelCollider::WriteTravel(PxVehicleNoDrive& vehicle) const
{
    const PxU32 index = static_cast<PxU32>(m_WheelIndex);
    vehicle.mWheelsSimData.setSuspensionData(index,
        SuspensionTravel(vehicle.mWheelsSimData.getSuspensionData(index), m_SuspensionSpring.targetPosition,
            GetGlobalSuspensionDistance()));
}

void WheelCollider::WriteWheelSize(PxVehicleNoDrive& vehicle) const
{
    const PxU32 index = static_cast<PxU32>(m_WheelIndex);
    PxVehicleWheelData wheel = vehicle.mWheelsSimData.getWheelData(index);
    wheel.mRadius = GetGlobalRadius();
    wheel.mMOI = 0.5f * wheel.mMass * wheel.mRadius * wheel.mRadius;
    vehicle.mWheelsSimData.setWheelData(index, wheel);
}

void WheelCollider::WakeVehicle() const
{
    if (PxVehicleNoDrive* vehicle = GetVehicleNoDrive())
        if (PxRigidDynamic* actor = vehicle->getRigidDynamicActor())
            actor->wakeUp();
}

void WheelCollider::UpdateVehicleSpringCMOffsetsAndMasses(Rigidbody& rigidbody, PxVehicleNoDrive& vehicle, float mass)
{
    PxVec3 offsets[kPxVehicleMaxWheels];
    PxU32 slots[kPxVehicleMaxWheels];
    PxU32 count = 0;
    for (PxU32 i = 0; i < vehicle.getNbWheels() && count < kPxVehicleMaxWheels; ++i)
    {
        if (vehicle.mWheelsSimData.getIsWheelDisabled(i))
            continue;
        if (WheelCollider* wheel = static_cast<WheelCollider*>(vehicle.mWheelsDynData.getUserData(i)))
            if (wheel->m_AttachedRigidbody == &rigidbody && wheel->m_WheelIndex == static_cast<int>(i))
                wheel->ComputeWheelCentreOfMassOffset(vehicle);
        offsets[count] = vehicle.mWheelsSimData.getWheelCentreOffset(i);
        slots[count] = i;
        ++count;
    }
    if (count == 0)
        return;
    PxReal masses[kPxVehicleMaxWheels];
    PxVehicleComputeSprungMasses(count, offsets, PxVec3(0.0f), mass, 1, masses);
    bool anyNegative = false;
    for (PxU32 i = 0; i < count; ++i)
        anyNegative |= masses[i] < 0.0f;
    for (PxU32 i = 0; i < count; ++i)
    {
        PxVehicleSuspensionData suspension = vehicle.mWheelsSimData.getSuspensionData(slots[i]);
        suspension.mSprungMass = std::max(anyNegative ? mass / count : masses[i], kWheelSmallest);
        vehicle.mWheelsSimData.setSuspensionData(slots[i], suspension);
    }
}

// ---- settings ----

void WheelCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    TransformChanged(Velto::kPositionChanged | Velto::kRotationChanged);
}

void WheelCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (!IsInitialized())
        return;
    PxVehicleNoDrive& vehicle = *GetVehicleNoDrive();
    WriteForcePoints(vehicle);
    WriteWheelSize(vehicle);
    WakeVehicle();
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    if (spring.spring == m_SuspensionSpring.spring && spring.damper == m_SuspensionSpring.damper
        && spring.targetPosition == m_SuspensionSpring.targetPosition)
        return;
    m_SuspensionSpring = spring;
    if (!IsInitialized())
        return;
    PxVehicleNoDrive& vehicle = *GetVehicleNoDrive();
    ComputeWheelCentreOfMassOffset(vehicle);
    const PxU32 index = static_cast<PxU32>(m_WheelIndex);
    PxVehicleSuspensionData suspension = vehicle.mWheelsSimData.getSuspensionData(index);
    suspension.mSpringStrength = spring.spring;
    suspension.mSpringDamperRate = spring.damper;
    vehicle.mWheelsSimData.setSuspensionData(
        index, SuspensionTravel(suspension, spring.targetPosition, GetGlobalSuspensionDistance()));
    WakeVehicle();
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    m_SuspensionDistance = distance;
    if (!IsInitialized())
        return;
    PxVehicleNoDrive& vehicle = *GetVehicleNoDrive();
    ComputeWheelCentreOfMassOffset(vehicle);
    WriteTravel(vehicle);
    WakeVehicle();
}

void WheelCollider::SetForceAppPointDistance(float distance)
{
    m_ForceAppPointDistance = distance;
    if (!IsInitialized())
        return;
    WriteForcePoints(*GetVehicleNoDrive());
    WakeVehicle();
}

void WheelCollider::SetMass(float mass)
{
    if (mass == m_Mass)
        return;
    m_Mass = std::max(mass, kWheelSmallest);
    if (!IsInitialized())
        return;
    PxVehicleNoDrive& vehicle = *GetVehicleNoDrive();
    const PxU32 index = static_cast<PxU32>(m_WheelIndex);
    PxVehicleWheelData wheel = vehicle.mWheelsSimData.getWheelData(index);
    const float radius = GetGlobalRadius();
    wheel.mMass = m_Mass;
    wheel.mMOI = 0.5f * m_Mass * radius * radius;
    vehicle.mWheelsSimData.setWheelData(index, wheel);
    WakeVehicle();
}

void WheelCollider::SetWheelDampingRate(float rate)
{
    if (rate == m_WheelDampingRate)
        return;
    m_WheelDampingRate = std::max(rate, kWheelMinDampingRate);
    if (!IsInitialized())
        return;
    PxVehicleNoDrive& vehicle = *GetVehicleNoDrive();
    const PxU32 index = static_cast<PxU32>(m_WheelIndex);
    PxVehicleWheelData wheel = vehicle.mWheelsSimData.getWheelData(index);
    wheel.mDampingRate = m_WheelDampingRate;
    vehicle.mWheelsSimData.setWheelData(index, wheel);
    WakeVehicle();
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    if (!(curve != m_Friction[WheelFrictionCurve::kForward]))
        return;
    m_Friction[WheelFrictionCurve::kForward] = curve;
    if (IsInitialized())
        WakeVehicle();
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    if (!(curve != m_Friction[WheelFrictionCurve::kSideways]))
        return;
    m_Friction[WheelFrictionCurve::kSideways] = curve;
    if (IsInitialized())
        WakeVehicle();
}

void WheelCollider::SetupWheelLayer()
{
    if (!IsInitialized())
        return;
    PxVehicleNoDrive& vehicle = *GetVehicleNoDrive();
    const PxU32 index = static_cast<PxU32>(m_WheelIndex);
    PxFilterData data = vehicle.mWheelsSimData.getSceneQueryFilterData(index);
    data.word0 = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetLayer() : 0;
    vehicle.mWheelsSimData.setSceneQueryFilterData(index, data);
}

// ---- driving ----

void WheelCollider::SetMotorTorque(float torque)
{
    if (!IsInitialized())
        return;
    GetVehicleNoDrive()->setDriveTorque(static_cast<PxU32>(m_WheelIndex), torque);
    WakeVehicle();
}

float WheelCollider::GetMotorTorque() const
{
    return IsInitialized() ? GetVehicleNoDrive()->getDriveTorque(static_cast<PxU32>(m_WheelIndex)) : 0.0f;
}

void WheelCollider::SetBrakeTorque(float torque)
{
    if (!IsInitialized())
        return;
    GetVehicleNoDrive()->setBrakeTorque(static_cast<PxU32>(m_WheelIndex), torque);
    WakeVehicle();
}

float WheelCollider::GetBrakeTorque() const
{
    return IsInitialized() ? GetVehicleNoDrive()->getBrakeTorque(static_cast<PxU32>(m_WheelIndex)) : 0.0f;
}

void WheelCollider::SetSteerAngle(float degrees)
{
    if (!IsInitialized())
        return;
    float angle = std::isnan(degrees) ? 0.0f : std::min(std::max(degrees, -360.0f), 360.0f);
    if (std::fabs(angle) < kWheelSmallest)
        angle = 0.0f;
    GetVehicleNoDrive()->setSteerAngle(static_cast<PxU32>(m_WheelIndex), angle / 360.0f * 2.0f * kWheelPi);
}

float WheelCollider::GetSteerAngle() const
{
    if (!IsInitialized())
        return 0.0f;
    return GetVehicleNoDrive()->getSteerAngle(static_cast<PxU32>(m_WheelIndex)) * 0.5f / kWheelPi * 360.0f;
}

float WheelCollider::GetRpm() const
{
    if (!IsInitialized())
        return 0.0f;
    return GetVehicleNoDrive()->mWheelsDynData.getWheelRotationSpeed(static_cast<PxU32>(m_WheelIndex))
        / (2.0f * kWheelPi) * 60.0f;
}

bool WheelCollider::IsGrounded() const
{
    if (!IsInitialized())
        return false;
    dynamic_array<PxWheelQueryResult>& results = m_AttachedRigidbody->GetWheelQueryResults();
    return static_cast<size_t>(m_WheelIndex) < results.size() && !results[m_WheelIndex].isInAir;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const
{
    if (!IsInitialized())
        return false;
    dynamic_array<PxWheelQueryResult>& results = m_AttachedRigidbody->GetWheelQueryResults();
    if (static_cast<size_t>(m_WheelIndex) >= results.size())
        return false;
    const PxWheelQueryResult& result = results[m_WheelIndex];
    if (result.tireContactShape == nullptr)
        return false;
    hit.point = ToVector3f(result.tireContactPoint);
    hit.normal = ToVector3f(result.tireContactNormal);
    hit.forwardDir = ToVector3f(result.tireLongitudinalDir);
    hit.sidewaysDir = ToVector3f(result.tireLateralDir);
    hit.force = result.suspSpringForce;
    hit.forwardSlip = result.longitudinalSlip;
    hit.sidewaysSlip = result.lateralSlip;
    hit.collider = static_cast<Collider*>(result.tireContactShape->userData);
    return true;
}

float WheelCollider::GetSprungMass() const
{
    if (!IsInitialized())
        return 0.0f;
    return GetVehicleNoDrive()->mWheelsSimData.getSuspensionData(static_cast<PxU32>(m_WheelIndex)).mSprungMass;
}

void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold, int stepsAboveThreshold)
{
    if (!IsInitialized())
        return;
    if (speedThreshold > 0.0f && stepsBelowThreshold > 0 && stepsAboveThreshold > 0)
        GetVehicleNoDrive()->mWheelsSimData.setSubStepCount(
            speedThreshold, static_cast<PxU32>(stepsBelowThreshold), static_cast<PxU32>(stepsAboveThreshold));
    else
        LogError("Invalid configuration of vehicle substeps.");
}

void WheelCollider::GetWorldPose(Vector3f* position, Quaternionf* rotation) const
{
    if (m_AttachedRigidbody == nullptr || !IsInitialized())
        return;
    const Velto::Transform* bodyTransform = WheelTransformOf(*m_AttachedRigidbody);
    dynamic_array<PxWheelQueryResult>& results = m_AttachedRigidbody->GetWheelQueryResults();
    if (bodyTransform == nullptr || static_cast<size_t>(m_WheelIndex) >= results.size())
        return;
    PxVehicleNoDrive& vehicle = *GetVehicleNoDrive();
    const PxU32 index = static_cast<PxU32>(m_WheelIndex);
    const PxWheelQueryResult& result = results[m_WheelIndex];
    const Vector3f local = ToVector3f(vehicle.mWheelsSimData.getWheelCentreOffset(index)
                               - vehicle.mWheelsSimData.getSuspTravelDirection(index) * result.suspJounce)
        + m_AttachedRigidbody->GetCenterOfMass();
    const Quaternionf steer = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), result.steerAngle);
    const Quaternionf spin
        = AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), vehicle.mWheelsDynData.getWheelRotationAngle(index));
    if (position != nullptr)
        *position = bodyTransform->GetLocalToWorldMatrixNoScale().MultiplyPoint3(local);
    if (rotation != nullptr)
        *rotation = bodyTransform->GetRotation() * (steer * spin);
}
