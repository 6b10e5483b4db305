#pragma once

#include <cstddef>

// Registers the internal calls of VeltoEngine.Physics2D with the running managed runtime (nothing
// without one).
void ExportPhysics2DBindings();
// The number of calls the table holds.
size_t GetPhysics2DInternalCallCount();
