#pragma once

#include <ostream>

class ApiGLES;

// The text of a glGetError value.
const char* GetGLErrorText(unsigned error);

// Drains the GL error queue, logging each error (prefixed with what, when given) as an assertion at
// the file and line; after eleven it says so once and leaves the rest queued. Nothing in the
// drawing path calls it: it is for debugging and tests.
void CheckOpenGLESError(const ApiGLES* api, const char* what, const char* file, long line);
// Before a GL call: reports a call made with no GL context current on the thread.
void GLESPreApiCallChecks(const ApiGLES* api, const char* what, const char* file, long line);

namespace GLESDebug
{
// Enum names are not kept in this build: prints nothing.
std::ostream& PrintGLEnum(std::ostream& stream, unsigned value);
} // namespace GLESDebug

#define GLESAssert(api) CheckOpenGLESError(api, nullptr, __FILE__, __LINE__)
