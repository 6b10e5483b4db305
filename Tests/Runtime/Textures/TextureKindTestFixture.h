#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/Texture.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"
#include "Tests/Runtime/Textures/TextureClassForTests.h"

#include <memory>
#include <string>
#include <vector>

// Textures of any kind on the recording device, destroyed after the test, with the capabilities
// and texture quality put back as the test found them.
class TextureKindTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        m_TextureClass.reset(new TextureClassForTests());
    }
    void TearDown() override
    {
        for (Texture* texture : m_Textures)
            DestroySingleObject(texture);
        m_Textures.clear();
        m_TextureClass.reset();
        GfxDeviceTest::TearDown();
    }

    // A reset texture with no pixels yet.
    template<class TextureType>
    TextureType& Make()
    {
        TextureType* texture = VELTO_NEW(TextureType, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(texture);
        texture->Reset();
        m_Textures.push_back(texture);
        return *texture;
    }

    // The device calls whose text starts with the prefix (a call name and its opening parenthesis).
    std::vector<std::string> Calls(const char* prefix)
    {
        std::vector<std::string> calls;
        for (const std::string& call : Device().GetCalls())
            if (call.rfind(prefix, 0) == 0)
                calls.push_back(call);
        return calls;
    }

    std::vector<Texture*> m_Textures;
    std::unique_ptr<TextureClassForTests> m_TextureClass;
};
