#pragma once

#include "Modules/Physics/PhysicsManager.h"
#include "Platform/PhysicsKit/PxRigidActor.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Component.h"

#include <vector>

class Rigidbody;
class Ray;
struct RaycastHit;
namespace Velto
{
class Transform;
}

// The base of every 3D collider: it owns one kit shape and puts it on the nearest rigid body of
// its game object or ancestors, or on a static actor of its own. It writes the shape's flags,
// material, contact offset and both filter-data records, and keeps the colliders it ignores. A
// subclass builds the geometry and calls FinalizeCreate.
class Collider : public Velto::Component
{
    DECLARE_OBJECT_CLASS(Collider, Velto::Component)

    Collider(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Collider() override;

    static void InitializeClass();
    static void CleanupClass() { }
    // The handlers of the class's messages; the class initialisation registers them.
    static void RegisterMessageHandlers();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void SupportedMessagesDidChange(int mask) override;
    void Deactivate(Velto::DeactivateOperation operation) override;
    void MainThreadCleanup() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    virtual void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    virtual bool SupportsMaterial() const { return true; }
    virtual bool SupportsTrigger() const { return true; }
    virtual void SetIsTrigger(bool trigger);
    virtual bool GetIsTrigger() const { return m_IsTrigger; }
    // The body that carries the shape; null on a static actor or without a shape.
    virtual Rigidbody* GetRigidbody() const;
    virtual AABB GetBounds() const;
    // Builds the geometry and calls FinalizeCreate; the shape goes on no body that is ignore.
    virtual void Create(const Rigidbody* ignoreRigidbody) = 0;
    virtual void ScaleChanged() = 0;
    virtual void Cleanup();
    virtual void ReCreate();
    virtual void CreatePhysXObjIfNeeded();
    virtual void GetPositionAndRotation(const Velto::Transform& transform, Matrix4x4f& out) const;
    virtual void TransformChanged(int flags);
    virtual void FetchPoseFromTransform();
    // The texture coordinate of a hit on the collider; false (and out untouched) where the
    // collider has none to give.
    virtual bool GetRaycastTexcoord(
        const Vector2f& barycentric, const Vector3f& point, unsigned triangleIndex, int channel, Vector2f& out) const
    {
        return false;
    }

    void FinalizeCreate(physx::PxGeometry& geometry, const Rigidbody* ignoreRigidbody);
    void CreateShapeInternal(
        physx::PxGeometry& geometry, physx::PxRigidActor& actor, int collisionDetectionMode, bool disableCollision);
    void RecreateCollider(const Rigidbody* ignoreRigidbody);
    void CreateWithoutIgnoreAttach();
    Rigidbody* FindNewAttachedRigidbody(const Rigidbody* ignore) const;
    bool HasActorRigidbody() const { return GetRigidbody() != nullptr; }
    void RigidbodyMassDistributionChanged();
    bool GetRelativePositionAndRotation(const Velto::Transform& bodyTransform, Matrix4x4f& out) const;
    void GetPositionAndRotationUtility(
        const Velto::Transform& transform, const Vector3f& center, Matrix4x4f& out) const;
    void FetchPoseFromTransformUtility(const Vector3f& center);
    void SetupLayer();
    void SetDisableCollision(bool disable);
    void SetMaterial(PPtr<PhysicMaterial> material);
    PPtr<PhysicMaterial> GetMaterial() const { return m_Material; }
    // The material's kit material; null when the reference does not resolve.
    physx::PxMaterial* GetPxMaterial() const;
    float GetContactOffset() const { return m_ContactOffset; }
    void SetContactOffset(float offset);
    void IgnoreCollision(Collider* other, bool ignore);
    bool ShouldIgnoreCollision(const Collider* other) const;
    void ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance) const;
    // The ray against this collider's shape alone; a hit at distance 0 (starting inside) does not count.
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const;

    physx::PxShape* GetShape() const { return m_Shape; }
    const std::vector<Collider*>& GetIgnoredColliders() const { return m_IgnoredColliders; }

    // A collider's address as filter words: its low half in word 1, its high half in word 3.
    static void SelfPointerToWords(const Collider* collider, physx::PxU32& word1, physx::PxU32& word3);
    static Collider* WordsToPointer(physx::PxU32 word1, physx::PxU32 word3);
    // The report pair flags a supported-messages mask asks for (0x21C, 0x214 or 0).
    static physx::PxU32 ReportPairFlagsForMessages(int mask);

protected:
    // Shape flags for the shape on actor: the trigger rule or the non-trigger rule.
    physx::PxShapeFlags ComputeShapeFlags(physx::PxShapeFlags current) const;
    // The supported messages of the collider's game object and of its body's game object.
    int CombinedSupportedMessages() const;

    PPtr<PhysicMaterial> m_Material;
    physx::PxShape* m_Shape;
    bool m_IsTrigger;
    bool m_Enabled;
    std::vector<Collider*> m_IgnoredColliders;
    float m_ContactOffset;
};

// The collider's body as a component, or the collider itself when it has none.
Velto::Component* AttachedRigidbodyOrCollider(Collider& collider);
AABB getShapeWorldBounds(const physx::PxShape& shape);
physx::PxTransform MatrixToPxTransform(const Matrix4x4f& matrix);
void SetShapeLocalPoseAndWakeUpActor(physx::PxShape* shape, physx::PxRigidActor* actor, const Matrix4x4f& matrix);

void RegisterClass_Collider();

template<class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (SupportsMaterial())
        transfer.Transfer(m_Material, "m_Material", PhysicsManager::kSimpleEditorFlag);
    if (SupportsTrigger())
        transfer.Transfer(m_IsTrigger, "m_IsTrigger", PhysicsManager::kSimpleEditorFlag);
    transfer.Transfer(m_Enabled, "m_Enabled", 257);
    transfer.Align();
}
