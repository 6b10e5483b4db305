#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/FileTextureUploadInstruction.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Serialization/StreamingInfo.h"
#include "Runtime/Textures/Texture.h"

// The ordinary image texture: its pixels in a shared block, uploaded with the master texture limit.
// When the device cannot take the data size (not a multiple of the block size, or a
// non-power-of-two size it refuses), a scaled copy of the allowed size is uploaded for sampling
// and a padded copy under a second id for pixel-exact use.
class Texture2D : public Texture
{
    DECLARE_OBJECT_CLASS(Texture2D, Texture)

    // Creation flags of InitTexture.
    enum
    {
        kMipmapMask = 1,
        kUploadFlagFourMask = 8,
        kNoFillMask = 16,
        kKeepGfxTexturesMask = 32,
        kNoPixelBlockMask = 64
    };
    // The usage mode of textures that are padded, never scaled.
    enum
    {
        kAlwaysPaddedUsage = 6
    };
    static const int kMaxTextureSide = 16384;

    Texture2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Texture2D() override;

    // A new pixel block for the size and format; mipCount -1 is the full chain with flag 1.
    virtual bool InitTexture(int width, int height, TextureFormat format, int flags = kMipmapMask, int imageCount = 1,
        int mipCount = -1, intptr_t nativeTexture = 0);
    bool ResizeWithFormat(int width, int height, TextureFormat format, int flags);
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    // The next upload drops the CPU pixels, and later uploads read them again from the file.
    void MarkNoLongerReadable()
    {
        m_IsReadable = false;
        m_PixelsDiscarded = true;
    }
    virtual void UpdateImageData();
    virtual void UpdateImageDataDontTouchMipmap();
    virtual void RebuildMipMap();
    virtual void UploadTexture(bool forceCreate);
    // Copies one image's bytes over image 0; false without a block or with too few bytes.
    bool LoadRawTextureData(const void* data, unsigned size);
    bool CheckHasPixelData() const;

    void UploadToGfxDevice() override;
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void ApplySettings() override;
    bool ExtractImageImpl(
        ImageReference* image, ImageReference::BlitMode mode, bool useMipLevelForSize, int imageIndex) const override;

    TextureDimension GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return m_DataWidth; }
    int GetDataHeight() const override { return m_DataHeight; }
    TextureFormat GetDataFormat() const { return m_DataFormat; }
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    TextureID GetUnscaledTextureID() const override { return m_HasUnscaledTexture ? m_UnscaledTexID : GetTextureID(); }
    bool IsNPOTAllowed() const override;
    TextureFormat GetTextureFormat() const;
    int GetImageCount() const;
    int CountDataMipmaps() const;
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    // Whether scripts may read the pixels back (a download the cross-domain check refused clears it).
    bool GetReadAllowed() const { return m_ReadAllowed; }
    void SetReadAllowed(bool allowed) { m_ReadAllowed = allowed; }
    // Whether scripts may read the screen back; cleared with the first refused download.
    static bool s_ScreenReadAllowed;
    bool IsUploaded() const { return m_Uploaded; }
    bool HasUnscaledTexture() const { return m_HasUnscaledTexture; }

    uint8_t* GetWritableImageData(int imageIndex);
    bool GetWriteImageReference(ImageReference* image, int imageIndex, int mipLevel);
    // One more reference to the block for the caller (may be null).
    SharedTextureData* AcquireSharedTextureData();
    const SharedTextureData* GetSharedTextureData() const { return m_TexData; }
    void UnshareTextureData();

    // Streamed pixels: the loading thread queues their upload, awaking waits for it.
    void AwakeFromLoadThreaded() override;
    // CPU pixel access (Texture2DPixels.cpp): writes reach the device with Apply.
    ColorRGBAf GetPixel(int image, int x, int y) const;
    ColorRGBAf GetPixelBilinear(int image, float u, float v) const;
    // A null out only checks the block and the level, with the error a read would give.
    bool GetPixels(int x, int y, int width, int height, int level, ColorRGBAf* out, int image = 0) const;
    bool GetPixels(int x, int y, int width, int height, int level, ColorRGBA32* out, int image = 0) const;
    bool GetPixels32(int level, ColorRGBA32* out, int outCount) const;
    void SetPixel(int image, int x, int y, const ColorRGBAf& color);
    void SetPixels(
        int x, int y, int width, int height, int colorCount, const ColorRGBAf* colors, int level = 0, int image = 0);
    void SetPixels32(int x, int y, int width, int height, int level, const ColorRGBA32* colors);
    void SetPixels32(int level, const ColorRGBA32* colors, int count);
    void ReadPixels(int image, int srcX, int srcY, int width, int height, int destX, int destY, bool flipped,
        bool recalculateMipMaps);
    bool EncodeToPNG(dynamic_array<uint8_t>& out);
    bool EncodeToJPG(dynamic_array<uint8_t>& out, int quality);
    // Textures keep the format they were built with on this platform: a readable texture is left
    // as it is, a non-readable one says why nothing can happen.
    void Compress(bool highQuality);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    AsyncFence GetAsyncFence() const { return m_AsyncFence; }
    // Where the pixels lie when a companion file holds them (the written form then holds none).
    const StreamingInfo& GetStreamData() const { return m_StreamData; }
    void SetStreamData(const StreamingInfo& info) { m_StreamData = info; }
    void MainThreadCleanup() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    void DestroyTexture();
    void DeleteGfxTexture();
    // Drops the texture's reference to its pixel block (freeing it when it was the last).
    void ReleaseTextureData();
    void SetUploaded(bool uploaded) { m_Uploaded = uploaded; }
    // The parts of a streamed upload that depend on the kind's pixel block and sizes.
    virtual void UpdateFileTextureUploadInstruction(FileTextureUploadInstruction& instruction);

