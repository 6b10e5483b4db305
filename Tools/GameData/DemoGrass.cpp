#include "Tools/GameData/DemoGrass.h"

#include "Modules/Terrain/TerrainData.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataWriter/DemoTerrainObjects.h"
#include "Tools/DataWriter/SerializedFileWriter.h"
#include "Tools/DataWriter/StoredEngineObject.h"

#include <vector>

namespace
{
// Past the terrain's own objects and its tree prefab.
const long long kDemoGrassTexture = 800040;
const int kDemoDetailResolution = 64;
const int kDemoDetailPatchCells = 8;
const int kDemoGrassPerCell = 40;
const float kDemoGrassArea[4] = { -3.125f, 6.25f, 3.125f, 6.25f };
} // namespace

Texture2D* PlantDemoGrass(
    SerializedFileWriter& scene, StoredReferenceMap& references, TerrainData& data, const float position[3])
{
    Texture2D* texture = MakeDemoFlatTexture("Grass", 4, ColorRGBA32(250, 0, 250, 255));
    scene.AddObject(kDemoGrassTexture, kClassIDTexture2D, *texture, "Texture2D");
    references.Add(texture->GetInstanceID(), StoredReference(0, kDemoGrassTexture));

    std::vector<DetailPrototype> prototypes(1);
    DetailPrototype& grass = prototypes[0];
    grass.prototypeTexture = PPtr<Texture2D>(texture);
    grass.minWidth = grass.maxWidth = 1.0f;
    grass.minHeight = grass.maxHeight = 1.0f;
    grass.healthyColor = grass.dryColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    DetailDatabase& details = data.GetDetailDatabase();
    details.m_WavingGrassTint = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    details.SetDetailPrototypes(prototypes);
    details.SetDetailResolution(kDemoDetailResolution, kDemoDetailPatchCells);
    const float cell = kDemoTerrainSize / kDemoDetailResolution;
    const int x = static_cast<int>((kDemoGrassArea[0] - position[0]) / cell);
    const int z = static_cast<int>((kDemoGrassArea[1] - position[2]) / cell);
    const int width = static_cast<int>(kDemoGrassArea[2] / cell);
    const int depth = static_cast<int>(kDemoGrassArea[3] / cell);
    const std::vector<int> counts(static_cast<size_t>(width) * depth, kDemoGrassPerCell);
    details.SetLayer(x, z, width, depth, 0, counts.data());
    return texture;
}
