// Texture, Texture2D, Cubemap, Texture3D and SparseTexture: creation, settings, pixels, raw data,
// encoding, packing and reading back, behind the readability and read-access checks.
#include "TextureBindings.gen.h"

#include "Runtime/Bindings/BoundObjectAccess.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Meshes/Sprites/TextureAtlas.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/LoadImageIntoTexture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
typedef ReadOnlyScriptingObjectOfType<Texture> TextureArg;
typedef ReadOnlyScriptingObjectOfType<Texture2D> Texture2DArg;
typedef ReadOnlyScriptingObjectOfType<Cubemap> CubemapArg;
typedef ReadOnlyScriptingObjectOfType<Texture3D> Texture3DArg;
typedef ReadOnlyScriptingObjectOfType<SparseTexture> SparseArg;

const char kCreateFailed[] = "Failed to create texture because of invalid parameters.";

// A new texture of class T as a script's constructor makes it, initialised by init; tied to the
// managed object only when init succeeds. On failure the exception is left pending and the object
// goes unless keep asks for it.
template<class T, class Init>
void CreateTextureForScript(MonoObject* wrapper, Init init, const char* failure)
{
    T* texture = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(texture);
    texture->Reset();
    if (!init(*texture))
    {
        DestroySingleObject(texture);
        Scripting::RaiseMonoException("%s", failure);
        return;
    }
    Scripting::ConnectScriptingWrapperToObject(wrapper, texture);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// The texture when its pixels stay in memory for scripts; otherwise the readability exception.
template<class T>
T* ReadableTexture(ReadOnlyScriptingObjectOfType<T> self)
{
    T* texture = self.GetReference();
    if (texture == nullptr)
        return nullptr;
    if (!texture->IsReadable())
    {
        Scripting::RaiseMonoException("Texture '%s' is not readable, the texture memory can not be accessed from "
                                      "scripts. You can make the texture readable in the Texture Import Settings.",
            texture->GetName());
        return nullptr;
    }
    return texture;
}

// The same, and scripts must be allowed to read the pixels back.
template<class T>
T* ReadAccessibleTexture(ReadOnlyScriptingObjectOfType<T> self)
{
    T* texture = ReadableTexture(self);
    if (texture != nullptr && !texture->GetReadAllowed())
    {
        Scripting::RaiseSecurityException("No read access to the texture data: %s", texture->GetName());
        return nullptr;
    }
    return texture;
}

bool CheckMipLevel(const Texture2D& texture, int mip, const char* format)
{
    const int count = texture.CountDataMipmaps();
    if (mip >= 0 && mip < count)
        return true;
    ErrorStringMsg(format, count);
    return false;
}

// A level outside 0 to 31 shifts by 31, so the size falls to its floor of 1.
int MipSize(int size, int mip)
{
    const int shift = mip >= 0 && mip <= 31 ? mip : 31;
    return std::max(1, size >> shift);
}

MonoArray* ColorArray(int count)
{
    return scripting_array_new(GetCoreScriptingClasses().color, static_cast<int>(sizeof(ColorRGBAf)), count);
}

MonoArray* Color32Array(int count)
{
    return scripting_array_new(GetCoreScriptingClasses().color32, static_cast<int>(sizeof(ColorRGBA32)), count);
}

MonoArray* ByteArray(const uint8_t* data, size_t size)
{
    return CreateScriptingArray(data, static_cast<int>(size), mono_get_byte_class());
}

void LoadRawData(Texture2D& texture, const void* data, int size)
{
    if (data == nullptr || size <= 0)
    {
        DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, texture.GetInstanceID(),
            "No texture data provided to LoadRawTextureData");
        return;
    }
    if (!texture.LoadRawTextureData(data, static_cast<unsigned>(size)))
        Scripting::RaiseMonoException("LoadRawTextureData: not enough data provided (will result in overread).");
}
} // namespace

// ---- texture settings ----
void Texture_Set_Custom_PropAnisotropicFiltering(int value)
{
    Texture::SetAnisoLimit(static_cast<Texture::AnisotropicFiltering>(value));
}
int Texture_CUSTOM_Internal_GetWidth(TextureArg t)
{
    return ReadBoundObject<int>(t, [](Texture& texture) { return texture.GetDataWidth(); });
}
int Texture_CUSTOM_Internal_GetHeight(TextureArg t)
{
    return ReadBoundObject<int>(t, [](Texture& texture) { return texture.GetDataHeight(); });
}
void Texture_CUSTOM_INTERNAL_get_texelSize(TextureArg self, Vector2fIcall& value)
{
    ChangeBoundObject(self,
        [&](Texture& texture) {
            value = Vector2fIcall { texture.GetTexelSizeX(), texture.GetTexelSizeY() };
        });
}
// The GL texture name widened to a pointer; the id form is the same name.
void* Texture_CUSTOM_GetNativeTexturePtr(TextureArg self)
{
    return ReadBoundObject<void*>(
        self, [](Texture& texture) { return reinterpret_cast<void*>(texture.GetNativeTexturePtr()); });
}

