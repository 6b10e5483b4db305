#pragma once

#include <string>

// Lets managed code rewrite a stack trace; the result stays as it was when no engine assembly is
// loaded or the rewrite throws.
void PostprocessStacktrace(const char* trace, std::string& result);

// Where a native code address lies in managed code: the compiled method and, when the assembly
// carries debug information, its source line. For crash reports and native profilers.
struct ManagedStackFrame
{
    int lineNumber = 0;
    std::string sourceFile;
    std::string methodName;
    std::string fullMethodName;
    std::string assemblyName;
};

// False when no assembly manager or domain exists, or when no compiled managed method holds the
// address; the frame is then left as it was.
bool TryGetManagedStackFrameDetails(const void* address, ManagedStackFrame& frame);

// Where the script that called into the engine stands: the source file and line of the innermost
// managed frame outside the engine's assembly and the core library. False when no such frame is
// on the stack or its assembly carries no debug information; file and line are then left alone.
bool TryGetCallingScriptLocation(std::string& file, int& line);
