#pragma once

class Terrain;
class TerrainData;
class Texture2D;
struct ColorRGBA32;

// The demo's terrain as live engine objects, for the builder to write and the fuzz seeds to start
// from: a flat grid of 33 x 33 samples over 200 x 200 (1 high) of one layer, a 4 x 4 texture of
// kDemoTerrainLayerColor tiled once over it, painted everywhere on a 16 x 16 alphamap with a base
// map of 16; the terrain, on no game object yet, draws it with the legacy diffuse shaders and
// through the base map at every distance (splat-map distance 0).
//
// kTiledLayer instead lays a mipmapped 16 x 16 checker of kDemoTerrainLayerColor and
// kDemoTerrainTileColor, tiled every kDemoTerrainTileSize metres, and draws it with the splat passes
// out to kDemoTerrainTiledSplatDistance: the texture shows under the light and the fog, and only the
// far terrain takes the base map's blend of it.
enum class DemoTerrainLayer
{
    kFlatLayer,
    kTiledLayer
};

struct DemoTerrainObjects
{
    TerrainData* data = nullptr;
    Texture2D* layer = nullptr;
    Texture2D* alphamap = nullptr;
    Terrain* terrain = nullptr;
};

const unsigned char kDemoTerrainLayerColor[3] = { 200, 100, 50 };
const unsigned char kDemoTerrainTileColor[3] = { 120, 60, 30 };
const float kDemoTerrainSize = 200.0f;
const float kDemoTerrainTileSize = 4.0f;
const float kDemoTerrainTiledSplatDistance = 120.0f;

DemoTerrainObjects MakeDemoTerrainObjects(DemoTerrainLayer layer = DemoTerrainLayer::kFlatLayer);
// A readable side x side texture of one colour, as the demo's terrain textures are.
Texture2D* MakeDemoFlatTexture(const char* name, int side, const ColorRGBA32& color);
void DestroyDemoTerrainObjects(DemoTerrainObjects& objects);
