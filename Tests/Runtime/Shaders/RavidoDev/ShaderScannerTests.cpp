#include "Runtime/Shaders/RavidoDev/ParseContext.h"
#include "Runtime/Shaders/RavidoDev/ShaderScanner.h"
#include "Tests/Runtime/Shaders/RavidoDev/ShaderTextTestSupport.h"

#include "RavidoDevGenerated/ShaderGrammarTokens.h"

#include <gtest/gtest.h>

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

extern int yylineno;

namespace
{
struct ScannedToken
{
    std::string text;
    int line;
};

const char* KeywordName(int token)
{
    static const struct
    {
        int token;
        const char* name;
    } kNames[] = {
        { TK_ZTEST, "ZTest" },
        { TK_COLORMASK, "ColorMask" },
        { TK_SETTEXTURE, "SetTexture" },
        { TK_COMBINE, "Combine" },
        { TK_SUBSHADER, "SubShader" },
        { TK_SHADER, "Shader" },
        { TK_BIND, "Bind" },
        { TK_COLOR, "Color" },
        { TK_FOG, "Fog" },
        { TK_MODE, "Mode" },
        { TK_OFF, "Off" },
        { TK_ON, "On" },
        { TK_COLORMATERIAL, "ColorMaterial" },
        { TK_RANGE, "Range" },
        { TK_STENCIL, "Stencil" },
        { TK_STENCILPASS, "StencilPass" },
        { TK_PASS, "Pass" },
        { TK_ONE, "One" },
    };
    for (const auto& entry : kNames)
    {
        if (entry.token == token)
            return entry.name;
    }
    return nullptr;
}

std::string Describe(int token)
{
    char buffer[64];
    switch (token)
    {
    case TK_IDENTIFIER:
        return std::string("id:") + yylval.text;
    case TK_STRING:
        return std::string("str:") + yylval.text;
    case TK_BRACKETNAME:
        return std::string("br:") + yylval.text;
    case TK_NUMBER:
        snprintf(buffer, sizeof(buffer), "num:%g", yylval.fval);
        return buffer;
    case TK_COMPAREFUNCTION:
        return "Compare:" + std::to_string(yylval.ival);
    case TK_COLORMASKBITS:
        return "Mask:" + std::to_string(yylval.ival);
    case TK_COMBINERSOURCE:
        return "Source:" + std::to_string(yylval.ival);
    case TK_VERTEXCOMPONENT:
        return "Component:" + std::to_string(yylval.ival);
    case TK_TEXTUREDIMENSION:
        return "Dim:" + std::to_string(yylval.ival);
    case TK_FOGMODE:
        return "FogMode:" + std::to_string(yylval.ival);
    case TK_STENCILOPERATION:
        return "StencilOp:" + std::to_string(yylval.ival);
    case TK_BLENDFACTOR:
        return "Factor:" + std::to_string(yylval.ival);
    case TK_COLORMATERIALMODE:
        return "ColorMaterialMode:" + std::to_string(yylval.ival);
    default:
        break;
    }
    if (token < 256)
        return std::string("'") + static_cast<char>(token) + "'";
    const char* name = KeywordName(token);
    return name != nullptr ? name : "#" + std::to_string(token);
}

// Runs the scanner alone over text, as a parse would, and lists its tokens with their lines.
class ShaderScannerTest : public ShaderTextTest
{
protected:
    std::vector<ScannedToken> Scan(const std::string& text)
    {
        std::vector<ScannedToken> tokens;
        m_Errors.Clear();
        RavidoDev::ParserTokenAllocator texts;
        RavidoDev::g_ParserAllocator = &texts;
        RavidoDev::g_ParserCurrentErrors = &m_Errors;
        std::jmp_buf jump;
        RavidoDev::g_ScannerFailureJump = &jump;
        if (setjmp(jump) == 0)
        {
            RavidoDev::SetupLexer(text.data(), static_cast<unsigned>(text.size()));
            for (int token = yylex(); token != 0; token = yylex())
            {
                tokens.push_back(ScannedToken { Describe(token), yylineno });
                if (token == TK_IDENTIFIER || token == TK_STRING || token == TK_BRACKETNAME)
                    texts.FreeText(yylval.text);
            }
        }
        RavidoDev::TearDownLexer();
        RavidoDev::g_ScannerFailureJump = nullptr;
        RavidoDev::g_ParserCurrentErrors = nullptr;
        RavidoDev::g_ParserAllocator = nullptr;
        return tokens;
    }

    std::string Tokens(const std::string& text)
    {
        std::string joined;
        for (const ScannedToken& token : Scan(text))
            joined += (joined.empty() ? "" : " ") + token.text;
        return joined;
    }