// ---- Texture2D: creation and state ----
void Texture2D_CUSTOM_Internal_Create(
    ScriptingObjectOfType<Texture2D> mono, int width, int height, int format, bool mipmap, bool linear, void* nativeTex)
{
    CreateTextureForScript<Texture2D>(
        mono.GetScriptingObject(),
        [&](Texture2D& texture)
        {
            if (!texture.InitTexture(width, height, format, mipmap ? Texture2D::kMipmapMask : 0, 1, -1,
                    reinterpret_cast<intptr_t>(nativeTex)))
                return false;
            texture.SetStoredColorSpace(linear ? 0 : 1);
            return true;
        },
        kCreateFailed);
}
void Texture2D_CUSTOM_UpdateExternalTexture(Texture2DArg self, void* nativeTex)
{
    ChangeBoundObject(self,
        [nativeTex](Texture2D& texture) {
            GetGfxDevice().RegisterNativeTexture(
                texture.GetTextureID(), reinterpret_cast<intptr_t>(nativeTex), kTexDim2D);
        });
}

// ---- Texture2D: pixels ----
void Texture2D_CUSTOM_INTERNAL_CALL_SetPixel(Texture2DArg self, int x, int y, const ColorRGBAf& color)
{
    if (Texture2D* texture = ReadableTexture(self))
        texture->SetPixel(0, x, y, color);
}
void Texture2D_CUSTOM_INTERNAL_CALL_GetPixel(Texture2DArg self, int x, int y, ColorRGBAf& value)
{
    if (Texture2D* texture = ReadAccessibleTexture(self))
        value = texture->GetPixel(0, x, y);
}
void Texture2D_CUSTOM_INTERNAL_CALL_GetPixelBilinear(Texture2DArg self, float u, float v, ColorRGBAf& value)
{
    if (Texture2D* texture = ReadAccessibleTexture(self))
        value = texture->GetPixelBilinear(0, u, v);
}
void Texture2D_CUSTOM_SetPixels(
    Texture2DArg self, int x, int y, int blockWidth, int blockHeight, MonoArray* colors, int miplevel)
{
    if (Texture2D* texture = ReadableTexture(self))
        texture->SetPixels(x, y, blockWidth, blockHeight, ScriptingArrayCount(colors),
            ScriptingArrayElements<ColorRGBAf>(colors), miplevel, 0);
}
void Texture2D_CUSTOM_SetAllPixels32(Texture2DArg self, MonoArray* colors, int miplevel)
{
    Texture2D* texture = ReadableTexture(self);
    if (texture == nullptr
        || !CheckMipLevel(*texture, miplevel, "SetPixels32 failed: invalid miplevel, must be between 0 and %d"))
        return;
    texture->SetPixels32(miplevel, ScriptingArrayElements<ColorRGBA32>(colors), ScriptingArrayCount(colors));
}
void Texture2D_CUSTOM_SetBlockOfPixels32(
    Texture2DArg self, int x, int y, int blockWidth, int blockHeight, MonoArray* colors, int miplevel)
{
    Texture2D* texture = ReadableTexture(self);
    if (texture == nullptr
        || !CheckMipLevel(*texture, miplevel, "SetPixels32 failed: invalid miplevel, must be between 0 and %d"))
        return;
    const int length = ScriptingArrayCount(colors);
    const int64_t area = static_cast<int64_t>(blockWidth) * blockHeight;
    if (area < 0 || area > 2147483647 || area > length)
    {
        ErrorStringMsg(
            "SetPixels32 failed: array of size %d cannot contain %dx%d area", length, blockWidth, blockHeight);
        return;
    }
    texture->SetPixels32(x, y, blockWidth, blockHeight, miplevel, ScriptingArrayElements<ColorRGBA32>(colors));
}
// An area whose element count overflows 32 bits answers null instead of allocating; a block
// outside the texture or its level answers an empty array after the read's error, before an array
// of its size is made (a script's 2 by 51,052,543 block took 1.6 GB for nothing).
MonoArray* Texture2D_CUSTOM_GetPixels(Texture2DArg self, int x, int y, int blockWidth, int blockHeight, int miplevel)
{
    Texture2D* texture = ReadAccessibleTexture(self);
    if (texture == nullptr)
        return nullptr;
    const int64_t area = static_cast<int64_t>(blockWidth) * blockHeight;
    if (blockWidth != 0 && (area > 2147483647 || area < -2147483647 - 1 || area / blockWidth != blockHeight))
        return nullptr;
    if (area < 0)
        return nullptr;
    if (area > 0 && !texture->GetPixels(x, y, blockWidth, blockHeight, miplevel, static_cast<ColorRGBAf*>(nullptr)))
        return ColorArray(0);
    MonoArray* array = ColorArray(static_cast<int>(area));
    if (area > 0)
        texture->GetPixels(
            x, y, blockWidth, blockHeight, miplevel, Scripting::GetScriptingArrayStart<ColorRGBAf>(array), 0);
    return array;
}
MonoArray* Texture2D_CUSTOM_GetPixels32(Texture2DArg self, int miplevel)
{
    Texture2D* texture = ReadAccessibleTexture(self);
    if (texture == nullptr
        || !CheckMipLevel(*texture, miplevel, "GetPixels32 failed: invalid miplevel, must be between 0 and %d"))
        return nullptr;
    const int minimum = GetMinimumTextureMipSizeForFormat(texture->GetTextureFormat());
    const int width = std::max(texture->GetDataWidth() >> miplevel, minimum);
    const int height = std::max(texture->GetDataHeight() >> miplevel, minimum);
    MonoArray* array = Color32Array(width * height);
    texture->GetPixels32(miplevel, Scripting::GetScriptingArrayStart<ColorRGBA32>(array), width * height);
    return array;
}
void Texture2D_CUSTOM_Apply(Texture2DArg self, bool updateMipmaps, bool makeNoLongerReadable)
{
    if (Texture2D* texture = ReadableTexture(self))
        texture->Apply(updateMipmaps, makeNoLongerReadable);
}
bool Texture2D_CUSTOM_Resize(Texture2DArg self, int width, int height, int format, bool hasMipMap)
{
    return ReadBoundObject<bool>(self,
        [&](Texture2D& texture)
        { return texture.ResizeWithFormat(width, height, format, hasMipMap ? Texture2D::kMipmapMask : 0); });
}
bool Texture2D_CUSTOM_Internal_ResizeWH(Texture2DArg self, int width, int height)
{
    Texture2D* texture = ReadableTexture(self);
    return texture != nullptr
        && texture->ResizeWithFormat(
            width, height, texture->GetTextureFormat(), texture->HasMipMap() ? Texture2D::kMipmapMask : 0);
}

