#include "Tools/GameData/Description/ScriptCompile.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
bool EndsWith(const std::string& text, const char* end)
{
    const std::string tail(end);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void FindSources(const std::string& folder, std::vector<std::string>& sources)
{
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return;
    std::vector<std::string> names;
    while (dirent* entry = readdir(directory))
        if (entry->d_name[0] != '.')
            names.push_back(entry->d_name);
    closedir(directory);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        const std::string path = folder + "/" + name;
        struct stat info;
        if (stat(path.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode))
            FindSources(path, sources);
        else if (EndsWith(name, ".cs"))
            sources.push_back(path);
    }
}

// Runs the program with the arguments as they are (no shell between), its output and errors
// collected into output.
bool Run(const std::vector<std::string>& arguments, std::string& output)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
    {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return false;
    }
    if (child == 0)
    {
        dup2(pipeEnds[1], 1);
        dup2(pipeEnds[1], 2);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    char buffer[1024];
    ssize_t count;
    while ((count = read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
        output.append(buffer, static_cast<size_t>(count));
    close(pipeEnds[0]);
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

bool CompileScriptFolder(
    const std::string& folder, const std::string& engineAssembly, const std::string& output, std::string& error)
{
    std::vector<std::string> sources;
    FindSources(folder, sources);
    if (sources.empty())
    {
        error = "/scripts: " + folder + " holds no .cs file";
        return false;
    }
    const size_t slash = engineAssembly.rfind('/');
    const std::string engineFolder = slash == std::string::npos ? "." : engineAssembly.substr(0, slash);
    std::vector<std::string> arguments
        = { "mcs", "-nologo", "-target:library", "-debug-", "-r:" + engineAssembly, "-out:" + output };
    const std::string networking = engineFolder + "/VeltoEngine.Networking.dll";
    struct stat info;
    if (stat(networking.c_str(), &info) == 0)
        arguments.push_back("-r:" + networking);
    arguments.insert(arguments.end(), sources.begin(), sources.end());
    std::string messages;
    if (Run(arguments, messages))
        return true;
    error = "the scripts in " + folder + " do not compile:\n" + messages;
    while (!error.empty() && error.back() == '\n')
        error.pop_back();
    return false;
}
