#include "Tools/DataWriter/FontShader.h"

#include "Tools/DataWriter/BuiltinShaders.h"

#include <string>

namespace FontShader
{
ShaderDataWriter::StoredShader MakeFontShader()
{
    const ShaderDataWriter::GpuProgramEntry entry = BuiltinShaders::MakeTexturedEntry(
        "gl_FragColor = vec4(xlv_COLOR.rgb, xlv_COLOR.a * texture2D(_MainTex, xlv_TEXCOORD0).a);");
    const std::string text = "Shader \"GUI/Text Shader\" { Properties { _MainTex (\"Font Texture\", 2D) = "
                             "\"white\" {} } SubShader { Tags { \"Queue\"=\"Transparent\" "
                             "\"IgnoreProjector\"=\"True\" \"RenderType\"=\"Transparent\" } "
        + BuiltinShaders::BuiltinPassText("Lighting Off Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha")
        + " } Fallback Off }";
    return BuiltinShaders::MakeBuiltinShader("Font", text, entry);
}
} // namespace FontShader
