#pragma once

#include "Runtime/Lighting/EnlightenSceneMapping.h"

namespace SceneMappingFixtures
{
// systems systems of renderersPerSystem renderers each (instance ids from firstId), system s with
// input hash hashBase + s and radiosity hash hashBase + 100 + s, renderer r with instance hash
// hashBase + 1000 + r, spread over atlases atlases.
EnlightenSceneMapping MakeSceneMapping(
    int systems, int renderersPerSystem, int atlases, int firstId, uint64_t hashBase);

// A hash of the value in its first word.
Hash128 MakeFixtureHash(uint64_t value);
} // namespace SceneMappingFixtures
