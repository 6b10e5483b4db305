#pragma once

#include "Runtime/Core/Containers/sorted_vector.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"

namespace Velto
{
class GameObject;
}

// Which built-in component classes need, exclude or may repeat others on one game object. The
// rules live as data in ComponentRequirement.cpp; they are expanded over the class registry on the
// first query, so every query must come after class registration.
typedef sorted_vector<int, std::less<int>, stl_allocator<int, kMemResource>> ComponentClassSet;

namespace ComponentRequirements
{
// Start-up and clean-up of the three tables (also created on the first query).
void StaticInitialize(void* userData = nullptr);
void StaticDestroy(void* userData = nullptr);
} // namespace ComponentRequirements

// Registers the built-in rules once per process; every query below calls it first.
void InitComponentRequirements();

// The classes a component of the class needs on its game object (empty when it has no rule).
const ComponentClassSet& FindRequiredComponentsForComponent(int classID);
// The classes whose derived components keep a component of the class off a game object.
const ComponentClassSet& FindConflictingComponents(int classID);
// A game object may hold more than one component of exactly this class.
bool DoesComponentAllowMultipleInclusion(int classID);
// Inserts the class and, once per class, its whole requirement closure.
void FindAllRequiredComponentsRecursive(int classID, ComponentClassSet& result);
// False when the game object already has such a component (and the class may not repeat) or
// holds one that conflicts with the class.
bool CanAddComponent(const Velto::GameObject& gameObject, int classID);

// Rules no built-in table uses; kept for classes that want them.
void AddAllowsMultipleInclusionIMPL(int classID);
void AddAllowComponentReplacementIMPL(int classID);
// The nearest class (the class itself or a base) in the replacement set, or -1.
int GetAllowComponentReplacementClass(int classID);
