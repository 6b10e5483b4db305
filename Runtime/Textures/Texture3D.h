#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Textures/Texture.h"

#include <cstdint>

// The volume texture: width x height x depth texels of one uncompressed format, optionally with
// a 3D mip chain, kept on the CPU as one block (level 0 first, each level slice after slice) and
// uploaded whole.
class Texture3D : public Texture
{
    DECLARE_OBJECT_CLASS(Texture3D, Texture)

    static const int kMaxSide = 2048;

    Texture3D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Texture3D() override;

    // Power-of-two sides up to 2048 and an uncompressed format; a refusal logs why and leaves the
    // texture as it was.
    bool InitTexture(int width, int height, int depth, TextureFormat format, bool mipmaps);

    // A level as a 2D image of width x (height x depth) colours.
    bool GetPixels(ColorRGBAf* out, int level) const;
    bool GetPixels32(ColorRGBA32* out, int level) const;
    bool SetPixels(int count, const ColorRGBAf* colors, int level);
    bool SetPixels32(int count, const ColorRGBA32* colors, int level);

    void RebuildMipMap();
    void UpdateImageData(bool rebuildMipMaps);
    void UploadTexture(bool forceCreate);

    void UploadToGfxDevice() override { UploadTexture(true); }
    void UnloadFromGfxDevice(bool) override { DeleteGfxTexture(); }
    bool ExtractImageImpl(
        ImageReference* image, ImageReference::BlitMode mode, bool useMipLevelForSize, int imageIndex) const override;

    TextureDimension GetDimension() const override { return kTexDim3D; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetDepth() const { return m_Depth; }
    TextureFormat GetTextureFormat() const { return m_Format; }
    const uint8_t* GetImageData() const { return m_Data; }
    uint8_t* GetImageData() { return m_Data; }
    unsigned GetDataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_TextureUploaded; }
    size_t GetRuntimeMemorySize() const override { return m_DataSize; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The bytes of a whole chain of levels, 64-bit (-1 for a format without a pixel size).
    static int64_t CalculateDataSize(int width, int height, int depth, TextureFormat format, int mipCount);

private:
    void DestroyTexture();
    void DeleteGfxTexture();
    // The first byte of a level and its 2D view size; null (after logging) when refused.
    uint8_t* GetLevel(int level, int& width, int& height) const;
    // A block of size bytes plus one texel, aligned for the device; null when it cannot be had.
    uint8_t* AllocateBlock(size_t size, TextureFormat format) const;

    int m_Width = 0;
    int m_Height = 0;
    int m_Depth = 0;
    TextureFormat m_Format = kTexFormatARGB32;
    uint8_t* m_Data = nullptr;
    uint32_t m_DataSize = 0;
    bool m_TextureUploaded = false;
};

void RegisterClass_Texture3D();
