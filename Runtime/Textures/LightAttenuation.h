#pragma once

// The falloff of a point or spot light over x, the squared distance divided by the squared range:
// the quadratic falloff 1 / (1 + 25 x), faded linearly to 0 over the last 36 % so that the light
// ends exactly at its range, and 0 beyond it. The attenuation texture is filled from it and the
// lights compare against it, so both sides must use this one curve.
float LightAttenuateNormalized(float x);
