#pragma once

class Mesh;

// Whole-mesh reorderings that draw the same picture. Strip and quad sub-meshes come back as
// triangle lists.

// Every sub-mesh in vertex-cache friendly order.
void OptimizeIndexBuffers(Mesh& mesh);
// Every sub-mesh in a cache-hostile order, to compare against.
void DeOptimizeIndexBuffers(Mesh& mesh);
// Vertices in order of first use by the sub-meshes; vertices no triangle uses are dropped, with
// their skin and blend-shape entries.
void OptimizeReorderVertexBuffer(Mesh& mesh);
