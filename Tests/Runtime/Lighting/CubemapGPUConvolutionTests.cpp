#include "Runtime/Lighting/CubemapGPUConvolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// A step as "pass source level>target level" (the source level rounded down), pass C(opy) or
// B(lur), textures R(esult) or S(cratch).
std::vector<std::string> DescribeConvolutionSteps(const CubemapConvolutionPlan& plan)
{
    std::vector<std::string> described;
    for (const CubemapConvolutionStep& step : plan.steps)
    {
        std::string text = step.pass == kCubemapConvolutionBlur ? "B " : "C ";
        text += step.source == kCubemapConvolutionResult ? "R" : "S";
        text += std::to_string(static_cast<int>(std::floor(step.sourceLevel))) + ">";
        text += step.target == kCubemapConvolutionResult ? "R" : "S";
        text += std::to_string(step.targetLevel);
        described.push_back(text);
    }
    return described;
}

TEST(CubemapGPUConvolutionPlan, AFullChainBlursOddLevelsIntoTheScratchThenResamplesEveryLevel)
{
    CubemapConvolutionPlan plan;
    PlanCubemapGPUConvolution(128, false, false, 63, 1, 7, true, plan);
    const std::vector<std::string> expected
        = { // Each level blurred from the one above: odd ones land in the scratch, even ones in the result.
              "B R0>S1", "B S1>R2", "B R2>S3", "B S3>R4", "B R4>S5", "B S5>R6", "B R6>S7",
              // The scratch gets the result's level 0 and its even levels: it now holds the whole chain.
              "C R0>S0", "C R2>S2", "C R4>S4", "C R6>S6",
              // Every level below the top is resampled from the chain at its roughness's level.
              "C S2>R1", "C S3>R2", "C S5>R3", "C S5>R4", "C S6>R5", "C S7>R6", "C S7>R7"
          };
    EXPECT_EQ(expected, DescribeConvolutionSteps(plan));
    EXPECT_EQ(11, plan.resampleFrom);
    EXPECT_EQ(1, plan.result);
    // The 1×1 level reads the top of the chain.
    EXPECT_FLOAT_EQ(7.0f, plan.steps.back().sourceLevel);
}

TEST(CubemapGPUConvolutionPlan, ResampleLevelsFollowTheRoughnessOfEachLevel)
{
    // w = (m / 6)^1.9 × 2N texels; L = k + (w - 2^(k+1)) / 2^(k+1) for the largest 2^(k+1) ≤ w,
    // w - 2 below two texels and 7 for the 1×1 level.
    const struct
    {
        int size, mip;
        float level;
    } cases[] = { { 128, 1, 2.0633f }, { 128, 3, 5.0718f }, { 128, 6, 7.0f }, { 128, 7, 7.0f }, { 16, 1, -0.9367f },
        { 256, 8, 7.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR(c.level, CubemapConvolutionResampleLevel(c.size, c.mip), 2e-3f) << c.size << " " << c.mip;
}

TEST(CubemapGPUConvolutionPlan, PartialCallsLeaveTheChainForTheNextOne)
{
    const struct
    {
        const char* what;
        bool sameTexture, prepared;
        int faceMask, firstMip, lastMip;
        bool finalPass;
        std::vector<std::string> steps;
        int result;
    } cases[] = {
        { "one level: the odd level is copied back into the result", false, false, 63, 1, 1, false,
            { "B R0>S1", "C S1>R1" }, 0 },
        { "from level 2 the odd level above is taken from the result first", false, false, 63, 2, 3, false,
            { "C R1>S1", "B S1>R2", "B R2>S3", "C S3>R3" }, 1 },
        { "a prepared scratch is not copied into", false, true, 63, 2, 2, false, { "B S1>R2" }, 0 },
        { "one texture: nothing is copied between the two", true, false, 63, 1, 2, false, { "B R0>S1", "B S1>R2" }, 0 },
        { "the last level without the final pass comes back finished", false, false, 63, 3, 3, false,
            { "B R2>S3", "C S3>R3" }, 1 },
        { "faces without the last one never finish", false, false, 15, 1, 7, true,
            { "B R0>S1", "B S1>R2", "B R2>S3", "C R0>S0", "C R2>S2", "C S-2>R1", "C S-1>R2", "C S7>R3" }, 0 },
    };
    for (const auto& c : cases)
    {
        CubemapConvolutionPlan plan;
        // Size 8 has levels 0 to 3.
        PlanCubemapGPUConvolution(8, c.sameTexture, c.prepared, c.faceMask, c.firstMip, c.lastMip, c.finalPass, plan);
        EXPECT_EQ(c.steps, DescribeConvolutionSteps(plan)) << c.what;
        EXPECT_EQ(c.result, plan.result) << c.what;
    }
}

TEST(CubemapGPUConvolutionPlan, MissingTexturesDrawNothing)
{
    EXPECT_EQ(-1, CubemapGPUConvolution(nullptr, nullptr, false, 63, 1, 7, true));
    EXPECT_FALSE(CubemapGPUBlend(nullptr, nullptr, 1.0f, nullptr));
}
} // namespace
