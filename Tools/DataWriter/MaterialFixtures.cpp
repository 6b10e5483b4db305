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

ShaderDataWriter::StoredShader MakeBillboardColorShader()
{
    const std::string text = "Shader \"Test/BillboardColor\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) } "
                             "SubShader { Pass { Cull Off ZTest Always ZWrite Off "
                             "Program \"vp\" { SubProgram \"gles \" { GpuProgramIndex 0 } } "
                             "Program \"fp\" { SubProgram \"gles \" { GpuProgramIndex 0 } } } } Fallback Off }";
    ShaderDataWriter::GpuProgramEntry entry;
    entry.programType = 5;
    entry.code = "#ifdef VERTEX\n"
                 "attribute highp vec4 _glesVertex;\n"
                 "attribute highp vec4 _glesMultiTexCoord0;\n"
                 "attribute highp vec4 _glesMultiTexCoord1;\n"
                 "uniform highp mat4 glstate_matrix_mvp;\n"
                 "uniform highp vec4 velto_BillboardSize;\n"
                 "void main() {\n"
                 "  highp vec2 corner = _glesMultiTexCoord0.xy;\n"
                 "  highp vec4 offset = vec4(corner.x * velto_BillboardSize.x * _glesMultiTexCoord1.x,\n"
                 "    (velto_BillboardSize.z + corner.y * velto_BillboardSize.y) * _glesMultiTexCoord1.y, 0.0, 0.0);\n"
                 "  gl_Position = glstate_matrix_mvp * (_glesVertex + offset);\n"
                 "}\n"
                 "#endif\n"
                 "#ifdef FRAGMENT\n"
                 "uniform lowp vec4 _Color;\n"
                 "void main() {\n"
                 "  gl_FragColor = _Color;\n"
                 "}\n"
                 "#endif\n";
    entry.bindings = { { 0, 0 }, { 3, 4 }, { 4, 5 } };
    return ShaderDataWriter::MakeStoredShader(
        "BillboardColor", text, { ShaderDataWriter::WriteGpuProgramEntry(entry) });
}
} // namespace MaterialFixtures
