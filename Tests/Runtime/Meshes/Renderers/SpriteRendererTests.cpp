#include "Runtime/Meshes/Renderers/SpriteRenderer.h"

#include "Runtime/Camera/Scene/BatchInstanceData.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"
#include "Tests/Runtime/Meshes/Sprites/SpriteTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Position, colour and first texture coordinate: what the sprite shaders read.
const unsigned kSpriteShaderChannels = 1 | 4 | 8;

// Sprite renderers over sprites of the recording device, in a renderer scene of their own.
class SpriteRendererTest : public SpriteTest
{
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        m_Scene.reset(new RendererTestScene(false));
    }
    void TearDown() override
    {
        m_Scene.reset();
        SpriteTest::TearDown();
    }

    // A sprite of exactly this many vertices: a fan over points inside its rectangle.
    Sprite& MakeSpriteOfVertices(unsigned vertexCount)
    {
        if (m_Texture == nullptr)
            m_Texture = &MakeFilledTexture(32, 32, 255);
        Sprite& sprite = MakeQuadSprite(*m_Texture, Rectf(0, 0, 32, 32), Vector2f(0.5f, 0.5f));
        std::vector<Vector2f> vertices(vertexCount);
        for (unsigned vertex = 0; vertex < vertexCount; ++vertex)
            vertices[vertex] = Vector2f(float(vertex % 32), float(vertex / 32 % 32));
        std::vector<uint16_t> indices;
        for (unsigned vertex = 1; vertex + 1 < vertexCount; ++vertex)
            indices.insert(indices.end(), { 0, uint16_t(vertex), uint16_t(vertex + 1) });
        EXPECT_TRUE(sprite.OverrideGeometry(
            vertices.data(), vertexCount, indices.data(), static_cast<unsigned>(indices.size())));
        return sprite;
    }

    SpriteRenderer& MakeRenderer(Sprite& sprite, const char* name = "Sprite")
    {
        SpriteRenderer& renderer = m_Scene->Attach<SpriteRenderer>(m_Scene->MakeGameObject(name));
        renderer.SetSprite(PPtr<Sprite>(&sprite));
        renderer.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return renderer;
    }

    // The vertex count of every draw made since the mark.
    std::vector<unsigned> DrawnVerticesSince(size_t mark)
    {
        std::vector<unsigned> counts;
        const std::vector<RecordingGfxDevice::DrawCall>& draws = Device().GetDraws();
        for (size_t draw = mark; draw < draws.size(); ++draw)
        {
            unsigned vertices = 0;
            for (const DrawBuffersRange& range : draws[draw].ranges)
                vertices += range.vertexCount;
            counts.push_back(vertices);
        }
        return counts;
    }

    std::unique_ptr<RendererTestScene> m_Scene;
    Texture2D* m_Texture = nullptr;
};
} // namespace

// Repeats of one sprite fill each job's free slots in one pass: the draws must still close where
// the plan says, on the vertex limit and on the 128th job.
TEST_F(SpriteRendererTest, ManySpritesDrawInBatchesThatStayWithinTheVertexAndJobLimits)
{
    struct Case
    {
        const char* what;
        unsigned vertices;
        int sprites;
        std::vector<unsigned> drawn;
    };
    const Case cases[] = {
        // 327 sprites of 100 vertices are the most that stay within 32,767.
        { "the vertex limit", 100, 600, { 32700, 27300 } },
        { "the 128th job", 3, 128 * 64, { (127 * 64 + 1) * 3, 63 * 3 } },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.what);
        Sprite& sprite = MakeSpriteOfVertices(row.vertices);
        std::vector<BatchInstanceData> instances(size_t(row.sprites));
        for (int entry = 0; entry < row.sprites; ++entry)
        {
            SpriteRenderer& renderer = MakeRenderer(sprite);
            instances[size_t(entry)] = BatchInstanceData {};
            instances[size_t(entry)].renderer = &renderer;
            instances[size_t(entry)].worldMatrix.SetTranslate(Vector3f(float(entry), 0.0f, 0.0f));
        }
        RenderMultipleMeshData data { instances.data(), row.sprites, true };
        const size_t mark = Device().GetDraws().size();
        static_cast<SpriteRenderer*>(instances[0].renderer)->RenderMultiple(data, ChannelsOf(kSpriteShaderChannels));
        EXPECT_EQ(row.drawn, DrawnVerticesSince(mark));
        std::vector<unsigned> planned;
        for (int draw : PlanSpriteBatches(std::vector<unsigned>(size_t(row.sprites), row.vertices)))
            planned.push_back(unsigned(draw) * row.vertices);
        EXPECT_EQ(row.drawn, planned);
    }
}

