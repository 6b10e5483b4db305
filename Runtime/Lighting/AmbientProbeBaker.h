#pragma once

#include "Runtime/Core/Math/SphericalHarmonics.h"

class ImageReference;
namespace Velto
{
class Material;
}

// Turns a skybox material into an ambient light probe: the sky drawn into the six faces of a
// small cube on the GPU, each face read back and projected onto the nine basis functions per
// channel with the solid angle of its texels.
class AmbientProbeBaker
{
public:
    static const int kFaceSize = 128;

    // The probe is zeroed first; false (probe zero) without a material, without render textures
    // or a usable device.
    static bool BakeAmbientProbe(Velto::Material* material, SphericalHarmonicsL2& probe, float intensity);
    // The pass of a six-face skybox that faces face of the cube.
    static int SixFacePassOfFace(int face);
    // Adds one face's image (8-bit RGBA or float RGBA, bottom row first, already flipped to the
    // face's orientation) to the probe, each texel weighted by its solid angle; a face is a sixth
    // of the sphere. Images of other formats add nothing.
    static void AddFace(const ImageReference& image, int face, float intensity, SphericalHarmonicsL2& probe);
};
