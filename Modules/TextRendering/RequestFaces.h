#pragma once

// FreeType's own handle type, declared as FreeType declares it so this header needs none of it.
typedef struct FT_FaceRec_* FT_Face;

namespace TextRenderingPrivate
{
// The face of the font's first name in each plain or bold/italic style, looked up once for a
// request's glyphs: most characters come from it, and only those it lacks need the whole search.
struct RequestFaces
{
    FT_Face faces[4] = {};
    bool looked[4] = {};
};
} // namespace TextRenderingPrivate
