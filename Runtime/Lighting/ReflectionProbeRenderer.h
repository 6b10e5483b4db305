#pragma once

#include "Runtime/Core/Identifiers/Hash128.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

class ReflectionProbe;
class ReflectionProbeRenderSteps;
class RenderTexture;

// A pooled pair of render textures a probe renders into: the faces land in the result, the
// convolution ping-pongs between it and the scratch. Probes of one key (type, resolution, HDR,
// colour space) share them one at a time.
struct ProbeRenderer
{
    Hash128 key;
    bool free = true;
    PPtr<RenderTexture> result;
    PPtr<RenderTexture> scratch;

    // The faces of the mask through the probes' hidden camera, from the probe's position with its
    // settings (only the sky at the origin without a probe); a card probe renders one side.
    void Render(const ReflectionProbe* probe, int faceMask, bool useOcclusion);
    // Nothing unless the result has mips.
    void Convolve(bool scratchPrepared, int faceMask, int firstMip, int lastMip, bool finalPass);
    // The whole chain of all faces, with the final pass.
    void Convolve();

    // Destroys both textures.
    void ReleaseTextures();

private:
    void RenderCube(const ReflectionProbe* probe, RenderTexture& target, int faceMask, bool useOcclusion);
    void RenderQuad(const ReflectionProbe& probe, RenderTexture& target, bool useOcclusion);
};

// Renders probes with their pooled renderers, convolves and presents them: the steps the manager
// runs when no others are installed. They do nothing (a present only finishes) while the device
// cannot render into cube textures.
ReflectionProbeRenderSteps& GetReflectionProbeGPUSteps();
