#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The recording device keeping the bytes of each 2D upload.
class TextureBytesDevice : public RecordingGfxDevice
{
public:
    struct Upload
    {
        TextureID texture;
        int width, height, mipCount;
        TextureFormat format;
        unsigned flags;
        std::vector<uint8_t> bytes;
    };
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int dataSize, int width,
        int height, TextureFormat format, int mipCount, unsigned uploadFlags, TextureUsageMode usage,
        TextureColorSpace colorSpace) override
    {
        uploads.push_back(Upload { texture, width, height, mipCount, format, uploadFlags,
            std::vector<uint8_t>(data, data + (data != nullptr && dataSize > 0 ? dataSize : 0)) });
        RecordingGfxDevice::UploadTexture2D(
            texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags, usage, colorSpace);
    }
    std::vector<Upload> uploads;
};

// Procedural materials and textures made in memory over the recording device; every object a
// test makes is destroyed after it, materials first.
class ProceduralTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousDevice = GetUncheckedGfxDevice();
        m_PreviousRealDevice = GetUncheckedRealGfxDevice();
        m_Device.reset(new TextureBytesDevice());
        SetGfxDevice(m_Device.get());
        SetRealGfxDevice(m_Device.get());
    }

    void TearDown() override
    {
        for (size_t i = m_Objects.size(); i-- > 0;)
            if (Object* object = Object::IDToPointer(m_Objects[i]))
                DestroySingleObject(object);
        m_Objects.clear();
        SetGfxDevice(m_PreviousDevice);
        SetRealGfxDevice(m_PreviousRealDevice);
        m_Device.reset();
    }

    template<class T>
    T* Make(const char* name)
    {
        T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(object);
        object->SetName(name);
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }

    // Destroyed after the test like the others.
    void Keep(Object* object) { m_Objects.push_back(object->GetInstanceID()); }

    // A texture with baked pixels of the given parameters, not yet awoken.
    ProceduralTexture* BakedTexture(
        const char* name, const ProceduralTexture::TextureParameters& parameters, const std::vector<uint8_t>& bytes)
    {
        ProceduralTexture* texture = Make<ProceduralTexture>(name);
        texture->SetBakedData(parameters, bytes);
        return texture;
    }

    static SubstanceInput Input(
        const char* name, int internalType, float x, float y = 0.0f, float z = 0.0f, float w = 0.0f)
    {
        SubstanceInput input;
        input.name = name;
        input.internalType = internalType;
        input.value.scalar[0] = x;
        input.value.scalar[1] = y;
        input.value.scalar[2] = z;
        input.value.scalar[3] = w;
        return input;
    }

    TextureBytesDevice& Device() { return *m_Device; }

private:
    std::unique_ptr<TextureBytesDevice> m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    GfxDevice* m_PreviousRealDevice = nullptr;
    std::vector<int> m_Objects;
};
