#include "Runtime/Meshes/Sprites/Sprite.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Meshes/Sprites/SpriteOutline.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(Sprite)
IMPLEMENT_OBJECT_SERIALIZE(Sprite)

namespace
{
const int kMinimumTightSpriteSide = 32;
} // namespace

void RegisterClass_Sprite()
{
    Object::RegisterInitializeClassCallback(
        kClassIDSprite, &Sprite::RegisterClass, &Sprite::InitializeClass, nullptr, &Sprite::CleanupClass);
}

Sprite::Sprite(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

Sprite::~Sprite() = default;

void Sprite::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    DropBadLoadedGeometry();
    m_RD.CalculateUVsIfNeeded(false, GetSourcePivot(), m_Rect);
}

void Sprite::DropBadLoadedGeometry()
{
    const dynamic_array<SpriteVertex>& vertices = m_RD.GetVertices();
    const dynamic_array<uint16_t>& indices = m_RD.GetIndices();
    bool bad = indices.size() % 3 != 0 || vertices.size() > kMaxVertexCount;
    for (size_t i = 0; i < indices.size() && !bad; ++i)
        bad = indices[i] >= vertices.size();
    if (!bad)
        return;
    DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, GetInstanceID(),
        "Sprite '%s' has invalid geometry (%u indices over %u vertices); it is drawn without a mesh.", GetName(),
        unsigned(indices.size()), unsigned(vertices.size()));
    SharedSpriteRenderData& shared = m_RD.GetWritableSharedData();
    shared.vertices.clear();
    shared.indices.clear();
}

void Sprite::Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits,
    unsigned extrude, SpriteMeshType meshType, const Vector4f& border, bool isPolygon, Outlines* outlines)
{
    const bool cpuPixels = texture != nullptr && texture->CheckHasPixelData();
    const bool tight = isPolygon
        || (meshType == kSpriteMeshTypeTight && rect.width >= kMinimumTightSpriteSide
            && rect.height >= kMinimumTightSpriteSide && cpuPixels);

    m_Rect = rect;
    m_Offset = PivotToOffset(rect, pivot);
    m_PixelsToUnits = pixelsToUnits;
    m_Extrude = extrude;
    m_Border = border;
    m_IsPolygon = isPolygon;
    m_RD.texture = PPtr<Texture2D>(texture);

    if (tight)
    {
        Rectf meshRect(0.0f, 0.0f, 0.0f, 0.0f);
        m_RD.GenerateFullMesh(m_Rect, m_Offset, pixelsToUnits, extrude, &meshRect, isPolygon, outlines);
        m_RD.textureRect = Rectf(meshRect.x + m_Rect.x, meshRect.y + m_Rect.y, meshRect.width, meshRect.height);
        m_RD.SetMeshType(kSpriteMeshTypeTight);
    }
    else
    {
        m_RD.GenerateQuadMesh(m_Rect, m_Offset, pixelsToUnits);
        m_RD.textureRect = m_Rect;
        m_RD.SetMeshType(unsigned(meshType) & 1u);
    }
    m_RD.textureRectOffset = Vector2f(m_RD.textureRect.x - m_Rect.x, m_RD.textureRect.y - m_Rect.y);
    m_RD.SetDirty();
}

Vector2f Sprite::PivotToOffset(const Rectf& rect, const Vector2f& pivot)
{
    return Vector2f((rect.x + rect.width * pivot.x) - (rect.x + rect.width * 0.5f),
        (rect.y + rect.height * pivot.y) - (rect.y + rect.height * 0.5f));
}

Vector2f Sprite::GetPivot() const
{
    return Vector2f(m_Offset.x + m_Rect.width * 0.5f, m_Offset.y + m_Rect.height * 0.5f);
}

Vector2f Sprite::GetSourcePivot() const
{
    const Rectf& t = m_RD.textureRect;
    return Vector2f(
        (t.x + t.width * 0.5f + m_Offset.x - t.x) / t.width, (t.y + t.height * 0.5f + m_Offset.y - t.y) / t.height);
}

