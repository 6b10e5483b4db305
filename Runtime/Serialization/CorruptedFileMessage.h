#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

// Logs, as an error, that the stored file at path is damaged, with what gave it away in brackets
// ("Position out of bounds!" for a read that leaves the file). Every reader of stored files says
// it with the same words, so a player's log reads the same whatever caught the damage.
void LogFileCorrupted(const VeltoStr& path, const char* finding);
// The same words, for a caller that logs them itself.
VeltoStr FileCorruptedMessage(const VeltoStr& path, const char* finding);
