#pragma once

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/RotationOrder.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/Component.h"

#include <cstdint>

struct VeltoScene;

namespace Velto
{
enum TransformType
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
    kOddNegativeScaleTransform = 4
};

enum TransformChangeMask
{
    kPositionChanged = 0x01,
    kRotationChanged = 0x02,
    kScaleChanged = 0x08,
    kAnimatedTransformChanged = 0x10,
    kParentingChanged = 0x20,
    kAnchorPositionChanged = 0x40,
    kSiblingOrderChanged = 0x80,
    kChangedByAncestor = 0x100
};

// Position, rotation and scale relative to the father, and the place in the scene graph.
// World values are composed on request; the world matrix is cached until the next change.
class Transform : public Component
{
    DECLARE_OBJECT_CLASS(Transform, Component)

    // A rect transform keeps its world rectangle across re-parenting; its class supplies these.
    typedef void (*GetRectWorldSpaceFunction)(Transform& rectTransform, Vector3f& position, Rectf& rect);
    typedef void (*SetRectWorldSpaceFunction)(Transform& rectTransform, Vector3f& position, Rectf& rect);
    static void SetRectTransformWorldSpaceFunctions(GetRectWorldSpaceFunction get, SetRectWorldSpaceFunction set);

    enum SetParentOption
    {
        kWorldPositionStays = 1,
        kLocalPositionStays = 2,
        kDisableNotifications = 8
    };

