#pragma once

// Formats a message and logs it as an error with the caller's file and line.
void ArchiveLogErrorAt(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

#define ArchiveLogError(...) ArchiveLogErrorAt(__FILE__, __LINE__, __VA_ARGS__)
