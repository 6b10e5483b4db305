#pragma once

// Internal calls the runtime calls straight from script code, without switching the calling
// thread to a collector-safe state and back around them. A call qualifies when it only reads its
// arguments and computes: it never blocks, waits for another thread or calls back into scripts,
// and it may still raise (the exception reaches its caller as from any other call).
bool IsRawInternalCall(const char* managedName);
