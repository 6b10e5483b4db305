#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/opengles/GlslParamsGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESProgramTestFixture.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESTestFixtures.h"

#include <cstring>

namespace
{
const char kVertexPart[] = "#ifdef VERTEX\n"
                           "attribute vec4 _glesVertex;\n"
                           "attribute vec4 _glesColor;\n"
                           "varying lowp vec4 v_Color;\n"
                           "uniform highp mat4 glstate_matrix_mvp;\n"
                           "void main() { v_Color = _glesColor; gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                           "#endif\n";

// A fragment stage over the vertex part above; body goes inside main and decl before it.
std::string WithFragment(const std::string& declarations, const std::string& body)
{
    return std::string(kVertexPart) + "#ifdef FRAGMENT\nvarying lowp vec4 v_Color;\n" + declarations
        + "\nvoid main() { lowp vec4 c = v_Color; " + body + " gl_FragColor = c; }\n#endif\n";
}

class GlslGpuProgramGLESTest : public GLESProgramTest
{
};

TEST_F(GlslGpuProgramGLESTest, CompilesTheTwoStagesAndBindsTheInputs)
{
    GlslGpuProgramGLES& compiled = Compile(WithFragment("", ""));
    ASSERT_TRUE(compiled.IsSupported());
    EXPECT_NE(0u, compiled.GetGLProgram());
    EXPECT_EQ(6, compiled.GetProgramType());
    EXPECT_TRUE(compiled.HasShaderStage(kShaderVertex));
    EXPECT_TRUE(compiled.HasShaderStage(kShaderFragment));
    EXPECT_FALSE(compiled.HasShaderStage(kShaderGeometry));
    EXPECT_FALSE(compiled.HasShaderStage(kShaderHull));
    EXPECT_EQ(0, api.glGetAttribLocation(compiled.GetGLProgram(), "_glesVertex"));
    EXPECT_EQ(1, api.glGetAttribLocation(compiled.GetGLProgram(), "_glesColor"));
    ChannelAssigns* channels = output.GetChannelAssigns();
    ASSERT_NE(nullptr, channels);
    EXPECT_EQ(kShaderChannelColor, channels->GetSourceForTarget(kVertexCompColor));
}

TEST_F(GlslGpuProgramGLESTest, AFailedCompileLeavesTheProgramUnsupported)
{
    GlslGpuProgramGLES& compiled = Compile(WithFragment("", "this is not glsl"));
    EXPECT_FALSE(compiled.IsSupported());
    EXPECT_TRUE(console.Contains("Note: Creation of internal variant of shader '<unknown>' failed.\n"));
}

TEST_F(GlslGpuProgramGLESTest, AnEmptySourceIsSupportedWithNothingInIt)
{
    GlslGpuProgramGLES& empty = Compile("");
    EXPECT_TRUE(empty.IsSupported());
    EXPECT_EQ(0u, empty.GetGLProgram());
}

TEST_F(GlslGpuProgramGLESTest, ReflectsVectorsArraysAndSamplers)
{
    Compile(WithFragment("uniform lowp vec4 colors[3];\nuniform lowp vec4 single[1];\n"
                         "uniform sampler2D _A; uniform sampler2D _B; uniform samplerCube _C;\n"
                         "uniform highp float _Scale; uniform mediump int _Mode;",
        "c = c * colors[0] * colors[1] * colors[2] * single[0] * _Scale * float(_Mode);"
        " c += texture2D(_A, c.xy) + texture2D(_B, c.xy) + textureCube(_C, c.xyz);"));
    ASSERT_TRUE(program->IsSupported());
    const GpuProgramParameters::ValueParameter* whole = FindValue("colors");
    ASSERT_NE(nullptr, whole);
    EXPECT_EQ(0, whole->colCount);
    const GLuint name = program->GetGLProgram();
    for (int element = 0; element < 3; ++element)
    {
        const std::string property = "colors" + std::to_string(element);
        const GpuProgramParameters::ValueParameter* found = FindValue(property.c_str());
        ASSERT_NE(nullptr, found) << property;
        EXPECT_EQ(4, found->colCount);
        const std::string glName = "colors[" + std::to_string(element) + "]";
        EXPECT_EQ(api.glGetUniformLocation(name, glName.c_str()), found->index);
    }
    // An array of one is one parameter under the element's name.
    EXPECT_NE(nullptr, FindValue("single0"));
    EXPECT_EQ(nullptr, FindValue("single"));
    ASSERT_NE(nullptr, FindValue("_Mode"));
    EXPECT_EQ(kShaderParamInt, FindValue("_Mode")->type);

    const std::vector<GpuProgramParameters::TextureParameter>& textures = Params().GetTextureParams();
    ASSERT_EQ(3u, textures.size());
    for (int unit = 0; unit < 3; ++unit)
    {
        EXPECT_EQ(unit, textures[unit].index);
        GLint value = -1;
        api.glGetUniformiv(name, api.glGetUniformLocation(name, textures[unit].name.GetName()), &value);
        EXPECT_EQ(unit, value) << textures[unit].name.GetName();
    }
    EXPECT_EQ(kTexDimCUBE, Params().FindTextureParam(RavidoDev::FastPropertyName("_C"), kTexDimCUBE)->dimension);
}

TEST_F(GlslGpuProgramGLESTest, LegacyNamesBecomeEngineProperties)
{
    Compile(std::string("struct LightSource { highp vec4 position; highp vec4 diffuse; };\n"
                        "uniform LightSource _glesLightSource[4];\n")
        + WithFragment("uniform sampler2D hlslcc_zcmp_ShadowMap;",
            "c += _glesLightSource[2].position + _glesLightSource[1].diffuse + texture2D(hlslcc_zcmp_ShadowMap, "
            "c.xy);"));
    ASSERT_TRUE(program->IsSupported());
    EXPECT_NE(nullptr, FindValue("velto_LightPosition2"));
    EXPECT_NE(nullptr, FindValue("velto_LightColor1"));
    ASSERT_EQ(1u, Params().GetTextureParams().size());
    EXPECT_STREQ("_ShadowMap", Params().GetTextureParams()[0].name.GetName());
}

TEST_F(GlslGpuProgramGLESTest, RemapTableAnswersExactNamesOnly)
{
    struct Case
    {
        const char* glsl;
        const char* property;
    };
    const Case cases[] = { { "gl_ModelViewProjectionMatrix", "glstate_matrix_mvp" },
        { "gl_ProjectionMatrix", "glstate_matrix_projection" }, { "gl_ModelViewMatrix", "glstate_matrix_modelview0" },
        { "_glesLightSource[2].position", "velto_LightPosition2" },
        { "_glesLightSource[3].atten", "velto_LightAtten3" },
        { "_glesLightSource[0].spotDirection", "velto_SpotDirection0" },
        { "_glesLightModel.ambient", "glstate_lightmodel_ambient" }, { "hlslcc_zcmp_Shadow", "_Shadow" },
        { "_glesLightSource[4].position", nullptr }, { "_Color", nullptr } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.glsl);
        const char* found = GetGLSLPropertyNameRemapGLES(row.glsl);
        if (row.property == nullptr)
            EXPECT_EQ(nullptr, found);
        else
            EXPECT_STREQ(row.property, found);
    }
}

