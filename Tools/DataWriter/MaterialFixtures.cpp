#include "Tools/DataWriter/MaterialFixtures.h"

#include "Tools/DataWriter/BuiltinShaders.h"

#include <string>
#include <vector>

namespace MaterialFixtures
{
ShaderDataWriter::StoredShader MakeColorShader()
{
    const std::string text = "Shader \"Test/MaterialColor\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) } "
                             "SubShader { Pass { Cull Off ZTest Always ZWrite Off "
                             "Program \"vp\" { SubProgram \"gles \" { GpuProgramIndex 0 } "
                             "SubProgram \"gles \" { GpuProgramIndex 1 } } "
                             "Program \"fp\" { SubProgram \"gles \" { GpuProgramIndex 0 } "
                             "SubProgram \"gles \" { GpuProgramIndex 1 } } } } Fallback Off }";
    ShaderDataWriter::GpuProgramEntry color
        = BuiltinShaders::MakeGlslEntry("gl_FragColor = _Color;", false, "uniform lowp vec4 _Color;\n");
    ShaderDataWriter::GpuProgramEntry green
        = BuiltinShaders::MakeGlslEntry("gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0);", false);
    green.keywords = { "GREEN_ON" };
    return ShaderDataWriter::MakeStoredShader("MaterialColor", text,
        { ShaderDataWriter::WriteGpuProgramEntry(color), ShaderDataWriter::WriteGpuProgramEntry(green) });
}
} // namespace MaterialFixtures
