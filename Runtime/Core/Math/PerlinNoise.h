#pragma once

// Two-dimensional gradient noise (improved Perlin noise in the plane z = 0), about -1 to 1. The
// field is mirrored at both axes, Noise(-x, y) == Noise(x, y), and is 0 at every lattice point.
class PerlinNoise
{
public:
    static float Noise(float x, float y);
};
