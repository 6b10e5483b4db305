#include "Runtime/Textures/BuiltinTextures.h"

namespace
{
// One binding per dimension, each naming its own dimension.
struct DefaultTexEnvTable
{
    DefaultTexEnvTable()
    {
        for (int dimension = 0; dimension < kTexDimCount; ++dimension)
            texEnvs[dimension].dimension = static_cast<TextureDimension>(dimension);
    }
    RavidoDev::TexEnv texEnvs[kTexDimCount];
};
DefaultTexEnvTable s_Defaults;

int Slot(TextureDimension dimension)
{
    return dimension >= 0 && dimension < kTexDimCount ? dimension : kTexDimNone;
}
} // namespace

namespace builtintex
{
TextureID GetDefaultTexture(TextureDimension dimension)
{
    return GetDefaultTexEnv(dimension).textureID;
}

const RavidoDev::TexEnv& GetDefaultTexEnv(TextureDimension dimension)
{
    return s_Defaults.texEnvs[Slot(dimension)];
}

void SetDefaultTexture(TextureDimension dimension, TextureID texture)
{
    s_Defaults.texEnvs[Slot(dimension)].textureID = texture;
}

void InstallDefaultTextureQuery()
{
    RavidoDev::SetDefaultTextureQuery(&GetDefaultTexEnv);
}
} // namespace builtintex
