#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/RavidoDevModule.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"
#include "Tests/Runtime/Shaders/RavidoDev/ShaderProgramTestSupport.h"
#include "Tools/DataWriter/ShaderDataWriter.h"

#include <string>
#include <vector>

// A one-pass shader of that name whose two programs are the blob's entries 0 and 1, and those
// entries.
inline std::string ColorShaderText(const char* name)
{
    return std::string("Shader \"") + name
        + "\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { GpuProgramIndex 0 } } "
          "Program \"fp\" { SubProgram \"gles \" { GpuProgramIndex 1 } } } } }";
}

inline std::vector<std::vector<uint8_t>> ColorShaderEntries()
{
    ShaderDataWriter::GpuProgramEntry vertex;
    vertex.code = "vertex";
    ShaderDataWriter::GpuProgramEntry fragment;
    fragment.code = "fragment color";
    return { ShaderDataWriter::WriteGpuProgramEntry(vertex), ShaderDataWriter::WriteGpuProgramEntry(fragment) };
}

// Shader assets read from their stored form on a recording OpenGL ES 2.0 device with fake
// programs; the shaders made are destroyed and the parse's globals put back.
class ShaderAssetTest : public ShaderProgramTest
{
protected:
    void SetUp() override
    {
        ShaderProgramTest::SetUp();
        m_SavedName = RavidoDev::g_LastParsedShaderName;
        m_SavedCaps = GetGraphicsCaps().gles;
        GetGraphicsCaps().gles.shaderRendererNameCount = 1;
        GetGraphicsCaps().gles.shaderRendererNames[0] = "gles ";
    }
    void TearDown() override
    {
        for (Shader* shader : m_Shaders)
            DestroySingleObject(shader);
        GetGraphicsCaps().gles = m_SavedCaps;
        RavidoDev::g_LastParsedShaderName = m_SavedName;
        ShaderProgramTest::TearDown();
    }

    Shader& Make()
    {
        Shader* shader = VELTO_NEW(Shader, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(shader);
        m_Shaders.push_back(shader);
        return *shader;
    }

    Shader& Read(ShaderDataWriter::StoredShader stored)
    {
        Shader& shader = Make();
        EXPECT_TRUE(ReadObjectStream(shader, WriteStoredStream(stored)));
        return shader;
    }

    std::vector<Shader*> m_Shaders;

private:
    VeltoStr m_SavedName;
    GraphicsCapsGLES m_SavedCaps;
};
