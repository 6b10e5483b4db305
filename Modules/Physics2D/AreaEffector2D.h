#pragma once

#include "Modules/Physics2D/Effector2D.h"

// Pushes every body inside its colliders in one direction ("m_ForceAngle", in the effector's frame
// unless the angle is global) and damps their motion.
class AreaEffector2D : public Effector2D
{
    DECLARE_OBJECT_CLASS(AreaEffector2D, Effector2D)

    AreaEffector2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AreaEffector2D() override;

    static void InitializeClass();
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

    bool GetUseGlobalAngle() const { return m_UseGlobalAngle; }
    void SetUseGlobalAngle(bool global) { m_UseGlobalAngle = global; }
    float GetForceAngle() const { return m_ForceAngle; }
    void SetForceAngle(float degrees);
    float GetForceMagnitude() const { return m_ForceMagnitude; }
    void SetForceMagnitude(float magnitude);
    float GetForceVariation() const { return m_ForceVariation; }
    void SetForceVariation(float variation);
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    int GetForceTarget() const { return m_ForceTarget; }
    void SetForceTarget(int target) { m_ForceTarget = static_cast<uint8_t>(target); }

private:
    bool m_UseGlobalAngle;
    float m_ForceAngle;
    float m_ForceMagnitude;
    float m_ForceVariation;
    float m_Drag;
    float m_AngularDrag;
    uint8_t m_ForceTarget;
};

// Pushes every body inside its colliders away from (positive magnitude) or towards a point, with
// a force that may fall off with distance, and damps their motion.
class PointEffector2D : public Effector2D
{
    DECLARE_OBJECT_CLASS(PointEffector2D, Effector2D)

    PointEffector2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~PointEffector2D() override;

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

    enum ForceMode
    {
        kConstant = 0,
        kInverseLinear = 1,
        kInverseSquared = 2
    };

    float GetForceMagnitude() const { return m_ForceMagnitude; }
    void SetForceMagnitude(float magnitude);
    float GetForceVariation() const { return m_ForceVariation; }
    void SetForceVariation(float variation);
    float GetDistanceScale() const { return m_DistanceScale; }
    void SetDistanceScale(float scale);
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    int GetForceSource() const { return m_ForceSource; }
    void SetForceSource(int source) { m_ForceSource = static_cast<uint8_t>(source); }
    int GetForceTarget() const { return m_ForceTarget; }
    void SetForceTarget(int target) { m_ForceTarget = static_cast<uint8_t>(target); }
    int GetForceMode() const { return m_ForceMode; }
    void SetForceMode(int mode) { m_ForceMode = static_cast<uint8_t>(mode); }

    // The force's scale at a distance (1 inside 1 / "m_DistanceScale"); modes above 2 act as 2.
    static float FallOff(int mode, float distance, float distanceScale);

private:
    float m_ForceMagnitude;
    float m_ForceVariation;
    float m_DistanceScale;
    float m_Drag;
    float m_AngularDrag;
    uint8_t m_ForceSource;
    uint8_t m_ForceTarget;
    uint8_t m_ForceMode;
};

void RegisterClass_AreaEffector2D();
void RegisterClass_PointEffector2D();

template<class TransferFunction>
void AreaEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_UseGlobalAngle, "m_UseGlobalAngle");
    transfer.Align();
    transfer.Transfer(m_ForceAngle, "m_ForceAngle");
    transfer.Transfer(m_ForceMagnitude, "m_ForceMagnitude");
    transfer.Transfer(m_ForceVariation, "m_ForceVariation");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_ForceTarget, "m_ForceTarget");
    transfer.Align();
    // The angle was always global before version 2.
    if (transfer.IsVersionSmallerOrEqual(1))
        m_UseGlobalAngle = true;
}

template<class TransferFunction>
void PointEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ForceMagnitude, "m_ForceMagnitude");
    transfer.Transfer(m_ForceVariation, "m_ForceVariation");
    transfer.Transfer(m_DistanceScale, "m_DistanceScale");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_ForceSource, "m_ForceSource");
    transfer.Transfer(m_ForceTarget, "m_ForceTarget");
    transfer.Transfer(m_ForceMode, "m_ForceMode");
    transfer.Align();
}
