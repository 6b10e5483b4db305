#pragma once

// The engine library builds with hidden visibility. The few functions that code outside the engine
// calls by name carry C linkage and this attribute, so the player library can hand them out.
#define VELTO_EXPORT_C extern "C" __attribute__((visibility("default")))
