#pragma once

#include "Modules/Physics2D/Collider2D.h"
#include "Runtime/Meshes/Geometry/Polygon2D.h"

#include <vector>

struct b2Vec2;
class b2PolygonShape;

// A collider of arbitrary closed paths ("m_Points"): concave outlines, overlaps and holes are
// decomposed into convex pieces, one polygon fixture each, every time the shapes are made.
class PolygonCollider2D : public Collider2D
{
    DECLARE_OBJECT_CLASS(PolygonCollider2D, Collider2D)

    PolygonCollider2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~PolygonCollider2D() override;

    static void InitializeClass();
    static void CleanupClass() { }

    void Reset() override;
    void SmartReset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void CreateInternal(Rigidbody2D* exclude) override;

    const Polygon2D& GetPoly() const { return m_Points; }
    Polygon2D& GetPoly() { return m_Points; }
    void RefreshPoly() { RecreateCollider(true, nullptr); }
    // One regular polygon replaces every path; sides and scale are the caller's to check.
    void CreatePrimitive(int sides, const Vector2f& scale, const Vector2f& offset, bool refresh);
    // The first path of the polygon becomes the first path; a polygon without paths changes nothing.
    void UpdateCollider2D(const Polygon2D* polygon);

    // The path's points plus offset mapped by m and welded to the last kept point; 0 when any
    // point is not finite or lies more than 1e6 units away, so the whole path is refused.
    static int TransformPoints(
        const Polygon2D::TPath& path, const Matrix4x4f& m, const Vector2f& offset, std::vector<b2Vec2>& out);
    // The convex pieces of the paths in body space, each a valid library polygon. Sets error
    // state 2 when a piece had to be dropped. False when no piece was made.
    bool ExtractConvexShapes(std::vector<b2PolygonShape>& shapes, const Matrix4x4f& m);

    // Points closer than this (squared) to the last kept one are welded away.
    static constexpr float kWeldDistanceSquared = 6.25e-6f;

private:
    Polygon2D m_Points;
};

void RegisterClass_PolygonCollider2D();

template<class TransferFunction>
void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Points, "m_Points");
}