AABB Sprite::GetBounds(const Vector2f& origin, bool flipX, bool flipY) const
{
    const float hw = (m_Rect.width / m_PixelsToUnits) * 0.5f, hh = (m_Rect.height / m_PixelsToUnits) * 0.5f;
    const float ox = m_Offset.x / m_PixelsToUnits, oy = m_Offset.y / m_PixelsToUnits;
    Vector3f a(-hw - ox + origin.x, hh - oy + origin.y, 0.1f);
    Vector3f b(hw - ox + origin.x, -hh - oy + origin.y, -0.1f);
    if (flipX)
    {
        const float ax = a.x;
        a.x = -b.x;
        b.x = -ax;
    }
    if (flipY)
    {
        const float ay = a.y;
        a.y = -b.y;
        b.y = -ay;
    }
    const Vector3f low(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    const Vector3f high(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    return AABB((low + high) * 0.5f, (high - low) * 0.5f);
}

Vector4f Sprite::GetPadding() const
{
    const Rectf& t = m_RD.textureRect;
    const Vector2f& o = m_RD.textureRectOffset;
    return Vector4f(o.x, o.y, m_Rect.width - (o.x + t.width), m_Rect.height - (o.y + t.height));
}

Vector4f Sprite::GetOuterUVs() const
{
    const Texture2D* texture = m_RD.texture;
    if (texture == nullptr)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float w = float(texture->GetGLWidth()), h = float(texture->GetGLHeight());
    const Rectf& t = m_RD.textureRect;
    return Vector4f(t.x / w, t.y / h, (t.x + t.width) / w, (t.y + t.height) / h);
}

Vector4f Sprite::GetInnerUVs() const
{
    const Texture2D* texture = m_RD.texture;
    if (texture == nullptr)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float w = float(texture->GetGLWidth()), h = float(texture->GetGLHeight());
    const Rectf& t = m_RD.textureRect;
    const Vector4f padding = GetPadding();
    return Vector4f((t.x + m_Border.x - padding.x) / w, (t.y + m_Border.y - padding.y) / h,
        (t.x + t.width - (m_Border.z - padding.z)) / w, (t.y + t.height - (m_Border.w - padding.w)) / h);
}

bool Sprite::CheckGeometry(
    const Vector2f* vertices, unsigned vertexCount, const uint16_t* indices, unsigned indexCount) const
{
    const int id = GetInstanceID();
    if (vertexCount > kMaxVertexCount)
    {
        DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, id,
            "Vertex array is too large. A sprite mesh may not have more than %d vertices.", int(kMaxVertexCount));
        return false;
    }
    if (indexCount % 3 != 0)
    {
        DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, id,
            "Invalid triangle index count. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    for (unsigned i = 0; i < indexCount; ++i)
    {
        if (indices[i] >= vertexCount)
        {
            DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, id,
                "Invalid triangle index array. Some indices are referencing out of bounds vertices. IndexCount: %d, "
                "VertexCount: %d.",
                int(indexCount), int(vertexCount));
            return false;
        }
    }
    for (unsigned i = 0; i < vertexCount; ++i)
    {
        const Vector2f& p = vertices[i];
        if (!(p.x >= 0.0f && p.x <= m_Rect.width && p.y >= 0.0f && p.y <= m_Rect.height))
        {
            DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, id,
                "Invalid vertex array. Some vertices are outside of the Sprite rectangle: (%f, %f).",
                double(m_Rect.width), double(m_Rect.height));
            return false;
        }
    }
    return true;
}

bool Sprite::OverrideGeometry(
    const Vector2f* vertices, unsigned vertexCount, const uint16_t* indices, unsigned indexCount)
{
    if (!CheckGeometry(vertices, vertexCount, indices, indexCount))
        return false;
    m_RD.SetVertices(vertices, vertexCount, *this);
    m_RD.SetIndices(indices, indexCount);
    return true;
}

void Sprite::GenerateOutline(float detail, uint8_t alphaTolerance, bool holeDetection, Outlines& outlines, int extrude)
{
    if (m_IsPolygon)
    {
        outlines.resize(1);
        outlines[0].clear();
        SharedSpriteRenderData* shared = m_RD.AcquireSharedData();
        GenerateOutlineFromMeshData(shared->indices, shared->vertices, outlines[0]);
        shared->Release();
        return;
    }
    const unsigned extrusion = extrude < 0 ? m_Extrude : unsigned(extrude);
    outlines.clear();
    GenerateSpriteOutline(m_RD.texture, m_PixelsToUnits, m_Rect, m_Offset, detail, alphaTolerance, holeDetection,
        extrusion, 1, true, &outlines, nullptr, nullptr, nullptr, nullptr);
    const float scale = 1.0f / m_PixelsToUnits;
    for (dynamic_array<Vector2f>& outline : outlines)
        for (Vector2f& point : outline)
            point = point * scale;
}

void Sprite::InitializeClass()
{
    Texture::SetTexturesReloadedCallback(&Sprite::ReloadAll);
}

void Sprite::CleanupClass()
{
    Texture::SetTexturesReloadedCallback(nullptr);
}

void Sprite::ReloadAll()
{
    dynamic_array<Object*> sprites(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDSprite, sprites);
    for (Object* object : sprites)
        static_cast<Sprite*>(object)->m_RD.SetDirty();
}
