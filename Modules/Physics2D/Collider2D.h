#pragma once

#include "Modules/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class b2Body;
class b2Fixture;
class b2Shape;
struct b2FixtureDef;
class Rigidbody2D;

// The base of the 2D colliders. It decides which library body a collider's fixtures go on (its own
// rigid body, the nearest one up the hierarchy, or the static ground body), computes the collider's
// transformation relative to that body, and creates, destroys and rebuilds the fixtures when the
// transform, the hierarchy, the material, the trigger flag, the offset or the body changes.
class Collider2D : public Behaviour
{
    DECLARE_OBJECT_CLASS(Collider2D, Behaviour)

    Collider2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Collider2D() override;

    static void InitializeClass();
    static void CleanupClass() { }
    static void RegisterMessageHandlers();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Velto::DeactivateOperation operation) override;
    void MainThreadCleanup() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Builds the collider's shapes on the body CalculateColliderTransformation chooses.
    virtual void CreateInternal(Rigidbody2D* exclude) = 0;

    enum ErrorState
    {
        kNoError = 0,
        kNoShapes = 1,
        kSomePiecesDropped = 2
    };
    static constexpr float kMaxDensity = 1000000.0f;

    void Cleanup(bool recreating);
    void RecreateCollider(bool recreating, Rigidbody2D* exclude);
    void WakeAllBodyContacts();
    // Makes the fixtures: one per shape of shapes, or one from the definition's shape when null.
    void FinalizeCreate(const Matrix4x4f& matrix, b2FixtureDef& def, b2Body* body, const std::vector<b2Shape*>* shapes);
    void CalculateColliderTransformation(b2Body** body, Matrix4x4f& matrix, Rigidbody2D* exclude) const;
    void TransformChanged(int flags);
    void LayerChanged() { RecalculateContacts(); }
    void RecalculateContacts();

    const Vector2f& GetOffset() const { return m_Offset; }
    void SetOffset(const Vector2f& offset);
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    bool GetUsedByEffector() const { return m_UsedByEffector; }
    void SetUsedByEffector(bool used) { m_UsedByEffector = used; }
    const PPtr<PhysicsMaterial2D>& GetMaterial() const { return m_Material; }
    void SetMaterial(const PPtr<PhysicsMaterial2D>& material);
    float GetDensity() const { return m_Density; }
    void SetDensity(float density);
    int GetErrorState() const { return m_ErrorState; }
    void SetErrorState(int state) { m_ErrorState = state; }

    Rigidbody2D* GetAttachedRigidbody(bool search) const;
    b2Body* GetAttachedBody() const;
    bool IsTouching(Collider2D* other);
    bool IsTouchingLayers(int layerMask);
    bool OverlapPoint(const Vector2f& point) const;
    AABB GetBounds() const;
    const std::vector<b2Fixture*>& GetFixtures() const { return m_Fixtures; }

    // The friction and bounciness the fixtures take: the collider's material, else the settings'
    // default material, else 0.4 and 0.
    void GetColliderMaterialState(float& friction, float& bounciness) const;

private:
    void UpdateColliderMaterialState();
    void UpdateColliderDensityState();
    // The local scale of the attached rigid body's transform, (1, 1, 1) on the ground body.
    Vector3f AttachedRigidbodyScale(b2Body* body) const;

protected:
    float m_Density;
    PPtr<PhysicsMaterial2D> m_Material;
    bool m_IsTrigger;
    bool m_UsedByEffector;
    Vector2f m_Offset;

    std::vector<b2Fixture*> m_Fixtures;
    Matrix4x4f m_ColliderTransformation;
    Vector3f m_CreatedRigidbodyScale;
    int m_ErrorState;
};

// The key of a collider pair: the collider with the lower instance id first.
struct ColliderPair2D
{
    ColliderPair2D(Collider2D* a, Collider2D* b);
    bool operator==(const ColliderPair2D& other) const { return first == other.first && second == other.second; }

    Collider2D* first;
    Collider2D* second;
    int firstID;
    int secondID;
};

// The pair's hash over the two instance ids, in unsigned 32-bit arithmetic.
uint32_t HashColliderPair(uint32_t a, uint32_t b);

struct ColliderPairHashFunctor
{
    size_t operator()(const ColliderPair2D& pair) const
    {
        return HashColliderPair(static_cast<uint32_t>(pair.firstID), static_cast<uint32_t>(pair.secondID));
    }
};

void RegisterClass_Collider2D();

template<class TransferFunction>
void Collider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Density, "m_Density", 1);
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_UsedByEffector, "m_UsedByEffector");
    transfer.Align();
    transfer.Transfer(m_Offset, "m_Offset", 0x200000);
}
