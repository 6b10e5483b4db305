#pragma once

#include "Runtime/Core/Logging/ConsolePrint.h"

#include <gtest/gtest.h>

#include <string>

// Occurrences of the fragment in the text that do not overlap.
int CountOccurrences(const std::string& text, const std::string& fragment);

// What a bad input must log: a fragment of its error, or this when it must be refused silently.
constexpr const char* kNothingLogged = nullptr;

// Collects everything the engine prints to the console (every log line ends there) while it lives,
// from any thread, instead of letting it reach standard output. Captures nest: the innermost one
// receives the text, and the one before it is back when it goes.
//
// Room for 64 KiB of text is reserved up front, so capturing a few lines allocates nothing while
// the code under test runs: tests that measure the memory manager start measuring after the
// capture starts, as they would with any capture.
class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();

    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // The text so far.
    std::string Get() const;
    // The text so far, leaving the capture empty.
    std::string Take();
    void Clear();

    bool Contains(const std::string& fragment) const;
    // Occurrences in the text so far that do not overlap.
    int Count(const std::string& fragment) const;

    // The check of a table row naming its error: with kNothingLogged, that nothing was printed;
    // otherwise that the error was. Fails with the text that was printed instead, so a bad input
    // refused for another reason than its row names fails its test.
    testing::AssertionResult Logged(const char* error) const;

private:
    static void Append(const char* text, size_t length);

    ConsoleOutputHook m_PreviousHook;
    ConsoleCapture* m_PreviousCapture;
    std::string m_Text;
};
