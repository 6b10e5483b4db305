#pragma once

#include "Runtime/Serialization/SerializeTraits.h"

// The records the joints serialize and scripts pass by value.
struct JointMotor
{
    float targetVelocity = 0.0f;
    float force = 0.0f;
    int freeSpin = 0;

    DECLARE_SERIALIZE(JointMotor)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(targetVelocity, "targetVelocity", 0x800);
        transfer.Transfer(force, "force");
        transfer.Transfer(freeSpin, "freeSpin", 0x100);
    }
};

struct JointSpring
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;

    DECLARE_SERIALIZE(JointSpring)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring", 0x800);
        transfer.Transfer(damper, "damper", 0x800);
        transfer.Transfer(targetPosition, "targetPosition", 0x800);
    }
};

struct JointLimits
{
    float min = 0.0f;
    float max = 0.0f;
    float bounciness = 0.0f;
    float bounceMinVelocity = 0.2f;
    float contactDistance = 0.0f;

    DECLARE_SERIALIZE(JointLimits)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min", 0x800);
        transfer.Transfer(max, "max", 0x800);
        transfer.Transfer(bounciness, "bounciness", 0x800);
        transfer.Transfer(bounceMinVelocity, "bounceMinVelocity", 0x800);
        transfer.Transfer(contactDistance, "contactDistance", 0x800);
    }
};

struct SoftJointLimit
{
    float limit = 0.0f;
    float bounciness = 0.0f;
    float contactDistance = 0.0f;

    DECLARE_SERIALIZE(SoftJointLimit)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit", 0x800);
        transfer.Transfer(bounciness, "bounciness", 0x800);
        transfer.Transfer(contactDistance, "contactDistance", 0x800);
    }
};

struct SoftJointLimitSpring
{
    float spring = 0.0f;
    float damper = 0.0f;

    DECLARE_SERIALIZE(SoftJointLimitSpring)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring", 0x800);
        transfer.Transfer(damper, "damper", 0x800);
    }
};

// A limit with its own spring, as version-1 data stored each one.
struct SoftJointLimitVelto4
{
    float limit = 0.0f;
    float bounciness = 0.0f;
    float spring = 0.0f;
    float damper = 0.0f;

    static const char* GetTypeString() { return "SoftJointLimit_Velto4"; }
    static bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit");
        transfer.Transfer(bounciness, "bounciness");
        transfer.Transfer(spring, "spring");
        transfer.Transfer(damper, "damper");
    }
};

struct JointDrive
{
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = 3.4028235e38f;

    DECLARE_SERIALIZE(JointDrive)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(positionSpring, "positionSpring", 0x800);
        transfer.Transfer(positionDamper, "positionDamper", 0x800);
        if (transfer.IsOldVersion(1))
            maximumForce = 3.4028235e38f;
        else
            transfer.Transfer(maximumForce, "maximumForce", 0x800);
    }
};
