#include "Platform/TV/Input/GamepadLibrary.h"

#include "Platform/TV/Gamepad/GamepadClient.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <dlfcn.h>
#include <string>

namespace
{
const char* const kDefaultLibraryFile = "libVukClientGamepad.so";
std::string s_LibraryFile = kDefaultLibraryFile;
void* s_Library = nullptr;

void* LookUp(const char* name)
{
    void* entry = dlsym(s_Library, name);
    if (entry == nullptr)
        printf_console("\n\nERROR: dlsym('%s') Failed.\n\n", name);
    return entry;
}

void CloseLibrary()
{
    dlclose(s_Library);
    s_Library = nullptr;
}
} // namespace

extern "C" int Gamepad_Create()
{
    s_Library = dlopen(s_LibraryFile.c_str(), RTLD_LAZY);
    if (s_Library == nullptr)
    {
        const char* reason = dlerror();
        printf_console("\n\nERROR: Open %s Failed due to the reason : %s \n\n", s_LibraryFile.c_str(),
            reason != nullptr ? reason : "");
        return 0;
    }
    const char* name = "Gamepad_Create";
    if (void* entry = LookUp(name))
    {
        if (reinterpret_cast<GamepadCreateFunction>(entry)() != 0)
            return 1;
        printf_console("\n\nERROR: %s().\n\n", name);
    }
    CloseLibrary();
    return 0;
}

extern "C" void Gamepad_Destroy()
{
    if (s_Library == nullptr)
        return;
    if (void* entry = LookUp("Gamepad_Destroy"))
        reinterpret_cast<GamepadDestroyFunction>(entry)();
}

extern "C" gamepad::IGamepadManager* Gamepad_GetManager()
{
    if (s_Library == nullptr)
        return nullptr;
    void* entry = LookUp("Gamepad_GetManager");
    return entry != nullptr ? reinterpret_cast<GamepadGetManagerFunction>(entry)() : nullptr;
}

void GamepadLibraryTest::SetLibraryFile(const char* file)
{
    s_LibraryFile = file != nullptr ? file : kDefaultLibraryFile;
}

const char* GamepadLibraryTest::GetLibraryFile()
{
    return s_LibraryFile.c_str();
}

void* GamepadLibraryTest::GetHandle()
{
    return s_Library;
}
