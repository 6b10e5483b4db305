#pragma once

class ImageReference;

// High-quality scaling: Mitchell filtering where a side shrinks, a cubic B-spline where it grows,
// clamped at the edges, in an 8-bit or float working format that one side already has. Nothing
// is written when no working format fits.
void ResampleImageHighQuality(const ImageReference& source, ImageReference& destination, bool srgb);