TEST_F(GlslGpuProgramGLESTest, TooManySamplersMarkTheProgramUnsupported)
{
    GetGraphicsCaps().maxTexUnits = 1;
    Compile(
        WithFragment("uniform sampler2D _A; uniform sampler2D _B;", "c += texture2D(_A, c.xy) + texture2D(_B, c.xy);"));
    EXPECT_NE(0u, program->GetGLProgram());
    EXPECT_FALSE(program->IsSupported());
    EXPECT_TRUE(console.Contains("exceeds the number of texture image units, marking as unsupported"));
}

TEST_F(GlslGpuProgramGLESTest, AppliesValuesThroughTheCache)
{
    Compile(WithFragment("uniform lowp vec4 _Tint; uniform mediump int _Mode;", "c *= _Tint * float(_Mode);"));
    ASSERT_TRUE(program->IsSupported());
    const GpuProgramParameters::ValueParameterArray& values = Params().GetValueParams();
    uint32_t tint = 0, mode = 0;
    for (uint32_t i = 0; i < values.size(); ++i)
    {
        if (strcmp(values[i].name.GetName(), "_Tint") == 0)
            tint = i;
        if (strcmp(values[i].name.GetName(), "_Mode") == 0)
            mode = i;
    }
    // Records as the parameter writer lays them out: index, payload (16 bytes for a vector and for
    // one value, {f, 0, 0, 0}), -1; then an empty texture block.
    std::vector<uint8_t> buffer;
    auto put = [&buffer](const void* data, size_t size)
    { buffer.insert(buffer.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size); };
    const int32_t tintIndex = static_cast<int32_t>(tint), modeIndex = static_cast<int32_t>(mode), end = -1, none = 0;
    const float color[4] = { 0.5f, 0.25f, 1, 1 };
    const float modeValue[4] = { -2.9f, 0, 0, 0 };
    put(&tintIndex, 4);
    put(color, 16);
    put(&modeIndex, 4);
    put(modeValue, 16);
    put(&end, 4);
    put(&none, 4);
    put(&end, 4);
    program->ApplyGpuProgramGLES(Params(), buffer.data());
    const GLuint name = program->GetGLProgram();
    float read[4] = {};
    api.glGetUniformfv(name, api.glGetUniformLocation(name, "_Tint"), read);
    EXPECT_EQ(0.25f, read[1]);
    GLint readMode = 0;
    api.glGetUniformiv(name, api.glGetUniformLocation(name, "_Mode"), &readMode);
    EXPECT_EQ(-2, readMode);
    EXPECT_EQ(name, api.GetCurrentProgram());
}
// Single floats ahead of other values: the program reads each record where the parameter writer
// put it, so every uniform gets its own value and none the bytes of its neighbour.
TEST_F(GlslGpuProgramGLESTest, AppliesTheValuesThePassPrepared)
{
    Compile(WithFragment("uniform highp float _Gain; uniform highp float _Bias; uniform lowp vec4 _Tint;",
        "c = c * _Tint * _Gain + _Bias;"));
    ASSERT_TRUE(program->IsSupported());
    ShaderPropertySheet local;
    local.SetFloat(RavidoDev::FastPropertyName("_Gain"), 0.5f);
    local.SetFloat(RavidoDev::FastPropertyName("_Bias"), 0.125f);
    local.SetVector(RavidoDev::FastPropertyName("_Tint"), Vector4f(0.25f, 0.75f, 1, 1));
    GpuParameterBuffer buffer;
    Params().PrepareValues(&local, nullptr, buffer);
    program->ApplyGpuProgramGLES(Params(), buffer.data());
    const GLuint name = program->GetGLProgram();
    float gain = 0, bias = 0, tint[4] = {};
    api.glGetUniformfv(name, api.glGetUniformLocation(name, "_Gain"), &gain);
    api.glGetUniformfv(name, api.glGetUniformLocation(name, "_Bias"), &bias);
    api.glGetUniformfv(name, api.glGetUniformLocation(name, "_Tint"), tint);
    EXPECT_EQ(0.5f, gain);
    EXPECT_EQ(0.125f, bias);
    EXPECT_EQ(0.75f, tint[1]);
}

// A driver may report its own "gl_" uniforms among a program's; they are no engine properties.
TEST_F(FakeGLTest, ReflectionSkipsTheDriversOwnUniforms)
{
    fake.activeUniforms = { { "gl_ModelViewProjectionMatrix", GL_FLOAT_MAT4, 1 },
        { "_glesLightSource[2].position", GL_FLOAT_VEC4, 1 }, { "_Color", GL_FLOAT_VEC4, 1 } };
    InitAt(kGfxLevelES2);
    GpuProgramParameters params;
    FillParamsBaseGLES(7, params, nullptr);
    EXPECT_EQ(2u, params.GetValueParams().size());
    EXPECT_EQ(nullptr, params.FindParam(RavidoDev::FastPropertyName("glstate_matrix_mvp")));
    const GpuProgramParameters::ValueParameter* light
        = params.FindParam(RavidoDev::FastPropertyName("velto_LightPosition2"));
    ASSERT_NE(nullptr, light);
    EXPECT_EQ(2, light->index) << "the location GL gave";
    EXPECT_NE(nullptr, params.FindParam(RavidoDev::FastPropertyName("_Color")));
}
} // namespace
