// Runs one fuzz target, named first on the command line, over saved inputs: every file of each
// folder named after it (or the files named directly), in name order. A crash or sanitizer report fails the run; a
// folder that does not exist fails it too, so a mistyped path never passes silently.
//   FuzzReplay [--twice] TARGET FOLDER_OR_FILE...
// --twice runs each input a second time at once and fails when the runtime instance ids it handed
// out differ: an input that does not start from the same state each time cannot be replayed alone.
#include "Fuzz/FuzzSupport.h"
#include "Fuzz/ReplayTargets.h"
#include "Runtime/Objects/ObjectModel/Object.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
bool IsDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Hidden files (the placeholder that keeps an empty folder in the repository) are no inputs.
bool ListInputs(const std::string& path, std::vector<std::string>& inputs)
{
    if (!IsDirectory(path))
    {
        struct stat info;
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            return false;
        inputs.push_back(path);
        return true;
    }
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr)
        return false;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(folder))
    {
        if (entry->d_name[0] != '.')
            names.push_back(entry->d_name);
    }
    closedir(folder);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        const std::string full = path + "/" + name;
        if (!IsDirectory(full))
            inputs.push_back(full);
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    bytes.clear();
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

const FuzzReplayTarget* FindTarget(const char* name)
{
    for (size_t i = 0; i < kFuzzReplayTargetCount; ++i)
    {
        if (std::strcmp(kFuzzReplayTargets[i].name, name) == 0)
            return &kFuzzReplayTargets[i];
    }
    return nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    const bool twice = argc > 1 && std::strcmp(argv[1], "--twice") == 0;
    const int first = twice ? 2 : 1;
    if (argc < first + 2)
    {
        std::fprintf(stderr, "usage: %s [--twice] TARGET FOLDER_OR_FILE...\n", argv[0]);
        return 2;
    }
    const FuzzReplayTarget* target = FindTarget(argv[first]);
    if (target == nullptr)
    {
        std::fprintf(stderr, "no such fuzz target: %s\n", argv[first]);
        return 2;
    }
    FuzzInitializeEngine();
    std::vector<std::string> inputs;
    for (int i = first + 1; i < argc; ++i)
    {
        if (!ListInputs(argv[i], inputs))
        {
            std::fprintf(stderr, "no such folder or file: %s\n", argv[i]);
            return 2;
        }
    }
    std::vector<uint8_t> bytes;
    for (const std::string& input : inputs)
    {
        if (!ReadWholeFile(input, bytes))
        {
            std::fprintf(stderr, "cannot read %s\n", input.c_str());
            return 2;
        }
        std::fprintf(stderr, "replaying %s (%zu bytes)\n", input.c_str(), bytes.size());
        // A copy of exactly the input's size, so reads past its end are caught as they would be
        // under the fuzzer.
        std::vector<uint8_t> exact(bytes);
        target->run(exact.data(), exact.size());
        if (twice)
        {
            const int after = Object::GetInstanceIDCounterForTests();
            target->run(exact.data(), exact.size());
            if (Object::GetInstanceIDCounterForTests() != after)
            {
                std::fprintf(
                    stderr, "%s: the second run handed out other instance ids than the first\n", input.c_str());
                return 1;
            }
        }
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
