#include "Runtime/Shaders/ShaderErrors.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"

namespace
{
enum
{
    kShaderErrorLogMode = 0x40044,
    kShaderWarningLogMode = 0x40084
};
} // namespace

bool ShaderErrors::ShaderError::operator<(const ShaderError& other) const
{
    if (warning != other.warning)
        return !warning;
    if (file != other.file)
        return file < other.file;
    if (line != other.line)
        return line < other.line;
    if (compilerPlatform != other.compilerPlatform)
        return compilerPlatform < other.compilerPlatform;
    return message < other.message;
}

void ShaderErrors::AddShaderError(const std::string& message, int line, bool warning, bool programError)
{
    ShaderError error;
    error.message.assign(message.data(), message.size());
    error.line = line;
    error.warning = warning;
    error.programError = programError;
    m_Errors.insert(error);
}

void ShaderErrors::AddShaderError(const ShaderError& error)
{
    m_Errors.insert(error);
}

bool ShaderErrors::HasErrors() const
{
    for (const ShaderError& error : m_Errors)
    {
        if (!error.warning)
            return true;
    }
    return false;
}

void ShaderErrors::ClearNonProgramErrors()
{
    for (ErrorSet::iterator it = m_Errors.begin(); it != m_Errors.end();)
    {
        if (it->programError)
            ++it;
        else
            it = m_Errors.erase(it);
    }
}

void ShaderErrors::LogErrors(const char* shaderName, const char* file, Object*, int instanceID) const
{
    // An entry that names its own file reports under it, and so do the entries after it.
    VeltoStr reportFile(file != nullptr ? file : "");
    for (const ShaderError& error : m_Errors)
    {
        VeltoStr text = FormatString<VeltoStr>(
            "Shader %s in '%s': %s", error.warning ? "warning" : "error", shaderName, error.message.c_str());
        if (error.line > 0)
        {
            if (!error.file.empty())
            {
                text += FormatString<VeltoStr>(" at %s(%i)", error.file.c_str(), error.line);
                reportFile = error.file;
            }
            else
                text += FormatString<VeltoStr>(" at line %i", error.line);
        }
        if (!error.messageDetails.empty())
        {
            text += "\n\n";
            text += error.messageDetails;
        }
        DebugStringToFile(text, 0, reportFile.c_str(), error.line,
            error.warning ? kShaderWarningLogMode : kShaderErrorLogMode, instanceID, instanceID);
    }
}
