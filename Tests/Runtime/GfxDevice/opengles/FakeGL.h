#pragma once

#include "Runtime/GfxDevice/opengles/GLFunctionTable.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A recording GL: while one lives, both entry-point resolvers hand out its functions, which count
// and record every call and answer from the scripted strings and integers below. Nothing is drawn.
class FakeGL
{
public:
    struct Call
    {
        std::string name;
        std::vector<int64_t> args;
    };

    FakeGL();
    ~FakeGL();
    FakeGL(const FakeGL&) = delete;
    FakeGL& operator=(const FakeGL&) = delete;

    static FakeGL* Active();

    // Calls of one function (extension suffixes are folded into the core name) and of all.
    int Count(const std::string& name) const;
    int TotalCalls() const { return static_cast<int>(m_Calls.size()); }
    const std::vector<Call>& Calls() const { return m_Calls; }
    // The calls of one function, in order.
    std::vector<Call> CallsOf(const std::string& name) const;
    void ClearCalls() { m_Calls.clear(); }

    // Scripted answers.
    std::string vendor = "Fake Vendor";
    std::string renderer = "Fake Renderer";
    std::string version = "OpenGL ES 2.0 Fake";
    // Blank-separated; on levels above 2.0 it is also served name by name.
    std::string extensions;
    std::map<uint32_t, int> integers;
    // What glGetInternalformativ and glGetTexParameteriv answer, by parameter name; a name not
    // listed leaves the caller's value alone.
    std::map<uint32_t, int> internalFormatValues;
    std::map<uint32_t, int> textureParameters;
    // What glClientWaitSync answers.
    uint32_t clientWaitResult = 0x911B; // GL_TIMEOUT_EXPIRED
    // What glCheckFramebufferStatus answers.
    uint32_t framebufferStatus = 0x8CD5; // GL_FRAMEBUFFER_COMPLETE
    // What glGetError hands out, first to last; 0 once empty.
    std::vector<uint32_t> errors;
    // The values of every glUniform*iv call, in order.
    std::vector<std::vector<int>> uniformIntValues;
    // What a program's uniform reflection finds: glGetActiveUniform hands these out in order and
    // glGetUniformLocation answers index + 1 for their names (0 for any name when none is listed).
    struct ActiveUniform
    {
        std::string name;
        uint32_t type;
        int size;
    };
    std::vector<ActiveUniform> activeUniforms;
    // Whether shaders report a failed compile.
    bool failCompiles = false;
    // The debug labels set through the EXT label call, by (GL object type, name); the label query
    // answers from them.
    std::map<std::pair<uint32_t, uint32_t>, std::string> labels;
    // Entry points the fake refuses to give out, by name.
    std::vector<std::string> missing;

    // Used by the fake's functions.
    void Record(int slot, std::vector<int64_t> args);
    void* Resolve(const char* name) const;
    unsigned NextName() { return ++m_NextName; }
    std::vector<std::string> ExtensionList() const;
    std::vector<uint8_t> mappedMemory;

private:
    std::vector<Call> m_Calls;
    unsigned m_NextName = 0;
    mutable std::vector<std::string> m_ExtensionStorage;
};
