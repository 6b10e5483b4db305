#pragma once

#include <csetjmp>
#include <cstddef>

// The RavidoDev scanner, generated from ShaderLexer.l. One scanner per process, used by one parse
// at a time.

// The next token; 0 at the end of the text and after an unterminated directive or comment.
int yylex();

namespace RavidoDev
{
// Scans a copy of length bytes of text from line 1 in the initial context.
void SetupLexer(const char* text, unsigned length);
// Frees the scanner's buffers and resets it.
void TearDownLexer();

// Where a failure of the scanner's own machinery (out of memory, a broken buffer) returns to,
// after its message was reported through yyerror: the scanner never ends the process. Null
// outside a parse.
extern std::jmp_buf* g_ScannerFailureJump;

// Makes scanner allocations larger than limit bytes fail, for the tests of that path; 0 lifts it.
void SetScannerAllocationLimit(size_t limit);
} // namespace RavidoDev
