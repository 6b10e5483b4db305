#pragma once

// The current name of a shader under a name it once had, or null; names compare byte for byte
// (some former names begin with a blank).
const char* FindShaderCurrentName(const char* formerName);
