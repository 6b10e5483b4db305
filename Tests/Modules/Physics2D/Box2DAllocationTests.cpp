// Where the vendored 2D physics library's memory comes from: the engine's allocator under the
// module's label, for blocks the library asks for directly and for those its shapes and worlds make.
#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/MemoryManager.h"

#include "box2d/b2_body.h"
#include "box2d/b2_chain_shape.h"
#include "box2d/b2_polygon_shape.h"
#include "box2d/b2_settings.h"
#include "box2d/b2_world.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Box2DAllocation, TheLibrarysBlocksComeFromThe2DPhysicsLabel)
{
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemPhysics2D);
    ASSERT_NE(nullptr, allocator);
    // What the library would take without the engine's pair is not the engine's.
    void* plain = std::malloc(4096);
    EXPECT_FALSE(allocator->Contains(plain));
    std::free(plain);

    // Small and larger than the library's pooled sizes (those above 640 bytes skip its pools).
    for (int32 size : { 16, 4096 })
    {
        void* block = b2Alloc(size);
        EXPECT_TRUE(allocator->Contains(block)) << size << " bytes";
        b2Free(block);
    }

    // Made inside the library: a chain's vertices and a world's pooled chunks.
    const b2Vec2 points[3] = { b2Vec2(0.0f, 0.0f), b2Vec2(1.0f, 0.0f), b2Vec2(2.0f, 1.0f) };
    b2ChainShape chain;
    chain.CreateChain(points, 3);
    EXPECT_TRUE(allocator->Contains(chain.m_vertices));

    b2World world(b2Vec2(0.0f, -10.0f));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    b2Fixture* fixture = body->CreateFixture(&box, 1.0f);
    EXPECT_TRUE(allocator->Contains(body));
    EXPECT_TRUE(allocator->Contains(fixture));
}
