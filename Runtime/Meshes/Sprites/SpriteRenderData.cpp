#include "Runtime/Meshes/Sprites/SpriteRenderData.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteOutline.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
SharedSpriteRenderData* NewSharedSpriteRenderData()
{
    return VELTO_NEW_ALIGNED(SharedSpriteRenderData, kMemSprites, 16)();
}
} // namespace

SharedSpriteRenderData::SharedSpriteRenderData()
    : ThreadSharedObject(kMemSprites)
    , vertices(kMemDynamicArray)
    , indices(kMemDynamicArray)
{
}

SharedSpriteRenderData::SharedSpriteRenderData(const SharedSpriteRenderData& other)
    : ThreadSharedObject(kMemSprites)
    , vertices(other.vertices)
    , indices(other.indices)
{
}

SpriteRenderData::SpriteRenderData()
    : m_SharedData(NewSharedSpriteRenderData())
{
}

SpriteRenderData::SpriteRenderData(const SpriteRenderData& other)
    : texture(other.texture)
    , alphaTexture(other.alphaTexture)
    , textureRect(other.textureRect)
    , textureRectOffset(other.textureRectOffset)
    , settingsRaw(other.settingsRaw)
    , uvTransform(other.uvTransform)
    , m_SharedData(other.AcquireSharedData())
    , m_UVsDirty(other.m_UVsDirty)
{
}

SpriteRenderData& SpriteRenderData::operator=(const SpriteRenderData& other)
{
    if (this == &other)
        return *this;
    SharedSpriteRenderData* shared = other.AcquireSharedData();
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    m_SharedData = shared;
    texture = other.texture;
    alphaTexture = other.alphaTexture;
    textureRect = other.textureRect;
    textureRectOffset = other.textureRectOffset;
    settingsRaw = other.settingsRaw;
    uvTransform = other.uvTransform;
    m_UVsDirty = other.m_UVsDirty;
    return *this;
}

SpriteRenderData::~SpriteRenderData()
{
    if (m_SharedData != nullptr)
        m_SharedData->Release();
}

SharedSpriteRenderData* SpriteRenderData::GetSharedData() const
{
    if (m_SharedData == nullptr)
        m_SharedData = NewSharedSpriteRenderData();
    return m_SharedData;
}

SharedSpriteRenderData* SpriteRenderData::AcquireSharedData() const
{
    SharedSpriteRenderData* shared = GetSharedData();
    shared->AddRef();
    return shared;
}

void SpriteRenderData::UnshareData()
{
    SharedSpriteRenderData* shared = GetSharedData();
    if (shared->GetRefCount() == 1)
        return;
    m_SharedData = VELTO_NEW_ALIGNED(SharedSpriteRenderData, kMemSprites, 16)(*shared);
    shared->Release();
}

SharedSpriteRenderData& SpriteRenderData::GetWritableSharedData()
{
    UnshareData();
    return *m_SharedData;
}

void SpriteRenderData::GenerateQuadMesh(const Rectf& rect, const Vector2f& offset, float ppu)
{
    const float hw = rect.width * 0.5f, hh = rect.height * 0.5f;
    uvTransform = Vector4f(ppu, hw + rect.x + offset.x, ppu, hh + rect.y + offset.y);

    SharedSpriteRenderData& shared = GetWritableSharedData();
    shared.vertices.resize_uninitialized(4);
    const float left = (-hw - offset.x) / ppu, right = (hw - offset.x) / ppu;
    const float top = (hh - offset.y) / ppu, bottom = (-hh - offset.y) / ppu;
    const Vector3f corners[4] = { Vector3f(left, top, 0.0f), Vector3f(right, top, 0.0f), Vector3f(left, bottom, 0.0f),
        Vector3f(right, bottom, 0.0f) };
    for (int i = 0; i < 4; ++i)
    {
        shared.vertices[i].pos = corners[i];
        shared.vertices[i].uv = Vector2f(0.0f, 0.0f);
    }
    static const uint16_t kQuadIndices[6] = { 0, 1, 2, 2, 1, 3 };
    shared.indices.assign(kQuadIndices, kQuadIndices + 6);
}

void SpriteRenderData::GenerateFullMesh(const Rectf& rect, const Vector2f& offset, float ppu, unsigned extrude,
    Rectf* meshRect, bool usePolygon, std::vector<dynamic_array<Vector2f>>* outlines)
{
    SharedSpriteRenderData& shared = GetWritableSharedData();
    GenerateSpriteOutline(texture, ppu, rect, offset, -1.0f, 0, true, extrude, 1, usePolygon, outlines,
        &shared.vertices, &shared.indices, meshRect, &uvTransform);
}

void SpriteRenderData::SetVertices(const Vector2f* points, unsigned count, const Sprite& sprite)
{
    const Vector2f pivot = sprite.GetPivot();
    const float ppu = sprite.GetPixelsToUnits();
    SharedSpriteRenderData& shared = GetWritableSharedData();
    shared.vertices.resize_uninitialized(count);
    for (unsigned i = 0; i < count; ++i)
    {
        shared.vertices[i].pos = Vector3f((points[i].x - pivot.x) / ppu, (points[i].y - pivot.y) / ppu, 0.0f);
        shared.vertices[i].uv = Vector2f(0.0f, 0.0f);
    }
    CalculateUVsIfNeeded(true, sprite.GetSourcePivot(), sprite.GetRect());
}

void SpriteRenderData::SetVertices(const SpriteVertex* vertices, unsigned count)
{
    GetWritableSharedData().vertices.assign(vertices, vertices + count);
}

void SpriteRenderData::SetIndices(const uint16_t* newIndices, unsigned count)
{
    GetWritableSharedData().indices.assign(newIndices, newIndices + count);
}

void SpriteRenderData::CalculateUVsIfNeeded(bool force, const Vector2f& sourcePivot, const Rectf& rect)
{
    if (!m_UVsDirty && !force)
        return;
    const Texture2D* source = texture;
    if (source == nullptr)
        return;
    RecalculateUVs(*source, sourcePivot, rect);
    m_UVsDirty = false;
}

void SpriteRenderData::RecalculateUVs(const Texture2D& source, const Vector2f& sourcePivot, const Rectf& rect)
{
    const float width = float(source.GetGLWidth()), height = float(source.GetGLHeight());
    const float a = uvTransform.x, b = uvTransform.y, c = uvTransform.z, d = uvTransform.w;
    const float tw = textureRect.width, th = textureRect.height;
    // The right and top edges of the covered texture part, in pixels.
    const float right = b - rect.width * sourcePivot.x + textureRectOffset.x + tw;
    const float top = d - rect.height * sourcePivot.y + textureRectOffset.y + th;
    const unsigned rotation = GetPackingRotation();
    if (rotation > kSPRRotate90)
        return;

    SharedSpriteRenderData& shared = GetWritableSharedData();
    for (SpriteVertex& vertex : shared.vertices)
    {
        float u, v;
        if (rotation == kSPRRotate90)
        {
            u = (b + vertex.pos.y * a) / width;
            v = (d + vertex.pos.x * c) / height;
        }
        else
        {
            u = (b + vertex.pos.x * a) / width;
            v = (d + vertex.pos.y * c) / height;
        }
        if (rotation == kSPRFlipHorizontal || rotation == kSPRRotate180)
            u = right / width - u + (right - tw) / width;
        if (rotation == kSPRFlipVertical || rotation == kSPRRotate180)
            v = top / height - v + (top - th) / height;
        vertex.uv = Vector2f(u, v);
    }
}
