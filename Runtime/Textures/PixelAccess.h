#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/TextureTypes.h"

#include <cstdint>

// Single pixels of every uncompressed format read and written as byte colours (ColorRGBA32) or
// float colours (ColorRGBAf). A format a reader cannot read answers false and opaque white; a
// format a writer cannot store answers false and leaves the pixel.

bool ReadPixelImpl(const uint8_t* data, TextureFormat format, ColorRGBA32& out);
bool ReadPixelImpl(const uint8_t* data, TextureFormat format, ColorRGBAf& out);

template<class ColorType>
ColorType ReadPixel(const uint8_t* data, TextureFormat format)
{
    ColorType color;
    ReadPixelImpl(data, format, color);
    return color;
}

bool WritePixel(uint8_t* data, const ColorRGBA32& color, TextureFormat format);
bool WritePixel(uint8_t* data, const ColorRGBAf& color, TextureFormat format);

// Opaque white in either colour form: what a refused read gives.
void SetToOpaqueWhite(ColorRGBA32& color);
void SetToOpaqueWhite(ColorRGBAf& color);