// A mirrored renderer inside a run of repeats takes its own matrix; the repeats after it go on.
TEST_F(SpriteRendererTest, AMirroredRendererAmongRepeatsIsMirroredAlone)
{
    // A quad about its centre: its corners lie either side of x = 0.
    Sprite& sprite = MakeQuadSprite(MakeFilledTexture(32, 32, 255), Rectf(0, 0, 32, 32), Vector2f(0.5f, 0.5f));
    std::vector<BatchInstanceData> instances;
    for (int entry = 0; entry < 4; ++entry)
    {
        SpriteRenderer& renderer = MakeRenderer(sprite);
        renderer.SetFlipX(entry == 2);
        BatchInstanceData instance = {};
        instance.worldMatrix = Matrix4x4f::identity;
        instance.renderer = &renderer;
        instance.batchRecord = renderer.GetBatchRecord();
        instances.push_back(instance);
    }
    RenderMultipleMeshData data { instances.data(), 4, true };
    const size_t mark = Device().GetDraws().size();
    static_cast<SpriteRenderer*>(instances[0].renderer)->RenderMultiple(data, ChannelsOf(kSpriteShaderChannels));
    ASSERT_EQ(mark + 1, Device().GetDraws().size());
    const RecordingGfxDevice::DrawCall& draw = Device().GetDraws().back();
    const std::vector<uint8_t>& bytes = static_cast<const RecordingGfxDevice::Buffer*>(draw.streams[0].buffer)->bytes;
    const uint32_t stride = draw.streams[0].stride;
    // Each copy's x coordinates, vertex by vertex: only the third copy's are negated.
    std::vector<std::vector<float>> xs(4);
    for (unsigned copy = 0; copy < 4; ++copy)
        for (unsigned vertex = 0; vertex < 4; ++vertex)
        {
            const size_t at = size_t(draw.ranges[0].baseVertex + copy * 4 + vertex) * stride;
            ASSERT_LE(at + 4, bytes.size());
            float x;
            memcpy(&x, bytes.data() + at, sizeof(x));
            xs[copy].push_back(x);
        }
    std::vector<float> mirrored;
    for (float x : xs[0])
        mirrored.push_back(-x);
    EXPECT_EQ(xs[0], xs[1]);
    EXPECT_EQ(mirrored, xs[2]);
    EXPECT_EQ(xs[0], xs[3]);
    EXPECT_NE(xs[0], mirrored);
}

// Runs of one sprite and one colour are resolved once a run: every renderer must still draw its own
// sprite in its own colour where the run changes, whether the batch reads the renderers, their
// records (kept by the setters), or meets keys that name another renderer's record.
TEST_F(SpriteRendererTest, EachRendererOfABatchDrawsItsOwnSpriteAndColour)
{
    Sprite& four = MakeSpriteOfVertices(4);
    Sprite& five = MakeSpriteOfVertices(5);
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    const ColorRGBAf red(1.0f, 0.0f, 0.0f, 1.0f);
    struct Entry
    {
        Sprite* sprite;
        ColorRGBAf color;
    };
    const Entry entries[]
        = { { &four, white }, { &four, white }, { &five, red }, { &four, red }, { &four, white }, { &five, white } };
    std::vector<SpriteRenderer*> renderers;
    std::vector<ColorRGBA32> expected;
    for (const Entry& entry : entries)
    {
        // Made with the other sprite and colour first, so only the setters give the drawn ones.
        SpriteRenderer& renderer = MakeRenderer(entry.sprite == &four ? five : four);
        renderer.SetColor(ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
        renderer.SetSprite(PPtr<Sprite>(entry.sprite));
        renderer.SetColor(entry.color);
        renderers.push_back(&renderer);
        ColorRGBA32 color;
        color.Set(entry.color);
        expected.insert(expected.end(), entry.sprite == &four ? 4 : 5, color);
    }
    enum Keys
    {
        kNoKeys,
        kOwnKeys,
        kNeighboursKeys
    };
    struct Case
    {
        const char* what;
        Keys keys;
    };
    const Case cases[] = {
        { "read from the renderers", kNoKeys },
        { "read from their records", kOwnKeys },
        { "keys naming a neighbour's record", kNeighboursKeys },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.what);
        std::vector<BatchInstanceData> instances;
        for (size_t entry = 0; entry < renderers.size(); ++entry)
        {
            BatchInstanceData instance = {};
            instance.renderer = renderers[entry];
            if (row.keys == kOwnKeys)
                instance.batchRecord = renderers[entry]->GetBatchRecord();
            else if (row.keys == kNeighboursKeys)
                instance.batchRecord = renderers[(entry + 1) % renderers.size()]->GetBatchRecord();
            instances.push_back(instance);
        }
        RenderMultipleMeshData data { instances.data(), static_cast<int>(instances.size()), true };
        const size_t mark = Device().GetDraws().size();
        // A run of one mesh shares one geometry reference: every one taken is given back.
        const int fourReferences = four.GetRenderDataForPlayMode().GetSharedData()->GetRefCount();
        const int fiveReferences = five.GetRenderDataForPlayMode().GetSharedData()->GetRefCount();
        renderers[0]->RenderMultiple(data, ChannelsOf(kSpriteShaderChannels));
        EXPECT_EQ(fourReferences, four.GetRenderDataForPlayMode().GetSharedData()->GetRefCount());
        EXPECT_EQ(fiveReferences, five.GetRenderDataForPlayMode().GetSharedData()->GetRefCount());
        ASSERT_EQ(mark + 1, Device().GetDraws().size());
        const RecordingGfxDevice::DrawCall& draw = Device().GetDraws().back();
        ASSERT_EQ(1u, draw.ranges.size());
        ASSERT_EQ(expected.size(), size_t(draw.ranges[0].vertexCount));
        const uint32_t stride = draw.streams[0].stride;
        ASSERT_EQ(24u, stride);
        const std::vector<uint8_t>& bytes
            = static_cast<const RecordingGfxDevice::Buffer*>(draw.streams[0].buffer)->bytes;
        std::vector<ColorRGBA32> written;
        for (unsigned vertex = 0; vertex < draw.ranges[0].vertexCount; ++vertex)
        {
            const size_t at = size_t(draw.ranges[0].baseVertex + vertex) * stride + 12;
            ASSERT_LE(at + 4, bytes.size());
            ColorRGBA32 color;
            memcpy(&color, bytes.data() + at, sizeof(color));
            written.push_back(color);
        }
        EXPECT_EQ(expected, written);
    }
}

