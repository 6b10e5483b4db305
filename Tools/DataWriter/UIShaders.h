#pragma once

#include "Tools/DataWriter/ShaderDataWriter.h"

namespace UIShaders
{
// The built-in resource file id of "UI/Default".
const long long kUIDefaultFileID = 10770;

// "UI/Default": the canvas's shader. The texture (plus "_TextureSampleAdd", which turns an alpha-only
// texture white) times the vertex colour, cut to "_ClipRect" in canvas space when "_UseClipRect"
// is set, blended over what is drawn; the depth test follows the global "velto_GUIZTestMode".
ShaderDataWriter::StoredShader MakeUIDefaultShader();
} // namespace UIShaders
