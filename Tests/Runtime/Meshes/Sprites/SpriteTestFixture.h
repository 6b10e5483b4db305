#pragma once

#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Textures/TexturePixelTestFixture.h"

#include <vector>

// Sprites over textures of the recording device; every sprite made is destroyed afterwards.
class SpriteTest : public TexturePixelTest
{
protected:
    void TearDown() override
    {
        for (Sprite* sprite : m_Sprites)
            DestroySingleObject(sprite);
        TexturePixelTest::TearDown();
    }

    // An RGBA texture whose pixels are opaque where the pattern (rows top-down, '#') says.
    Texture2D& MakeAlphaTexture(const std::vector<const char*>& rowsTopDown)
    {
        const int height = int(rowsTopDown.size());
        const int width = int(strlen(rowsTopDown[0]));
        std::vector<ColorRGBA32> pixels(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[size_t(x + y * width)] = rowsTopDown[size_t(height - 1 - y)][x] == '#'
                    ? ColorRGBA32(255, 255, 255, 255)
                    : ColorRGBA32(0, 0, 0, 0);
        return MakeTextureWithPixels(width, height, pixels);
    }
    Texture2D& MakeFilledTexture(int width, int height, uint8_t alpha)
    {
        std::vector<ColorRGBA32> pixels(size_t(width) * size_t(height), ColorRGBA32(255, 255, 255, alpha));
        return MakeTextureWithPixels(width, height, pixels);
    }
    Texture2D& MakeTextureWithPixels(int width, int height, const std::vector<ColorRGBA32>& pixels)
    {
        Texture2D& texture = MakeTexture();
        EXPECT_TRUE(texture.InitTexture(width, height, kTexFormatRGBA32, 0));
        texture.SetPixels32(0, pixels.data(), int(pixels.size()));
        return texture;
    }
    Sprite& MakeSprite()
    {
        Sprite* sprite = VELTO_NEW(Sprite, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(sprite);
        m_Sprites.push_back(sprite);
        return *sprite;
    }
    Sprite& MakeQuadSprite(Texture2D& texture, const Rectf& rect, const Vector2f& pivot, float ppu = 100.0f)
    {
        Sprite& sprite = MakeSprite();
        sprite.Initialize(&texture, rect, pivot, ppu, 0, kSpriteMeshTypeFullRect, Vector4f(0, 0, 0, 0), false, nullptr);
        return sprite;
    }

    std::vector<Sprite*> m_Sprites;
};
