#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Containers/vector_map.h"

class Object;
class Vector3f;
class Quaternionf;
namespace Velto
{
class GameObject;
class Transform;
} // namespace Velto

// Source instance id to copy instance id, sorted by source id once production ends.
typedef vector_map<int, int, std::less<int>, stl_allocator<std::pair<int, int>, kMemTempAlloc>> TempRemapTable;

// Deep copies as scripts see them: a game object with its components and child hierarchy, a
// component together with its game object and hierarchy, or a single asset. References into the
// copied set point at the copies; references outside it keep pointing at the originals.
Object& CloneObject(Object& source);
Object& InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation);
// Copies, names and places without awakening; the caller awakes with AwakeAndActivateClonedObjects.
Object& InstantiateObject(
    Object& source, const Vector3f& position, const Quaternionf& rotation, TempRemapTable& remapTable);
void AwakeAndActivateClonedObjects(const TempRemapTable& remapTable);

// The steps.
Object& ProduceClone(Object& source);
Object* CollectAndProduceClonedIsland(Object& source, TempRemapTable& remapTable);
Velto::GameObject& CollectAndProduceGameObjectHierarchy(
    Velto::GameObject& gameObject, Velto::Transform* transform, TempRemapTable& remapTable);
Object& CollectAndProduceSingleObject(Object& source, TempRemapTable& remapTable);
