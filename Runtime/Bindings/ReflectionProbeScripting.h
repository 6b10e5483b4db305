#pragma once

// The reflection probes an object's box reflects, handed to scripts by probe.
#include "Runtime/Mono/ScriptingTypes.h"

class AABB;
namespace Velto
{
class Transform;
}

// Fills a managed List<ReflectionProbeBlendInfo> with the probes the box reflects and their
// weights: an array shorter than the count is replaced by one of exactly the count, a roomy one is
// kept; the list's count is set and its version moves on. The off usage gives an empty list.
void FillScriptingListFromClosestReflectionProbes(
    MonoObject* list, const AABB& box, const Velto::Transform* anchor, int usage);
