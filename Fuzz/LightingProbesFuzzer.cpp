// Light probes and lightmap settings (with their realtime-GI scene mapping) read from outside
// bytes. The first byte picks the reader (its value modulo 3: the streamed readers in either byte
// order, or the safe reader over the object's own type tree) and, with bit 2, the lightmap
// settings instead of the light probes. Probes are awakened and walked from 64 points in and
// around their positions, the hint kept from one point to the next; the settings' mapping is
// appended onto a copy of itself, looked up and erased range by range. Any bytes may be there:
// every input must end in a walk of at most as many steps as there are cells and in lookups
// inside the arrays, never a read outside them.
#include "Fuzz/FuzzSupport.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
template<class T>
T* MakeLightingFuzzObject()
{
    T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(object);
    return object;
}

// A point from the probes' extent, a quarter of it beyond each side.
Vector3f LightingFuzzPoint(const LightProbeData& data, uint32_t& state)
{
    Vector3f low(-1, -1, -1);
    Vector3f high(1, 1, 1);
    for (int i = 0; i < std::min(data.GetNumProbes(), 64); ++i)
        for (int axis = 0; axis < 3; ++axis)
        {
            const float value = data.m_Positions[i][axis];
            if (value == value && std::fabs(value) < 1e6f)
            {
                low[axis] = std::min(low[axis], value);
                high[axis] = std::max(high[axis], value);
            }
        }
    Vector3f point;
    for (int axis = 0; axis < 3; ++axis)
    {
        state = state * 1664525u + 1013904223u;
        const float unit = static_cast<float>(state >> 8) / 16777216.0f;
        const float size = high[axis] - low[axis];
        point[axis] = low[axis] - 0.25f * size + 1.5f * size * unit;
    }
    return point;
}

void FuzzWalkProbes(const LightProbes& probes, uint32_t seed)
{
    int tetrahedron = -1;
    for (int i = 0; i < 64; ++i)
    {
        const Vector3f point = LightingFuzzPoint(probes.GetData(), seed);
        Vector4f weights;
        float t = 0;
        int steps = 0;
        probes.GetData().GetLightProbeInterpolationWeights(point, tetrahedron, weights, t, steps);
        if (steps > probes.GetNumTetrahedra())
            abort();
        SphericalHarmonicsL2 out;
        probes.GetInterpolatedLightProbe(point, 0.5f, tetrahedron, weights, t, out);
    }
    for (const ProbeSetIndex& set : probes.GetData().m_ProbeSets)
        probes.GetNonTetrahedralizedProbeSetIndexOffsetAndSize(set.m_Hash);
}

void FuzzMapping(const EnlightenSceneMapping& read)
{
    EnlightenSceneMapping mapping = read;
    mapping.SetSceneHandle(1);
    mapping.Append(2, read);
    mapping.Append(3, read);
    for (const EnlightenRendererInformation& renderer : mapping.m_Renderers)
    {
        const int id = renderer.renderer.GetInstanceID();
        mapping.GetInputSystemHash(id);
        mapping.GetTerrainInstanceHash(id);
        Vector4f uvst;
        for (const EnlightenSystemInformation& system : mapping.m_Systems)
        {
            mapping.GetTerrainChunkUVST(uvst, id, system.inputSystemHash);
            int x = 0;
            int y = 0;
            mapping.GetTerrainNumChunks(x, y, system.inputSystemHash);
            mapping.GetSystemAtlasForInputSystemHash(system.inputSystemHash);
        }
    }
    for (int i = 0; i < mapping.GetSystemCount(); ++i)
        mapping.GetRenderersBegin(i);
    // The middle scene first, then the rest from the front.
    if (mapping.GetSceneRanges().size() > 1)
        mapping.Erase(1);
    while (!mapping.GetSceneRanges().empty())
        mapping.Erase(0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInput input(data, size);
    const uint8_t control = input.TakeByte();
    const int form = control % kFuzzFormCount;
    uint32_t seed = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        seed = (seed ^ data[i]) * 16777619u;

    if ((control & 4) == 0)
    {
        LightProbes* probes = MakeLightingFuzzObject<LightProbes>();
        FuzzReadObjectInForm(*probes, form, input.Rest(), input.RestSize());
        probes->AwakeFromLoad(kDidLoadFromDisk);
        probes->ApplyFromSceneLoad();
        FuzzWalkProbes(*probes, seed);
        DestroySingleObject(probes);
    }
    else
    {
        LightmapSettings* settings = MakeLightingFuzzObject<LightmapSettings>();
        FuzzReadObjectInForm(*settings, form, input.Rest(), input.RestSize());
        settings->AwakeFromLoad(kDidLoadFromDisk);
        settings->SetSceneHandle(1);
        settings->RemoveLightmaps(1);
        FuzzMapping(settings->GetEnlightenSceneMapping());
        DestroySingleObject(settings);
    }
    return 0;
}
