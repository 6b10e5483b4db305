#include "Runtime/Textures/Texture.h"

#include "Runtime/Textures/TextureDecodeValues.h"

Vector4f Texture::GetDecodeValues(int colorSpace) const
{
    return GetTextureDecodeValues(m_UsageMode, colorSpace);
}
