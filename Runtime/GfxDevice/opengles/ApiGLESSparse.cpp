#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

#include <algorithm>

// Partially resident textures: storage whose tiles are committed one by one.

bool ApiGLES::CreateSparseTexture(unsigned, TextureDimension dimension, gl::TexFormat format, int mipCount, int width,
    int height, int, int& tileWidth, int& tileHeight, int& sparseLevels)
{
    const gl::FormatDesc& desc = translate->GetFormatDesc(format);
    const GLenum target = translate->GetTextureTarget(dimension);
    GLint pageWidth = 0;
    GLint pageHeight = 0;
    glGetInternalformativ(target, desc.internalFormat, GL_VIRTUAL_PAGE_SIZE_X_EXT, 1, &pageWidth);
    glGetInternalformativ(target, desc.internalFormat, GL_VIRTUAL_PAGE_SIZE_Y_EXT, 1, &pageHeight);
    tileWidth = pageWidth;
    tileHeight = pageHeight;
    sparseLevels = 0;
    // A format without sparse support answers a tile of 0, which no size is a multiple of.
    if (pageWidth <= 0 || pageHeight <= 0 || width % pageWidth != 0 || height % pageHeight != 0)
    {
        ErrorStringMsg("Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is %ix%i; "
                       "trying to create texture of size %ix%i",
            pageWidth, pageHeight, width, height);
        return false;
    }
    glTexParameteri(target, GL_TEXTURE_SPARSE_EXT, 1);
    glTexStorage2D(target, mipCount, desc.internalFormat, width, height);
    GLint levels = 0;
    glGetTexParameteriv(target, GL_NUM_SPARSE_LEVELS_EXT, &levels);
    sparseLevels = levels;
    if (levels < mipCount)
    {
        // The levels past the sparse ones share one tail, committed once and kept.
        const int shift = std::min(levels, 31);
        glTexPageCommitment(
            target, levels, 0, 0, 0, std::max(width >> shift, 1), std::max(height >> shift, 1), 1, GL_TRUE);
    }
    return true;
}

void ApiGLES::CommitSparseTexturePages(
    unsigned, TextureDimension dimension, int level, int x, int y, int z, int width, int height, int depth, bool commit)
{
    glTexPageCommitment(
        translate->GetTextureTarget(dimension), level, x, y, z, width, height, depth, commit ? GL_TRUE : GL_FALSE);
}
