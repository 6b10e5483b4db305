#include "Tools/DataWriter/DemoParticleSystems.h"

#include "Modules/ParticleSystem/ParticleSystem.h"

namespace DemoParticleSystems
{
void SetUpRestingRedParticle(ParticleSystem& system)
{
    system.SetStartColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    system.SetStartSpeed(0.0f);
    system.SetStartSize(1.0f);
    system.SetStartLifeTime(100.0f);
    system.SetEmissionRate(0.0f);
    ParticleSystemEmissionData& emission = system.GetEmissionModule().GetEmissionData();
    emission.burstCount = 1;
    emission.burstTime[0] = 0.0f;
    emission.burstParticleCount[0] = emission.burstParticleMaxCount[0] = 1;
    // Born at the emitter itself, not on the default cone's base.
    system.GetShapeModule().SetEnabled(false);
}

void SetUpRisingStream(ParticleSystem& system)
{
    system.SetStartColor(ColorRGBAf(1.0f, 0.85f, 0.2f, 1.0f));
    system.SetStartSpeed(1.2f);
    system.SetStartSize(0.5f);
    system.SetStartLifeTime(2.5f);
    system.SetEmissionRate(15.0f);
    system.GetEmissionModule().GetEmissionData().burstCount = 0;
    system.GetShapeModule().SetEnabled(false);
}
void SetUpModulesBox(ParticleSystem& system)
{
    SetUpRestingRedParticle(system);
    system.SetStartColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    ParticleSystemEmissionData& emission = system.GetEmissionModule().GetEmissionData();
    emission.burstParticleCount[0] = emission.burstParticleMaxCount[0] = 200;
    ShapeModule& shape = system.GetShapeModule();
    shape.SetEnabled(true);
    shape.type = kShapeBox;
    shape.boxX = 4.0f;
    shape.boxY = shape.boxZ = 0.0f;
    ColorModule& color = system.GetColorModule();
    color.SetEnabled(true);
    color.gradient.minMaxState = kMMGColor;
    color.gradient.maxColor = ColorRGBA32(0, 255, 0, 255);
}
} // namespace DemoParticleSystems
