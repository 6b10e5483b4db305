#include "Runtime/Shaders/Procedural/ProceduralVisibility.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Shaders/Procedural/ProceduralTestSupport.h"

#include <gtest/gtest.h>

class ProceduralVisibilityTest : public ProceduralTest
{
protected:
    void SetUp() override
    {
        ProceduralTest::SetUp();
        m_Material = Make<ProceduralMaterial>("Bricks");
        std::vector<SubstanceInput>& inputs = m_Material->GetProceduralData().m_Inputs;
        inputs.push_back(Input("shown", 0, 0.0f));
        inputs.push_back(Input("a", 1, 3.0f, 5.0f));
        inputs.push_back(Input("flag", 0, 0.25f));
        inputs.back().type = 0;
        inputs.push_back(Input("two", 2, 2.0f));
    }

    // The answer for the expression, with what it logged.
    bool Visible(const char* expression, std::string* logged = nullptr)
    {
        m_Material->FindSubstanceInput("shown")->visibleIf = expression;
        ConsoleCapture console;
        const bool visible = m_Material->IsProceduralInputVisible("shown");
        if (logged != nullptr)
            *logged = console.Get();
        else
            EXPECT_EQ("", console.Get()) << expression;
        return visible;
    }

    ProceduralMaterial* m_Material = nullptr;
};

TEST_F(ProceduralVisibilityTest, ExpressionsEvaluateWithPrecedenceAndLeftGrouping)
{
    struct Case
    {
        const char* expression;
        bool visible;
    };
    const Case cases[] = {
        { "", true }, { "   ", true }, { "input[\"a\"] > 2", true }, { "input[\"a\"] > 3", false },
        { "input.a.y == 5", true }, { "input.a.x < 3", false },
        { "!input.flag", false }, // a boolean input: 0.25 is true
        { "input.missing && false", false }, { "input.missing || false", true }, { "-1 < 0", true },
        { "2 - -1 == 3", true }, { "+2 == 2", true }, { "1 + 2 * 3 == 7", true }, { "(1 + 2) * 3 == 9", true },
        { "8 / 2 / 2 == 2", true }, { "10 - 4 - 3 == 3", true }, { "[1 + 1] == 2", true }, { "1 / 0 > 1000", true },
        { "0", false }, { "false || 2 >= 2 && 1 <= 0", false }, { "true && 1 != 2", true },
        { "input.two.z == 0", true }, { "()", true }, // nothing reaches the evaluation
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.visible, Visible(c.expression)) << c.expression;
    m_Material->FindSubstanceInput("a")->value.scalar[0] = 2.0f;
    EXPECT_FALSE(Visible("input[\"a\"] > 2")) << "the value as it is now";
}

// Every error is logged and leaves the input visible.
TEST_F(ProceduralVisibilityTest, EveryBadExpressionIsLoggedAndVisible)
{
    struct Case
    {
        const char* expression;
        const char* error;
    };
    const Case cases[] = {
        { "!!true", "ProceduralInput VisibleIf evaluator error: not enough operands during RPN evaluation." },
        { "1 )", "ProceduralInput VisibleIf evaluator error: mismatched parentheses." },
        { "1 2",
            "ProceduralInput VisibleIf evaluator error: too many operands left in the stack at the end of "
            "RPN evaluation." },
        { "3 # 4",
            "ProceduralInput VisibleIf evaluator error: unrecognized token at the end of the visibleIf "
            "expression:  # 4" },
        { "input.a.w > 0", "ProceduralInput VisibleIf evaluator error: component w does not exist for input a." },
        { "(1 < 2", "ProceduralInput VisibleIf evaluator error: unrecognized operand during RPN evaluation." },
        { "false &&", "ProceduralInput VisibleIf evaluator error: not enough operands during RPN evaluation." },
    };
    for (const Case& c : cases)
    {
        std::string logged;
        EXPECT_TRUE(Visible(c.expression, &logged)) << c.expression;
        EXPECT_EQ(1, CountOccurrences(logged, c.error)) << c.expression << ": " << logged;
    }
}

TEST_F(ProceduralVisibilityTest, ANameWithoutAnInputOrAMaterialIsVisible)
{
    EXPECT_TRUE(m_Material->IsProceduralInputVisible("no such input"));
    EXPECT_TRUE(IsProceduralInputVisible(nullptr, VeltoStr("shown")));
}
