#pragma once

#include "Tools/DataWriter/ShaderDataWriter.h"

namespace FontShader
{
// "Font.shader" of the built-in resources: the atlas's alpha times the vertex colour, blended
// over what is drawn, without depth writes or culling.
ShaderDataWriter::StoredShader MakeFontShader();
} // namespace FontShader
