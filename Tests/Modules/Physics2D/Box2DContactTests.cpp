// The engine's contact changes in the vendored 2D physics library: persistently ignored contacts
// and the trigger pass at the end of every step.
#include "box2d/b2_body.h"
#include "box2d/b2_contact.h"
#include "box2d/b2_fixture.h"
#include "box2d/b2_polygon_shape.h"
#include "box2d/b2_world.h"
#include "box2d/b2_world_callbacks.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Counts the callbacks; ignores every contact that begins while asked to, and un-ignores a contact
// when it ends, as the engine's listener does.
class CountingContactListener2D : public b2ContactListener
{
public:
    void BeginContact(b2Contact* contact) override
    {
        ++begins;
        if (ignoreOnBegin)
        {
            contact->SetIgnored(true);
        }
    }
    void EndContact(b2Contact* contact) override
    {
        ++ends;
        contact->SetIgnored(false);
    }
    void PreSolve(b2Contact* contact, const b2Manifold*) override
    {
        ++preSolves;
        lastPreSolveEnabled = contact->IsEnabled();
    }

    bool ignoreOnBegin = false;
    int begins = 0;
    int ends = 0;
    int preSolves = 0;
    bool lastPreSolveEnabled = true;
};

class Box2DContactTest : public ::testing::Test
{
protected:
    Box2DContactTest()
        : m_World(std::make_unique<b2World>(b2Vec2(0.0f, -10.0f)))
    {
        m_World->SetContactListener(&m_Listener);
    }

    b2Body* AddBox(b2BodyType type, const b2Vec2& position, float halfWidth, float halfHeight, bool sensor = false)
    {
        b2BodyDef def;
        def.type = type;
        def.position = position;
        b2Body* body = m_World->CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(halfWidth, halfHeight);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.density = 1.0f;
        fixture.isSensor = sensor;
        body->CreateFixture(&fixture);
        return body;
    }

    void Step(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_World->Step(1.0f / 60.0f, 8, 3);
        }
    }

    CountingContactListener2D m_Listener;
    std::unique_ptr<b2World> m_World;
};

TEST_F(Box2DContactTest, IgnoredContactStaysDisabledUntilItEnds)
{
    m_Listener.ignoreOnBegin = true;
    AddBox(b2_staticBody, b2Vec2(0.0f, 0.0f), 5.0f, 0.5f);
    b2Body* faller = AddBox(b2_dynamicBody, b2Vec2(0.0f, 1.2f), 0.5f, 0.5f);
    Step(30);
    ASSERT_EQ(1, m_Listener.begins);
    // Pre-solve still arrives every step, and the contact stays disabled: the box falls through.
    EXPECT_GT(m_Listener.preSolves, 1);
    EXPECT_FALSE(m_Listener.lastPreSolveEnabled);
    Step(60);
    EXPECT_LT(faller->GetPosition().y, -1.0f);
    EXPECT_EQ(1, m_Listener.ends);

    // A new contact between the same fixtures starts enabled.
    m_Listener.ignoreOnBegin = false;
    faller->SetTransform(b2Vec2(0.0f, 1.2f), 0.0f);
    faller->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    Step(60);
    EXPECT_EQ(2, m_Listener.begins);
    EXPECT_GT(faller->GetPosition().y, 0.9f);
    for (b2Contact* c = m_World->GetContactList(); c != nullptr; c = c->GetNext())
    {
        EXPECT_FALSE(c->IsIgnored());
    }
}

TEST_F(Box2DContactTest, FastBodyBeginsTouchingATriggerInTheSameStep)
{
    m_World->SetGravity(b2Vec2(0.0f, 0.0f));
    AddBox(b2_staticBody, b2Vec2(3.0f, 0.0f), 1.0f, 1.0f, true);
    b2Body* bullet = AddBox(b2_dynamicBody, b2Vec2(0.0f, 0.0f), 0.25f, 0.25f);
    // One step of 1/60 s at 180 units/s moves the body from outside the trigger's box into it.
    bullet->SetLinearVelocity(b2Vec2(180.0f, 0.0f));
    Step(1);
    EXPECT_EQ(1, m_Listener.begins);
}
} // namespace
