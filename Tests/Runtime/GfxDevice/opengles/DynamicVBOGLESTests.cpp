// The dynamic vertex buffer on the system's driver, as a script drawing many GL.Begin / GL.End
// quads a frame uses it: every immediate draw takes a chunk id of its own.
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ShaderGLESTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class DynamicVBOGLESTest : public ShaderGLESTest
{
};

const int kScreenSide = 64;
const int kQuadsPerSide = 10;
const float kCellSize = 2.0f / kQuadsPerSide;

// The pixel column or row just inside the drawn lower half of cell i, and the one inside its
// empty upper half (a cell is 6.4 pixels, its quad 3.2).
int DrawnPixel(int i)
{
    return int(i * kScreenSide / float(kQuadsPerSide)) + 1;
}
int EmptyPixel(int i)
{
    return int(i * kScreenSide / float(kQuadsPerSide)) + 4;
}
} // namespace

// A hundred immediate-mode quads in each of several frames: each gets its memory and is drawn, and
// nothing is logged (a table doubling for every new chunk id ran out of memory after about 25).
TEST_F(DynamicVBOGLESTest, AHundredImmediateQuadsOfAFrameAreAllDrawnWithoutAnError)
{
    GfxDeviceGLES& gles = StartDevice();
    Velto::Material& material = *MakeColorMaterial(objects);
    material.SetColor(RavidoDev::FastPropertyName("_Color"), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    Shader* shader = material.GetShader();
    ASSERT_NE(nullptr, shader);
    ASSERT_NE(nullptr, shader->GetRuntimeShader());
    RavidoDev::IntShader& runtime = *shader->GetRuntimeShader();
    console.Clear();
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        gles.BeginFrame();
        gles.SetViewport(RectT<int>(0, 0, kScreenSide, kScreenSide));
        gles.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        gles.SetWorldMatrix(Matrix4x4f::identity);
        gles.SetViewMatrix(Matrix4x4f::identity);
        gles.SetProjectionMatrix(Matrix4x4f::identity);
        ShaderPassContext context;
        const ChannelAssigns* channels = material.SetPassFast(
            runtime.GetActiveSubShader().GetPass(0), context, shader, runtime.GetActiveSubShaderIndex());
        ASSERT_NE(nullptr, channels);
        for (int row = 0; row < kQuadsPerSide; ++row)
        {
            for (int column = 0; column < kQuadsPerSide; ++column)
            {
                // The lower left quarter of the cell.
                const float x = -1.0f + column * kCellSize;
                const float y = -1.0f + row * kCellSize;
                const float half = kCellSize / 2.0f;
                gles.ImmediateBegin(kPrimitiveQuads, channels);
                gles.ImmediateVertex(x, y, 0.0f);
                gles.ImmediateVertex(x, y + half, 0.0f);
                gles.ImmediateVertex(x + half, y + half, 0.0f);
                gles.ImmediateVertex(x + half, y, 0.0f);
                gles.ImmediateEnd();
            }
        }
        gles.EndFrame();
        const std::vector<uint8_t> white = { 255, 255, 255, 255 };
        const std::vector<uint8_t> black = { 0, 0, 0, 255 };
        for (int row = 0; row < kQuadsPerSide; ++row)
        {
            for (int column = 0; column < kQuadsPerSide; ++column)
            {
                EXPECT_EQ(white, ReadMaterialPixel(gles, DrawnPixel(column), DrawnPixel(row)))
                    << "quad " << row * kQuadsPerSide + column;
                EXPECT_EQ(black, ReadMaterialPixel(gles, EmptyPixel(column), EmptyPixel(row)))
                    << "beside quad " << row * kQuadsPerSide + column;
            }
        }
        gles.SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
    }
    EXPECT_TRUE(console.Logged(kNothingLogged));
}
