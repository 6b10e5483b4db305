// Sprite, SpriteRenderer and the sprite data utility: sprites made from textures by scripts, their
// geometry, packing data and texture coordinates, and the renderer's sprite, tint and flips.
#include "SpritesBindings.gen.h"

#include "Runtime/Bindings/BoundObjectAccess.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Textures/Texture2D.h"

#include <vector>

namespace
{
typedef ReadOnlyScriptingObjectOfType<Sprite> SpriteArg;
typedef ReadOnlyScriptingObjectOfType<SpriteRenderer> SpriteRendererArg;

// Tightly packed: packed (bit 0) in the tight mode (bit 1 clear); its texture rectangle is no
// rectangle of the atlas.
bool IsPackedTightly(const SpriteRenderData& data)
{
    return data.IsPacked() && data.GetPackingMode() == 0;
}

// The packing values exist only for packed sprites; null with the exception pending otherwise.
const SpriteRenderData* PackedRenderData(SpriteArg self)
{
    Sprite* sprite = self.GetReference();
    if (sprite == nullptr)
        return nullptr;
    const SpriteRenderData& data = sprite->GetRenderData(true);
    if (!data.IsPacked())
    {
        Scripting::RaiseMonoException("Sprite is not packed.");
        return nullptr;
    }
    return &data;
}

// The play-mode render data of a sprite whose texture rectangle means something; null with the
// exception pending for a tightly packed one.
const SpriteRenderData* RectanglePackedRenderData(SpriteArg self, const char* value)
{
    Sprite* sprite = self.GetReference();
    if (sprite == nullptr)
        return nullptr;
    const SpriteRenderData& data = sprite->GetRenderDataForPlayMode();
    if (IsPackedTightly(data))
    {
        Scripting::RaiseMonoException("Sprite is not rectangle-packed. %s is invalid.", value);
        return nullptr;
    }
    return &data;
}

// A new Vector2[] of one pair per mesh vertex, read by the given member of the vertex.
template<class Read>
MonoArray* VertexPairs(const dynamic_array<SpriteVertex>& vertices, Read read)
{
    std::vector<Vector2fIcall> pairs;
    pairs.reserve(vertices.size());
    for (const SpriteVertex& vertex : vertices)
        pairs.push_back(read(vertex));
    return VectorToScriptingStructArray(pairs, GetCoreScriptingClasses().vector2);
}

MonoObject* TextureWrapper(const PPtr<Texture2D>& texture)
{
    return Scripting::ScriptingWrapperFor(texture.Resolve());
}

Vector2fIcall SpritePair(const Vector2f& value)
{
    return Vector2fIcall { value.x, value.y };
}

void WriteUVs(SpriteArg sprite, Vector4f& value, Vector4f (Sprite::*get)() const)
{
    if (Sprite* native = sprite.GetReference())
        value = (native->*get)();
}
} // namespace

// ---- Sprite ----

