#pragma once

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

// Starts each test on freshly started keyword and tag registries and leaves fresh ones behind, so
// the ids a test hands out neither depend on nor leak into other tests.
class FreshShaderRegistriesTest : public testing::Test
{
protected:
    void SetUp() override { Restart(); }
    void TearDown() override { Restart(); }

    static void Restart()
    {
        keywords::Cleanup();
        shadertag::Cleanup();
        keywords::Initialize();
        shadertag::Initialize();
    }
};
