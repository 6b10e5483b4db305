#pragma once

class AABB;
namespace Velto
{
class GameObject;
}

// The bounds of the game object's renderer in its transform's local space, for components that fit
// themselves to what is drawn. False, with a zero box, when the object has no renderer or the
// renderer's bounds have no extent.
bool CalculateLocalAABB(const Velto::GameObject& gameObject, AABB* result);
