#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

#include <string>

namespace Velto
{
class Transform;

// Name paths through the hierarchy: game-object names separated by "/".

// Depth first, pre-order: the first transform at or below root whose game object has the name.
Transform* FindTransformWithName(Transform* root, const char* name);
// Names from just below relativeTo (from the root when null) down to the transform.
VeltoStr CalculateTransformPath(const Transform& transform, const Transform* relativeTo);
void AppendTransformPath(std::string& path, const char* name);
void AppendTransformPath(VeltoStr& path, const char* name);
// "/" makes the path absolute (its first name must be a root); active game objects only.
Transform* FindActiveTransformWithPath(const char* path);
// Relative to from: "" is from itself, ".." its father, a leading "/" an absolute path.
Transform* FindRelativeTransformWithPath(Transform& from, const char* path, bool activeOnly);
} // namespace Velto