// ---- Texture2D: data, encoding, packing, reading back ----
bool Texture2D_CUSTOM_LoadImage(Texture2DArg self, MonoArray* data, bool markNonReadable)
{
    return ReadBoundObject<bool>(self,
        [&](Texture2D& texture)
        {
            const int format = texture.GetTextureFormat();
            const LoadImageCompression compression
                = format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5
                ? kLoadImageDXTCompressDithered
                : kLoadImageUncompressed;
            return LoadMemoryBufferIntoTexture(texture, ScriptingArrayElements<uint8_t>(data),
                static_cast<size_t>(ScriptingArrayCount(data)), compression, markNonReadable);
        });
}
void Texture2D_CUSTOM_LoadRawTextureData_ImplArray(Texture2DArg self, MonoArray* data)
{
    if (Texture2D* texture = ReadableTexture(self))
        LoadRawData(*texture, ScriptingArrayElements<uint8_t>(data), ScriptingArrayCount(data));
}
void Texture2D_CUSTOM_LoadRawTextureData_ImplPointer(Texture2DArg self, void* data, int size)
{
    if (Texture2D* texture = ReadableTexture(self))
        LoadRawData(*texture, data, size);
}
MonoArray* Texture2D_CUSTOM_GetRawTextureData(Texture2DArg self)
{
    Texture2D* texture = self.GetReference();
    if (texture == nullptr)
        return nullptr;
    const SharedTextureData* data = texture->GetSharedTextureData();
    if (data != nullptr && data->GetDataSize() > 0)
        return ByteArray(data->GetData(), data->GetDataSize());
    if (!texture->IsReadable())
        DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, texture->GetInstanceID(),
            "Texture needs to be marked as Read/Write to be able to GetRawTextureData in player");
    return ByteArray(nullptr, 0);
}
MonoArray* Texture2D_CUSTOM_EncodeToPNG(Texture2DArg self)
{
    Texture2D* texture = ReadAccessibleTexture(self);
    if (texture == nullptr)
        return nullptr;
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    return texture->EncodeToPNG(buffer) ? ByteArray(buffer.data(), buffer.size()) : nullptr;
}
MonoArray* Texture2D_CUSTOM_EncodeToJPG(Texture2DArg self, int quality)
{
    Texture2D* texture = ReadAccessibleTexture(self);
    if (texture == nullptr)
        return nullptr;
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    return texture->EncodeToJPG(buffer, std::min(std::max(quality, 0), 100)) ? ByteArray(buffer.data(), buffer.size())
                                                                             : nullptr;
}
MonoArray* Texture2D_CUSTOM_PackTextures(
    Texture2DArg self, MonoArray* textures, int padding, int maximumAtlasSize, bool makeNoLongerReadable)
{
    Texture2D* atlas = self.GetReference();
    if (atlas == nullptr)
        return nullptr;
    const int count = ScriptingArrayCount(textures);
    std::vector<Texture2D*> inputs(count, nullptr);
    for (int index = 0; index < count; ++index)
    {
        MonoObject* element = mono_array_get(textures, MonoObject*, index);
        Texture2D* texture = ReadOnlyScriptingObjectOfType<Texture2D>(element).GetPtr();
        if (texture != nullptr && !texture->IsReadable())
        {
            ErrorString("Texture atlas needs textures to have Readable flag set!");
            texture = nullptr;
        }
        inputs[index] = texture;
    }
    MonoArray* rects = scripting_array_new(GetCoreScriptingClasses().rect, static_cast<int>(sizeof(Rectf)), count);
    if (!PackTextureAtlasSimple(atlas, maximumAtlasSize, count, inputs.data(),
            count > 0 ? Scripting::GetScriptingArrayStart<Rectf>(rects) : nullptr, padding, true, makeNoLongerReadable))
        return nullptr;
    return rects;
}
void Texture2D_CUSTOM_INTERNAL_CALL_ReadPixels(
    Texture2DArg self, const Rectf& source, int destX, int destY, bool recalculateMipMaps)
{
    Texture2D* texture = ReadableTexture(self);
    if (texture == nullptr)
        return;
    if (!Texture2D::s_ScreenReadAllowed)
    {
        Scripting::RaiseSecurityException("Reading from the screen is not allowed when you have used a downloaded "
                                          "texture without proper crossdomain.xml authorization");
        return;
    }
    texture->ReadPixels(0, static_cast<int>(source.x), static_cast<int>(source.y), static_cast<int>(source.width),
        static_cast<int>(source.height), destX, destY, GetGfxDevice().GetInvertProjectionMatrix(), recalculateMipMaps);
}

