#pragma once

#include "Modules/Physics2D/Collider2D.h"
#include "Runtime/Core/Math/Vector2.h"

#include <vector>

class Polygon2D;

// An open polyline through "m_Points", made as one chain fixture whose edges collide on both sides.
class EdgeCollider2D : public Collider2D
{
    DECLARE_OBJECT_CLASS(EdgeCollider2D, Collider2D)

    EdgeCollider2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~EdgeCollider2D() override;

    static void InitializeClass();
    static void CleanupClass() { }

    void Reset() override;
    // Fits the shape to the renderer bounds of the game object, when it has any; no rebuild here.
    void SmartReset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void CreateInternal(Rigidbody2D* exclude) override;

    const std::vector<Vector2f>& GetPoints() const { return m_Points; }
    // Fewer than two points change nothing and answer false.
    bool SetPoints(const Vector2f* points, unsigned count);
    // The first path of the polygon becomes the points; a polygon without paths changes nothing.
    void UpdateCollider2D(const Polygon2D* polygon);

    // Points closer than this (squared) to the last kept one are welded away.
    static constexpr float kWeldDistanceSquared = 5.025e-5f;

private:
    std::vector<Vector2f> m_Points;
};

void RegisterClass_EdgeCollider2D();

template<class TransferFunction>
void EdgeCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Points, "m_Points");
}
