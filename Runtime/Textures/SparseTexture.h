#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Textures/Texture.h"

#include <cstdint>

// A large 2D texture whose storage the device commits tile by tile. The CPU keeps no pixels: the
// caller uploads (or clears) single tiles of single levels. Devices without sparse textures
// refuse everything.
class SparseTexture : public Texture
{
    DECLARE_OBJECT_CLASS(SparseTexture, Texture)

    SparseTexture(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SparseTexture() override;

    // mipCount -1 is the whole chain; other counts are limited to 1 .. the whole chain.
    bool InitTexture(int width, int height, TextureFormat format, int mipCount, bool linear);
    void GetUploadTileSize(int level, int& width, int& height) const;
    bool TileUploadErrorCheck(int tileX, int tileY, int level) const;
    // Null data passes on to the device, which clears the tile.
    bool UploadTile(int tileX, int tileY, int level, const uint8_t* data, unsigned size);
    bool UploadTileColor32(int tileX, int tileY, int level, const ColorRGBA32* colors, unsigned count);
    void DeleteGfxTexture();

    void UnloadFromGfxDevice(bool) override { DeleteGfxTexture(); }
    // The tiles are the caller's to upload again.
    void UploadToGfxDevice() override { }
    bool ExtractImageImpl(ImageReference*, ImageReference::BlitMode, bool, int) const override { return false; }

    TextureDimension GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    TextureFormat GetTextureFormat() const { return m_Format; }
    int GetTileWidth() const { return m_TileWidth; }
    int GetTileHeight() const { return m_TileHeight; }
    bool IsCreated() const { return m_IsCreated; }

    void MainThreadCleanup() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    int m_Width = 0;
    int m_Height = 0;
    int m_TileWidth = 1;
    int m_TileHeight = 1;
    TextureFormat m_Format = kTexFormatARGB32;
    bool m_IsCreated = false;
};

void RegisterClass_SparseTexture();
