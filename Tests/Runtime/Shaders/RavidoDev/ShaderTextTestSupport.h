#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/RavidoDev/ParserShader.h"
#include "Runtime/Shaders/RavidoDev/PreParseShader.h"
#include "Runtime/Shaders/RavidoDevModule.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Tests/Runtime/Shaders/ShaderRegistryFixtures.h"

#include <memory>
#include <string>

struct ParserShaderDeleter
{
    void operator()(RavidoDev::ParserShader* shader) const
    {
        RavidoDev::ParserShader* owned = shader;
        VELTO_DELETE(owned, kMemShader);
    }
};
typedef std::unique_ptr<RavidoDev::ParserShader, ParserShaderDeleter> ParsedShaderPtr;

// Parses shader texts on fresh keyword and tag registries, as an OpenGL ES 2.0 device that lists
// the platform name "gles " unless a test says otherwise; the capabilities and the last parsed
// name are restored afterwards.
class ShaderTextTest : public FreshShaderRegistriesTest
{
protected:
    void SetUp() override
    {
        FreshShaderRegistriesTest::SetUp();
        m_SavedCaps = GetGraphicsCaps().gles;
        m_SavedName = RavidoDev::g_LastParsedShaderName;
        SetPlatformNames("gles ");
    }
    void TearDown() override
    {
        GetGraphicsCaps().gles = m_SavedCaps;
        RavidoDev::g_LastParsedShaderName = m_SavedName;
        FreshShaderRegistriesTest::TearDown();
    }

    static void SetPlatformNames(const char* name)
    {
        GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
        gles.shaderRendererNameCount = name != nullptr ? 1 : 0;
        gles.shaderRendererNames[0] = name;
    }

    ParsedShaderPtr Parse(const std::string& text, int renderer = kGfxRendererOpenGLES20)
    {
        m_Errors.Clear();
        return ParsedShaderPtr(PreParseShader(text.data(), static_cast<unsigned>(text.size()), renderer, m_Errors));
    }

    // The one pass of a shader of one subshader with body as the pass's contents.
    const RavidoDev::ParserPass* OnlyPass(const RavidoDev::ParserShader* shader) const
    {
        if (shader == nullptr || shader->subShaders.size() != 1 || shader->subShaders[0]->passes.size() != 1
            || shader->subShaders[0]->passes[0]->type != RavidoDev::ParserBasePass::kNormal)
            return nullptr;
        return static_cast<const RavidoDev::ParserPass*>(shader->subShaders[0]->passes[0]);
    }

    static std::string InPass(const std::string& body)
    {
        return "Shader \"T\" { SubShader { Pass { " + body + " } } }";
    }

    // Whether errors holds message at line (any line when line is 0), as a warning or not.
    bool HasMessage(const std::string& message, bool warning, int line = 0) const
    {
        for (const ShaderErrors::ShaderError& error : m_Errors.GetErrors())
        {
            if (error.message == message && error.warning == warning && (line == 0 || error.line == line))
                return true;
        }
        return false;
    }

    std::string AllMessages() const
    {
        std::string all;
        for (const ShaderErrors::ShaderError& error : m_Errors.GetErrors())
            all += std::string(error.message.c_str()) + " @" + std::to_string(error.line) + "\n";
        return all;
    }

    ShaderErrors m_Errors;

private:
    GraphicsCapsGLES m_SavedCaps;
    VeltoStr m_SavedName;
};
