#include "Runtime/Camera/DrawGUITexture.h"

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// By id: the world's clean-up may destroy the material before the class clean-up runs.
PPtr<Velto::Material> s_GUITextureMaterial;

// Position, colour, texture coordinate: 24 bytes.
struct GUIVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(GUIVertex) == 24, "the GUI vertex layout is 24 bytes");

const unsigned kGUIVertexChannels
    = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

VertexDeclaration* GUIVertexDeclaration(GfxDevice& device)
{
    VertexChannelsInfo layout;
    layout.channels[kShaderChannelVertex] = { 0, 0, kVertexFormatFloat, 3 };
    layout.channels[kShaderChannelColor] = { 0, 12, kVertexFormatColor, 4 };
    layout.channels[kShaderChannelTexCoord0] = { 0, 16, kVertexFormatFloat, 2 };
    return device.GetVertexDeclaration(layout);
}

void DrawChunkWithMaterial(
    GfxDevice& device, const DynamicVBOChunkHandle& chunk, VertexDeclaration* declaration, Velto::Material& material)
{
    // The vertices are in the pixel matrix's space already.
    device.SetWorldMatrix(Matrix4x4f::identity);
    ShaderPassContext& context = GetSharedPassContext();
    const int passes = material.GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
    {
        device.AddSetPassStat();
        const ChannelAssigns* channels = material.SetPassSlow(pass, context, 0);
        if (channels != nullptr)
            device.GetDynamicVBO().DrawChunk(chunk, *channels, kGUIVertexChannels, declaration);
    }
}

// Each of the nine cells as two triangles.
void FillGridIndices(uint16_t* indices)
{
    int n = 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const uint16_t a = static_cast<uint16_t>(row * 4 + column);
            const uint16_t cell[6] = { a, static_cast<uint16_t>(a + 4), static_cast<uint16_t>(a + 1),
                static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 4), static_cast<uint16_t>(a + 5) };
            std::copy(cell, cell + 6, indices + n);
            n += 6;
        }
}

bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}
} // namespace

int RoundfToInt(float x)
{
    return static_cast<int>(std::floor(x + 0.5f));
}

Velto::Material* GetGUITextureMaterial()
{
    if (Velto::Material* material = s_GUITextureMaterial)
        return material;
    Shader* shader
        = dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(kClassIDShader, "Internal-GUITexture.shader"));
    if (shader == nullptr)
        return nullptr;
    Velto::Material* material = Velto::Material::CreateMaterial(shader, kCameraLayerHideAndDontSave);
    s_GUITextureMaterial = PPtr<Velto::Material>(material);
    return material;
}

void CleanupGUITextureMaterial()
{
    if (Velto::Material* material = s_GUITextureMaterial)
        DestroySingleObject(material);
    s_GUITextureMaterial = PPtr<Velto::Material>();
}

void HandleGUITextureProps(ShaderPropertySheet& sheet, Texture* texture)
{
    static const RavidoDev::FastPropertyName mainTex("_MainTex");
    if (texture == nullptr)
        return;
    const int dataWidth = texture->GetDataWidth();
    const int dataHeight = texture->GetDataHeight();
    if (texture->GetDimension() == kTexDim2D && (!IsPowerOfTwo(dataWidth) || !IsPowerOfTwo(dataHeight))
        && !texture->IsNPOTAllowed() && texture->GetUsageMode() != 6)
    {
        const int shift = std::min(31, texture->HasMipMap() ? Texture::GetMasterTextureLimit() : 0);
        const float divisorX = static_cast<float>(std::max(1, texture->GetGLWidth() >> shift));
        const float divisorY = static_cast<float>(std::max(1, texture->GetGLHeight() >> shift));
        sheet.SetTextureUnscaled(mainTex, texture,
            Vector2f((dataWidth >> shift) / divisorX, (dataHeight >> shift) / divisorY), Vector2f(0.0f, 0.0f));
        return;
    }
    sheet.SetTextureUnscaled(mainTex, texture, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}

void DrawGUIGrid(const float columns[4], const float us[4], const float rows[4], const float vs[4], ColorRGBA32 color,
    Velto::Material& material)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(sizeof(GUIVertex), 16, 54, kPrimitiveTriangles, &chunk))
        return;
    GUIVertex* vertices = static_cast<GUIVertex*>(chunk.vertexData);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            vertices[row * 4 + column] = GUIVertex { columns[column], rows[row], 0.0f, color, us[column], vs[row] };
    FillGridIndices(static_cast<uint16_t*>(chunk.indexData));
    vbo.ReleaseChunk(chunk, 16, 54);
    DrawChunkWithMaterial(device, chunk, GUIVertexDeclaration(device), material);
}

void DrawGUIQuad(float x0, float x1, float y0, float y1, float uMin, float uMax, float vMin, float vMax,
    ColorRGBA32 color, Velto::Material& material)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(sizeof(GUIVertex), 4, 6, kPrimitiveTriangles, &chunk))
        return;
    GUIVertex* vertices = static_cast<GUIVertex*>(chunk.vertexData);
    vertices[0] = GUIVertex { x0, y1, 0.0f, color, uMin, vMin };
    vertices[1] = GUIVertex { x1, y1, 0.0f, color, uMax, vMin };
    vertices[2] = GUIVertex { x0, y0, 0.0f, color, uMin, vMax };
    vertices[3] = GUIVertex { x1, y0, 0.0f, color, uMax, vMax };
    const uint16_t indices[6] = { 0, 2, 1, 1, 2, 3 };
    std::memcpy(chunk.indexData, indices, sizeof(indices));
    vbo.ReleaseChunk(chunk, 4, 6);
    DrawChunkWithMaterial(device, chunk, GUIVertexDeclaration(device), material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Velto::Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), 0, 0, 0, 0, color, material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int left, int right, int top,
    int bottom, ColorRGBA32 color, Velto::Material* material)
{
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    // The shared material is looked up only when the caller brings none: the GUI draws every
    // control with its own.
    if (material == nullptr)
        material = GetGUITextureMaterial();
    if (material == nullptr)
        return;
    const float x0 = static_cast<float>(RoundfToInt(screenRect.x));
    const float x1 = static_cast<float>(RoundfToInt(screenRect.x + screenRect.width));
    const float y0 = static_cast<float>(RoundfToInt(screenRect.y));
    const float y1 = static_cast<float>(RoundfToInt(screenRect.y + screenRect.height));
    const float width = static_cast<float>(texture->GetDataWidth());
    const float height = static_cast<float>(texture->GetDataHeight());
    const float uMin = sourceRect.x;
    const float uMax = sourceRect.x + sourceRect.width;
    const float vMin = sourceRect.y;
    const float vMax = sourceRect.y + sourceRect.height;
    HandleGUITextureProps(material->GetWritableProperties(), texture);
    if (left == 0 && right == 0 && top == 0 && bottom == 0)
    {
        DrawGUIQuad(x0, x1, y0, y1, uMin, uMax, vMin, vMax, color, *material);
        return;
    }
    const float columns[4] = { x0, x0 + left, x1 - right, x1 };
    const float us[4] = { uMin, uMin + left / width, uMax - right / width, uMax };
    const float rows[4] = { y1, y1 - bottom, y0 + top, y0 };
    const float vs[4] = { vMin, vMin + bottom / height, vMax - top / height, vMax };
    DrawGUIGrid(columns, us, rows, vs, color, *material);
}
