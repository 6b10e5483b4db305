// The shape, texture-sheet, colour, size and rotation-by-speed modules on small particle stores.
#include "Modules/ParticleSystem/Modules/ColorSizeModules.h"
#include "Modules/ParticleSystem/Modules/InitialModule.h"
#include "Modules/ParticleSystem/Modules/RotationModules.h"
#include "Modules/ParticleSystem/Modules/ShapeModule.h"
#include "Modules/ParticleSystem/Modules/UVModule.h"
#include "Modules/ParticleSystem/ParticleSystemParticles.h"
#include "Tests/Modules/ParticleSystem/ShapeModuleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

TEST_F(ShapeModuleStart, HemispheresNeverStartBelowTheirBase)
{
    for (int type : { kShapeHemiSphere, kShapeHemiSphereShell })
    {
        m_Shape.type = type;
        Emit();
        for (int i = 0; i < kShapeParticles; ++i)
        {
            EXPECT_GE(m_Particles.position[i].z, 0.0f) << type << " " << i;
            EXPECT_LE(Magnitude(m_Particles.position[i]), 1.0001f);
        }
    }
}

TEST_F(ShapeModuleStart, ConeOfAngleZeroSendsEveryParticleAlongZ)
{
    m_Shape.type = kShapeCone;
    m_Shape.angle = 0.0f;
    Emit();
    for (int i = 0; i < kShapeParticles; ++i)
    {
        EXPECT_NEAR(0.0f, m_Particles.velocity[i].x, 1e-6f);
        EXPECT_NEAR(0.0f, m_Particles.velocity[i].y, 1e-6f);
        EXPECT_NEAR(1.0f, m_Particles.velocity[i].z, 1e-6f);
        EXPECT_EQ(0.0f, m_Particles.position[i].z);
    }
}

TEST_F(ShapeModuleStart, FlatBoxPutsParticlesOnTheXAxisMovingAlongZ)
{
    m_Shape.type = kShapeBox;
    m_Shape.boxX = 2.0f;
    m_Shape.boxY = m_Shape.boxZ = 0.0f;
    Emit();
    float lowest = 1.0f, highest = -1.0f;
    for (int i = 0; i < kShapeParticles; ++i)
    {
        const Vector3f& p = m_Particles.position[i];
        EXPECT_GE(p.x, -1.0f);
        EXPECT_LE(p.x, 1.0f);
        EXPECT_EQ(0.0f, p.y);
        EXPECT_EQ(0.0f, p.z);
        EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, 1), m_Particles.velocity[i]));
        lowest = std::min(lowest, p.x);
        highest = std::max(highest, p.x);
    }
    // Spread over the segment, not piled at one point.
    EXPECT_LT(lowest, -0.5f);
    EXPECT_GT(highest, 0.5f);
}

TEST_F(ShapeModuleStart, QuarterCircleStaysInTheFirstQuadrant)
{
    m_Shape.type = kShapeCircle;
    m_Shape.arc = 90.0f;
    Emit();
    for (int i = 0; i < kShapeParticles; ++i)
    {
        EXPECT_GE(m_Particles.position[i].x, -1e-6f);
        EXPECT_GE(m_Particles.position[i].y, -1e-6f);
        EXPECT_EQ(0.0f, m_Particles.position[i].z);
    }
}

TEST_F(ShapeModuleStart, MeshShapeWithoutAMeshKeepsTheInitialValues)
{
    m_Shape.type = kShapeMesh;
    Emit(10);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, 0), m_Particles.position[i]));
        EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, 1), m_Particles.velocity[i]));
    }
}

TEST(ShapeModule, ProceduralBoundsOfABox)
{
    ShapeModule shape;
    shape.type = kShapeBox;
    shape.boxX = shape.boxY = shape.boxZ = 2.0f;
    MinMaxAABB bounds(Vector3f(-9, -9, -9), Vector3f(9, 9, 9));
    shape.CalculateProceduralBounds(bounds, Vector3f(1, 1, 1), Vector2f(0.0f, 5.0f));
    EXPECT_TRUE(CompareApproximately(Vector3f(-1, -1, -1), bounds.m_Min));
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 1, 6), bounds.m_Max));
}

