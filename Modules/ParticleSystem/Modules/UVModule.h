#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"

// Texture-sheet animation. Its frames come with the modules' issue; the tile counts already reach
// the component's accessor.
class UVModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "UVModule"; }
    UVModule()
        : ParticleSystemModule(false)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(frameOverTime, "frameOverTime");
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
        transfer.Transfer(animationType, "animationType");
        transfer.Transfer(rowIndex, "rowIndex");
        transfer.Transfer(cycles, "cycles");
        transfer.Transfer(randomRow, "randomRow");
        transfer.Align();
    }

    MinMaxCurve frameOverTime;
    int tilesX = 1;
    int tilesY = 1;
    int animationType = 0;
    int rowIndex = 0;
    float cycles = 1.0f;
    bool randomRow = true;
};
