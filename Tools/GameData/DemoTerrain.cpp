#include "Tools/GameData/DemoTerrain.h"

#include "Modules/Terrain/Terrain.h"
#include "Modules/Terrain/TerrainData.h"
#include "Modules/Terrain/WindZone.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataWriter/BuiltinExtraResources.h"
#include "Tools/DataWriter/DemoTerrainObjects.h"
#include "Tools/DataWriter/SerializedFileWriter.h"
#include "Tools/DataWriter/StoredEngineObject.h"
#include "Tools/DataWriter/StoredMaterial.h"
#include "Tools/DataWriter/StoredObjects.h"
#include "Tools/DataWriter/TerrainShaders.h"
#include "Tools/GameData/BuiltinResourceFiles.h"
#include "Tools/GameData/DemoGrass.h"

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
// The tree prefab's game object, transform, mesh filter, mesh renderer and material.
const long long kDemoTreePrefab = kDemoTerrainObject + 10;
const long long kDemoTreeTransform = kDemoTreePrefab + 1;
const long long kDemoTreeFilter = kDemoTreePrefab + 2;
const long long kDemoTreeRenderer = kDemoTreePrefab + 3;
const long long kDemoTreeMaterial = kDemoTreePrefab + 4;
// The wind zone's game object, transform and component.
const long long kDemoWindZoneObject = kDemoTerrainObject + 20;
const long long kDemoWindZoneComponent = kDemoWindZoneObject + 2;
// The default resources' cube.
const long long kDefaultCubeFileID = 10202;
// Ids no live object has, named in the references the prefab's parts hold.
const int kMadeUpPrefabID = 0x7FFE0000;
const int kMadeUpCubeID = kMadeUpPrefabID + 1;
const int kMadeUpMaterialID = kMadeUpPrefabID + 2;

template<class T>
T* MakeDemoTreePart()
{
    T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(object);
    object->Reset();
    return object;
}

// An inactive prefab "Tree": the default cube in the tree shader's flat (0, 204, 0), so nothing but
// the terrain draws it.
void AddDemoTreePrefab(SerializedFileWriter& scene)
{
    StoredGameObject gameObject;
    gameObject.m_Component.push_back(
        std::make_pair(static_cast<int>(kClassIDTransform), StoredReference(0, kDemoTreeTransform)));
    gameObject.m_Component.push_back(
        std::make_pair(static_cast<int>(kClassIDMeshFilter), StoredReference(0, kDemoTreeFilter)));
    gameObject.m_Component.push_back(
        std::make_pair(static_cast<int>(kClassIDMeshRenderer), StoredReference(0, kDemoTreeRenderer)));
    gameObject.m_Name = "Tree";
    gameObject.m_IsActive = false;
    scene.AddObject(kDemoTreePrefab, kClassIDGameObject, gameObject, "GameObject");
    StoredTransform transform;
    transform.m_GameObject = StoredReference(0, kDemoTreePrefab);
    scene.AddObject(kDemoTreeTransform, kClassIDTransform, transform, "Transform");

    StoredReferenceMap references;
    references.Add(
        kMadeUpCubeID, StoredReference(scene.FindOrAddExternal(kDefaultResourcesRequestPath), kDefaultCubeFileID));
    references.Add(kMadeUpMaterialID, StoredReference(0, kDemoTreeMaterial));
    MeshFilter* filter = MakeDemoTreePart<MeshFilter>();
    filter->SetSharedMesh(PPtr<Mesh>(kMadeUpCubeID));
    StoredEngineComponent<MeshFilter> storedFilter;
    storedFilter.m_GameObject = StoredReference(0, kDemoTreePrefab);
    storedFilter.component = filter;
    storedFilter.references = &references;
    scene.AddObject(kDemoTreeFilter, kClassIDMeshFilter, storedFilter, "MeshFilter");
    MeshRenderer* renderer = MakeDemoTreePart<MeshRenderer>();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Velto::Material>(kMadeUpMaterialID), 0);
    StoredEngineComponent<MeshRenderer> storedRenderer;
    storedRenderer.m_GameObject = StoredReference(0, kDemoTreePrefab);
    storedRenderer.component = renderer;
    storedRenderer.references = &references;
    scene.AddObject(kDemoTreeRenderer, kClassIDMeshRenderer, storedRenderer, "MeshRenderer");
    DestroySingleObject(filter);
    DestroySingleObject(renderer);

    StoredMaterial material;
    material.m_Name = "Tree";
    material.m_Shader = StoredReference(scene.FindOrAddExternal(kBuiltinExtraRequestPath),
        BuiltinExtraResources::FindShaderFileID(TerrainShaders::kTreeName));
    material.m_SavedProperties.m_Colors.push_back(
        std::make_pair(StoredPropertyName("_Color"), ColorRGBAf(0.0f, 0.8f, 0.0f, 1.0f)));
    scene.AddObject(kDemoTreeMaterial, kClassIDMaterial, material, "Material");
}

