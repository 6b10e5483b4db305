#pragma once

#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureTypes.h"

// What a property sheet reads of a texture when one is set on it: its ids, sizes, texel size,
// dimension and how its samples decode. The texture base implements it, so the sheet below the
// texture layer never sees the texture classes.
class ShaderTextureView
{
public:
    virtual ~ShaderTextureView() { }

    virtual TextureID GetTextureID() const = 0;
    virtual TextureID GetUnscaledTextureID() const = 0;
    // The size of the device texture, and of the data it was made from.
    virtual int GetGLWidth() const = 0;
    virtual int GetGLHeight() const = 0;
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual float GetTexelSizeX() const = 0;
    virtual float GetTexelSizeY() const = 0;
    virtual TextureDimension GetDimension() const = 0;
    // The colour space the texture's pixels are stored in (0 or 1).
    virtual int GetStoredColorSpace() const = 0;
    // The shader's decode vector for the texture's usage mode; colorSpace is the stored colour
    // space while the project is linear, else 0.
    virtual Vector4f GetDecodeValues(int colorSpace) const = 0;
};