// ---- Cubemap ----
void Cubemap_CUSTOM_INTERNAL_CALL_SetPixel(CubemapArg self, int face, int x, int y, const ColorRGBAf& color)
{
    if (Cubemap* texture = ReadableTexture(self))
        texture->SetPixel(face, x, y, color);
}
void Cubemap_CUSTOM_INTERNAL_CALL_GetPixel(CubemapArg self, int face, int x, int y, ColorRGBAf& value)
{
    if (Cubemap* texture = ReadableTexture(self))
        value = texture->GetPixel(face, x, y);
}
MonoArray* Cubemap_CUSTOM_GetPixels(CubemapArg self, int face, int miplevel)
{
    Cubemap* texture = ReadableTexture(self);
    if (texture == nullptr)
        return nullptr;
    const int size = MipSize(texture->GetDataWidth(), miplevel);
    MonoArray* array = ColorArray(size * size);
    texture->GetPixels(0, 0, size, size, miplevel, Scripting::GetScriptingArrayStart<ColorRGBAf>(array), face);
    return array;
}
void Cubemap_CUSTOM_SetPixels(CubemapArg self, MonoArray* colors, int face, int miplevel)
{
    Cubemap* texture = ReadableTexture(self);
    if (texture == nullptr)
        return;
    const int size = MipSize(texture->GetDataWidth(), miplevel);
    texture->SetPixels(
        0, 0, size, size, ScriptingArrayCount(colors), ScriptingArrayElements<ColorRGBAf>(colors), miplevel, face);
}
void Cubemap_CUSTOM_Apply(CubemapArg self, bool updateMipmaps, bool makeNoLongerReadable)
{
    Cubemap* texture = ReadableTexture(self);
    if (texture == nullptr)
        return;
    if (makeNoLongerReadable)
        texture->MarkNoLongerReadable();
    if (updateMipmaps)
        texture->UpdateImageData();
    else
        texture->UpdateImageDataDontTouchMipmap();
}
void Cubemap_CUSTOM_Internal_Create(ScriptingObjectOfType<Cubemap> mono, int size, int format, bool mipmap)
{
    CreateTextureForScript<Cubemap>(
        mono.GetScriptingObject(),
        [&](Cubemap& texture)
        { return texture.InitTexture(size, size, format, mipmap ? Texture2D::kMipmapMask : 0, 6, -1, 0); },
        kCreateFailed);
}

