#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"

#include <cstddef>

class ParticleSystemParticles;

// Texture-sheet animation: one float per particle, its position along the sheet (0 to 1), which the
// renderer turns into a tile.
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

    // Whole cycles of at least 1, a row inside the sheet, frame values in [0, 1].
    void CheckConsistency();
    void Update(const ParticleSystemParticles& particles, float* frames, std::size_t from, std::size_t to) const;

    MinMaxCurve frameOverTime;
    int tilesX = 1;
    int tilesY = 1;
    int animationType = 0;
    int rowIndex = 0;
    float cycles = 1.0f;
    bool randomRow = true;
};
