#pragma once

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

namespace UI
{
// The transform of user-interface objects: besides position, rotation and scale it places a
// rectangle relative to its father's rectangle through two anchors (fractions of the father's
// rectangle), an anchored position, a size delta and a pivot. From these it computes its local
// position (where the pivot sits in the father's space) and its own rectangle (relative to the
// pivot); changes are announced to the object and to the children whose rectangles changed.
class RectTransform : public Velto::Transform
{
    DECLARE_OBJECT_CLASS(RectTransform, Velto::Transform)

    // Layout components drive properties on the managed side; the player keeps no such state.
    enum DrivenProperties : int
    {
        kDrivenNone = 0
    };

    RectTransform(MemLabelIdentifier label, ObjectCreationMode mode);
    ~RectTransform() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void SmartReset() override;
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) override;
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override;
    void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) override;
    void SupportedMessagesDidChange(int mask) override;
    void Deactivate(Velto::DeactivateOperation operation) override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_AnchorMin, "m_AnchorMin");
        transfer.Transfer(m_AnchorMax, "m_AnchorMax");
        transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition");
        transfer.Transfer(m_SizeDelta, "m_SizeDelta");
        transfer.Transfer(m_Pivot, "m_Pivot");
    }

    // Registers the old field name and the handler of the transform-changed message.
    static void InitializeClass();
    static void CleanupClass();
    static void GetWorldSpaceOf(Velto::Transform& rectTransform, Vector3f& position, Rectf& rect);
    static void SetWorldSpaceOf(Velto::Transform& rectTransform, Vector3f& position, Rectf& rect);
    static void MergeLocalPosition(Velto::Transform& destination, const Vector3f& sourceLocalPosition);

    // The rectangle in the transform's own space, relative to the pivot; computed first while
    // all four values are 0.
    const Rectf& GetRect();
    // (x, y), (x, y + height), (x + width, y + height), (x + width, y), z 0.
    void GetLocalCorners(Vector3f corners[4]);
    void GetWorldCorners(Vector3f corners[4]);
    Rectf CalculateRectInParentSpace();
    // The local position the anchors imply; z is kept.
    Vector3f CalculateLocalPosition();
    enum UpdateResult
    {
        kLocalPositionRewritten = 1,
        kRectChanged = 2
    };
    int UpdateCachedRect();
    // Recomputes and announces changed dimensions to this object and the affected descendants.
    void DirtyRect();

    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    // Each stores and recomputes unless the value is nearly the current one.
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);

    void GetWorldSpace(Vector3f& position, Rectf& rect);
    // Adjusts size delta and anchored position so the rect gets the given size and the transform
    // the given world position (used around re-parenting).
    void SetWorldSpace(const Vector3f& position, const Rectf& rect);

    static bool CompareIgnoreLeastSignificantBits(float a, float b);
    static bool CompareIgnoreLeastSignificantBits(const Vector2f& a, const Vector2f& b);

    void SendReapplyDrivenProperties();
    void OnTransformChanged(int mask);

    void SetDrivenByObject(Object*) { }
    Object* GetDrivenByObject() const { return nullptr; }
    void SetDrivenProperties(DrivenProperties) { }
    DrivenProperties GetDrivenProperties() const { return kDrivenNone; }

    // The managed side's re-application of driven properties; installed by the scripting layer.
    typedef void (*ReapplyDrivenPropertiesFunction)(RectTransform& rectTransform);
    static void SetReapplyDrivenPropertiesFunction(ReapplyDrivenPropertiesFunction function);

    // What the rect transform reads of a sprite renderer's sprite; installed by the sprite code.
    struct SpriteShape
    {
        Vector2f rectSize; // pixels
        float pixelsPerUnit;
        Vector2f boundsMin; // local bounds minimum, zero offset
    };
    // False when the renderer has no sprite.
    typedef bool (*SpriteShapeFunction)(Velto::Component& spriteRenderer, SpriteShape& shape);
    static void SetSpriteShapeFunction(SpriteShapeFunction function);

private:
    void AssignIfDifferent(Vector2f& field, const Vector2f& value);
    static void DirtyChildRects(Velto::Transform& transform);

    Rectf m_Rect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
};
} // namespace UI

void RegisterClass_RectTransform();