TEST(ShapeModule, ConsistencyClampsEveryRange)
{
    ShapeModule shape;
    shape.type = 40;
    shape.placementMode = -3;
    shape.angle = 120.0f;
    shape.radius = 0.0f;
    shape.boxY = -1.0f;
    shape.arc = 400.0f;
    shape.CheckConsistency();
    EXPECT_EQ(14, shape.type);
    EXPECT_EQ(0, shape.placementMode);
    EXPECT_EQ(90.0f, shape.angle);
    EXPECT_EQ(0.01f, shape.radius);
    EXPECT_EQ(0.0f, shape.boxY);
    EXPECT_EQ(360.0f, shape.arc);
}

TEST(UVModule, ConsistencyMakesWholeCyclesAndARowInsideTheSheet)
{
    struct Case
    {
        float cycles;
        float expected;
    };
    for (const Case& c : { Case { 2.7f, 2.0f }, Case { 0.5f, 1.0f }, Case { -3.0f, 1.0f }, Case { 4.0f, 4.0f } })
    {
        UVModule module;
        module.cycles = c.cycles;
        module.CheckConsistency();
        EXPECT_EQ(c.expected, module.cycles) << c.cycles;
    }
    UVModule module;
    module.tilesY = 3;
    module.rowIndex = 5;
    module.tilesX = 0;
    module.animationType = 7;
    module.CheckConsistency();
    EXPECT_EQ(2, module.rowIndex);
    EXPECT_EQ(1, module.tilesX);
    EXPECT_EQ(1, module.animationType);
}

namespace
{
// Particles at evenly spread ages, seeds 1 .. count.
ParticleSystemParticles ParticlesAtAges(int count)
{
    ParticleSystemParticles particles;
    particles.array_resize(count);
    for (int i = 0; i < count; ++i)
    {
        particles.agePercent[i] = 100.0f * i / count;
        particles.randomSeed[i] = static_cast<std::uint32_t>(i + 1);
        particles.velocity[i] = Vector3f(0, 0, 0);
        particles.animatedVelocity[i] = Vector3f(0, 0, 0);
        particles.color[i] = ColorRGBA32(255, 255, 255, 255);
        particles.size[i] = 1.0f;
    }
    return particles;
}

std::vector<float> Frames(const UVModule& module, const ParticleSystemParticles& particles)
{
    std::vector<float> frames(particles.array_size(), -1.0f);
    module.Update(particles, frames.data(), 0, particles.array_size());
    return frames;
}
} // namespace

TEST(UVModule, SingleRowWithoutRandomRowStaysInItsRow)
{
    UVModule module;
    module.animationType = 1;
    module.tilesX = 1;
    module.tilesY = 4;
    module.rowIndex = 2;
    module.randomRow = false;
    SetPolynomialCurveToLinear(module.frameOverTime.editorCurves.max, module.frameOverTime.polyCurves.max);
    module.frameOverTime.SetMode(kMMCCurve);
    module.CheckConsistency();
    const ParticleSystemParticles particles = ParticlesAtAges(50);
    for (float frame : Frames(module, particles))
    {
        EXPECT_GE(frame, 0.5f);
        EXPECT_LT(frame, 0.75f);
    }
}

TEST(UVModule, RandomRowsStayInsideTheSheetAndWholeSheetWrapsBelowOne)
{
    UVModule module;
    module.animationType = 1;
    module.tilesY = 3;
    const ParticleSystemParticles particles = ParticlesAtAges(200);
    for (float frame : Frames(module, particles))
    {
        EXPECT_GE(frame, 0.0f);
        EXPECT_LE(frame, 1.0f);
    }
    UVModule sheet;
    for (float frame : Frames(sheet, particles))
    {
        // Constant 1 repeated once wraps to 0: the last frame is never past the sheet.
        EXPECT_GE(frame, 0.0f);
        EXPECT_LT(frame, 1.0f);
    }
}

