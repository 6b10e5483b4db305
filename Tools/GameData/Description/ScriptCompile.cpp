#include "Tools/GameData/Description/ScriptCompile.h"

#include <algorithm>
#include <climits>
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

// The folder as the compiler makes a relative path absolute: joined to the working folder, its
// "." and ".." steps taken, without following links.
std::string AbsoluteFolder(const std::string& folder)
{
    char workingFolder[PATH_MAX];
    if (getcwd(workingFolder, sizeof(workingFolder)) == nullptr)
        return std::string();
    std::vector<std::string> steps;
    const std::string joined = std::string(workingFolder) + "/" + folder;
    size_t start = 0;
    while (start <= joined.size())
    {
        size_t end = joined.find('/', start);
        if (end == std::string::npos)
            end = joined.size();
        const std::string step = joined.substr(start, end - start);
        if (step == "..")
        {
            if (!steps.empty())
                steps.pop_back();
        }
        else if (!step.empty() && step != ".")
            steps.push_back(step);
        start = end + 1;
    }
    std::string absolute;
    for (const std::string& step : steps)
        absolute += "/" + step;
    return absolute.empty() ? std::string("/") : absolute;
}
} // namespace

std::string SourcePathMapping(const std::string& folder)
{
    if (folder.empty() || folder[0] == '/' || folder.find_first_of(",=") != std::string::npos)
        return std::string();
    const std::string absolute = AbsoluteFolder(folder);
    if (absolute.empty() || absolute.find_first_of(",=") != std::string::npos)
        return std::string();
    return "-pathmap:" + absolute + "=" + folder;
}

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
    // With debug information beside the assembly a script's log and stack name its file and line.
    std::vector<std::string> arguments
        = { "mcs", "-nologo", "-target:library", "-debug", "-r:" + engineAssembly, "-out:" + output };
    const std::string mapping = SourcePathMapping(folder);
    if (!mapping.empty())
        arguments.push_back(mapping);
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
