#pragma once

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/JointRecords.h"
#include "Modules/Physics/WheelFrictionCurve.h"
#include "Platform/PhysicsKit/PxVehicle.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

// What a wheel touches, as scripts read it.
struct WheelHit
{
    Vector3f point;
    Vector3f normal;
    Vector3f forwardDir;
    Vector3f sidewaysDir;
    float force = 0.0f;
    float forwardSlip = 0.0f;
    float sidewaysSlip = 0.0f;
    Collider* collider = nullptr;
};

// One wheel with a suspension and tire friction. It has no shape: every wheel on one rigid body
// is a slot of that body's kit vehicle, which casts the wheel's suspension ray and pushes the body
// with the engine's tire forces. A removed wheel leaves a disabled slot the next wheel reuses.
class WheelCollider : public Collider
{
    DECLARE_OBJECT_CLASS(WheelCollider, Collider)

    WheelCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    ~WheelCollider() override;

    static void InitializeClass();
    static void CleanupClass() { }

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SmartReset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Deactivate(Velto::DeactivateOperation operation) override;
    bool SupportsMaterial() const override { return false; }
    bool SupportsTrigger() const override { return false; }
    Rigidbody* GetRigidbody() const override { return m_AttachedRigidbody; }
    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override { }
    void Cleanup() override;
    void CreatePhysXObjIfNeeded() override;
    void TransformChanged(int flags) override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    const JointSpring& GetSuspensionSpring() const { return m_SuspensionSpring; }
    void SetSuspensionSpring(const JointSpring& spring);
    float GetSuspensionDistance() const { return m_SuspensionDistance; }
    void SetSuspensionDistance(float distance);
    float GetForceAppPointDistance() const { return m_ForceAppPointDistance; }
    void SetForceAppPointDistance(float distance);
    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    float GetWheelDampingRate() const { return m_WheelDampingRate; }
    void SetWheelDampingRate(float rate);
    const WheelFrictionCurve& GetForwardFriction() const { return m_Friction[WheelFrictionCurve::kForward]; }
    void SetForwardFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetSidewaysFriction() const { return m_Friction[WheelFrictionCurve::kSideways]; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve);

    void SetMotorTorque(float torque);
    float GetMotorTorque() const;
    void SetBrakeTorque(float torque);
    float GetBrakeTorque() const;
    void SetSteerAngle(float degrees);
    float GetSteerAngle() const;
    float GetRpm() const;
    bool IsGrounded() const;
    bool GetGroundHit(WheelHit& hit) const;
    float GetSprungMass() const;
    void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold, int stepsAboveThreshold);
    void GetWorldPose(Vector3f* position, Quaternionf* rotation) const;

    // In a vehicle: an index, a body, and the body has its actor and vehicle.
    bool IsInitialized() const;
    physx::PxVehicleNoDrive* GetVehicleNoDrive() const;
    int GetWheelIndex() const { return m_WheelIndex; }
    int CreateWheelIfNeeded();
    void SetupWheelLayer();

    // Scaled by the transform's lossy y scale.
    float GetGlobalRadius() const;
    float GetGlobalSuspensionDistance() const;
    float GetGlobalForceAppPointDistance() const;

    // The wheels' sprung masses and centre offsets after the body's mass or centre changed.
    static void UpdateVehicleSpringCMOffsetsAndMasses(
        Rigidbody& rigidbody, physx::PxVehicleNoDrive& vehicle, float mass);

private:
    Rigidbody* FindWheelRigidbody(const Rigidbody* ignore) const;
    void AddWheelToRecreatedVehicle(Rigidbody& rigidbody);
    void AddWheelToExistingVehicle(Rigidbody& rigidbody, physx::PxVehicleNoDrive& vehicle, physx::PxU32 index);
    void ComputeWheelCentreOfMassOffset(physx::PxVehicleNoDrive& vehicle) const;
    void WriteForcePoints(physx::PxVehicleNoDrive& vehicle) const;
    void WriteTravel(physx::PxVehicleNoDrive& vehicle) const;
    void WriteWheelSize(physx::PxVehicleNoDrive& vehicle) const;
    void WakeVehicle() const;
    // Every stored field written to the vehicle's slot, as after loading.
    void ApplyFieldsToVehicle();
    void LogError(const char* message) const;

    Vector3f m_Center;
    float m_Radius;
    JointSpring m_SuspensionSpring;
    float m_SuspensionDistance;
    float m_ForceAppPointDistance;
    float m_Mass;
    float m_WheelDampingRate;
    // Forward, then sideways: the tire model finds the sideways curve right after the forward one.
    WheelFrictionCurve m_Friction[2];
    Rigidbody* m_AttachedRigidbody;
    int m_WheelIndex;
};

void RegisterClass_WheelCollider();

template<class TransferFunction>
void WheelCollider::Transfer(TransferFunction& transfer)
{
    Velto::Component::Transfer(transfer);
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring");
    transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance");
    transfer.Transfer(m_ForceAppPointDistance, "m_ForceAppPointDistance");
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_WheelDampingRate, "m_WheelDampingRate");
    transfer.Transfer(m_Friction[WheelFrictionCurve::kForward], "m_ForwardFriction");
    transfer.Transfer(m_Friction[WheelFrictionCurve::kSideways], "m_SidewaysFriction");
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Align();
}
