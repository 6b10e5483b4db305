#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>
#include <vector>

// Triangle strips and lists. A strip window (s[i], s[i+1], s[i+2]) with three different indices is
// a triangle, wound (a, b, c) at even i and (b, a, c) at odd i; repeated indices join strips.

int CountTrianglesInStrip(const uint16_t* strip, int count);
int CountTrianglesInStrip(const uint32_t* strip, int count);

// Writes the strip's triangles as a list; returns the number of indices written.
int Destripify(const uint32_t* strip, int count, uint32_t* out);
int Destripify(const uint16_t* strip, int count, uint32_t* out);
int Destripify(const uint16_t* strip, int count, uint16_t* out);
// Appends the strip's triangles to the list.
void Destripify(const uint16_t* strip, int count, dynamic_array<uint16_t>& out);
void Destripify(const uint32_t* strip, int count, dynamic_array<uint32_t>& out);
void Destripify(const uint16_t* strip, int count, dynamic_array<uint32_t>& out);

// One strip through all triangles of the list. False, with out empty, for no triangles or an edge
// shared by more than two triangles.
bool Stripify(const uint32_t* indices, int count, std::vector<uint32_t>& out);
