#pragma once

class Object;

// The legacy networking's log lines. Errors and warnings always go out (as errors); informational
// lines at debug level 1 or 2, full ones at 2. The level is the network manager's.
void NetworkError(const Object* context, const char* format, ...);
void NetworkWarning(const Object* context, const char* format, ...);
void NetworkInfo(const Object* context, const char* format, ...);
void NetworkLog(const Object* context, const char* format, ...);
