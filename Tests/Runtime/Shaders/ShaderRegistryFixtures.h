#pragma once

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Runtime/Shaders/KeywordRegistrySnapshot.h"

#include <gtest/gtest.h>

// Starts each test on freshly started keyword and tag registries, so the ids a test hands out depend
// on no other test; afterwards the keywords are put back as they were and the tags left fresh.
class FreshShaderRegistriesTest : public testing::Test
{
protected:
    void SetUp() override { Restart(); }
    void TearDown() override
    {
        Restart();
        m_KeywordsBefore.Restore();
    }

    static void Restart()
    {
        keywords::Cleanup();
        shadertag::Cleanup();
        keywords::Initialize();
        shadertag::Initialize();
    }

private:
    KeywordRegistrySnapshot m_KeywordsBefore;
};
