#pragma once

#include "Modules/Physics2D/Effector2D.h"

struct b2Transform;

// Makes the bodies inside its colliders float in a fluid below a horizontal surface: buoyancy at
// the submerged part's centroid, a flow, and drag by the submerged area.
class BuoyancyEffector2D : public Effector2D
{
    DECLARE_OBJECT_CLASS(BuoyancyEffector2D, Effector2D)

    BuoyancyEffector2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~BuoyancyEffector2D() override;

    static void InitializeClass() { }
    static void CleanupClass() { }

    void Reset() override;
    void CheckConsistency() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void BeginContactCallback(EffectorContact&) override { }
    void PreSolveContactCallback(EffectorContact&) override { }
    void ContactUpdateCallback(float timeStep) override;
    bool UseContactUpdate() const override { return true; }
    bool DesignedForTrigger() const override { return true; }
    bool DesignedForNonTrigger() const override { return false; }

    float GetSurfaceLevel() const { return m_SurfaceLevel; }
    void SetSurfaceLevel(float level);
    float GetDensity() const { return m_Density; }
    void SetDensity(float density);
    float GetLinearDrag() const { return m_LinearDrag; }
    void SetLinearDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    float GetFlowAngle() const { return m_FlowAngle; }
    void SetFlowAngle(float degrees);
    float GetFlowMagnitude() const { return m_FlowMagnitude; }
    void SetFlowMagnitude(float magnitude);
    float GetFlowVariation() const { return m_FlowVariation; }
    void SetFlowVariation(float variation);

    // The area of the fixture's shape below y = surfaceY in world space, and its centroid (written
    // only when the area is not 0).
    static float CalculateCircleSubmergedArea(
        const b2Transform& xf, const b2Fixture* fixture, float surfaceY, b2Vec2& centroid);
    static float CalculatePolygonSubmergedArea(
        const b2Transform& xf, const b2Fixture* fixture, float surfaceY, b2Vec2& centroid);

private:
    float m_SurfaceLevel;
    float m_Density;
    float m_LinearDrag;
    float m_AngularDrag;
    float m_FlowAngle;
    float m_FlowMagnitude;
    float m_FlowVariation;
};

void RegisterClass_BuoyancyEffector2D();

template<class TransferFunction>
void BuoyancyEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SurfaceLevel, "m_SurfaceLevel");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_FlowAngle, "m_FlowAngle");
    transfer.Transfer(m_FlowMagnitude, "m_FlowMagnitude");
    transfer.Transfer(m_FlowVariation, "m_FlowVariation");
}
