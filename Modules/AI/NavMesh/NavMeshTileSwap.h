#pragma once

#include <cstddef>

// Byte-order conversion of a tile blob read from a stream of the other byte order. The header and
// the body convert separately: the body needs a header in the machine's order to find its counts.

// Reverses every header field when magic and version read right in either order; false, and
// nothing changed, otherwise.
bool dtNavMeshHeaderSwapEndian(unsigned char* data, size_t size);

// Reverses every multi-byte field of the sections; the header must already be in the machine's
// order. False, and nothing changed, when it is not or when size disagrees with its counts.
bool dtNavMeshDataSwapEndian(unsigned char* data, size_t size);
