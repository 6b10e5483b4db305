#include "Runtime/Serialization/CorruptedFileMessage.h"

#include "Runtime/Core/Logging/LogAssert.h"

VeltoStr FileCorruptedMessage(const VeltoStr& path, const char* finding)
{
    VeltoStr message = "The file '";
    message += path;
    message += "' is corrupted! Remove it and launch velto again!\n[";
    message += finding;
    message += "]";
    return message;
}

void LogFileCorrupted(const VeltoStr& path, const char* finding)
{
    ErrorString(FileCorruptedMessage(path, finding).c_str());
}
