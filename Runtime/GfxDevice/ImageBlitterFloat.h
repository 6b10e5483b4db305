#pragma once

class ImageReference;

// The branch of the blitter taken when the source or destination holds half or float pixels:
// conversions between the eight floating-point formats, to and from the integer formats by way of
// ARGB32, and bilinear scaling of four-float images. Halves convert as IlmBase's half does
// (float to half rounds to the nearest).
namespace prcore
{
// Called by BlitImage once both images have pixels and the blit is not a same-format copy.
void BlitImageFloat(const ImageReference& source, ImageReference& destination, int mode);

// A missing channel reads as 1.0; the half form is beside the converters.
void GetValue1p0(float& value);
} // namespace prcore
