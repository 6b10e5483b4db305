#pragma once

#include "Modules/Physics/CapsuleCollider.h"
#include "Modules/Physics/SphereCollider.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

#include <cstdint>
#include <vector>

class Mesh;
class SkinnedMeshRenderer;
namespace physx
{
class PxCloth;
class PxClothFabric;
class PxScene;
} // namespace physx

// Two sphere colliders of a cloth; two different ones also form a capsule between them.
struct ClothSphereColliderPair
{
    PPtr<SphereCollider> first;
    PPtr<SphereCollider> second;

    DECLARE_SERIALIZE(pair)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

namespace Velto
{
// Turns the mesh of the skinned renderer on its game object into a kit cloth in the clothing
// scene. Every distinct vertex position is a particle, tied to its skinned place by a maximum
// distance and kept off the skinned surface by a sphere behind it. Each frame the renderer hands
// over the skinned vertices, the clothing scene steps and the simulated positions and normals
// go back into the renderer's vertex data, blended with the skinned pose while fading.
class Cloth : public Behaviour
{
    DECLARE_OBJECT_CLASS(Cloth, Behaviour)

public:
    struct ClothConstrainCoefficients
    {
        float maxDistance;
        float collisionSphereDistance;

        DECLARE_SERIALIZE(ClothConstrainCoefficients)
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(maxDistance, "maxDistance");
            transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
        }
    };

