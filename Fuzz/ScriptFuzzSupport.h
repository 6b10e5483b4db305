#pragma once

// The managed runtime for the script component target and its seeds: started once per process
// with the engine assembly and the field test scripts (FieldScripts.AllKinds holds every field
// kind the stored form knows), compiled with their debug information.
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class MonoBehaviour;
class TypeTree;
typedef struct _MonoImage MonoImage;

// False when the runtime or the script class could not be loaded (the target then reads nothing).
bool FuzzStartScriptRuntime();
// The image of the field test scripts' assembly, loaded with the runtime.
MonoImage* FuzzScriptImage();
// A new script component of the every-kind class, not on any game object.
MonoBehaviour* FuzzMakeEveryKindComponent();
// The component's stored type tree, made once.
const TypeTree& FuzzEveryKindTypeTree();
// Stored forms of every-kind components written by the writer: defaults, then filled values.
std::vector<dynamic_array<uint8_t>> FuzzWriteEveryKindSeeds();

// For the assembly targets: the bytes checked as the player checks a game's assemblies before the
// managed runtime opens them. One the check accepts is opened and loaded into the fuzz application
// domain, which becomes the current one: its image, or null when refused or not loaded.
// FuzzEndAssemblyInput makes the root domain current again.
//
// The runtime takes an assembly of a name it has loaded for that one, so each copy is renamed
// first. It cannot close a loaded assembly either: the inputs load into an application domain
// that is unloaded after a batch of them, so that they do not pile up until memory ends.
MonoImage* FuzzLoadCheckedAssembly(const uint8_t* data, size_t size);
void FuzzEndAssemblyInput();