    int LastLine(const std::string& text)
    {
        const std::vector<ScannedToken> tokens = Scan(text);
        return tokens.empty() ? -1 : tokens.back().line;
    }
};

struct TokenCase
{
    const char* text;
    const char* tokens;
};

TEST_F(ShaderScannerTest, ContextsDecideWhichWordsAreKeywords)
{
    const TokenCase cases[] = {
        { "ZTest LEqual", "ZTest Compare:4" },
        { "LEqual", "id:LEqual" },
        { "ColorMask RGB", "ColorMask Mask:14" },
        { "ColorMask A", "ColorMask Mask:1" },
        { "ColorMask 0", "ColorMask Mask:0" },
        { "ColorMask RGBX", "ColorMask id:RGBX" },
        // Off leaves the mask context open, so a later mask word still counts as one.
        { "ColorMask Off A", "ColorMask Off Mask:1" },
        { "SetTexture [_T] { Combine Previous Alpha }", "SetTexture br:_T '{' Combine Source:4 '}'" },
        { "SetTexture [_T] { Combine Previous  Alpha }", "SetTexture br:_T '{' Combine Source:0 id:Alpha '}'" },
        { "SetTexture [_T] { Combine One - Texture }", "SetTexture br:_T '{' Combine One '-' Source:1 '}'" },
        { "Bind \"c\" Color Color", "Bind str:c Component:1 Color" },
        // A texture property without its block leaves the texture context open.
        { "2D Color Range", "Dim:2 id:Color id:Range" },
        { "Fog { Mode Off } Off", "Fog '{' Mode FogMode:0 '}' Off" },
        { "Stencil { Pass Zero } Pass", "Stencil '{' StencilPass StencilOp:1 '}' Pass" },
        { "ColorMaterial Junk AmbientAndDiffuse Color", "ColorMaterial ColorMaterialMode:2 Color" },
        { "SUBSHADER subshader SubShader", "SubShader SubShader SubShader" },
        { "Shaderx Shader_ Shader", "id:Shaderx id:Shader_ Shader" },
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(c.tokens, Tokens(c.text)) << c.text;
}

TEST_F(ShaderScannerTest, WordClasses)
{
    const TokenCase cases[] = {
        { "-.5", "num:-0.5" },
        { "1e5", "num:1 id:e5" },
        { "+1", "'+' num:1" },
        { "1. .5 1a", "num:1 num:0.5 num:1 id:a" },
        { "[_MainTex (float4)]", "br:_MainTex (float4)" },
        { "[ _MainTex ]", "'[' id:_MainTex ']'" },
        { "/* a /* b */ c */ x", "id:x" },
        { "a // b\nc", "id:a id:c" },
        { "\"a\nb\" \"\"", "str:a\nb str:" },
        { "#name _x9", "id:#name id:_x9" },
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(c.tokens, Tokens(c.text)) << c.text;
}

TEST_F(ShaderScannerTest, LineCounting)
{
    const struct
    {
        const char* text;
        int line;
    } cases[] = {
        { "a\r\nb", 2 },
        { "a\n\rb", 2 },
        { "a\r\rb", 3 },
        { "\"x\ny\" z", 2 },
        { "\"x\ry\" z", 1 },
        { "/* \n \r\n */ z", 3 },
        { "#line 40\nx", 40 },
        { "#line 4 0 \nx", 40 },
        { "a\n#line\nx", 0 },
        // Nothing in the color-material context counts a line.
        { "ColorMaterial\n\nAmbientAndDiffuse x", 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.line, LastLine(c.text)) << c.text;
}

TEST_F(ShaderScannerTest, LineDirectiveSaturatesInsteadOfOverflowing)
{
    EXPECT_EQ(INT_MAX, LastLine("#line 99999999999999999999\nx"));
    EXPECT_EQ(INT_MAX, LastLine("#line " + std::string(255, '9') + "\nx"));
    EXPECT_EQ(INT_MAX, LastLine("#line 2147483647\nx\ny\n\"\n\" /*\n*/ z"));
    EXPECT_EQ(2147483646, LastLine("#line 2147483646\nx"));
}

TEST_F(ShaderScannerTest, UnterminatedCommentsAndDirectivesEndTheText)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        { "a /* never closed", "Parse error: Block comment not closed (EOF in comment)" },
        { "a /* /* */", "Parse error: Block comment not closed (EOF in comment)" },
        { "a #warning", "Parse error: #warning not terminated" },
        { "a #warning careful", "Parse error: #warning not terminated" },
        { "a #error\nb", "Parse error: #error not terminated" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ("id:a", Tokens(c.text)) << c.text;
        EXPECT_TRUE(HasMessage(c.message, false)) << c.text << "\n" << AllMessages();
    }
}

TEST_F(ShaderScannerTest, MessageDirectivesReportAndScanningGoesOn)
{
    EXPECT_EQ("id:a id:b", Tokens("a\n#error  it broke\nb"));
    EXPECT_TRUE(HasMessage("it broke", false, 2)) << AllMessages();
    EXPECT_EQ("id:a id:b", Tokens("#WARNING careful now\r\na b"));
    EXPECT_TRUE(HasMessage("careful now", true, 1)) << AllMessages();
}

// Directives and comments read on by themselves; at the end of the text they stop there instead
// of asking for more input.
TEST_F(ShaderScannerTest, DirectivesAndCommentsAtTheEndOfTheText)
{
    EXPECT_EQ("id:x", Tokens("x #line 7"));
    EXPECT_EQ("id:x", Tokens("x #line"));
    EXPECT_EQ("id:x", Tokens("x /**/"));
    EXPECT_EQ("id:x", Tokens("x /* ** "));
    EXPECT_TRUE(HasMessage("Parse error: Block comment not closed (EOF in comment)", false)) << AllMessages();
}

TEST_F(ShaderScannerTest, NulBytesInsideCommentsAreNotTheEnd)
{
    const std::string text("/* \0 */ x", 9);
    EXPECT_EQ("id:x", Tokens(text));
    EXPECT_TRUE(m_Errors.GetErrors().empty()) << AllMessages();
}

TEST_F(ShaderScannerTest, AllocationFailureReturnsInsteadOfEndingTheProcess)
{
    RavidoDev::SetScannerAllocationLimit(1);
    EXPECT_TRUE(Scan("Shader").empty());
    RavidoDev::SetScannerAllocationLimit(0);
    EXPECT_TRUE(HasMessage("Parse error: out of dynamic memory in yy_scan_bytes()", false)) << AllMessages();
    EXPECT_EQ("Shader", Tokens("Shader"));
}
} // namespace