private:
    // The first byte of a level of an image, blocks or pixels; null without a block or outside it.
    const uint8_t* GetLevelData(int imageIndex, int mipLevel) const;
    template<class ColorType>
    bool GetPixelsImpl(int x, int y, int width, int height, int level, ColorType* out, int image) const;
    void UpdatePOTStatus();
    // A block for the data size and format, labelled as the texture's pixels.
    SharedTextureData* MakeBlock(int width, int height, TextureFormat format, int imageSize, int imageCount,
        int mipCount, bool fill, bool allocate);
    void CreateScaledAndPaddedData(SharedTextureData*& scaled, SharedTextureData*& padded);
    bool NeedsScaling() const;
    bool NeedsSecondTexture() const;
    void FinishStreamedUpload();
    void ReloadPixelsFromDisk();
    // The checks of a read texture before it keeps its pixels; false logs the corrupt-file message.
    bool IsReadDescriptionConsistent(int width, int height, TextureFormat format, int mipCount, int imageCount,
        int64_t completeImageSize, uint32_t inlineBytes) const;

    // As stored: a corrupt file may hold any value here.
    int m_TextureDimension = kTexDimNone;
    int m_DataWidth = 0;
    int m_DataHeight = 0;
    TextureFormat m_DataFormat = -1;
    int m_GLWidth = 0;
    int m_GLHeight = 0;
    int m_CreationFlags = 0;
    bool m_IsPowerOfTwo = true;
    bool m_Uploaded = false;
    bool m_HasUnscaledTexture = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_PixelsDiscarded = false;
    TextureID m_UnscaledTexID = 0;
    StreamingInfo m_StreamData;
    AsyncFence m_AsyncFence;
};

// Uploads a mip chain, skipping the top levels by the master limit (never below 8 x 8) and while
// they pass the device's maximum size; a texture too large at every level becomes a 1 x 1 texel.
bool UploadTexture2DData(TextureID texture, const uint8_t* data, unsigned dataSize, int width, int height, int mipCount,
    TextureFormat format, unsigned uploadFlags, int usageMode, TextureColorSpace colorSpace, int masterTextureLimit,
    GfxDevice& device);

void RegisterClass_Texture2D();
