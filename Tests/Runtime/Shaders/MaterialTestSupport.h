#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RavidoDevModule.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tools/DataWriter/ShaderDataWriter.h"

#include <string>
#include <vector>

// Materials over shaders read from their stored form on the recording OpenGL ES 2.0 device with
// fake programs; every object a test makes is destroyed after it.
class MaterialTest : public ShaderAssetTest
{
protected:
    void TearDown() override
    {
        for (int id : m_Objects)
            if (Object* object = Object::IDToPointer(id))
                DestroySingleObject(object);
        ShaderAssetTest::TearDown();
    }

    // A shader of the stored form, read and awoken.
    Shader* MakeShader(ShaderDataWriter::StoredShader stored)
    {
        Shader& shader = Read(stored);
        shader.AwakeFromLoad(kDefaultAwakeFromLoad);
        return &shader;
    }

    Velto::Material* MakeMaterial(Shader* shader) { return Keep(Velto::Material::CreateMaterial(shader, 0)); }

    // A material as a file holds it, read and awoken.
    template<class Stored>
    Velto::Material* ReadMaterial(Stored& stored)
    {
        Velto::Material* material = VELTO_NEW(Velto::Material, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(material);
        Keep(material);
        EXPECT_TRUE(ReadObjectStream(*material, WriteStoredStream(stored)));
        material->AwakeFromLoad(kDefaultAwakeFromLoad);
        return material;
    }

    // Destroyed before the shaders.
    template<class T>
    T* Keep(T* object)
    {
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }

private:
    std::vector<int> m_Objects;
};
