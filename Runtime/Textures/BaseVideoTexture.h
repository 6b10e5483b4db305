#pragma once

#include "Runtime/Textures/Texture.h"

#include <cstdint>

// A planar 4:2:0 frame: the picture starts at (offsetX, offsetY) of the planes, and each 2 x 2
// block of luma shares one chroma sample, chromaStep bytes after the last.
struct YuvFrame
{
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
    int width = 0;
    int height = 0;
    int yStride = 0;
    int uvStride = 0;
    int offsetX = 0;
    int offsetY = 0;
    int uvStep = 1;
};

// The base of textures fed frame by frame from a video source: a CPU frame of ARGB32 pixels
// (rows bottom-up) filled from decoded YUV frames and uploaded to a device texture. Every video
// texture joins one list when it awakes, so audio can pause, stop, suspend and resume them all.
// The kinds decode their frames in UpdateVideoFrame, which runs each frame while playing.
class BaseVideoTexture : public Texture
{
    DECLARE_OBJECT_CLASS(BaseVideoTexture, Texture)

    BaseVideoTexture(MemLabelIdentifier label, ObjectCreationMode mode);
    ~BaseVideoTexture() override;

    virtual void InitVideoMemory(int width, int height);
    virtual void ReleaseVideoMemory();
    virtual uint32_t* GetImageBuffer() const { return m_ImageBuffer; }
    virtual void UploadTextureData();
    virtual void UpdateVideoFrame() = 0;
    virtual void Play() { m_IsPlaying = true; }
    virtual void Pause() { m_IsPlaying = false; }
    virtual void Stop() { m_IsPlaying = false; }
    virtual bool IsPlaying() const { return m_IsPlaying; }
    virtual void Suspend() { }
    virtual void Resume() { }
    virtual int GetVideoRotationAngle() const { return 0; }
    virtual bool IsVideoVerticallyMirrored() const { return false; }
    virtual TextureFormat GetBufferTextureFormat() const { return kTexFormatARGB32; }

    void CreateGfxTextureAndUploadData();
    void UploadGfxTextureBuffer(const uint32_t* pixels);
    // Packed Y0 U Y1 V groups; stride in 16-bit units, the width when not given.
    void YUYVToRGBA(const uint16_t* source, int stride);
    void YUYVToRGBA(const uint16_t* source) { YUYVToRGBA(source, m_Width); }
    // Writes red, green and blue; alpha keeps its value.
    void YuvToRgb(const YuvFrame* frame);

    bool IsImageReady() const { return m_ImageReady; }
    void SetUseCPUBuffer(bool use) { m_UseCPUBuffer = use; }

    static void UpdateVideoTextures();
    static void PauseVideoTextures();
    static void StopVideoTextures();
    static void SuspendVideoTextures();
    static void ResumeVideoTextures();

    void UploadToGfxDevice() override { }
    void UnloadFromGfxDevice(bool) override { }
    bool ExtractImageImpl(
        ImageReference* image, ImageReference::BlitMode mode, bool useMipLevelForSize, int imageIndex) const override;
    size_t GetRuntimeMemorySize() const override { return static_cast<size_t>(m_Width) * m_Height * 4; }
    TextureDimension GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

private:
    uint8_t* BufferRow(int row) const;

    uint32_t* m_ImageBuffer = nullptr;
    int m_Width = 16;
    int m_Height = 16;
    bool m_IsPlaying = false;
    bool m_ImageReady = false;
    bool m_UseCPUBuffer = true;
};

// The BT.601 limited-range conversion of one pixel, in 8.8 fixed point with each term rounded down
// on its own: bytes red, green, blue.
void ConvertYuvToRgb(int y, int u, int v, uint8_t* rgb);

void RegisterClass_BaseVideoTexture();
