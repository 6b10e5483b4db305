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
    // A narrow cone, so half a metre up the stream is still a column a metre clear of the ground
    // the showcase checks beside it.
    ShapeModule& shape = system.GetShapeModule();
    shape.SetEnabled(true);
    shape.type = kShapeCone;
    shape.angle = 10.0f;
    shape.radius = 0.1f;
    // Reddens and fades as it rises; still its start colour for the first fifth of its life.
    ColorModule& color = system.GetColorModule();
    color.SetEnabled(true);
    color.gradient.minMaxState = kMMGGradient;
    const GradientNEW::ColorKey colors[3] = { { ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 0.0f },
        { ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 0.2f }, { ColorRGBAf(1.0f, 0.2f, 0.1f, 1.0f), 1.0f } };
    const GradientNEW::AlphaKey alphas[3] = { { 1.0f, 0.0f }, { 1.0f, 0.6f }, { 0.0f, 1.0f } };
    color.gradient.maxGradient.SetKeys(colors, 3, alphas, 3);
    // Grows to twice its start size.
    SizeModule& size = system.GetSizeModule();
    size.SetEnabled(true);
    const AnimationCurve::Keyframe sizeKeys[2]
        = { AnimationCurve::Keyframe(0.0f, 1.0f), AnimationCurve::Keyframe(1.0f, 2.0f) };
    size.curve.editorCurves.max.Assign(sizeKeys, sizeKeys + 2);
    size.curve.SetMode(kMMCCurve);
    // A quarter turn a second.
    RotationModule& rotation = system.GetRotationModule();
    rotation.SetEnabled(true);
    rotation.curve.SetScalar(1.5707963f);
    // Drifts towards the shapes, away from the ground checked on its left.
    VelocityModule& velocity = system.GetVelocityModule();
    velocity.SetEnabled(true);
    velocity.x.SetScalar(0.3f);
    velocity.y.SetScalar(0.0f);
    velocity.z.SetScalar(0.0f);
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
