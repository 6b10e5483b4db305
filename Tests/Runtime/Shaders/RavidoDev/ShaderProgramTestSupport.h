#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/RavidoDev/ShaderProgram.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Runtime/Shaders/ShaderRegistryFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A device program made from the code's text: "unsupported" in the code makes one that reports
// itself unusable, "fail" makes none; "color" declares the vector parameter _Color at 0.
class FakeShaderGpuProgram : public GpuProgram
{
public:
    explicit FakeShaderGpuProgram(const std::string& code)
        : source(code)
    {
        if (code.find("unsupported") != std::string::npos)
            SetNotSupported();
    }
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override { }
    std::string source;
};

// A recording device that also records the main-thread road of setting shaders, which the base
// threadable device refuses.
class ShaderRecordingGfxDevice : public RecordingGfxDevice
{
public:
    void SetShadersMainThread(
        RavidoDev::SubProgram** programs, const ShaderPropertySheet* local, const ShaderPropertySheet* global) override
    {
        (void)local, (void)global;
        std::string text;
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
            text += programs[stage] != nullptr ? "P" : "-";
        lastMainThreadPrograms.assign(programs, programs + kShaderTypeCount);
        mainThreadCalls.push_back(text);
    }
    std::vector<std::string> mainThreadCalls;
    std::vector<RavidoDev::SubProgram*> lastMainThreadPrograms;
};

// Programs on a recording OpenGL ES 2.0 device whose GLSL programs are fakes; fresh registries,
// and the device, GL level and program factory put back afterwards.
class ShaderProgramTest : public FreshShaderRegistriesTest
{
protected:
    void SetUp() override
    {
        FreshShaderRegistriesTest::SetUp();
        InitializeBuiltinShaderParamNames();
        m_SavedLevel = GetGraphicsCaps().glLevel;
        GetGraphicsCaps().glLevel = kGfxLevelES2;
        m_Previous = GetUncheckedGfxDevice();
        m_Device.reset(new ShaderRecordingGfxDevice());
        SetGfxDevice(m_Device.get());
        s_CompileCount = 0;
        SetGlslGpuProgramFactory(&CreateFakeProgram);
    }
    void TearDown() override
    {
        SetGlslGpuProgramFactory(nullptr);
        SetGfxDevice(m_Previous);
        m_Device.reset();
        GetGraphicsCaps().glLevel = m_SavedLevel;
        FreshShaderRegistriesTest::TearDown();
    }

public:
    // The fake GLSL factory, for fixtures of their own.
    static GpuProgram* CreateFakeProgram(
        ShaderGpuProgramType, const dynamic_array<uint8_t, 1>& source, CreateGpuProgramOutput& output)
    {
        ++s_CompileCount;
        const std::string code(source.begin(), source.end());
        if (code.find("fail") != std::string::npos)
            return nullptr;
        GpuProgramParameters& params = output.CreateParams();
        if (code.find("color") != std::string::npos)
            params.AddVectorParam(0, kShaderParamFloat, 4, "_Color", -1, output.GetNames());
        output.CreateChannelAssigns().Bind(kShaderChannelVertex, kVertexCompVertex);
        return VELTO_NEW(FakeShaderGpuProgram, kMemShader)(code);
    }

protected:
    static ShaderKeywordSet Keywords(const std::vector<std::string>& names)
    {
        ShaderKeywordSet set;
        for (const std::string& name : names)
            set.Enable(keywords::Create(name.c_str()));
        return set;
    }

    static RavidoDev::SubProgram* MakeSubProgram(const std::vector<std::string>& names, const std::string& code)
    {
        dynamic_array<uint8_t> bytes(kMemShader);
        bytes.assign(
            reinterpret_cast<const uint8_t*>(code.data()), reinterpret_cast<const uint8_t*>(code.data()) + code.size());
        RavidoDev::SubProgram* subProgram = VELTO_NEW(RavidoDev::SubProgram, kMemShader)(5, bytes, nullptr);
        subProgram->SetKeywords(Keywords(names));
        return subProgram;
    }

    // A program of the stage holding one variant per (keywords, code) pair, in order.
    static RavidoDev::Program* MakeProgram(
        const std::vector<std::pair<std::vector<std::string>, std::string>>& variants, ShaderType stage = kShaderVertex)
    {
        RavidoDev::Program* program = VELTO_NEW(RavidoDev::Program, kMemShader)(int(variants.size()), stage);
        for (const std::pair<std::vector<std::string>, std::string>& variant : variants)
            program->AddSubProgram(MakeSubProgram(variant.first, variant.second));
        return program;
    }

    ShaderRecordingGfxDevice& Device() { return *m_Device; }
    static inline int s_CompileCount = 0;

private:
    std::unique_ptr<ShaderRecordingGfxDevice> m_Device;
    GfxDevice* m_Previous = nullptr;
    GfxDeviceLevelGL m_SavedLevel = kGfxLevelUninitialized;
};

// Releases a program at the end of a scope.
struct ProgramReleaser
{
    void operator()(RavidoDev::Program* program) const { program->Release(); }
};
typedef std::unique_ptr<RavidoDev::Program, ProgramReleaser> ProgramPtr;
