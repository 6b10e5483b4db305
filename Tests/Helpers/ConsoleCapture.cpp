#include "Tests/Helpers/ConsoleCapture.h"

#include <mutex>

namespace
{
const size_t kReservedBytes = 64 * 1024;

// The console hook is a plain function: it finds the capture to fill here.
std::mutex s_Lock;
ConsoleCapture* s_Current = nullptr;
} // namespace

int CountOccurrences(const std::string& text, const std::string& fragment)
{
    int count = 0;
    if (fragment.empty())
        return count;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + fragment.size()))
        ++count;
    return count;
}

ConsoleCapture::ConsoleCapture()
{
    m_Text.reserve(kReservedBytes);
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        m_PreviousCapture = s_Current;
        s_Current = this;
    }
    m_PreviousHook = SetConsoleOutputHook(&ConsoleCapture::Append);
}

ConsoleCapture::~ConsoleCapture()
{
    SetConsoleOutputHook(m_PreviousHook);
    std::lock_guard<std::mutex> lock(s_Lock);
    s_Current = m_PreviousCapture;
}

void ConsoleCapture::Append(const char* text, size_t length)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    if (s_Current != nullptr)
        s_Current->m_Text.append(text, length);
}

std::string ConsoleCapture::Get() const
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return m_Text;
}

std::string ConsoleCapture::Take()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    std::string taken = m_Text;
    m_Text.clear(); // keeps the reserved room
    return taken;
}

void ConsoleCapture::Clear()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    m_Text.clear();
}

bool ConsoleCapture::Contains(const std::string& fragment) const
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return m_Text.find(fragment) != std::string::npos;
}

int ConsoleCapture::Count(const std::string& fragment) const
{
    return CountOccurrences(Get(), fragment);
}

testing::AssertionResult ConsoleCapture::Logged(const char* error) const
{
    const std::string text = Get();
    if (error == kNothingLogged)
    {
        if (text.empty())
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "expected nothing logged, got:\n" << text;
    }
    if (text.find(error) != std::string::npos)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "expected the error \"" << error << "\", got:\n"
                                       << (text.empty() ? std::string("(nothing)") : text);
}
