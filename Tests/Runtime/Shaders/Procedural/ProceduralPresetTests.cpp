#include "Runtime/Shaders/Procedural/ProceduralPreset.h"
#include "Tests/Runtime/Shaders/Procedural/ProceduralTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ProceduralPresetTest : public ProceduralTest
{
};

TEST_F(ProceduralPresetTest, APresetWritesEveryInputWithItsComponents)
{
    ProceduralMaterial* material = Make<ProceduralMaterial>("Bricks");
    std::vector<SubstanceInput>& inputs = material->GetProceduralData().m_Inputs;
    inputs.push_back(Input("a", 0, 0.5f));
    inputs.back().internalIdentifier = 7;
    inputs.push_back(Input("offset", 8, 3.9f, -2.7f));
    inputs.back().internalIdentifier = 4000000000u;
    inputs.push_back(Input("picture", 5, 1.0f));
    inputs.push_back(Input("color", 3, 0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(
        "<sbspresets formatversion=\"1.0\" count=\"1\">\n"
        " <sbspreset pkgurl=\"pkg://Bricks/Bricks\" description=\"Exported from Velto\" label=\"velto\">\n"
        " <presetinput identifier=\"a\" uid=\"7\" type=\"0\" value=\"0.500000\"/>\n"
        " <presetinput identifier=\"offset\" uid=\"4000000000\" type=\"8\" value=\"3,-2\"/>\n"
        " <presetinput identifier=\"picture\" uid=\"0\" type=\"5\" value=\"\"/>\n"
        " <presetinput identifier=\"color\" uid=\"0\" type=\"3\" value=\"0.250000,0.500000,0.750000,1.000000\"/>\n"
        " </sbspreset>\n"
        "</sbspresets>\n",
        material->GetPreset());
}

TEST_F(ProceduralPresetTest, APresetIsReadOnlyWithItsFormatVersionOnTheFirstLine)
{
    ProceduralMaterial* material = Make<ProceduralMaterial>("Bricks");
    material->GetProceduralData().m_Inputs.push_back(Input("a", 0, 0.5f));
    struct Case
    {
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        { "<sbspresets count=\"1\">\n<sbspreset>\n", false },
        { "", false },
        { "\n<sbspresets formatversion=\"1.0\">\n", false },
        { "<sbspresets formatversion=\"1.0\" count=\"1\">", true },
        { material->GetPreset(), true },
        // Header and inputs on one line: the first line already closes the preset.
        { "<sbspresets formatversion=\"1.0\"><presetinput identifier=\"a\" type=\"0\" value=\"1\"/></sbspreset>",
            true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.accepted, material->SetPreset(c.text)) << c.text;
    EXPECT_FLOAT_EQ(0.5f, material->GetSubstanceFloat("a")) << "without a generation backend values stay as loaded";
}

TEST_F(ProceduralPresetTest, LinesAreTakenUpToEachNewline)
{
    const std::string text = "first\n\nthird";
    std::string::const_iterator position = text.begin();
    EXPECT_EQ("first", ProceduralPreset_getLine(position, text));
    EXPECT_EQ("", ProceduralPreset_getLine(position, text));
    EXPECT_EQ("third", ProceduralPreset_getLine(position, text));
    EXPECT_TRUE(position == text.end());
    EXPECT_EQ("", ProceduralPreset_getLine(position, text));
}

TEST_F(ProceduralPresetTest, AttributeValuesAreFoundByTheFirstOccurrenceOfTheirName)
{
    struct Case
    {
        const char* line;
        const char* attribute;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        { "value=\"1,,2\"", "value", { "1", "", "2" } },
        { "value=\"1,2,\"", "value", { "1", "2" } },
        { "value=\"\"", "value", {} },
        { "value=\"3", "value", { "3" } },
        { "value=3", "value", {} },
        { "value=\"", "value", {} }, // nothing after the quote
        { " identifier=\"mytype\" type=\"0\"", "type", {} }, // the identifier holds the name first
        { "no attribute", "value", {} },
    };
    std::vector<std::string> values { "stale" };
    for (const Case& c : cases)
    {
        EXPECT_EQ(static_cast<int>(c.values.size()), ProceduralPreset_parseValues(values, c.attribute, c.line))
            << c.line;
        EXPECT_EQ(c.values, values) << c.line;
    }
}
