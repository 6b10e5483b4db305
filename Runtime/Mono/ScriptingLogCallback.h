#pragma once

// The engine's forwarder of log messages to the managed log handler
// (VeltoEngine.Application.CallLogCallback). Managed code turns it on and off as handlers come and
// go; a message logged on a thread that is not attached to the runtime, or while the handler
// itself logs, does not reach managed code.
void ForwardLogMessageToManaged(const char* message, const char* stackTrace, int logType, bool mainThread);
void SetManagedLogCallbackDefined(bool defined);
bool IsManagedLogCallbackDefined();
