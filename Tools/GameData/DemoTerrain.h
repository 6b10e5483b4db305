#pragma once

class GraphicsSettings;
class SerializedFileWriter;

// The demo's terrain (DemoTerrainObjects.h) in its first scene: a game object "Terrain" with the
// terrain component, its data, layer texture and alphamap, at identifiers none of the scene's
// other objects takes. With --terrain it lies 2 below the demo camera, reaching from x -100 to 100
// and from the camera's z along its view to 200; the showcase puts it beyond its ground plane, a
// little lower.
void AddTerrainBelowDemoCamera(SerializedFileWriter& scene);
void AddShowcaseTerrain(SerializedFileWriter& scene);

// The graphics settings at localID with the terrain's shaders of the extra resources (the writer's
// external extraResourcesFile) always included, as a game with terrains has them.
void AddGraphicsSettingsWithTerrainShaders(
    SerializedFileWriter& writer, long long localID, GraphicsSettings& graphics, int extraResourcesFile);
