#pragma once

#include "Runtime/Core/Math/Color.h"

// The project's colour space and the gamma curves between the two spaces.

enum ColorSpace
{
    kUninitializedColorSpace = -1,
    kGammaColorSpace = 0,
    kLinearColorSpace = 1
};

// Filled in by the player settings when they are loaded: returns false while no player-settings
// object exists, else writes the validated colour space.
typedef bool (*ValidatedColorSpaceQuery)(int& colorSpace);
void SetValidatedColorSpaceQuery(ValidatedColorSpaceQuery query);
ValidatedColorSpaceQuery GetValidatedColorSpaceQuery();

// -1 while no player settings exist (the cache is then left alone); otherwise the validated colour
// space, which is also cached.
int GetActiveColorSpace();
int GetCachedActiveColorSpace();
void SetActiveColorSpaceForTests(int colorSpace);

float GammaToLinearSpace(float x);
float LinearToGammaSpace(float x);
// The piecewise-linear approximation some content was authored against.
float GammaToLinearSpaceXenon(float x);
float LinearToGammaSpaceXenon(float x);

ColorRGBAf GammaToLinearSpace(const ColorRGBAf& c);
ColorRGBAf LinearToGammaSpace(const ColorRGBAf& c);
ColorRGBAf GammaToLinearSpaceXenon(const ColorRGBAf& c);
ColorRGBAf LinearToGammaSpaceXenon(const ColorRGBAf& c);

float GammaToActiveColorSpace(float x);
ColorRGBAf GammaToActiveColorSpace(const ColorRGBAf& c);
