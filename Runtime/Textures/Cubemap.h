#pragma once

#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Textures/Texture2D.h"

#include <vector>

// The six-faced texture: a Texture2D whose block holds six square images, each with its own mip
// chain, uploaded to the device as one cube texture. Its wrap mode is always clamp once uploaded.
class Cubemap : public Texture2D
{
    DECLARE_OBJECT_CLASS(Cubemap, Texture2D)

    Cubemap(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Cubemap() override;

    // Square power-of-two faces; always six images, whatever count is given.
    bool InitTexture(int width, int height, TextureFormat format, int flags = kMipmapMask, int imageCount = 6,
        int mipCount = -1, intptr_t nativeTexture = 0) override;
    void UploadTexture(bool forceCreate) override;
    void RebuildMipMap() override;
    // Smooths the seams between the faces over width texels at every mip level (a cube without
    // mipmaps, or width 0, is left as it is); answers 0.
    int FixupEdges(int width);

    TextureDimension GetDimension() const override { return kTexDimCUBE; }

    // Faces 0 to 5 only.
    void SetSourceTexture(CubemapFace face, PPtr<Texture2D> texture) { m_SourceTextures[face] = texture; }
    PPtr<Texture2D> GetSourceTexture(CubemapFace face) const { return m_SourceTextures[face]; }
    size_t GetSourceTextureCount() const { return m_SourceTextures.size(); }

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    void UpdateFileTextureUploadInstruction(FileTextureUploadInstruction& instruction) override;

private:
    std::vector<PPtr<Texture2D>> m_SourceTextures;
};

// The device's cube upload of a block of six faces (face after face, each faceSize bytes); the
// height is not passed on, faces being square.
bool UploadCubemapData(TextureID texture, const uint8_t* data, unsigned dataSize, unsigned faceSize, int width,
    int height, int mipCount, TextureFormat format, unsigned uploadFlags, TextureColorSpace colorSpace,
    GfxDevice& device);

void RegisterClass_Cubemap();
