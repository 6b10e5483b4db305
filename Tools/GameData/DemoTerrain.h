#pragma once

class GraphicsSettings;
class SerializedFileWriter;

// The demo's terrain (DemoTerrainObjects.h) in its first scene: a game object "Terrain" with the
// terrain component, its data, layer texture and alphamap, at identifiers none of the scene's
// other objects takes. With --terrain it lies 2 below the demo camera, reaching from x -100 to 100
// and from the camera's z along its view to 200; the showcase puts it beyond its ground plane, a
// little lower, with its layer tiled (DemoTerrainLayer::kTiledLayer) so its texture shows.
void AddTerrainBelowDemoCamera(SerializedFileWriter& scene);
// The same terrain with an inactive prefab "Tree" (the default cube in the tree shader's flat
// (0, 204, 0)) planted 4 wide and 4 high at x -6, 0 and 6 along z 20, before the billboard
// distance, and at x -12, 0 and 12 along z 70, past it; a directional wind zone "Wind Zone" blows
// on them.
void AddTreeTerrainBelowDemoCamera(SerializedFileWriter& scene);
void AddShowcaseTerrain(SerializedFileWriter& scene);

// The graphics settings at localID with the terrain's shaders of the extra resources (the writer's
// external extraResourcesFile) always included, as a game with terrains has them.
void AddGraphicsSettingsWithTerrainShaders(
    SerializedFileWriter& writer, long long localID, GraphicsSettings& graphics, int extraResourcesFile);
