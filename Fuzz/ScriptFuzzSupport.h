#pragma once

// The managed runtime for the script component target and its seeds: started once per process
// with the engine assembly and the field test scripts (FieldScripts.AllKinds holds every field
// kind the stored form knows).
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>
#include <vector>

class MonoBehaviour;
class TypeTree;

// False when the runtime or the script class could not be loaded (the target then reads nothing).
bool FuzzStartScriptRuntime();
// A new script component of the every-kind class, not on any game object.
MonoBehaviour* FuzzMakeEveryKindComponent();
// The component's stored type tree, made once.
const TypeTree& FuzzEveryKindTypeTree();
// Stored forms of every-kind components written by the writer: defaults, then filled values.
std::vector<dynamic_array<uint8_t>> FuzzWriteEveryKindSeeds();
