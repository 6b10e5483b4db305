#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Meshes/Renderers/Renderer.h"

#include <vector>

class SharedSpriteRenderData;
class Sprite;
class SpriteRenderData;
struct GeometryJobData;

// Draws one sprite with a tint and optional mirroring. Its vertices are written every frame into
// the device's dynamic buffer, one sprite at a time or many sprites per draw through geometry jobs.
class SpriteRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(SpriteRenderer, Renderer)

public:
    enum
    {
        // A batch's vertices stay addressable by 16-bit indices with room to spare.
        kMaxBatchVertices = 0x7FFF,
        kSpritesPerJob = 64,
        kJobsPerBatch = 128
    };

    SpriteRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SpriteRenderer() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void SmartReset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass();
    static void CleanupClass();
    static PPtr<Velto::Material> GetDefaultSpriteMaterial();

    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool AllowsBatching() const override { return true; }
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;

    void SetSprite(PPtr<Sprite> sprite);
    PPtr<Sprite> GetSprite() const { return m_Sprite; }
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    bool GetFlipX() const { return m_FlipX; }
    void SetFlipX(bool flip);
    bool GetFlipY() const { return m_FlipY; }
    void SetFlipY(bool flip);

    // AcquireSpriteGeometry of the renderer's sprite.
    SharedSpriteRenderData* GetGeometry() const;
    // The sprite's texture values in the renderer's own property sheet, and its materials'
    // external-alpha keyword.
    void SetupProperties();

    static void RenderGeometryJob(GeometryJobData* job);

private:
    // Copies the sprite, colour and flips into the renderer's batch record.
    void SyncBatchRecord();

    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color;
    bool m_FlipX;
    bool m_FlipY;
};

void RegisterClass_SpriteRenderer();

// The sprite's vertices and indices with one reference for the caller; null without a sprite or
// when its mesh has no vertices or no indices.
SharedSpriteRenderData* AcquireSpriteGeometry(PPtr<Sprite> sprite);
// The colour bytes the device receives: r, g and b to linear space first when rendering is linear.
ColorRGBA32 GetDeviceColor(const ColorRGBAf& color);
// How many consecutive sprites of these vertex counts each batched draw takes: a draw closes before
// a sprite that would take it past kMaxBatchVertices, or once its 128th job of up to 64 sprites
// has its first sprite.
// Sprites of no vertices join the draw they fall in; a sprite over kMaxBatchVertices is a draw of
// its own.
std::vector<int> PlanSpriteBatches(const std::vector<unsigned>& vertexCounts);

template<class TransferFunction>
void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Align();
    transfer.Transfer(m_FlipX, "m_FlipX");
    transfer.Transfer(m_FlipY, "m_FlipY");
}
