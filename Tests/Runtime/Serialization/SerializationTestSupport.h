#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialization/CommonString.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>

// The start-up registry does not run in the test program: build what serialization needs once.
inline void EnsureSerializationStatics()
{
    if (GetCommonStringTable() == nullptr)
        CommonStringTable::StaticInitialize(nullptr);
    if (!FileSystemIsMounted())
        FileSystem::Start();
    if (GetAsyncReadManager() == nullptr)
        InitializeAsyncReadManager();
    if (SafeBinaryRead::GetConverterCount() == 0)
        InitializeStdConverters();
}

inline dynamic_array<uint8_t> BytesOf(std::initializer_list<uint8_t> values)
{
    dynamic_array<uint8_t> bytes;
    for (uint8_t value : values)
        bytes.push_back(value);
    return bytes;
}

inline std::string CorruptedMessage(const char* path)
{
    return std::string("The file '") + path
        + "' is corrupted! Remove it and launch velto again!\n[Position out of bounds!]";
}
