#include "Tools/DataWriter/DemoTerrainObjects.h"

#include "Modules/Terrain/Terrain.h"
#include "Modules/Terrain/TerrainData.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/Texture2D.h"

#include <vector>

namespace
{
const int kDemoTerrainLayerSide = 4;
const int kDemoTerrainSamples = 33;
const int kDemoTerrainAlphamap = 16;
const int kDemoTerrainTiledSide = 16;

template<class T>
T* ProduceDemoTerrainObject()
{
    T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    return object;
}

// Kept readable: the player blends the base map and packs the detail atlas from the pixels.
Texture2D* MakeFlatTexture(const char* name, int side, TextureFormat format, const ColorRGBA32& color)
{
    Texture2D* texture = ProduceDemoTerrainObject<Texture2D>();
    texture->InitTexture(side, side, format, 0);
    texture->SetName(name);
    texture->SetIsReadable(true);
    const std::vector<ColorRGBA32> pixels(static_cast<size_t>(side) * side, color);
    texture->SetPixels32(0, pixels.data(), static_cast<int>(pixels.size()));
    return texture;
}
// Two squares of each colour a side, so one tile of the layer is a 2 x 2 checker.
Texture2D* MakeCheckerTexture(const char* name, int side, const ColorRGBA32& light, const ColorRGBA32& dark)
{
    Texture2D* texture = ProduceDemoTerrainObject<Texture2D>();
    texture->InitTexture(side, side, kTexFormatRGBA32, Texture2D::kMipmapMask);
    texture->SetName(name);
    texture->SetIsReadable(true);
    std::vector<ColorRGBA32> pixels(static_cast<size_t>(side) * side);
    const int half = side / 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            pixels[static_cast<size_t>(y) * side + x] = ((x < half) == (y < half)) ? light : dark;
    texture->SetPixels32(0, pixels.data(), static_cast<int>(pixels.size()));
    texture->Apply(true, false);
    return texture;
}

ColorRGBA32 OpaqueColor(const unsigned char (&rgb)[3])
{
    return ColorRGBA32(rgb[0], rgb[1], rgb[2], 255);
}
} // namespace

Texture2D* MakeDemoFlatTexture(const char* name, int side, const ColorRGBA32& color)
{
    return MakeFlatTexture(name, side, kTexFormatRGBA32, color);
}

DemoTerrainObjects MakeDemoTerrainObjects(DemoTerrainLayer look)
{
    const bool tiled = look == DemoTerrainLayer::kTiledLayer;
    DemoTerrainObjects objects;
    objects.layer = tiled
        ? MakeCheckerTexture("TerrainLayer", kDemoTerrainTiledSide, OpaqueColor(kDemoTerrainLayerColor),
            OpaqueColor(kDemoTerrainTileColor))
        : MakeFlatTexture("TerrainLayer", kDemoTerrainLayerSide, kTexFormatRGBA32, OpaqueColor(kDemoTerrainLayerColor));
    // Layer 0 weighs 1 everywhere.
    objects.alphamap
        = MakeFlatTexture("SplatAlpha 0", kDemoTerrainAlphamap, kTexFormatARGB32, ColorRGBA32(255, 0, 0, 0));

    objects.data = ProduceDemoTerrainObject<TerrainData>();
    objects.data->SetName("Terrain");
    Heightmap& heightmap = objects.data->GetHeightmap();
    heightmap.SetResolution(kDemoTerrainSamples);
    heightmap.SetSize(Vector3f(kDemoTerrainSize, 1.0f, kDemoTerrainSize));
    SplatDatabase& splats = objects.data->GetSplatDatabase();
    splats.Init(kDemoTerrainAlphamap, kDemoTerrainAlphamap);
    SplatPrototype layer;
    layer.texture = PPtr<Texture2D>(objects.layer);
    const float tileSize = tiled ? kDemoTerrainTileSize : kDemoTerrainSize;
    layer.tileSize = Vector2f(tileSize, tileSize);
    splats.m_Splats.push_back(layer);
    splats.m_AlphaTextures.push_back(PPtr<Texture2D>(objects.alphamap));

    objects.terrain = ProduceDemoTerrainObject<Terrain>();
    objects.terrain->SetMaterialType(Terrain::kMaterialBuiltInLegacyDiffuse);
    objects.terrain->SetSplatMapDistance(tiled ? kDemoTerrainTiledSplatDistance : 0.0f);
    objects.terrain->SetTerrainData(PPtr<TerrainData>(objects.data));
    return objects;
}

void DestroyDemoTerrainObjects(DemoTerrainObjects& objects)
{
    DestroySingleObject(objects.terrain);
    DestroySingleObject(objects.data);
    DestroySingleObject(objects.alphamap);
    DestroySingleObject(objects.layer);
    objects = DemoTerrainObjects();
}