    Cloth(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Cloth() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Deactivate(Velto::DeactivateOperation operation) override;
    void LateUpdate() override;
    void SetEnabled(bool enabled) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Setters that store (clamped, with an error) and apply to the kit cloth when there is one.
    void SetStretchingStiffness(float value);
    void SetBendingStiffness(float value);
    void SetUseTethers(bool value);
    void SetUseGravity(bool value);
    void SetDamping(float value);
    void SetWorldAccelerationScale(float value);
    void SetFriction(float value);
    void SetCollisionMassScale(float value);
    void SetUseContinuousCollision(bool value);
    void SetUseVirtualParticles(bool value);
    void SetSolverFrequency(unsigned value);
    void SetSleepThreshold(float value);
    // These reach the kit at the next late update.
    void SetExternalAcceleration(const Vector3f& value);
    void SetRandomAcceleration(const Vector3f& value);
    void SetWorldVelocityScale(float value);

    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    float GetBendingStiffness() const { return m_BendingStiffness; }
    bool GetUseTethers() const { return m_UseTethers; }
    bool GetUseGravity() const { return m_UseGravity; }
    float GetDamping() const { return m_Damping; }
    const Vector3f& GetExternalAcceleration() const { return m_ExternalAcceleration; }
    const Vector3f& GetRandomAcceleration() const { return m_RandomAcceleration; }
    float GetWorldVelocityScale() const { return m_WorldVelocityScale; }
    float GetWorldAccelerationScale() const { return m_WorldAccelerationScale; }
    float GetFriction() const { return m_Friction; }
    float GetCollisionMassScale() const { return m_CollisionMassScale; }
    bool GetUseContinuousCollision() const { return m_UseContinuousCollision; }
    bool GetUseVirtualParticles() const { return m_UseVirtualParticles; }
    unsigned GetSolverFrequency() const { return m_SolverFrequency; }
    float GetSleepThreshold() const { return m_SleepThreshold; }

    // One per particle; the caller makes the lengths match.
    const dynamic_array<ClothConstrainCoefficients>& GetCoefficients() const { return m_Coefficients; }
    void SetCoefficients(const ClothConstrainCoefficients* coefficients);
    std::vector<PPtr<CapsuleCollider>>& GetCapsuleColliders() { return m_CapsuleColliders; }
    std::vector<ClothSphereColliderPair>& GetSphereColliders() { return m_SphereColliders; }

    void SetEnabledFading(bool enabled, float time);
    void ClearTransformMotion();
    // Rebuilds the kit cloth's collision spheres and capsules from the collider lists.
    void SetupColliders();

    // The renderer's skinned vertices in, and the simulated ones back out.
    void SetUpSkinnedBuffers(void* positions, void* normals, void* tangents, unsigned stride);
    void ReadBackSkinnedBuffers();

    const dynamic_array<Vector3f>& GetVertices() const { return m_Vertices; }
    const dynamic_array<Vector3f>& GetNormals() const { return m_Normals; }
    const AABB& GetWorldBounds() const { return m_WorldBounds; }
    physx::PxCloth* GetPxCloth() const { return m_Cloth; }
    unsigned GetParticleCount() const { return m_NumParticles; }
    float GetFadeValue() const { return m_Fade; }

    // Builds the kit cloth from the renderer's mesh; logs why when it cannot.
    void Create();
    void Cleanup();

private:
    void ApplyConfiguration();
    void ResetConfiguration();
    void UpdateNormals();
    void UpdateColliders();
    void SetSuspended(bool suspended);
    SkinnedMeshRenderer* FindRenderer() const;
    Velto::Transform* RootBone() const;
    void ApplyStretchStiffness();
    void ApplyTethers();

    float m_StretchingStiffness;
    float m_BendingStiffness;
    bool m_UseTethers;
    bool m_UseGravity;
    float m_Damping;
    Vector3f m_ExternalAcceleration;
    Vector3f m_RandomAcceleration;
    float m_WorldVelocityScale;
    float m_WorldAccelerationScale;
    float m_Friction;
    float m_CollisionMassScale;
    bool m_UseContinuousCollision;
    bool m_UseVirtualParticles;
    unsigned m_SolverFrequency;
    float m_SleepThreshold;
    dynamic_array<ClothConstrainCoefficients> m_Coefficients;
    std::vector<PPtr<CapsuleCollider>> m_CapsuleColliders;
    std::vector<ClothSphereColliderPair> m_SphereColliders;

    physx::PxCloth* m_Cloth;
    physx::PxClothFabric* m_Fabric;
    physx::PxScene* m_ClothScene;
    PPtr<Mesh> m_Mesh;
    unsigned m_NumParticles;
    unsigned m_NumMeshVertices;
    dynamic_array<uint16_t> m_VertexToParticle;
    dynamic_array<uint16_t> m_Triangles;
    dynamic_array<Vector3f> m_Vertices;
    dynamic_array<Vector3f> m_Normals;
    std::vector<PPtr<SphereCollider>> m_UniqueSpheres;
    // Pairs of places in the sphere list, one pair a capsule.
    std::vector<uint32_t> m_Capsules;
    dynamic_array<Vector4f> m_CollisionSpheres;
    float* m_OutPositions;
    float* m_OutNormals;
    unsigned m_OutStride;
    AABB m_WorldBounds;
    float m_Fade;
    float m_FadeTarget;
    float m_FadeTime;
    int m_SuspendCount;
    bool m_SleptBySuspension;
    bool m_AccelerationsChanged;
    bool m_ResetParticles;
    bool m_HasFixedParticles;
    Vector3f m_LastRootPosition;
    ListNode<Behaviour> m_LateUpdateNode;
};
} // namespace Velto

void RegisterClass_Cloth();

template<class TransferFunction>
void Velto::Cloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
    transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
    transfer.Transfer(m_UseTethers, "m_UseTethers");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Align();
    transfer.Transfer(m_Damping, "m_Damping");
    transfer.Transfer(m_ExternalAcceleration, "m_ExternalAcceleration");
    transfer.Transfer(m_RandomAcceleration, "m_RandomAcceleration");
    transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
    transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
    transfer.Transfer(m_Friction, "m_Friction");
    transfer.Transfer(m_CollisionMassScale, "m_CollisionMassScale");
    transfer.Transfer(m_UseContinuousCollision, "m_UseContinuousCollision");
    transfer.Transfer(m_UseVirtualParticles, "m_UseVirtualParticles");
    transfer.Align();
    transfer.Transfer(m_SolverFrequency, "m_SolverFrequency");
    transfer.Transfer(m_SleepThreshold, "m_SleepThreshold");
    transfer.Transfer(m_Coefficients, "m_Coefficients");
    transfer.Align();
    transfer.Transfer(m_CapsuleColliders, "m_CapsuleColliders");
    transfer.Transfer(m_SphereColliders, "m_SphereColliders");
}