// Rows of trees 4 wide and 4 high across the view: at z 20, before the billboards begin (50), and
// at z 70, past the cross-fade.
void PlantDemoTrees(TerrainData& data, const float position[3])
{
    data.GetTreePrototypes().push_back(TreePrototype { PPtr<Velto::GameObject>(kMadeUpPrefabID), 1.0f });
    const float rows[2][4] = { { 20.0f, -6.0f, 0.0f, 6.0f }, { 70.0f, -12.0f, 0.0f, 12.0f } };
    for (const float* row : rows)
        for (int i = 1; i < 4; ++i)
        {
            TreeInstance tree;
            tree.position
                = Vector3f((row[i] - position[0]) / kDemoTerrainSize, 0.0f, (row[0] - position[2]) / kDemoTerrainSize);
            tree.widthScale = tree.heightScale = 4.0f;
            data.GetTreeInstances().push_back(tree);
        }
}

// A game object at id with its transform at position (id + 1) and one component of the class given
// (id + 2).
void AddDemoGameObject(
    SerializedFileWriter& scene, long long id, const char* name, int componentClass, const float position[3])
{
    StoredGameObject gameObject;
    gameObject.m_Component.push_back(std::make_pair(static_cast<int>(kClassIDTransform), StoredReference(0, id + 1)));
    gameObject.m_Component.push_back(std::make_pair(componentClass, StoredReference(0, id + 2)));
    gameObject.m_Name = name;
    scene.AddObject(id, kClassIDGameObject, gameObject, "GameObject");
    StoredTransform transform;
    transform.m_GameObject = StoredReference(0, id);
    std::copy(position, position + 3, transform.m_LocalPosition);
    scene.AddObject(id + 1, kClassIDTransform, transform, "Transform");
}

// A game object "Wind Zone" with a directional zone of its default settings (main 1, turbulence 1,
// pulses of 0.5 at 0.01) blowing along +z, away from the demo camera: the trees bend in it.
void AddDemoWindZone(SerializedFileWriter& scene)
{
    const float origin[3] = { 0.0f, 0.0f, 0.0f };
    AddDemoGameObject(scene, kDemoWindZoneObject, "Wind Zone", WindZone::GetClassIDStatic(), origin);

    WindZone* zone = MakeDemoTreePart<WindZone>();
    zone->SetMode(WindZone::kDirectional);
    StoredReferenceMap references;
    StoredEngineComponent<WindZone> stored;
    stored.m_GameObject = StoredReference(0, kDemoWindZoneObject);
    stored.component = zone;
    stored.references = &references;
    scene.AddObject(kDemoWindZoneComponent, WindZone::GetClassIDStatic(), stored, "WindZone");
    DestroySingleObject(zone);
}

void AddDemoTerrain(SerializedFileWriter& scene, const float position[3], bool withTrees = false,
    DemoTerrainLayer layer = DemoTerrainLayer::kFlatLayer)
{
    AddDemoGameObject(scene, kDemoTerrainObject, "Terrain", Terrain::GetClassIDStatic(), position);

    DemoTerrainObjects objects = MakeDemoTerrainObjects(layer);
    StoredReferenceMap references;
    if (withTrees)
    {
        AddDemoTreePrefab(scene);
        AddDemoWindZone(scene);
        PlantDemoTrees(*objects.data, position);
        references.Add(kMadeUpPrefabID, StoredReference(0, kDemoTreePrefab));
    }
    Texture2D* grass = withTrees ? PlantDemoGrass(scene, references, *objects.data, position) : nullptr;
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
    if (grass != nullptr)
        DestroySingleObject(grass);
}
} // namespace

void AddTerrainBelowDemoCamera(SerializedFileWriter& scene)
{
    const float position[3] = { -kDemoTerrainSize * 0.5f, -2.0f, 0.0f };
    AddDemoTerrain(scene, position);
}

void AddTreeTerrainBelowDemoCamera(SerializedFileWriter& scene)
{
    const float position[3] = { -kDemoTerrainSize * 0.5f, -2.0f, 0.0f };
    AddDemoTerrain(scene, position, true);
}

void AddShowcaseTerrain(SerializedFileWriter& scene)
{
    // The ground plane reaches z 15; the terrain starts there, below it so the two never meet.
    const float position[3] = { -kDemoTerrainSize * 0.5f, -0.05f, 15.0f };
    AddDemoTerrain(scene, position, false, DemoTerrainLayer::kTiledLayer);
}

void AddGraphicsSettingsWithTerrainShaders(
    SerializedFileWriter& writer, long long localID, GraphicsSettings& graphics, int extraResourcesFile)
{
    StoredReferenceMap references;
    // Ids no live object has, each naming one shader of the other file.
    int madeUpID = 0x7FFF0000;
    // The player loads them in this order, and a shader finds the shaders it names (the splat
    // pass its add pass and base map, the tree its picture) while it is read: those come first.
    const std::vector<std::string>& names = TerrainShaders::ShaderNames();
    for (auto name = names.rbegin(); name != names.rend(); ++name)
    {
        references.Add(
            madeUpID, StoredReference(extraResourcesFile, BuiltinExtraResources::FindShaderFileID(name->c_str())));
        graphics.m_AlwaysIncludedShaders.push_back(PPtr<Shader>(madeUpID++));
    }
    StoredEngineObject<GraphicsSettings> stored;
    stored.object = &graphics;
    stored.references = &references;
    writer.AddObject(localID, GraphicsSettings::GetClassIDStatic(), stored, "GraphicsSettings");
    graphics.m_AlwaysIncludedShaders.clear();
}
