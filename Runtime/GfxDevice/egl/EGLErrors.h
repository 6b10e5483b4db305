#pragma once

// The text of an EGL error code; an unknown code reads "Unknown error: 0x<code>".
const char* GetEGLErrorString(int code);

// Logs "[EGL] <what>: <text>" (or "[EGL] <text>" without what) as an error at the given place.
void PrintEGLError(const char* what, const char* file, long line, int code);

// Reads the EGL error: success or the expected code gives false; any other code is printed and
// gives true.
bool CheckEGLError(const char* what, const char* file, long line, int expected = 0x3000);

#define EGL_CHECK_ERROR(what) CheckEGLError(what, __FILE__, __LINE__)
