#include "Tools/GameData/DemoTerrain.h"

#include "Modules/Terrain/Terrain.h"
#include "Modules/Terrain/TerrainData.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataWriter/BuiltinExtraResources.h"
#include "Tools/DataWriter/DemoTerrainObjects.h"
#include "Tools/DataWriter/SerializedFileWriter.h"
#include "Tools/DataWriter/StoredEngineObject.h"
#include "Tools/DataWriter/TerrainShaders.h"

// The component's transfer is instantiated here, so the classes its references name are complete.
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <string>

namespace
{
// The terrain's game object, its transform, the component, the data, the layer and the alphamap.
const long long kDemoTerrainObject = 800000;
const long long kDemoTerrainTransform = kDemoTerrainObject + 1;
const long long kDemoTerrainComponent = kDemoTerrainObject + 2;
const long long kDemoTerrainData = kDemoTerrainObject + 3;
const long long kDemoTerrainLayer = kDemoTerrainObject + 4;
const long long kDemoTerrainAlphamap = kDemoTerrainObject + 5;

void AddDemoTerrain(SerializedFileWriter& scene, const float position[3])
{
    StoredGameObject gameObject;
    gameObject.m_Component.push_back(
        std::make_pair(static_cast<int>(kClassIDTransform), StoredReference(0, kDemoTerrainTransform)));
    gameObject.m_Component.push_back(
        std::make_pair(static_cast<int>(Terrain::GetClassIDStatic()), StoredReference(0, kDemoTerrainComponent)));
    gameObject.m_Name = "Terrain";
    scene.AddObject(kDemoTerrainObject, kClassIDGameObject, gameObject, "GameObject");
    StoredTransform transform;
    transform.m_GameObject = StoredReference(0, kDemoTerrainObject);
    std::copy(position, position + 3, transform.m_LocalPosition);
    scene.AddObject(kDemoTerrainTransform, kClassIDTransform, transform, "Transform");

    DemoTerrainObjects objects = MakeDemoTerrainObjects();
    StoredReferenceMap references;
    references.Add(objects.data->GetInstanceID(), StoredReference(0, kDemoTerrainData));
    references.Add(objects.layer->GetInstanceID(), StoredReference(0, kDemoTerrainLayer));
    references.Add(objects.alphamap->GetInstanceID(), StoredReference(0, kDemoTerrainAlphamap));
    StoredEngineComponent<Terrain> terrain;
    terrain.m_GameObject = StoredReference(0, kDemoTerrainObject);
    terrain.component = objects.terrain;
    terrain.references = &references;
    scene.AddObject(kDemoTerrainComponent, Terrain::GetClassIDStatic(), terrain, "Terrain");
    StoredEngineObject<TerrainData> data;
    data.object = objects.data;
    data.references = &references;
    scene.AddObject(kDemoTerrainData, TerrainData::GetClassIDStatic(), data, "TerrainData");
    scene.AddObject(kDemoTerrainLayer, kClassIDTexture2D, *objects.layer, "Texture2D");
    scene.AddObject(kDemoTerrainAlphamap, kClassIDTexture2D, *objects.alphamap, "Texture2D");
    DestroyDemoTerrainObjects(objects);
}
} // namespace

void AddTerrainBelowDemoCamera(SerializedFileWriter& scene)
{
    const float position[3] = { -kDemoTerrainSize * 0.5f, -2.0f, 0.0f };
    AddDemoTerrain(scene, position);
}

void AddShowcaseTerrain(SerializedFileWriter& scene)
{
    // The ground plane reaches z 15; the terrain starts there, below it so the two never meet.
    const float position[3] = { -kDemoTerrainSize * 0.5f, -0.05f, 15.0f };
    AddDemoTerrain(scene, position);
}

void AddGraphicsSettingsWithTerrainShaders(
    SerializedFileWriter& writer, long long localID, GraphicsSettings& graphics, int extraResourcesFile)
{
    StoredReferenceMap references;
    // Ids no live object has, each naming one shader of the other file.
    int madeUpID = 0x7FFF0000;
    for (const std::string& name : TerrainShaders::ShaderNames())
    {
        references.Add(
            madeUpID, StoredReference(extraResourcesFile, BuiltinExtraResources::FindShaderFileID(name.c_str())));
        graphics.m_AlwaysIncludedShaders.push_back(PPtr<Shader>(madeUpID++));
    }
    StoredEngineObject<GraphicsSettings> stored;
    stored.object = &graphics;
    stored.references = &references;
    writer.AddObject(localID, GraphicsSettings::GetClassIDStatic(), stored, "GraphicsSettings");
    graphics.m_AlwaysIncludedShaders.clear();
}
