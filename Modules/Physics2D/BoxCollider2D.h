#pragma once

#include "Modules/Physics2D/Collider2D.h"

// A rectangle of "m_Size" around the offset, made as one polygon fixture in the space of the body
// it attaches to.
class BoxCollider2D : public Collider2D
{
    DECLARE_OBJECT_CLASS(BoxCollider2D, Collider2D)

    BoxCollider2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~BoxCollider2D() override;

    static void InitializeClass() { }
    static void CleanupClass() { }

    void Reset() override;
    // Fits the shape to the renderer bounds of the game object, when it has any; no rebuild here.
    void SmartReset() override;
    void CheckConsistency() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void CreateInternal(Rigidbody2D* exclude) override;

    const Vector2f& GetSize() const { return m_Size; }
    void SetSize(const Vector2f& size);

    static constexpr float kMinSize = 1e-4f;

private:
    Vector2f m_Size;
};

void RegisterClass_BoxCollider2D();

template<class TransferFunction>
void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Size, "m_Size");
    // Older data keeps the offset under its former name.
    if (transfer.IsOldVersion(1))
        transfer.Transfer(m_Offset, "m_Center");
}
