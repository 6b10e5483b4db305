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
} // namespace

Texture2D* MakeDemoFlatTexture(const char* name, int side, const ColorRGBA32& color)
{
    return MakeFlatTexture(name, side, kTexFormatRGBA32, color);
}

DemoTerrainObjects MakeDemoTerrainObjects()
{
    DemoTerrainObjects objects;
    objects.layer = MakeFlatTexture("TerrainLayer", kDemoTerrainLayerSide, kTexFormatRGBA32,
        ColorRGBA32(kDemoTerrainLayerColor[0], kDemoTerrainLayerColor[1], kDemoTerrainLayerColor[2], 255));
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
    layer.tileSize = Vector2f(kDemoTerrainSize, kDemoTerrainSize);
    splats.m_Splats.push_back(layer);
    splats.m_AlphaTextures.push_back(PPtr<Texture2D>(objects.alphamap));

    objects.terrain = ProduceDemoTerrainObject<Terrain>();
    objects.terrain->SetMaterialType(Terrain::kMaterialBuiltInLegacyDiffuse);
    objects.terrain->SetSplatMapDistance(0.0f);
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