// ---- Texture3D ----
MonoArray* Texture3D_CUSTOM_GetPixels(Texture3DArg self, int miplevel)
{
    Texture3D* texture = self.GetReference();
    if (texture == nullptr)
        return nullptr;
    const int count = MipSize(texture->GetDataWidth(), miplevel) * MipSize(texture->GetDataHeight(), miplevel)
        * MipSize(texture->GetDepth(), miplevel);
    MonoArray* array = ColorArray(count);
    texture->GetPixels(Scripting::GetScriptingArrayStart<ColorRGBAf>(array), miplevel);
    return array;
}
MonoArray* Texture3D_CUSTOM_GetPixels32(Texture3DArg self, int miplevel)
{
    Texture3D* texture = self.GetReference();
    if (texture == nullptr)
        return nullptr;
    const int count = MipSize(texture->GetDataWidth(), miplevel) * MipSize(texture->GetDataHeight(), miplevel)
        * MipSize(texture->GetDepth(), miplevel);
    MonoArray* array = Color32Array(count);
    texture->GetPixels32(Scripting::GetScriptingArrayStart<ColorRGBA32>(array), miplevel);
    return array;
}
void Texture3D_CUSTOM_SetPixels(Texture3DArg self, MonoArray* colors, int miplevel)
{
    ChangeBoundObject(self,
        [&](Texture3D& texture)
        { texture.SetPixels(ScriptingArrayCount(colors), ScriptingArrayElements<ColorRGBAf>(colors), miplevel); });
}
void Texture3D_CUSTOM_SetPixels32(Texture3DArg self, MonoArray* colors, int miplevel)
{
    ChangeBoundObject(self,
        [&](Texture3D& texture)
        { texture.SetPixels32(ScriptingArrayCount(colors), ScriptingArrayElements<ColorRGBA32>(colors), miplevel); });
}
void Texture3D_CUSTOM_Internal_Create(
    ScriptingObjectOfType<Texture3D> mono, int width, int height, int depth, int format, bool mipmap)
{
    CreateTextureForScript<Texture3D>(
        mono.GetScriptingObject(),
        [&](Texture3D& texture) { return texture.InitTexture(width, height, depth, format, mipmap); }, kCreateFailed);
}

// ---- SparseTexture ----
void SparseTexture_CUSTOM_Internal_Create(
    ScriptingObjectOfType<SparseTexture> mono, int width, int height, int format, int mipCount, bool linear)
{
    CreateTextureForScript<SparseTexture>(
        mono.GetScriptingObject(),
        [&](SparseTexture& texture)
        {
            if (texture.InitTexture(width, height, format, mipCount, linear))
                return true;
            texture.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            return false;
        },
        "Failed to create sparse texture because of invalid parameters.");
}
void SparseTexture_CUSTOM_UpdateTile(SparseArg self, int tileX, int tileY, int miplevel, MonoArray* data)
{
    ChangeBoundObject(self,
        [&](SparseTexture& texture)
        {
            texture.UploadTileColor32(tileX, tileY, miplevel, ScriptingArrayElements<ColorRGBA32>(data),
                static_cast<unsigned>(ScriptingArrayCount(data)));
        });
}
void SparseTexture_CUSTOM_UpdateTileRaw(SparseArg self, int tileX, int tileY, int miplevel, MonoArray* data)
{
    ChangeBoundObject(self,
        [&](SparseTexture& texture)
        {
            texture.UploadTile(tileX, tileY, miplevel, ScriptingArrayElements<uint8_t>(data),
                static_cast<unsigned>(ScriptingArrayCount(data)));
        });
}
