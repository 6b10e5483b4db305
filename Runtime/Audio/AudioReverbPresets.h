#pragma once

#include "Platform/AudioKit/KitTypes.h"

// The shared reverb presets of zones and reverb filters: 27 rows of the kit's reverb record, chosen
// by row index. Row 0 is silent, row 1 a new zone's default; any other value means the object's
// own settings.
const int kReverbPresetCount = 27;
const int kReverbPresetUser = 27;

bool IsReverbPresetRow(int preset);
// The row of a preset index; row 0 for an index outside the table.
const FMOD_REVERB_PROPERTIES& GetReverbPresetRow(int preset);
