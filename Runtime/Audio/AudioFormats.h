#pragma once

#include "Platform/AudioKit/KitTypes.h"

// The kit sound type of a file extension, case-insensitive: "ogg" 14, "mp2" and "mp3" 13, "wav" 20,
// "it" 10, "xm" 21, "s3m" 17, "mod" 12; anything else 0.
FMOD_SOUND_TYPE GetAudioFormatFromExtension(const char* extension);
// A known extension other than "ogg", which this platform does not stream from downloads.
bool IsAudioFormatSupportedByPlatform(const char* extension);
