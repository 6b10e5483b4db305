#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Core/Math/Vector2.h"

// Angular velocity over lifetime; "curve" is the z axis.
class RotationModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "RotationModule"; }
    RotationModule()
        : ParticleSystemModule(false)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(curve, "curve");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
    }

    MinMaxCurve x, y, curve;
    bool separateAxes = false;
};

// Angular velocity by speed.
class RotationBySpeedModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    RotationBySpeedModule()
        : ParticleSystemModule(false)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(curve, "curve");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
        transfer.Transfer(range, "range");
    }

    MinMaxCurve x, y, curve;
    bool separateAxes = false;
    Vector2f range = Vector2f(0.0f, 1.0f);
};