MonoObject* Sprite_CUSTOM_INTERNAL_CALL_Create(ReadOnlyScriptingObjectOfType<Texture2D> texture, const Rectf& rect,
    const Vector2fIcall& pivot, float pixelsPerUnit, uint32_t extrude, int meshType, const Vector4f& border)
{
    Texture2D* source = texture.GetPtr();
    if (source == nullptr)
        return nullptr;
    const int width = source->GetDataWidth();
    const int height = source->GetDataHeight();
    if (rect.x + rect.width > static_cast<float>(width) || rect.y + rect.height > static_cast<float>(height))
    {
        Scripting::RaiseArgumentException("Could not create sprite (%f, %f, %f, %f) from a %dx%d texture.", rect.x,
            rect.y, rect.width, rect.height, width, height);
        return nullptr;
    }
    Sprite* sprite = VELTO_NEW(Sprite, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(sprite);
    sprite->Reset();
    sprite->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    sprite->Initialize(source, rect, Vector2f(pivot.x, pivot.y), pixelsPerUnit, extrude,
        meshType == kSpriteMeshTypeTight ? kSpriteMeshTypeTight : kSpriteMeshTypeFullRect, border, false, nullptr);
    sprite->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return Scripting::ScriptingWrapperFor(sprite);
}
MonoObject* Sprite_Get_Custom_PropTexture(SpriteArg self)
{
    Sprite* sprite = self.GetReference();
    return sprite != nullptr ? TextureWrapper(sprite->GetRenderDataForPlayMode().texture) : nullptr;
}
MonoObject* Sprite_Get_Custom_PropAssociatedAlphaSplitTexture(SpriteArg self)
{
    Sprite* sprite = self.GetReference();
    return sprite != nullptr ? TextureWrapper(sprite->GetRenderData(true).alphaTexture) : nullptr;
}
void Sprite_CUSTOM_INTERNAL_get_textureRect(SpriteArg self, Rectf& value)
{
    if (const SpriteRenderData* data = RectanglePackedRenderData(self, "TextureRect"))
        value = data->textureRect;
}
int Sprite_Get_Custom_PropPackingMode(SpriteArg self)
{
    const SpriteRenderData* data = PackedRenderData(self);
    return data != nullptr ? static_cast<int>(data->GetPackingMode()) : 0;
}
int Sprite_Get_Custom_PropPackingRotation(SpriteArg self)
{
    const SpriteRenderData* data = PackedRenderData(self);
    return data != nullptr ? static_cast<int>(data->GetPackingRotation()) : 0;
}
void Sprite_CUSTOM_Internal_GetTextureRectOffset(SpriteArg sprite, Vector2fIcall& output)
{
    if (const SpriteRenderData* data = RectanglePackedRenderData(sprite, "TextureRectOffset"))
        output = SpritePair(data->textureRectOffset);
}
void Sprite_CUSTOM_Internal_GetPivot(SpriteArg sprite, Vector2fIcall& output)
{
    if (Sprite* native = sprite.GetReference())
        output = SpritePair(native->GetPivot());
}
MonoArray* Sprite_Get_Custom_PropVertices(SpriteArg self)
{
    Sprite* sprite = self.GetReference();
    if (sprite == nullptr)
        return nullptr;
    return VertexPairs(sprite->GetRenderData(false).GetVertices(),
        [](const SpriteVertex& vertex) {
            return Vector2fIcall { vertex.pos.x, vertex.pos.y };
        });
}
MonoArray* Sprite_Get_Custom_PropTriangles(SpriteArg self)
{
    Sprite* sprite = self.GetReference();
    if (sprite == nullptr)
        return nullptr;
    const dynamic_array<uint16_t>& indices = sprite->GetRenderData(false).GetIndices();
    return CreateScriptingArray(
        indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()), mono_get_uint16_class());
}
MonoArray* Sprite_Get_Custom_PropUv(SpriteArg self)
{
    Sprite* sprite = self.GetReference();
    if (sprite == nullptr)
        return nullptr;
    SpriteRenderData& data = sprite->GetRenderDataForPlayMode();
    data.CalculateUVsIfNeeded(false, sprite->GetSourcePivot(), sprite->GetRect());
    return VertexPairs(data.GetVertices(),
        [](const SpriteVertex& vertex) {
            return Vector2fIcall { vertex.uv.x, vertex.uv.y };
        });
}
// Only tight meshes may be replaced; the sprite refuses bad geometry with its own messages.
void Sprite_CUSTOM_OverrideGeometry(SpriteArg self, MonoArray* vertices, MonoArray* triangles)
{
    Sprite* sprite = self.GetReference();
    if (sprite == nullptr)
        return;
    if (!sprite->CanAccessFromScript())
    {
        ErrorStringMsg("Not allowed to override geometry on sprite '%s'", sprite->GetName());
        return;
    }
    sprite->OverrideGeometry(reinterpret_cast<const Vector2f*>(ScriptingArrayElements<Vector2fIcall>(vertices)),
        static_cast<unsigned>(ScriptingArrayCount(vertices)), ScriptingArrayElements<uint16_t>(triangles),
        static_cast<unsigned>(ScriptingArrayCount(triangles)));
}

// ---- SpriteRenderer ----

void SpriteRenderer_CUSTOM_SetSprite_INTERNAL(SpriteRendererArg self, SpriteArg sprite)
{
    ChangeBoundObject(
        self, [&](SpriteRenderer& renderer) { renderer.SetSprite(PPtr<Sprite>(sprite.GetInstanceID())); });
}

// ---- DataUtility ----

void DataUtility_CUSTOM_INTERNAL_CALL_GetInnerUV(SpriteArg sprite, Vector4f& value)
{
    WriteUVs(sprite, value, &Sprite::GetInnerUVs);
}
void DataUtility_CUSTOM_INTERNAL_CALL_GetOuterUV(SpriteArg sprite, Vector4f& value)
{
    WriteUVs(sprite, value, &Sprite::GetOuterUVs);
}
void DataUtility_CUSTOM_INTERNAL_CALL_GetPadding(SpriteArg sprite, Vector4f& value)
{
    WriteUVs(sprite, value, &Sprite::GetPadding);
}
// The border's left + right and bottom + top.
void DataUtility_CUSTOM_Internal_GetMinSize(SpriteArg sprite, Vector2fIcall& output)
{
    if (Sprite* native = sprite.GetReference())
    {
        const Vector4f& border = native->GetBorder();
        output = Vector2fIcall { border.x + border.z, border.y + border.w };
    }
}
