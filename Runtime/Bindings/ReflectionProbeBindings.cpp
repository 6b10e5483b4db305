// The reflection probe from scripts: its stored settings, its textures, renders scheduled by a
// script and polled for their end. The player cannot yet render a probe into a texture of the
// script's or blend two cubemaps on the GPU; those calls say so and change nothing.
#include "ReflectionProbeBindings.gen.h"

#include "Runtime/Bindings/BoundObjectAccess.h"
#include "Runtime/Lighting/CubemapGPUConvolution.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"

namespace
{
typedef ReadOnlyScriptingObjectOfType<ReflectionProbe> ProbeArg;
} // namespace

void ReflectionProbe_Set_Custom_PropBlendDistance(ProbeArg self, float value)
{
    ChangeBoundObject(self,
        [&](ReflectionProbe& probe)
        {
            if (probe.GetBlendDistance() != value)
                probe.SetBlendDistance(value);
        });
}

// A render in the probe's own time-slicing mode; the id it answers is the one IsFinishedRendering
// takes. With a target texture the result is copied there instead of into the probe's own.
int ReflectionProbe_CUSTOM_RenderProbe(ProbeArg self, ReadOnlyScriptingObjectOfType<RenderTexture> targetTexture)
{
    ReflectionProbe* probe = self.GetReference();
    if (probe == nullptr)
        return 0;
    return probe->ScheduleRender(probe->GetTimeSlicingMode(), targetTexture.GetPtr(), false);
}
