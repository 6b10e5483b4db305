#pragma once

#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/RavidoDevModule.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESDeviceTestFixture.h"
#include "Tests/Runtime/Shaders/KeywordRegistrySnapshot.h"

#include <vector>

// Destroys the listed objects that still exist and empties the list.
inline void DestroyObjects(std::vector<int>& objects)
{
    for (int id : objects)
        if (Object* object = Object::IDToPointer(id))
            DestroySingleObject(object);
    objects.clear();
}

// Shaders and materials on the OpenGL ES device: fresh keyword and tag registries, the last parsed
// name put back, and the objects a test keeps destroyed (before the device, whose programs they
// hold).
class ShaderGLESTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        if (IsSkipped())
            return;
        keywords::Cleanup();
        shadertag::Cleanup();
        keywords::Initialize();
        shadertag::Initialize();
        m_SavedName = RavidoDev::g_LastParsedShaderName;
    }
    void TearDown() override
    {
        DestroyObjects(objects);
        RavidoDev::g_LastParsedShaderName = m_SavedName;
        m_KeywordsBefore.Restore();
        GLESDeviceTest::TearDown();
    }

    template<class T>
    T* Keep(T* object)
    {
        objects.push_back(object->GetInstanceID());
        return object;
    }

    std::vector<int> objects;

private:
    VeltoStr m_SavedName;
    KeywordRegistrySnapshot m_KeywordsBefore;
};
