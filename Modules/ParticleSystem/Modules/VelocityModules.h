#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Core/Math/Random.h"

// Velocity over lifetime per axis. Its effect on particles comes with the modules' issue.
class VelocityModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "VelocityModule"; }
    VelocityModule()
        : ParticleSystemModule(false)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
    }

    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
};

// Acceleration over lifetime per axis.
class ForceModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "ForceModule"; }
    ForceModule()
        : ParticleSystemModule(false)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }

    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
    bool randomizePerFrame = false;
    Rand random;
};

enum InheritVelocityMode
{
    kInheritVelocityInitial = 0,
    kInheritVelocityCurrent = 1
};

// How much of the emitter's velocity particles take.
class InheritVelocityModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "InheritVelocityModule"; }
    InheritVelocityModule()
        : ParticleSystemModule(false)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(mode, "m_Mode");
        transfer.Transfer(curve, "m_Curve");
    }

    int mode = kInheritVelocityInitial;
    MinMaxCurve curve;
};

// Wind zones pushing particles.
class ExternalForcesModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "ExternalForcesModule"; }
    ExternalForcesModule()
        : ParticleSystemModule(false)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }

    float multiplier = 1.0f;
};

// Speed limits per axis or by magnitude.
class ClampVelocityModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "ClampVelocityModule"; }
    ClampVelocityModule()
        : ParticleSystemModule(false)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(magnitude, "magnitude");
        transfer.Transfer(separateAxis, "separateAxis");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
    }

    MinMaxCurve x, y, z, magnitude;
    bool separateAxis = false;
    bool inWorldSpace = false;
    float dampen = 1.0f;
};
