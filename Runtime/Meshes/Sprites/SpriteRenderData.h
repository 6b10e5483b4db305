#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/GfxDevice/SpriteVertex.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/TransferFlags.h"

#include <cstdint>
#include <vector>

class Sprite;
class Texture2D;

// The vertices and triangle indices of a sprite, shared between copies of its render data and
// with the jobs and device commands that draw it.
class SharedSpriteRenderData : public ThreadSharedObject
{
public:
    SharedSpriteRenderData();
    SharedSpriteRenderData(const SharedSpriteRenderData& other);

    dynamic_array<SpriteVertex> vertices;
    dynamic_array<uint16_t> indices;
};

// Packing bits of the render data's settings.
enum SpritePackingRotation
{
    kSPRNone = 0,
    kSPRFlipHorizontal = 1,
    kSPRFlipVertical = 2,
    kSPRRotate180 = 3,
    kSPRRotate90 = 4
};
enum SpriteMeshType
{
    kSpriteMeshTypeFullRect = 0,
    kSpriteMeshTypeTight = 1
};

// What a sprite draws: the texture part it covers and its mesh, which copies share until one of
// them writes.
class SpriteRenderData
{
public:
    SpriteRenderData();
    SpriteRenderData(const SpriteRenderData& other);
    SpriteRenderData& operator=(const SpriteRenderData& other);
    ~SpriteRenderData();

    // Creates the shared data when absent.
    SharedSpriteRenderData* GetSharedData() const;
    // The shared data with one more reference for the caller, who releases it.
    SharedSpriteRenderData* AcquireSharedData() const;
    // The shared data, first copied when another holder shares it.
    SharedSpriteRenderData& GetWritableSharedData();
    void UnshareData();

    const dynamic_array<SpriteVertex>& GetVertices() const { return GetSharedData()->vertices; }
    const dynamic_array<uint16_t>& GetIndices() const { return GetSharedData()->indices; }

    void GenerateQuadMesh(const Rectf& rect, const Vector2f& offset, float pixelsToUnits);
    void GenerateFullMesh(const Rectf& rect, const Vector2f& offset, float pixelsToUnits, unsigned extrude,
        Rectf* meshRect, bool usePolygon, std::vector<dynamic_array<Vector2f>>* outlines);

    // Points in pixels of the sprite's rectangle become vertices around its pivot; the texture
    // coordinates are then recomputed.
    void SetVertices(const Vector2f* points, unsigned count, const Sprite& sprite);
    void SetVertices(const SpriteVertex* vertices, unsigned count);
    void SetIndices(const uint16_t* indices, unsigned count);

    void SetDirty() { m_UVsDirty = true; }
    bool IsDirty() const { return m_UVsDirty; }
    void CalculateUVsIfNeeded(bool force, const Vector2f& sourcePivot, const Rectf& rect);

    bool IsPacked() const { return (settingsRaw & 1u) != 0; }
    unsigned GetPackingMode() const { return (settingsRaw >> 1) & 1u; }
    unsigned GetPackingRotation() const { return (settingsRaw >> 2) & 0xFu; }
    unsigned GetMeshType() const { return (settingsRaw >> 6) & 1u; }
    void SetMeshType(unsigned type) { settingsRaw = (settingsRaw & ~(1u << 6)) | ((type & 1u) << 6); }

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    Rectf textureRect;
    Vector2f textureRectOffset = Vector2f(0.0f, 0.0f);
    uint32_t settingsRaw = 0;
    Vector4f uvTransform = Vector4f(1.0f, 0.0f, 1.0f, 0.0f);

private:
    void RecalculateUVs(const Texture2D& source, const Vector2f& sourcePivot, const Rectf& rect);

    mutable SharedSpriteRenderData* m_SharedData;
    bool m_UVsDirty = true;
};

template<class TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        SharedSpriteRenderData& shared = GetWritableSharedData();
        transfer.Transfer(shared.vertices, "vertices");
        transfer.Transfer(shared.indices, "indices");
        transfer.Align();
    }
    transfer.Transfer(textureRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset");
    transfer.Transfer(settingsRaw, "settingsRaw");
    transfer.Transfer(uvTransform, "uvTransform");
}
