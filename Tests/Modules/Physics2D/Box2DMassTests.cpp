// The engine's mass computation in the vendored 2D physics library: automatic mass, the owner's
// mass settings, the fixture mass cache and fixture creation without a mass reset.
#include "box2d/b2_body.h"
#include "box2d/b2_circle_shape.h"
#include "box2d/b2_edge_shape.h"
#include "box2d/b2_fixture.h"
#include "box2d/b2_polygon_shape.h"
#include "box2d/b2_world.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// An owner standing in for the rigid body: its settings, and what the library told it.
class RecordingMassHook2D : public b2BodyMassHook
{
public:
    bool GetMassSettings(b2Body*, b2BodyMassSettings* out) override
    {
        *out = settings;
        return true;
    }
    void SetAutoMass(b2Body*, float mass) override
    {
        settings.mass = mass;
        ++autoMassCount;
    }
    void MassDataReset(b2Body*) override { ++resetCount; }

    b2BodyMassSettings settings { false, 1.0f, false, 1.0f, false, b2Vec2(0.0f, 0.0f) };
    int autoMassCount = 0;
    int resetCount = 0;
};

class Box2DMassTest : public ::testing::Test
{
protected:
    Box2DMassTest()
        : m_World(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f)))
    {
        m_World->SetBodyMassHook(&m_Hook);
        b2BodyDef def;
        def.type = b2_dynamicBody;
        m_Body = m_World->CreateBody(&def);
    }

    b2Fixture* AddBox(float halfExtent, float density, bool sensor, bool resetMass = true)
    {
        b2PolygonShape box;
        box.SetAsBox(halfExtent, halfExtent);
        b2FixtureDef def;
        def.shape = &box;
        def.density = density;
        def.isSensor = sensor;
        return m_Body->CreateFixture(&def, resetMass);
    }

    RecordingMassHook2D m_Hook;
    std::unique_ptr<b2World> m_World;
    b2Body* m_Body;
};

TEST_F(Box2DMassTest, OnlyTriggerFixturesLeaveAutomaticMassAtOne)
{
    m_Hook.settings.useAutoMass = true;
    m_Hook.settings.mass = 7.0f;
    AddBox(2.0f, 5.0f, true);
    EXPECT_FLOAT_EQ(1.0f, m_Body->GetMass());
    EXPECT_FLOAT_EQ(1.0f, m_Hook.settings.mass);
    EXPECT_FLOAT_EQ(0.0f, m_Body->GetFixtureList()->GetCachedMassData().mass);
}

TEST_F(Box2DMassTest, AutomaticMassClampsToItsRange)
{
    struct Case
    {
        float halfExtent;
        float density;
        float expected;
    };
    const Case cases[] = { { 0.001f, 0.001f, 0.0001f }, { 1000.0f, 1000.0f, 1000000.0f }, { 1.0f, 2.0f, 8.0f } };
    for (const Case& c : cases)
    {
        while (m_Body->GetFixtureList() != nullptr)
        {
            m_Body->DestroyFixture(m_Body->GetFixtureList());
        }
        m_Hook.settings.useAutoMass = true;
        AddBox(c.halfExtent, c.density, false);
        EXPECT_FLOAT_EQ(c.expected, m_Body->GetMass()) << c.halfExtent;
        EXPECT_FLOAT_EQ(c.expected, m_Hook.settings.mass) << c.halfExtent;
    }
}

TEST_F(Box2DMassTest, OwnersMassHoldsWithoutAutomaticMassAndScalesTheInertia)
{
    m_Hook.settings.mass = 3.0f;
    AddBox(1.0f, 1.0f, false);
    EXPECT_FLOAT_EQ(3.0f, m_Body->GetMass());
    // A 2 x 2 box of mass 4 has inertia 4 * (4 + 4) / 12; the owner's mass 3 scales it by 3/4.
    EXPECT_NEAR(8.0f / 3.0f * 0.75f, m_Body->GetInertia(), 1e-4f);
    EXPECT_EQ(0, m_Hook.autoMassCount);
    EXPECT_GE(m_Hook.resetCount, 1);
}

TEST_F(Box2DMassTest, NoFixturesGiveInertiaOneAndTorqueTurnsTheBody)
{
    m_Body->ResetMassData();
    EXPECT_FLOAT_EQ(1.0f, m_Body->GetMass());
    EXPECT_FLOAT_EQ(1.0f, m_Body->GetInertia());
    m_Body->ApplyTorque(10.0f, true);
    m_World->Step(0.02f, 8, 3);
    EXPECT_GT(m_Body->GetAngularVelocity(), 0.0f);
}

TEST_F(Box2DMassTest, OverridesReplaceInertiaAndCentreButFixedRotationZeroesInertia)
{
    m_Hook.settings.hasInertiaOverride = true;
    m_Hook.settings.inertia = 5.0f;
    m_Hook.settings.hasCenterOfMassOverride = true;
    m_Hook.settings.centerOfMass = b2Vec2(0.5f, -0.25f);
    AddBox(1.0f, 1.0f, false);
    EXPECT_FLOAT_EQ(5.0f, m_Body->GetInertia() - m_Body->GetMass() * b2Dot(b2Vec2(0.5f, -0.25f), b2Vec2(0.5f, -0.25f)));
    EXPECT_FLOAT_EQ(0.5f, m_Body->GetLocalCenter().x);
    EXPECT_FLOAT_EQ(-0.25f, m_Body->GetLocalCenter().y);
    m_Body->SetFixedRotation(true);
    EXPECT_FLOAT_EQ(
        0.0f, m_Body->GetInertia() - m_Body->GetMass() * b2Dot(m_Body->GetLocalCenter(), m_Body->GetLocalCenter()));
}

TEST_F(Box2DMassTest, FixturesCreatedWithoutResetWaitForOneResetAndCacheTheirMassData)
{
    m_Hook.settings.useAutoMass = true;
    b2Fixture* first = AddBox(1.0f, 1.0f, false, false);
    AddBox(1.0f, 1.0f, false, false);
    EXPECT_EQ(0, m_Hook.resetCount);
    EXPECT_FLOAT_EQ(0.0f, first->GetCachedMassData().mass);
    m_Body->ResetMassData();
    EXPECT_EQ(1, m_Hook.resetCount);
    EXPECT_FLOAT_EQ(8.0f, m_Body->GetMass());
    EXPECT_FLOAT_EQ(4.0f, first->GetCachedMassData().mass);
    EXPECT_FLOAT_EQ(4.0f, first->GetCachedMassData().area);

    m_Body->DestroyFixture(first, false);
    EXPECT_FLOAT_EQ(8.0f, m_Body->GetMass());
}

TEST(Box2DShapeMassTest, ShapesReportTheirArea)
{
    b2CircleShape circle;
    circle.m_radius = 2.0f;
    b2MassData data;
    circle.ComputeMass(&data, 3.0f);
    EXPECT_FLOAT_EQ(b2_pi * 4.0f, data.area);
    EXPECT_FLOAT_EQ(3.0f * b2_pi * 4.0f, data.mass);
    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2(0.0f, 0.0f), b2Vec2(1.0f, 0.0f));
    edge.ComputeMass(&data, 3.0f);
    EXPECT_FLOAT_EQ(0.0f, data.area);
}

TEST(Box2DTuningTest, SquaredLimitsStartAsTheSquaresOfTheirLimits)
{
    EXPECT_FLOAT_EQ(b2_maxTranslation * b2_maxTranslation, b2_maxTranslationSquared);
    EXPECT_FLOAT_EQ(b2_maxRotation * b2_maxRotation, b2_maxRotationSquared);
}
} // namespace
