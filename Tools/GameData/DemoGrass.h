#pragma once

class SerializedFileWriter;
class StoredReferenceMap;
class TerrainData;
class Texture2D;

// Grass on the demo terrain: one prototype of flat (250, 0, 250) blades 1 wide and 1 high, white
// at the top and darker at the foot, 40 to a detail cell (3.125 units square) over the two cells
// from x -3.125 to 0 and z 6.25 to 12.5 of a terrain placed at position, untinted by its waving.
// Its texture is written at an identifier none of the scene's other objects takes and named in
// references; the caller destroys it once the data is written.
Texture2D* PlantDemoGrass(
    SerializedFileWriter& scene, StoredReferenceMap& references, TerrainData& data, const float position[3]);
