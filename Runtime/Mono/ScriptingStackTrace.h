#pragma once

#include <string>

// Lets managed code rewrite a stack trace; the result stays as it was when no engine assembly is
// loaded or the rewrite throws.
void PostprocessStacktrace(const char* trace, std::string& result);
