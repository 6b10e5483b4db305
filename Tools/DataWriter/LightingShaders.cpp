#include "Tools/DataWriter/LightingShaders.h"

#include "Tools/DataWriter/BuiltinShaders.h"

#include <string>

namespace LightingShaders
{
ShaderDataWriter::StoredShader MakeFlareShader()
{
    // Flares lie on the lens: over all geometry, unfogged.
    const std::string text = "Shader \"Hidden/Internal-Flare\" { Properties { _FlareTexture (\"Flare\", 2D) = "
                             "\"black\" {} } SubShader { Tags { \"Queue\"=\"Transparent\" } "
        + BuiltinShaders::BuiltinPassText("ZTest Always Cull Off ZWrite Off Blend One One") + " } Fallback Off }";
    return BuiltinShaders::MakeBuiltinShader("Internal-Flare", text,
        BuiltinShaders::MakeTexturedEntry(
            "gl_FragColor = texture2D(_FlareTexture, xlv_TEXCOORD0) * xlv_COLOR;", "_FlareTexture"));
}

ShaderDataWriter::StoredShader MakeHaloShader()
{
    // The falloff texture keeps its brightness in alpha: full at the centre, none at the rim.
    const std::string text = "Shader \"Hidden/Internal-Halo\" { SubShader { Tags { \"Queue\"=\"Transparent\" } "
        + BuiltinShaders::BuiltinPassText("ZWrite Off Cull Off Blend One One") + " } Fallback Off }";
    return BuiltinShaders::MakeBuiltinShader("Internal-Halo", text,
        BuiltinShaders::MakeTexturedEntry(
            "gl_FragColor = xlv_COLOR * texture2D(_HaloFalloff, xlv_TEXCOORD0).a;", "_HaloFalloff"));
}
} // namespace LightingShaders
