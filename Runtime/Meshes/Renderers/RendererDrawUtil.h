#pragma once

class ChannelAssigns;
class Matrix4x4f;
class Mesh;
struct Quaternionf;
struct Vector3f;

// The device's world matrix with the transform's scale flags.
void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType);

namespace DrawUtil
{
// Draws a sub-mesh (every sub-mesh for -1) at a placement, seen from the current camera when
// there is one; the device's view and world matrices are put back afterwards.
void DrawMesh(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh);
void DrawMesh(
    const ChannelAssigns& channels, Mesh& mesh, const Vector3f& position, const Quaternionf& rotation, int subMesh);
} // namespace DrawUtil
