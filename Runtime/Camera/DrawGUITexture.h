#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"

class ShaderPropertySheet;
class Texture;
namespace Velto
{
class Material;
}

// Draws a texture over a pixel rectangle in the current pixel matrix, with an optional nine-slice
// border (pixels of the texture kept unstretched at each edge). The material defaults to the
// shared GUI texture material. A null texture logs an error and draws nothing.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int left, int right, int top,
    int bottom, ColorRGBA32 color, Velto::Material* material = nullptr);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Velto::Material* material = nullptr);

// "_MainTex" of the sheet set to the texture, scaled to the part of a padded power-of-two texture
// its data fills.
void HandleGUITextureProps(ShaderPropertySheet& sheet, Texture* texture);

// The material every GUI texture draws with, made on first use from the built-in
// "Internal-GUITexture.shader"; null when the built-in resources lack it.
Velto::Material* GetGUITextureMaterial();
void CleanupGUITextureMaterial();

int RoundfToInt(float x);

// One chunk of a 4 × 4 vertex grid (row-major) drawn as its nine cells with every pass of the
// material; rows and columns are pixel positions with their texture coordinates.
void DrawGUIGrid(const float columns[4], const float us[4], const float rows[4], const float vs[4], ColorRGBA32 color,
    Velto::Material& material);
// Four corners as one quad (the borderless form).
void DrawGUIQuad(float x0, float x1, float y0, float y1, float uMin, float uMax, float vMin, float vMax,
    ColorRGBA32 color, Velto::Material& material);
