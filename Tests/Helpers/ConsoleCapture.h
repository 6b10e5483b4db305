#pragma once

#include "Runtime/Core/Logging/ConsolePrint.h"

#include <mutex>
#include <string>

// Collects everything printed to the console while it lives.
class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        m_Previous = SetConsoleOutputHook(&ConsoleCapture::Append);
        Text().clear();
    }
    ~ConsoleCapture() { SetConsoleOutputHook(m_Previous); }

    std::string Get() const
    {
        std::lock_guard<std::mutex> lock(Lock());
        return Text();
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(Lock());
        Text().clear();
    }

    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

private:
    static std::string& Text()
    {
        static std::string text;
        return text;
    }
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static void Append(const char* text, size_t length)
    {
        std::lock_guard<std::mutex> lock(Lock());
        Text().append(text, length);
    }

    ConsoleOutputHook m_Previous;
};
