#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Meshes/Sprites/SpriteRenderData.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"

#include <vector>

// A rectangle of a 2D texture with a pivot, a scale in pixels per world unit, nine-slice borders
// and a small triangle mesh in world units around the pivot.
class Sprite : public NamedObject
{
    DECLARE_OBJECT_CLASS(Sprite, NamedObject)

public:
    typedef std::vector<dynamic_array<Vector2f>> Outlines;
    enum
    {
        kMaxVertexCount = 65535
    };

    Sprite(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Sprite() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Sprites follow texture reloads (their coordinates depend on the texture sizes).
    static void InitializeClass();
    static void CleanupClass();

    // Tight meshes need a polygon request, or a rectangle of at least 32 x 32 pixels of a texture
    // that keeps its pixels on the CPU side; everything else gets the quad.
    void Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits, unsigned extrude,
        SpriteMeshType meshType, const Vector4f& border, bool isPolygon, Outlines* outlines);

    static Vector2f PivotToOffset(const Rectf& rect, const Vector2f& pivot);
    // The pivot in pixels from the rectangle's lower-left corner.
    Vector2f GetPivot() const;
    // The pivot relative to the covered texture part, normalised.
    Vector2f GetSourcePivot() const;
    AABB GetBounds(const Vector2f& origin, bool flipX, bool flipY) const;
    AABB GetBounds() const { return GetBounds(Vector2f(0.0f, 0.0f), false, false); }
    Vector4f GetPadding() const;
    Vector4f GetOuterUVs() const;
    Vector4f GetInnerUVs() const;

    // False, with an error and nothing changed, on a bad mesh: vertices in pixels of the
    // rectangle, triangle indices into them.
    bool OverrideGeometry(const Vector2f* vertices, unsigned vertexCount, const uint16_t* indices, unsigned indexCount);
    // Scripts may replace only tight meshes.
    bool CanAccessFromScript() const { return m_RD.GetMeshType() == kSpriteMeshTypeTight; }

    // Closed outlines in world units around the pivot; a negative extrude takes the sprite's.
    void GenerateOutline(float detail, uint8_t alphaTolerance, bool holeDetection, Outlines& outlines, int extrude);

    SpriteRenderData& GetRenderData(bool) { return m_RD; }
    const SpriteRenderData& GetRenderData(bool) const { return m_RD; }
    SpriteRenderData& GetRenderDataForPlayMode() { return m_RD; }
    const SpriteRenderData& GetRenderDataForPlayMode() const { return m_RD; }

    const Rectf& GetRect() const { return m_Rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    unsigned GetExtrude() const { return m_Extrude; }
    bool IsPolygon() const { return m_IsPolygon; }

    // Marks the coordinates of every loaded sprite for recomputation (texture sizes changed).
    static void ReloadAll();

private:
    // The rows of bad geometry, checked in order; false with the error against this sprite.
    bool CheckGeometry(
        const Vector2f* vertices, unsigned vertexCount, const uint16_t* indices, unsigned indexCount) const;
    // A mesh read from a file is used only when every index names a vertex and the indices make
    // whole triangles; otherwise the sprite keeps no geometry.
    void DropBadLoadedGeometry();

    Rectf m_Rect;
    Vector2f m_Offset = Vector2f(0.0f, 0.0f);
    Vector4f m_Border = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;
    bool m_IsPolygon = false;
    SpriteRenderData m_RD;
};

void RegisterClass_Sprite();

template<class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_Rect, "m_Rect");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_IsPolygon, "m_IsPolygon");
    transfer.Align();
    transfer.Transfer(m_RD, "m_RD");
    transfer.Align();
}
