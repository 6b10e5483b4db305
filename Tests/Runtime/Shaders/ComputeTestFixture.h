#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Tests/Runtime/Shaders/ComputeRecordingDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The compute recording device as the main and the real device, with compute supported at an
// OpenGL ES level; the previous devices and capabilities come back after the test.
class ComputeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousDevice = GetUncheckedGfxDevice();
        m_PreviousRealDevice = GetUncheckedRealGfxDevice();
        m_PreviousCompute = GetGraphicsCaps().hasComputeShaders;
        m_PreviousLevel = GetGraphicsCaps().glLevel;
        UseDevice(kGfxRendererMetal);
        GetGraphicsCaps().hasComputeShaders = true;
        GetGraphicsCaps().glLevel = kGfxLevelES31;
    }

    void TearDown() override
    {
        for (ComputeShader* shader : m_Shaders)
            DestroySingleObject(shader);
        m_Shaders.clear();
        SetGfxDevice(m_PreviousDevice);
        SetRealGfxDevice(m_PreviousRealDevice);
        GetGraphicsCaps().hasComputeShaders = m_PreviousCompute;
        GetGraphicsCaps().glLevel = m_PreviousLevel;
        m_Device.reset();
    }

    void UseDevice(GfxDeviceRenderer renderer)
    {
        m_Device.reset(new ComputeRecordingDevice(renderer));
        SetGfxDevice(m_Device.get());
        SetRealGfxDevice(m_Device.get());
    }

    // A shader with the variants, awoken on the current device; destroyed after the test.
    ComputeShader& MakeShader(const std::vector<ComputeShaderVariant>& variants)
    {
        ComputeShader* shader = VELTO_NEW(ComputeShader, kMemShader)(kMemShader, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(shader);
        m_Shaders.push_back(shader);
        shader->GetVariants() = variants;
        shader->AwakeFromLoad(kDefaultAwakeFromLoad);
        return *shader;
    }

    static ComputeShaderVariant Variant(int renderer, int level)
    {
        ComputeShaderVariant variant;
        variant.targetRenderer = renderer;
        variant.targetLevel = level;
        return variant;
    }

    static ComputeShaderKernel Kernel(const char* name)
    {
        ComputeShaderKernel kernel;
        kernel.name = RavidoDev::FastPropertyName(name);
        const char code[] = "kernel";
        kernel.code.assign(code, code + sizeof(code));
        return kernel;
    }

    static ComputeShaderResource Resource(const char* name, int bindPoint)
    {
        ComputeShaderResource resource;
        resource.name = RavidoDev::FastPropertyName(name);
        resource.bindPoint = bindPoint;
        return resource;
    }

    static ComputeShaderCB ConstantBuffer(const char* name, int byteSize)
    {
        ComputeShaderCB buffer;
        buffer.name = RavidoDev::FastPropertyName(name);
        buffer.byteSize = byteSize;
        return buffer;
    }

    static ComputeShaderParam Param(const char* name, int offset)
    {
        ComputeShaderParam param;
        param.name = RavidoDev::FastPropertyName(name);
        param.offset = offset;
        return param;
    }

    ComputeRecordingDevice& Device() { return *m_Device; }

private:
    std::unique_ptr<ComputeRecordingDevice> m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    GfxDevice* m_PreviousRealDevice = nullptr;
    bool m_PreviousCompute = false;
    GfxDeviceLevelGL m_PreviousLevel = kGfxLevelUninitialized;
    std::vector<ComputeShader*> m_Shaders;
};
