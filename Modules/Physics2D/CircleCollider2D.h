#pragma once

#include "Modules/Physics2D/Collider2D.h"

// A circle of "m_Radius" scaled by the larger of the transform's x and y scale, so rotation and
// uneven scale keep it a circle.
class CircleCollider2D : public Collider2D
{
    DECLARE_OBJECT_CLASS(CircleCollider2D, Collider2D)

    CircleCollider2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~CircleCollider2D() override;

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

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);

    static constexpr float kMinRadius = 1e-4f;
    static constexpr float kMaxRadius = 1e6f;

private:
    float m_Radius;
};

void RegisterClass_CircleCollider2D();

template<class TransferFunction>
void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Radius, "m_Radius");
    if (transfer.IsOldVersion(1))
        transfer.Transfer(m_Offset, "m_Center");
}
