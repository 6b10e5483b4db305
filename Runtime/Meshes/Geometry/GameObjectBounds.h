#pragma once

#include "Runtime/Core/Math/AABB.h"

class Renderer;
namespace Velto
{
class GameObject;
}

// Bounds of a game object as its renderer sees them. A box of zero extent counts as no bounds: the
// calls then answer false with a zero box (the corner form leaves its corners untouched without a
// renderer).

bool CalculateWorldAABB(const Velto::GameObject& gameObject, AABB* result);
AABB CalculateWorldAABB(const Velto::GameObject& gameObject);
// One renderer's own world box, whatever else its game object carries (a sphere with its trail).
bool CalculateRendererWorldAABB(Renderer& renderer, AABB* result);
// The renderer's local box as seen from the game object's own transform, so a renderer drawn with
// another transform (a static batch's root) still gives the object's local bounds.
bool CalculateLocalAABB(const Velto::GameObject& gameObject, AABB* result);
// A skinned renderer's world box corners (its local box follows the bones, not the transform);
// for other renderers the local box's corners through the transform's local-to-world matrix.
bool CalculateAABBCornerVertices(const Velto::GameObject& gameObject, Vector3f corners[8]);