TEST_F(SpriteRendererTest, BatchPlansCloseOnVerticesJobsAndOversizedSprites)
{
    struct Case
    {
        const char* what;
        std::vector<unsigned> vertexCounts;
        std::vector<int> draws;
    };
    std::vector<unsigned> triangles(128 * 64, 3);
    std::vector<unsigned> withEmpty = { 32767, 0, 4 };
    const Case cases[] = {
        { "the 128th job closes the draw with its first sprite", triangles, { 127 * 64 + 1, 63 } },
        { "a sprite over the limit is drawn alone", { 4, 40000, 4 }, { 1, 1, 1 } },
        { "a sprite without vertices joins the full draw", withEmpty, { 2, 1 } },
        { "nothing makes no draw", {}, {} },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.draws, PlanSpriteBatches(row.vertexCounts));
    }
}

TEST_F(SpriteRendererTest, ASecondMaterialWarnsByNameAndDrawsNothing)
{
    Sprite& sprite = MakeSpriteOfVertices(4);
    SpriteRenderer& renderer = MakeRenderer(sprite, "Hero");
    renderer.SetMaterialCount(2);
    ConsoleCapture console;
    const size_t mark = Device().GetDraws().size();
    renderer.Render(1, ChannelsOf(kSpriteShaderChannels));
    EXPECT_TRUE(console.Contains("Hero has more than 1 material attached to its SpriteRenderer. Use Debug Inspector "
                                 "to reset the SpriteRenderer's material list."));
    EXPECT_TRUE(DrawnVerticesSince(mark).empty());

    renderer.Render(0, ChannelsOf(kSpriteShaderChannels));
    EXPECT_EQ((std::vector<unsigned> { 4 }), DrawnVerticesSince(mark));
}

TEST_F(SpriteRendererTest, ARendererWithoutGeometryDrawsNothingAlone)
{
    Sprite& sprite = MakeSpriteOfVertices(4);
    SpriteRenderer& empty = m_Scene->Attach<SpriteRenderer>(m_Scene->MakeGameObject("Empty"));
    SpriteRenderer& drawn = MakeRenderer(sprite);
    BatchInstanceData instances[2] = {};
    instances[0].renderer = &empty;
    instances[1].renderer = &drawn;
    RenderMultipleMeshData data { instances, 2, true };
    const size_t mark = Device().GetDraws().size();
    empty.RenderMultiple(data, ChannelsOf(kSpriteShaderChannels));
    EXPECT_EQ((std::vector<unsigned> { 4 }), DrawnVerticesSince(mark));
    empty.Render(0, ChannelsOf(kSpriteShaderChannels));
    EXPECT_EQ(1u, DrawnVerticesSince(mark).size());
}

TEST_F(SpriteRendererTest, BoundsFollowTheSpriteAndItsMirroring)
{
    Texture2D& texture = MakeFilledTexture(64, 32, 255);
    // 64 x 32 pixels at 32 per unit, pivot at the lower left: 2 x 1 units from the origin.
    Sprite& sprite = MakeQuadSprite(texture, Rectf(0, 0, 64, 32), Vector2f(0.0f, 0.0f), 32.0f);
    SpriteRenderer& renderer = MakeRenderer(sprite);
    AABB bounds;
    renderer.GetWorldAABB(bounds);
    EXPECT_FLOAT_EQ(1.0f, bounds.GetCenter().x);
    EXPECT_FLOAT_EQ(0.5f, bounds.GetCenter().y);
    EXPECT_FLOAT_EQ(1.0f, bounds.GetExtent().x);
    renderer.SetFlipX(true);
    renderer.BoundsChanged();
    renderer.GetWorldAABB(bounds);
    EXPECT_FLOAT_EQ(-1.0f, bounds.GetCenter().x);
}
