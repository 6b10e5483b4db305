#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Containers/VeltoStr.h"

#include <set>
#include <string>

class Object;

// The problems met while a shader is scanned, parsed and built, gathered rather than stopping at
// the first. Equal problems (same kind, file, line, platform and message) are kept once; the set
// is logged errors first, then by file, line, platform and message.
class ShaderErrors
{
public:
    struct ShaderError
    {
        VeltoStr message;
        VeltoStr messageDetails;
        VeltoStr file;
        int compilerPlatform = -1;
        // 0 or less: no line.
        int line = 0;
        bool warning = false;
        // From a compiled GPU program rather than the shader text.
        bool programError = false;

        bool operator<(const ShaderError& other) const;
    };
    typedef std::set<ShaderError, std::less<ShaderError>, stl_allocator<ShaderError, kMemShader>> ErrorSet;

    // An equal entry already present stays; the new one is dropped.
    void AddShaderError(const std::string& message, int line, bool warning, bool programError = false);
    // The full record, for problems that name a file, a platform or details.
    void AddShaderError(const ShaderError& error);
    bool HasErrors() const;
    void ClearNonProgramErrors();
    void Clear() { m_Errors.clear(); }
    const ErrorSet& GetErrors() const { return m_Errors; }

    // One log entry per problem, "Shader error in 'name': message at line n", under the file.
    // context is not used.
    void LogErrors(const char* shaderName, const char* file, Object* context, int instanceID) const;

private:
    ErrorSet m_Errors;
};