// Scripts store tile counts as given, past the module's consistency rules: 0 or less is one tile.
TEST(UVModule, TileCountsBelowOneFromScriptsReadAsOneTile)
{
    const ParticleSystemParticles particles = ParticlesAtAges(20);
    const struct
    {
        int tilesX, tilesY;
    } rows[] = { { 0, 4 }, { 4, 0 }, { -3, -2 } };
    for (const auto& row : rows)
    {
        UVModule module;
        module.animationType = 1;
        module.tilesX = row.tilesX;
        module.tilesY = row.tilesY;
        module.randomRow = false;
        for (float frame : Frames(module, particles))
        {
            EXPECT_TRUE(std::isfinite(frame)) << row.tilesX << " x " << row.tilesY;
            EXPECT_GE(frame, 0.0f) << row.tilesX << " x " << row.tilesY;
            EXPECT_LE(frame, 1.0f) << row.tilesX << " x " << row.tilesY;
        }
    }
}

TEST(SpeedRangeModules, ConsistencyKeepsTheRangeOpen)
{
    ColorBySpeedModule color;
    color.range = Vector2f(5.0f, 5.0f);
    color.CheckConsistency();
    EXPECT_FLOAT_EQ(4.999f, color.range.x);
    EXPECT_FLOAT_EQ(5.0f, color.range.y);

    SizeBySpeedModule size;
    size.range = Vector2f(5.0f, 5.0f);
    size.CheckConsistency();
    EXPECT_FLOAT_EQ(4.999f, size.range.x);

    RotationBySpeedModule rotation;
    rotation.range = Vector2f(3.0f, 2.0f);
    rotation.CheckConsistency();
    EXPECT_FLOAT_EQ(3.0f, rotation.range.x);
    EXPECT_FLOAT_EQ(3.001f, rotation.range.y);
}

TEST(ColorModule, TwoColoursGiveEachParticleOneFixedShade)
{
    ColorModule module;
    module.gradient.minMaxState = kMMGRandomBetweenTwoColors;
    module.gradient.minColor = ColorRGBA32(0, 0, 0, 255);
    module.gradient.maxColor = ColorRGBA32(255, 255, 255, 255);
    ParticleSystemParticles particles = ParticlesAtAges(20);
    std::vector<ColorRGBA32> early(20, ColorRGBA32(255, 255, 255, 255)), late = early;
    module.Update(particles, early.data(), 0, 20);
    for (int i = 0; i < 20; ++i)
        particles.agePercent[i] = 99.0f;
    module.Update(particles, late.data(), 0, 20);
    int shades = 0;
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ(early[i].AsUInt32(), late[i].AsUInt32()) << i;
        shades += early[i].r != early[0].r ? 1 : 0;
    }
    EXPECT_GT(shades, 0);
}

TEST(ColorModule, ConstantColourMultipliesTheCopies)
{
    ColorModule module;
    module.gradient.maxColor = ColorRGBA32(0, 255, 0, 255);
    const ParticleSystemParticles particles = ParticlesAtAges(3);
    std::vector<ColorRGBA32> colors
        = { ColorRGBA32(255, 255, 255, 255), ColorRGBA32(128, 128, 128, 128), ColorRGBA32(10, 0, 10, 0) };
    module.Update(particles, colors.data(), 0, 3);
    EXPECT_EQ(ColorRGBA32(0, 255, 0, 255).AsUInt32(), colors[0].AsUInt32());
    EXPECT_EQ(ColorRGBA32(0, 128, 0, 128).AsUInt32(), colors[1].AsUInt32());
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 0).AsUInt32(), colors[2].AsUInt32());
}

