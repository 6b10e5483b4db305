#pragma once

#include "Runtime/GfxDevice/ShaderTextureView.h"

// The base of every texture: its device id, usage mode, stored colour space and texel size, and
// what a property sheet reads of it. Each kind of texture gives its data size and dimension.
class Texture : public ShaderTextureView
{
public:
    TextureID GetTextureID() const override { return m_TexID; }
    TextureID GetUnscaledTextureID() const override { return m_TexID; }
    int GetGLWidth() const override { return GetDataWidth(); }
    int GetGLHeight() const override { return GetDataHeight(); }
    float GetTexelSizeX() const override { return m_TexelSizeX; }
    float GetTexelSizeY() const override { return m_TexelSizeY; }
    int GetStoredColorSpace() const override { return m_ColorSpace; }
    Vector4f GetDecodeValues(int colorSpace) const override;

    int GetUsageMode() const { return m_UsageMode; }
    void SetUsageMode(int mode) { m_UsageMode = mode; }
    void SetStoredColorSpace(int colorSpace) { m_ColorSpace = colorSpace; }
    void SetTextureID(TextureID id) { m_TexID = id; }

protected:
    // One over the data size, for kinds whose size is known.
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }

private:
    TextureID m_TexID = 0;
    int m_UsageMode = 0;
    int m_ColorSpace = 0;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
};
