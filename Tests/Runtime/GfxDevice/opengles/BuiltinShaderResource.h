#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"
#include "Tools/DataWriter/ShaderDataWriter.h"

// A built-in shader read from the builder's stored form under the instance id of its entry in the
// built-in resources, so the engine's look-up by resource name finds it; built for the current
// device. The caller destroys it (before the device); null when the stored form does not read.
inline Shader* MakeBuiltinShaderResource(const char* resourceName, ShaderDataWriter::StoredShader stored)
{
    // The table answers objects of the class it lists; registered once, as registering a class
    // twice is an error.
    if (Object::ClassIDToRTTI(kClassIDShader) == nullptr)
    {
        Object::RegisterInitializeClassCallback(kClassIDShader, &Shader::RegisterClass, nullptr, nullptr, nullptr);
        Object::InitializeAllClasses();
    }
    Shader* shader = VELTO_NEW(Shader, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    shader->SetInstanceID(GetBuiltinResourceManager().GetResourceInstanceID(kClassIDShader, resourceName));
    Object::CalculateCachedClassID(shader);
    Object::RegisterInstanceID(shader);
    if (!ReadObjectStream(*shader, WriteStoredStream(stored)))
    {
        Object::EraseObjectFromMap(shader->GetInstanceID());
        VELTO_DELETE(shader, kMemBaseObject);
        return nullptr;
    }
    shader->AwakeFromLoad(kDefaultAwakeFromLoad);
    return shader;
}
