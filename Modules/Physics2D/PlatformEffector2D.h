#pragma once

#include "Modules/Physics2D/Effector2D.h"

// One-way platforms: a contact whose normal lies outside half the surface arc around the
// platform's up direction is ignored for its whole life; side contacts may lose friction and bounce.
class PlatformEffector2D : public Effector2D
{
    DECLARE_OBJECT_CLASS(PlatformEffector2D, Effector2D)

    PlatformEffector2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~PlatformEffector2D() override;

    static void InitializeClass();
    static void CleanupClass() { }

    void Reset() override;
    void CheckConsistency() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void BeginContactCallback(EffectorContact& contact) override;
    void PreSolveContactCallback(EffectorContact&) override { }
    void ContactUpdateCallback(float) override { }
    bool UseContactUpdate() const override { return false; }
    bool DesignedForTrigger() const override { return false; }
    bool DesignedForNonTrigger() const override { return true; }

    bool GetUseOneWay() const { return m_UseOneWay; }
    void SetUseOneWay(bool use);
    bool GetUseOneWayGrouping() const { return m_UseOneWayGrouping; }
    void SetUseOneWayGrouping(bool use);
    bool GetUseSideFriction() const { return m_UseSideFriction; }
    void SetUseSideFriction(bool use);
    bool GetUseSideBounce() const { return m_UseSideBounce; }
    void SetUseSideBounce(bool use);
    float GetSurfaceArc() const { return m_SurfaceArc; }
    void SetSurfaceArc(float degrees);
    float GetSideArc() const { return m_SideArc; }
    void SetSideArc(float degrees);

private:
    void CalculateContactState(EffectorContact& contact);
    void GroupOneWayContact(EffectorContact& contact);

    bool m_UseOneWay;
    bool m_UseOneWayGrouping;
    float m_SurfaceArc;
    bool m_UseSideFriction;
    bool m_UseSideBounce;
    float m_SideArc;
};

// Conveyor surfaces: every fixed step the bodies touching it are driven along the surface towards
// a speed; friction and bounce of its contacts can be taken away.
class SurfaceEffector2D : public Effector2D
{
    DECLARE_OBJECT_CLASS(SurfaceEffector2D, Effector2D)

    SurfaceEffector2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SurfaceEffector2D() override;

    static void InitializeClass() { }
    static void CleanupClass() { }

    void Reset() override;
    void CheckConsistency() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void BeginContactCallback(EffectorContact& contact) override;
    void PreSolveContactCallback(EffectorContact&) override { }
    void ContactUpdateCallback(float timeStep) override;
    bool UseContactUpdate() const override { return true; }
    bool DesignedForTrigger() const override { return false; }
    bool DesignedForNonTrigger() const override { return true; }

    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed);
    float GetSpeedVariation() const { return m_SpeedVariation; }
    void SetSpeedVariation(float variation);
    float GetForceScale() const { return m_ForceScale; }
    void SetForceScale(float scale);
    bool GetUseContactForce() const { return m_UseContactForce; }
    void SetUseContactForce(bool use) { m_UseContactForce = use; }
    bool GetUseFriction() const { return m_UseFriction; }
    void SetUseFriction(bool use);
    bool GetUseBounce() const { return m_UseBounce; }
    void SetUseBounce(bool use);

    void UpdateFrictionBounceContacts();

private:
    float m_Speed;
    float m_SpeedVariation;
    float m_ForceScale;
    bool m_UseContactForce;
    bool m_UseFriction;
    bool m_UseBounce;
};

void RegisterClass_PlatformEffector2D();
void RegisterClass_SurfaceEffector2D();

template<class TransferFunction>
void PlatformEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseOneWay, "m_UseOneWay");
    transfer.Transfer(m_UseOneWayGrouping, "m_UseOneWayGrouping");
    transfer.Align();
    transfer.Transfer(m_SurfaceArc, "m_SurfaceArc");
    transfer.Transfer(m_UseSideFriction, "m_UseSideFriction");
    transfer.Transfer(m_UseSideBounce, "m_UseSideBounce");
    transfer.Align();
    transfer.Transfer(m_SideArc, "m_SideArc");
}

template<class TransferFunction>
void SurfaceEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_SpeedVariation, "m_SpeedVariation");
    transfer.Transfer(m_ForceScale, "m_ForceScale");
    transfer.Transfer(m_UseContactForce, "m_UseContactForce");
    transfer.Transfer(m_UseFriction, "m_UseFriction");
    transfer.Transfer(m_UseBounce, "m_UseBounce");
    transfer.Align();
}
