#pragma once

#include "Modules/Physics/Collider.h"
#include "Platform/PhysicsKit/PxCharacter.h"
#include "Runtime/Core/Math/Vector3.h"

#include <vector>

// What one move touched, kept until the move is over and then sent to scripts.
struct RecordedControllerColliderHit
{
    Collider* collider;
    Vector3f point;
    Vector3f normal;
    Vector3f motionDirection;
    float motionLength;
};

// A capsule moved by displacements rather than forces: it wraps one kit character controller,
// writes the capsule's position back to its transform after each move, keeps the collision flags
// and the speed, and tells scripts about every surface it touched ("OnControllerColliderHit").
class CharacterController : public Collider
{
    DECLARE_OBJECT_CLASS(CharacterController, Collider)

    CharacterController(MemLabelIdentifier label, ObjectCreationMode mode);
    ~CharacterController() override;

    static void InitializeClass();
    static void CleanupClass() { }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void SmartReset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool SupportsMaterial() const override { return false; }
    void SetIsTrigger(bool trigger) override;
    AABB GetBounds() const override;
    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(int flags) override;

    // Collision flags of the move: 1 sides, 2 above, 4 below.
    int Move(const Vector3f& displacement);
    bool SimpleMove(const Vector3f& speed);
    bool IsGrounded() const { return (m_CollisionFlags & physx::PxControllerCollisionFlag::eCOLLISION_DOWN) != 0; }
    Vector3f GetVelocity() const { return m_Velocity; }
    int GetCollisionFlags() const { return m_CollisionFlags; }

    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetSlopeLimit(float limit);
    float GetStepOffset() const { return m_StepOffset; }
    void SetStepOffset(float offset);
    float GetSkinWidth() const { return m_SkinWidth; }
    void SetSkinWidth(float width);
    float GetMinMoveDistance() const { return m_MinMoveDistance; }
    void SetMinMoveDistance(float distance) { m_MinMoveDistance = distance; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetDetectCollisions(bool detect);

    physx::PxController* GetController() const { return m_Controller; }
    // Scaled capsule: radius and cylinder height.
    void GetGlobalExtents(float& radius, float& height) const;
    Vector3f GetWorldCenterPosition() const;
    bool ArePropertiesValidExplainErrors() const;
    // The kit released the controller with its manager.
    void ForgetKitController();

private:
    void Resize();
    void LogError(const char* message) const;

    float m_Height;
    float m_Radius;
    float m_SlopeLimit;
    float m_StepOffset;
    float m_SkinWidth;
    float m_MinMoveDistance;
    Vector3f m_Center;
    physx::PxController* m_Controller;
    bool m_DetectCollisions;
    float m_VerticalSpeed;
    Vector3f m_Velocity;
    Vector3f m_LastSimpleVelocity;
    int m_CollisionFlags;
    double m_LastMoveTime;
};

// The kit's controller manager on the physics scene, made when first needed; released before
// the scene is.
physx::PxControllerManager* GetControllerManager();
void CleanupControllerManager();

void RegisterClass_CharacterController();

template<class TransferFunction>
void CharacterController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit");
    transfer.Transfer(m_StepOffset, "m_StepOffset");
    transfer.Transfer(m_SkinWidth, "m_SkinWidth");
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center");
    if (transfer.IsOldVersion(1))
        m_SlopeLimit = m_SlopeLimit < 45.0f ? m_SlopeLimit : 45.0f;
}
