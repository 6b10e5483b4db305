#pragma once

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/RotationOrder.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/Component.h"

#include <cstdint>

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
    kParentingChanged = 0x20,
    kSiblingOrderChanged = 0x80,
    kChangedByAncestor = 0x100
};

// Position, rotation and scale relative to the father, and the place in the scene graph.
// World values are composed on request; the world matrix is cached until the next change.
class Transform : public Component
{
public:
    enum SetParentOption
    {
        kWorldPositionStays = 1,
        kLocalPositionStays = 2,
        kDisableNotifications = 8
    };

    Transform(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Transform() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    ClassIDType GetClassIDVirtualInternal() const override { return kClassIDTransform; }
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) override;
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override;
    void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) override;
    int CalculateSupportedMessages() override;
    void SupportedMessagesDidChange(int mask) override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static ClassIDType GetClassIDStatic() { return kClassIDTransform; }
    static const char* GetClassStringStatic() { return "Transform"; }
    static constexpr bool IsAbstract() { return false; }
    static constexpr bool IsSealed() { return false; }
    static void RegisterClass();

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
    void SetLocalPositionOnCompareWithoutNotification(const Vector3f& position);
    void SetLocalRotationOnCompareWithoutNotification(const Quaternionf& rotation);
    void SetLocalScaleOnCompareWithoutNotification(const Vector3f& scale);

    // ---- world values ----
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    int GetPositionAndRotationWithTransformType(Vector3f& position, Quaternionf& rotation) const;
    Matrix3x3f GetWorldRotationAndScale() const;
    Vector3f GetWorldScaleLossy() const;
    void SetPosition(const Vector3f& position);
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationSafe(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationSafeWithoutNotification(const Vector3f& position, const Quaternionf& rotation);
    void SetWorldRotationAndScale(const Matrix3x3f& rotationAndScale);
    void SetWorldRotationAndScaleWithoutNotification(const Matrix3x3f& rotationAndScale);
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;

    // ---- matrices ----
    Matrix4x4f GetLocalToWorldMatrix() const;
    int CalculateTransformMatrix(Matrix4x4f& matrix) const;
    int CalculateLocalTransformMatrix(Matrix4x4f& matrix) const;

    // ---- hierarchy ----
    Transform* GetParent() const { return m_Father; }
    int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
    Transform& GetChild(int index) const { return *m_Children[index]; }
    bool SetParent(Transform* father, SetParentOption options = kWorldPositionStays);
    void SetSiblingIndexInternal(int index, bool notify);
    void RemoveFromParent(bool sendMessages);
    int GetOrder() const;
    Transform& GetRoot();
    bool IsSceneRoot() const;
    static bool IsChildOrSameTransform(const Transform* transform, const Transform* ancestor);

    // ---- notifications ----
    void SendTransformChanged(int mask);
    void SendTransformChangedToModifiedTransforms();
    void SendBeforeParentingChanged();
    void SetCacheDirty();
    void RecalculateTransformType();
    bool GetHasChanged() const { return m_HasChanged; }
    void SetHasChanged(bool changed) { m_HasChanged = changed; }
    int GetPendingChangeMask() const { return m_PendingChangeMask; }

    static int CalculateLocalTransformType(const Vector3f& scale);

protected:
    // For a derived transform that places itself: moves the local position without a message
    // and leaves the change pending for its next SendTransformChanged.
    void SetLocalPositionPendingChange(const Vector3f& position)
    {
        m_LocalPosition = position;
        m_PendingChangeMask |= kPositionChanged;
    }
    void SetTransformChangedInterest(bool interested) { m_TransformChangedInterest = interested ? 8 : 0; }

private:
    static const int kMaxCachedChain = 31;
    void CalculateTransformMatrixIterative() const;
    void RemoveChild(Transform* child);

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    uint8_t m_TransformChangedInterest;
    mutable Matrix4x4f m_CachedLocalToWorld;
    mutable uint8_t m_CachedWorldTransformType;
    mutable bool m_CacheValid;
    bool m_HasChanged;
    uint8_t m_PendingChangeMask;
    uint8_t m_LocalTransformType;
    dynamic_array<ImmediatePtr<Transform>> m_Children;
    ImmediatePtr<Transform> m_Father;
};

template<class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", 0x800);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", 0x800);
    transfer.Transfer(m_LocalScale, "m_LocalScale", 0x800);
    if (transfer.IsReading())
        m_LocalTransformType = static_cast<uint8_t>(CalculateLocalTransformType(m_LocalScale));
    // A copy of serialized state between objects never changes the hierarchy.
    if ((transfer.GetFlags() & kDontReadObjectsFromDiskBeforeWriting) == 0)
    {
        transfer.Transfer(m_Children, "m_Children", kHideInEditorMask | kStrongPPtrMask | 0x10000);
        transfer.Transfer(m_Father, "m_Father", kHideInEditorMask | 0x10000);
    }
}
} // namespace Velto
