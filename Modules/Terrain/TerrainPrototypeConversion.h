#pragma once

#include "Modules/Terrain/SplatDatabase.h"
#include "Modules/Terrain/TerrainDataRecords.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <vector>

// The managed prototype classes (splat, detail and tree) and the native prototypes, field by field.
// The managed fields are found by name, so they are read and written where the runtime placed them.
// Object references become the objects' wrappers toward managed (null when they do not resolve),
// and references by instance id toward native (0 when the object is missing). The managed detail
// record has no lightmap factor, so a detail prototype set by a script keeps 1.

// A new managed array of the prototype's class, one element per prototype; null without the class.
template<class Prototype>
MonoArray* PrototypesToMono(const std::vector<Prototype>& prototypes);
// The array's elements as default prototypes filled from them (a null array gives none). A null
// element raises the null-reference exception "Element %d is null" and gives false, none kept.
template<class Prototype>
bool PrototypesToCpp(MonoArray* array, std::vector<Prototype>& prototypes);
