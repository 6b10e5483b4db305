#pragma once

// Messages that would repeat every frame are shown once per (message, mode, instance id) until the
// shown state is cleared, which the engine does at the end of every scene load. Any thread may log
// them (the main thread and the render thread both do).
void LogRepeatingStringWithFlags(const char* message, int mode, int instanceID = 0);

template<typename StringType>
inline auto LogRepeatingStringWithFlags(const StringType& message, int mode, int instanceID = 0)
    -> decltype(message.c_str(), void())
{
    LogRepeatingStringWithFlags(message.c_str(), mode, instanceID);
}

void ClearRepeatingLogMessageState();

// Build and destroy the shown set. The start-up registry does both at runtime initialisation and
// clean-up; tests call them directly.
void InitializeRepeatingLogMessages();
void CleanupRepeatingLogMessages();
