#pragma once

#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Effector2D.h"
#include "Modules/Physics2D/Joint2D.h"
#include "Modules/Physics2D/RaycastHit2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/RigidbodyMovementState2D.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Interfaces/IPhysics2D.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

#include <unordered_map>
#include <vector>

// The 2D world manager, published as IPhysics2D: the fixed step and the interpolation between
// steps, the update lists of rigid bodies, the collider pairs whose collisions are ignored, the
// switch that keeps transform messages from feeding back while it writes transforms, and the
// queries.
class Physics2DManager : public IPhysics2D
{
public:
    Physics2DManager();
    ~Physics2DManager() override;

    void FixedUpdate() override;
    void DynamicUpdate() override;
    ScriptingObject* ConvertCollision2DToScripting(Collision2D* collision) override;
    bool Raycast(const Ray& ray, float distance, int layerMask, RaycastHit2D& hit) override;
    Velto::GameObject* GetGameObjectForRaycastHit(const RaycastHit2D& hit) override;
    int BatchIntersect(const dynamic_array<BatchedRaycast, 4>& raycasts,
        dynamic_array<BatchedRaycastResult, 4>& results, unsigned layerMask, int limit) override;

    // ---- update lists ----
    void AddRigidbodyUpdates(Rigidbody2D* rigidbody);
    void RemoveRigidbodyUpdates(Rigidbody2D* rigidbody);
    void SetTransformMessageEnabled(bool enabled);
    bool GetTransformMessageEnabled() const { return m_TransformMessageEnabled; }
    bool IsInterpolationListEmpty() const { return m_InterpolationList.empty(); }
    // Effectors that act on their contacts before every world step.
    void AddEffectorUpdates(Effector2D* effector);
    void RemoveEffectorUpdates(Effector2D* effector);
    void UpdateEffectors(float timeStep);
    // Joints with a finite break force or torque, checked after every fixed step.
    void AddJointBreakLimitUpdates(Joint2D* joint);
    void RemoveJointBreakLimitUpdates(Joint2D* joint);
    // Breaks the listed joints whose reactions over the step exceed their limits: "OnJointBreak2D"
    // to the joint's game object, then the joint is destroyed unless that already happened.
    void BreakJoints(float timeStep);

    // ---- collision filtering and contact state ----
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore);
    bool GetIgnoreCollision(Collider2D* a, Collider2D* b) const;
    void DestroyColliderIgnoreCollisions(Collider2D* collider);
    bool IsTouching(Collider2D* a, Collider2D* b) const;
    bool IsTouchingLayers(Collider2D* collider, int layerMask) const;
    void SetColliderCollisions(Collider2D* collider, int mode);
    void DestroyColliderCollisions(Collider2D* collider);
    void DestroyRigidbodyCollisions(Rigidbody2D* rigidbody);

    // ---- queries (the single forms write at most maximum results and return their number) ----
    int Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
        float maxDepth, bool startInColliders, RaycastHit2D* results, int maximum);
    int RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
        float maxDepth, bool startInColliders, std::vector<RaycastHit2D>& results);
    int Linecast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
        bool startInColliders, RaycastHit2D* results, int maximum);
    int LinecastAll(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
        bool startInColliders, std::vector<RaycastHit2D>& results);
    int CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance, int layerMask,
        float minDepth, float maxDepth, RaycastHit2D* results, int maximum);
    int CircleCastAll(const Vector2f& origin, float radius, const Vector2f& direction, float distance, int layerMask,
        float minDepth, float maxDepth, std::vector<RaycastHit2D>& results);
    int BoxCast(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction, float distance,
        int layerMask, float minDepth, float maxDepth, RaycastHit2D* results, int maximum);
    int BoxCastAll(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction, float distance,
        int layerMask, float minDepth, float maxDepth, std::vector<RaycastHit2D>& results);
    Collider2D* OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth);
    int OverlapPointAll(
        const Vector2f& point, int layerMask, float minDepth, float maxDepth, std::vector<Collider2D*>& results);
    Collider2D* OverlapArea(const Vector2f& a, const Vector2f& b, int layerMask, float minDepth, float maxDepth);
    int OverlapAreaAll(const Vector2f& a, const Vector2f& b, int layerMask, float minDepth, float maxDepth,
        std::vector<Collider2D*>& results);
    Collider2D* OverlapCircle(const Vector2f& center, float radius, int layerMask, float minDepth, float maxDepth);
    int OverlapCircleAll(const Vector2f& center, float radius, int layerMask, float minDepth, float maxDepth,
        std::vector<Collider2D*>& results);
    int GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask,
        RaycastHit2D* results, int maximum);
    int GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask,
        std::vector<RaycastHit2D>& results);

    static constexpr int kDepthListCount = 64;

private:
    typedef List<ListNode<Rigidbody2D>> DepthList;
    typedef List<ListNode<RigidbodyMovementState2D>> InterpolationList;
    typedef List<ListNode<Joint2D>> JointList;
    typedef List<ListNode<Effector2D>> EffectorList;

    void WriteBodyPoseBack(Rigidbody2D& rigidbody, bool rebuilding);

    std::unordered_map<ColliderPair2D, bool, ColliderPairHashFunctor> m_IgnoreCollisionPairs;
    DepthList m_DepthLists[kDepthListCount];
    InterpolationList m_InterpolationList;
    JointList m_JointBreakList;
    EffectorList m_EffectorUpdateList;
    std::vector<int> m_ColliderClassIDs;
    bool m_TransformMessageEnabled;
    bool m_RebuildInterpolationList;
};