    Transform(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Transform() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()
    int CalculateSupportedMessages() override;
    void SupportedMessagesDidChange(int mask) override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // ---- local values ----
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    int GetLocalTransformType() const { return m_LocalTransformType; }
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalRotationSafe(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    void SetLocalEulerAngles(const Vector3f& degrees, math::RotationOrder order = math::kOrderDefault);
    Vector3f GetLocalEulerAngles(math::RotationOrder order = math::kOrderDefault) const;
    // Leave the change pending for the next SendTransformChanged; no-ops on approximately equal values.
    void SetLocalPositionOnCompareWithoutNotification(const Vector3f& position);
    void SetLocalRotationOnCompareWithoutNotification(const Quaternionf& rotation);
    void SetLocalScaleOnCompareWithoutNotification(const Vector3f& scale);
    void CopyTRSNoNotification(const Transform& other);

    // ---- world values ----
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    int GetPositionAndRotationWithTransformType(Vector3f& position, Quaternionf& rotation) const;
    Matrix3x3f GetWorldRotationAndScale() const;
    Matrix3x3f GetWorldScale() const;
    Vector3f GetWorldScaleLossy() const;
    void SetPosition(const Vector3f& position);
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationSafe(const Quaternionf& rotation);
    void SetRotationWithoutNotification(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationSafe(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationSafeWithoutNotification(const Vector3f& position, const Quaternionf& rotation);
    void SetWorldRotationAndScale(const Matrix3x3f& rotationAndScale);
    void SetWorldRotationAndScaleWithoutNotification(const Matrix3x3f& rotationAndScale);
    // Moves the transform so that its local offset lands on the point.
    void SetPositionWithLocalOffset(const Vector3f& point, const Vector3f& offset);
    Vector3f TransformPointWithLocalOffset(const Vector3f& point, const Vector3f& offset) const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformVector(const Vector3f& vector) const;
    Vector3f InverseTransformVector(const Vector3f& vector) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    void RotateAroundLocal(const Vector3f& localAxis, float radians);
    void RotateAroundLocalSafe(const Vector3f& localAxis, float radians);
    void RotateAround(const Vector3f& worldAxis, float radians);
    void RotateAroundSafe(const Vector3f& worldAxis, float radians);

    // ---- matrices ----
    Matrix4x4f GetLocalToWorldMatrix() const;
    int CalculateTransformMatrix(Matrix4x4f& matrix) const;
    int CalculateLocalTransformMatrix(Matrix4x4f& matrix) const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    int CalculateTransformMatrixDisableScale(Matrix4x4f& matrix) const;
    // The scale and shear the world matrix holds beyond its rotation; identity without scale.
    int CalculateTransformMatrixScaleDelta(Matrix4x4f& matrix) const;
    void CalculateScaleOnlyMatrix(Matrix4x4f& full, Matrix4x4f& scaleOnly) const;

    // ---- hierarchy ----
    Transform* GetParent() const { return m_Father; }
    int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
    Transform& GetChild(int index) const { return *m_Children[index]; }
    bool SetParent(Transform* father, SetParentOption options = kWorldPositionStays);
    void SetSiblingIndexInternal(int index, bool notify);
    void MoveAfter(const Transform* sibling);
    void RemoveFromParent(bool sendMessages);
    // Leaves its father without messages or scene membership: for a transform that must not keep
    // a link to a father being destroyed without it.
    void DetachFromFatherQuietly();
    void ClearChild(Transform* child);
    void ClearChildrenParentPointer();
    // The child's position in the child list; GetChildrenCount() when it is not a child.
    int Find(const Transform* child) const;
    int GetOrder() const;
    Transform* FindPreviousSibling() const;
    Transform& GetRoot();
    bool IsSceneRoot() const;
    VeltoScene* GetScene() const;
    static int GetTransformDepth(const Transform& transform);
    static bool IsChildOrSameTransform(const Transform* transform, const Transform* ancestor);

    // ---- membership in a scene's root list (kept by the scene) ----
    ListNode<Transform>& GetSceneRootNode() { return m_SceneRootNode; }
    VeltoScene* GetSceneField() const { return m_Scene; }
    void SetSceneField(VeltoScene* scene) { m_Scene = scene; }

    // ---- notifications ----
    void SendTransformChanged(int mask);
    void SendTransformChangedToModifiedTransforms();
    void SendBeforeParentingChanged();
    void SetCacheDirty();
    void BroadcastMessageAny(const MessageIdentifier& message, MessageData& data);
    void RecalculateTransformType();
    void MakeEditorValuesLookNice();
    bool GetHasChanged() const { return m_HasChanged; }
    void SetHasChanged(bool changed)
    {
        m_HasChanged = changed;
        if (!changed)
            ForgetSubtreeNotified();
    }
    int GetPendingChangeMask() const { return m_PendingChangeMask; }

    static int CalculateLocalTransformType(const Vector3f& scale);

protected:
    // For a derived transform that places itself: moves the local position without a message
    // and leaves the change pending for its next SendTransformChanged.
    void SetLocalPositionPendingChange(const Vector3f& position)
    {
        m_LocalPosition = position;
        m_PendingChangeMask |= kPositionChanged;
        ForgetSubtreeNotified();
    }
    void SetTransformChangedInterest(bool interested)
    {
        m_TransformChangedInterest = interested ? 8 : 0;
        ForgetSubtreeNotified();
    }

private:
    // True when following fathers from here comes back here: a damaged file can close such a loop.
    bool IsInFatherLoop() const;
    // The repairs of a loaded hierarchy: the father link (a loop opened here, a father that
    // forgot this child), the child list (missing children, children of another father and
    // repeated entries leave it), and the child lists of the whole subtree.
    void RepairFatherLink();
    void RepairChildLinks();
    void RepairChildLinksOfSubtree();
    static const int kMaxCachedChain = 31;
    void CalculateTransformMatrixIterative() const;
    void RemoveChild(Transform* child);
    // A change notification that sends no message leaves a transform with its cache invalid, has
    // changed set, nothing pending, and no interest: the notified state. Two flags remember where a
    // whole subtree is in it: m_SubtreeNotified for the transform and all its descendants,
    // m_ChildrenNotified for the subtrees of all its children, so that a notification without
    // parenting bits can stop without touching them. A set subtree flag implies a set children flag
    // and set subtree flags on every child. Anything that moves a transform out of the notified
    // state calls ForgetSubtreeNotified; anything that gives it a child calls
    // ForgetChildrenNotified.
    bool IsInNotifiedState() const
    {
        return !m_CacheValid && m_HasChanged && m_PendingChangeMask == 0 && m_TransformChangedInterest == 0;
    }
    bool AreChildrenNotified() const;
    void ForgetSubtreeNotified() const
    {
        // Above the first clear subtree flag every flag is clear already.
        for (const Transform* t = this; t != nullptr && t->m_SubtreeNotified;)
        {
            t->m_SubtreeNotified = false;
            t = t->m_Father.GetPointer();
            if (t != nullptr)
                t->m_ChildrenNotified = false;
        }
    }
    void ForgetChildrenNotified() const
    {
        m_ChildrenNotified = false;
        ForgetSubtreeNotified();
    }

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    uint8_t m_TransformChangedInterest;
    mutable Matrix4x4f m_CachedLocalToWorld;
    mutable uint8_t m_CachedWorldTransformType;
    mutable bool m_CacheValid;
    mutable bool m_SubtreeNotified;
    mutable bool m_ChildrenNotified;
    bool m_HasChanged;
    uint8_t m_PendingChangeMask;
    uint8_t m_LocalTransformType;
    dynamic_array<ImmediatePtr<Transform>> m_Children;
    ImmediatePtr<Transform> m_Father;
    ListNode<Transform> m_SceneRootNode;
    VeltoScene* m_Scene;
};

// Inline: an animated hierarchy calls these for every bone each frame.
inline void Transform::SetLocalPositionOnCompareWithoutNotification(const Vector3f& position)
{
    if (CompareApproximately(position, m_LocalPosition))
        return;
    m_LocalPosition = position;
    m_PendingChangeMask |= kPositionChanged;
    ForgetSubtreeNotified();
}

inline void Transform::SetLocalRotationOnCompareWithoutNotification(const Quaternionf& rotation)
{
    if (CompareApproximately(rotation, m_LocalRotation))
        return;
    m_LocalRotation = rotation;
    m_PendingChangeMask |= kRotationChanged;
    ForgetSubtreeNotified();
}

inline void Transform::SetLocalScaleOnCompareWithoutNotification(const Vector3f& scale)
{
    if (CompareApproximately(scale, m_LocalScale))
        return;
    m_LocalScale = scale;
    RecalculateTransformType();
    m_PendingChangeMask |= kScaleChanged;
    ForgetSubtreeNotified();
}

template<class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    // 0x200000: the quaternion's four floats are shown as one row (flow style).
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", 0x800 | 0x200000);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", 0x800);
    transfer.Transfer(m_LocalScale, "m_LocalScale", 0x800);
    if (transfer.IsReading())
        m_LocalTransformType = static_cast<uint8_t>(CalculateLocalTransformType(m_LocalScale));
    // A copy of serialized state between objects never changes the hierarchy.
    if ((transfer.GetFlags() & kDontReadObjectsFromDiskBeforeWriting) == 0)
    {
        // The hierarchy may be read or redirected here: nobody vouches for it any longer.
        ForgetChildrenNotified();
        transfer.Transfer(m_Children, "m_Children", kHideInEditorMask | kStrongPPtrMask | 0x10000);
        transfer.Transfer(m_Father, "m_Father", kHideInEditorMask | 0x10000);
    }
}
} // namespace Velto

void RegisterClass_Transform();