// Groups of four colours and the ones left over each get the product of one colour and the tint,
// channel by channel, for tints of every kind of byte.
TEST(ColorModule, ConstantColourTintsEveryColourAsOneColourIsTinted)
{
    const ParticleSystemParticles particles = ParticlesAtAges(11);
    for (const ColorRGBA32& tint : { ColorRGBA32(0, 255, 1, 128), ColorRGBA32(254, 3, 200, 77),
             ColorRGBA32(255, 255, 255, 255), ColorRGBA32(0, 0, 0, 0) })
    {
        ColorModule module;
        module.gradient.maxColor = tint;
        std::vector<ColorRGBA32> colors;
        for (int i = 0; i < 11; ++i)
            colors.push_back(ColorRGBA32(static_cast<std::uint8_t>(255 - 23 * i), static_cast<std::uint8_t>(17 * i),
                static_cast<std::uint8_t>(i * i), static_cast<std::uint8_t>(128 + i)));
        const std::vector<ColorRGBA32> before = colors;
        module.Update(particles, colors.data(), 0, 11);
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ((before[i] * tint).AsUInt32(), colors[i].AsUInt32()) << i;
    }
}

// The module's pass over a range colours each particle as its one-record form does (which reads the
// gradient itself, not its flattened form: within one step a channel), for one gradient and for a
// random blend of two, where each particle's random byte weighs the blend.
TEST(ColorModule, GradientPassAgreesWithTheSingleRecordForm)
{
    const GradientNEW::ColorKey redToBlue[2] = { { ColorRGBAf(1, 0, 0, 1), 0.0f }, { ColorRGBAf(0, 0, 1, 1), 1.0f } };
    const GradientNEW::ColorKey blackToWhite[2]
        = { { ColorRGBAf(0, 0, 0, 1), 0.0f }, { ColorRGBAf(1, 1, 1, 1), 1.0f } };
    const GradientNEW::AlphaKey fade[2] = { { 1.0f, 0.0f }, { 0.2f, 1.0f } };
    const int kCount = 13;
    for (int state : { kMMGGradient, kMMGRandomBetweenTwoGradients })
    {
        ColorModule module;
        module.gradient.minMaxState = static_cast<std::int16_t>(state);
        module.gradient.maxGradient.SetKeys(redToBlue, 2, fade, 2);
        module.gradient.minGradient.SetKeys(blackToWhite, 2, fade, 2);
        const ParticleSystemParticles particles = ParticlesAtAges(kCount);
        std::vector<ColorRGBA32> colors(kCount, ColorRGBA32(255, 255, 255, 255));
        module.Update(particles, colors.data(), 0, kCount);
        for (int i = 0; i < kCount; ++i)
        {
            ParticleSystemParticle record = {};
            record.startLifetime = 1.0f;
            record.lifetime = 1.0f - particles.agePercent[i] * 0.01f;
            record.randomSeed = particles.randomSeed[i];
            ColorRGBA32 single(255, 255, 255, 255);
            module.UpdateSingle(record, single);
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(single[c], colors[size_t(i)][c], 1) << state << " " << i << " " << c;
        }
    }
}

TEST(SizeModule, NegativeCurveValuesGiveSizeZero)
{
    SizeModule module;
    module.curve.SetScalar(-2.0f);
    const ParticleSystemParticles particles = ParticlesAtAges(4);
    std::vector<float> sizes(4, 3.0f);
    module.Update(particles, sizes.data(), 0, 4);
    for (float size : sizes)
        EXPECT_EQ(0.0f, size);
}

TEST(SizeModule, SingleRecordWithStartLifetimeZeroReadsTheCurveStart)
{
    SizeModule module;
    SetPolynomialCurveToLinear(module.curve.editorCurves.max, module.curve.polyCurves.max);
    module.curve.SetMode(kMMCCurve);
    ParticleSystemParticle record = {};
    record.startLifetime = 0.0f;
    record.lifetime = 0.0f;
    float size = 1.0f;
    module.UpdateSingle(record, size);
    EXPECT_NEAR(0.0f, size, 1e-5f);
}
