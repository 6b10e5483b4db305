/* The RavidoDev grammar. Render-state commands write into the state on top of the parser-state
   stack; blocks push a copy when they open and pop it when they close, and passes and subshaders
   copy the top state when they close. The records being built (subshader, pass, program,
   sub-program, texture stage) live in a workspace here, not on the parser stack, so an aborted
   parse leaves nothing behind that the parse entry cannot free; the only owned values on the
   stack are token texts, which have a destructor. */

%code requires {
/* Plain forms of the value records: the parser stack holds them in a union. */
struct ParsedFloat
{
    float value;
    int ref;
};
struct ParsedColor
{
    ParsedFloat components[4];
    int ref;
};
struct ParsedVector
{
    float values[4];
};
}

%{
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/RavidoDev/ParseContext.h"
#include "Runtime/Shaders/RavidoDev/ShaderGrammar.h"
#include "Runtime/Shaders/RavidoDev/ShaderScanner.h"
#include "Runtime/Shaders/RavidoDevModule.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <cstring>
#include <string>
#include <vector>

using namespace RavidoDev;

#define YYMALLOC ParserStackAllocate
#define YYFREE ParserStackFree

namespace
{
void* ParserStackAllocate(size_t size);
void ParserStackFree(void* pointer);
}
%}

%code {
namespace
{
// The device has no 16-bit integer parameters of its own; the tables still record them as such.
const ShaderParamType kParamShort = static_cast<ShaderParamType>(4);

// The records the grammar is building; the parse entry discards what an aborted parse left.
struct GrammarWorkspace
{
    ParserSubShader* subShader = nullptr;
    ParserPass* pass = nullptr;
    ParserGrabPass* grabPass = nullptr;
    ParserProgram* program = nullptr;
    ParserSubProgram* subProgram = nullptr;
    int subProgramGLESForm = 0;
    bool programHasGLES3Form = false;
    ParserSetTexture stage;
    ParserBindChannels bindings;
    ParserTagMap tags;
    std::vector<std::string> attributes;
    std::vector<std::string> keywords;
};
GrammarWorkspace s_Work;

// The parser stack's own memory, when it outgrows its first room: at most two blocks live at once
// (the old one while it is copied into the new one).
void* s_ParserStackBlocks[2] = {};

void* ParserStackAllocate(size_t size)
{
    void* block = malloc_internal(size, 16, kMemShader, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    for (void*& slot : s_ParserStackBlocks)
    {
        if (slot == nullptr)
        {
            slot = block;
            break;
        }
    }
    return block;
}

void ParserStackFree(void* pointer)
{
    for (void*& slot : s_ParserStackBlocks)
    {
        if (slot == pointer)
            slot = nullptr;
    }
    free_alloc_internal(pointer, kMemShader);
}

ParserShaderState& Top()
{
    return *TopParserState();
}

void PushState()
{
    PushParserState(VELTO_NEW(ParserShaderState, kMemShader)(Top()));
}

void PopState()
{
    ParserShaderState* state = PopParserState();
    VELTO_DELETE(state, kMemShader);
}

VeltoStr UpperCased(const char* text)
{
    VeltoStr upper(text);
    for (char& c : upper)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

ParsedFloat Literal(int value)
{
    return ParsedFloat { static_cast<float>(value), -1 };
}

ParsedFloat Reference(char* name)
{
    const ParsedFloat value = { 0.0f, GetFastPropertyIndexByName(name) };
    g_ParserAllocator->FreeText(name);
    return value;
}

ParsedColor LiteralColor(ParsedFloat x, ParsedFloat y, ParsedFloat z, ParsedFloat w)
{
    return ParsedColor { { x, y, z, w }, -1 };
}

ParserFloatValue ToValue(const ParsedFloat& value)
{
    return ParserFloatValue(value.value, value.ref);
}

ParserVectorValue ToVector(const ParsedColor& color)
{
    ParserVectorValue vector;
    vector.x = ToValue(color.components[0]);
    vector.y = ToValue(color.components[1]);
    vector.z = ToValue(color.components[2]);
    vector.w = ToValue(color.components[3]);
    vector.ref = color.ref;
    return vector;
}

unsigned ParserUnsignedPart(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 4294967296.0f)
        return 4294967295u;
    return static_cast<unsigned>(value);
}

void SetShaderName(char* name)
{
    g_ParserCurrentShader->name = name;
    g_LastParsedShaderName = name;
    g_ParserAllocator->FreeText(name);
}

void AddVectorProperty(char* name, char* description, const ParsedVector& value, ParserProperty::Type type)
{
    const Vector4f vector(value.values[0], value.values[1], value.values[2], value.values[3]);
    if (type == ParserProperty::kColor)
        g_ParserCurrentShader->properties.AddColorProperty(name, description, s_Work.attributes, vector);
    else
        g_ParserCurrentShader->properties.AddVectorProperty(name, description, s_Work.attributes, vector);
    g_ParserAllocator->FreeText(name);
    g_ParserAllocator->FreeText(description);
    s_Work.attributes.clear();
}

void EndProperty(char* name, char* description)
{
    g_ParserAllocator->FreeText(name);
    g_ParserAllocator->FreeText(description);
    s_Work.attributes.clear();
}

void WarnTextureMatrix(const char* name)
{
    AddParserError(Format("Fixed function texture matrix '%s' used; they don't do anything now", name), true);
}

void WarnCombiner(const char* form)
{
    AddParserError(Format("Support for SetTexture combiner %s has been removed", form), true);
}

int Combiner(int operation, int first, int second, int scale)
{
    const uint32_t code = (static_cast<uint32_t>(scale) << 24) | ((static_cast<uint32_t>(first) & 0xFF) << 16)
        | ((static_cast<uint32_t>(operation) & 0xFF) << 8) | (static_cast<uint32_t>(second) & 0xFF);
    return static_cast<int>(code);
}

void AddTagPair(char* key, char* value)
{
    s_Work.tags[shadertag::GetShaderTagID(key)] = shadertag::GetShaderTagID(value);
    g_ParserAllocator->FreeText(key);
    g_ParserAllocator->FreeText(value);
}

// Keys the target already has keep their values: an inner block cannot replace inherited tags.
void MergeTags(ParserTagMap& target)
{
    for (const ParserTagMap::value_type& pair : s_Work.tags)
        target.insert(pair);
    s_Work.tags.clear();
}

void SetBlend(const ParsedFloat& source, const ParsedFloat& destination, const ParsedFloat& sourceAlpha,
    const ParsedFloat& destinationAlpha)
{
    ParserShaderState& state = Top();
    state.srcBlend = ToValue(source);
    state.destBlend = ToValue(destination);
    state.srcBlendAlpha = ToValue(sourceAlpha);
    state.destBlendAlpha = ToValue(destinationAlpha);
}

// The closing block's state, with what it set, goes; the enclosing one receives the fields.
void EndMaterial()
{
    ParserShaderState* inner = PopParserState();
    ParserShaderState& outer = Top();
    outer.matDiffuse = inner->matDiffuse;
    outer.matAmbient = inner->matAmbient;
    outer.matSpecular = inner->matSpecular;
    outer.matEmission = inner->matEmission;
    outer.shininess = inner->shininess;
    VELTO_DELETE(inner, kMemShader);
}

void EndFog()
{
    ParserShaderState* inner = PopParserState();
    ParserShaderState& outer = Top();
    outer.fogStart = inner->fogStart;
    outer.fogEnd = inner->fogEnd;
    outer.fogDensity = inner->fogDensity;
    outer.fogColor = inner->fogColor;
    outer.fogMode = inner->fogMode;
    VELTO_DELETE(inner, kMemShader);
}

void EndStencil()
{
    ParserShaderState* inner = PopParserState();
    ParserShaderState& outer = Top();
    outer.stencil = inner->stencil;
    outer.stencilFront = inner->stencilFront;
    outer.stencilBack = inner->stencilBack;
    outer.stencilReadMask = inner->stencilReadMask;
    outer.stencilWriteMask = inner->stencilWriteMask;
    outer.stencilRef = inner->stencilRef;
    VELTO_DELETE(inner, kMemShader);
}

void BeginSubShader()
{
    PushState();
    s_Work.subShader = VELTO_NEW(ParserSubShader, kMemShader)();
}

void EndSubShader()
{
    s_Work.subShader->tags = Top().tags;
    s_Work.subShader->lod = Top().lod;
    g_ParserCurrentShader->subShaders.push_back(s_Work.subShader);
    s_Work.subShader = nullptr;
    PopState();
}

void BeginPass()
{
    PushState();
    // A program written outside any pass has no pass to go to.
    DestroyParserPassPrograms();
    s_Work.pass = VELTO_NEW(ParserPass, kMemShader)();
}

void EndPass()
{
    ParserPass* pass = s_Work.pass;
    pass->state = Top();
    for (int stage = 0; stage < kParserProgramStageCount; ++stage)
    {
        pass->programs[stage] = g_ParserPassPrograms[stage];
        g_ParserPassPrograms[stage] = nullptr;
    }
    s_Work.subShader->passes.push_back(pass);
    s_Work.pass = nullptr;
    PopState();
}

int StageOfProgramName(const char* name)
{
    static const char* const kStageNames[kParserProgramStageCount] = { "", "vp", "fp", "gp", "hp", "dp" };
    for (int stage = 1; stage < kParserProgramStageCount; ++stage)
    {
        if (strcmp(name, kStageNames[stage]) == 0)
            return stage;
    }
    return 0;
}

void EndProgram(const char* name)
{
    const int stage = StageOfProgramName(name);
    if (stage == 0)
    {
        AddParserError("Shader program had errors", false);
        VELTO_DELETE(s_Work.program, kMemShader);
        return;
    }
    if (g_ParserPassPrograms[stage] != nullptr)
    {
        AddParserError(Format("Shader program of type '%s' already exists", name), false);
        VELTO_DELETE(g_ParserPassPrograms[stage], kMemShader);
    }
    DropGLES2FormsServedByGLES3(*s_Work.program, g_ParserCurrentRendererType);
    g_ParserPassPrograms[stage] = s_Work.program;
    s_Work.program = nullptr;
}

void BeginSubProgram()
{
    // On the null device a GLES 2 block after the program's GLES 3 ones is dropped at once (the
    // builder writes the GLES 3 forms first); one before them is dropped when the program ends.
    const bool servedByGLES3 = g_ParserCurrentRendererType == kGfxRendererNull && s_Work.subProgramGLESForm == 2
        && s_Work.programHasGLES3Form;
    if (!g_ParserIgnoreSubProgram && !servedByGLES3)
    {
        s_Work.subProgram = VELTO_NEW(ParserSubProgram, kMemShader)();
        s_Work.subProgram->glesForm = s_Work.subProgramGLESForm;
        s_Work.programHasGLES3Form |= s_Work.subProgramGLESForm == 3;
    }
    s_Work.subProgramGLESForm = 0;
}

void EndSubProgram()
{
    if (s_Work.subProgram != nullptr)
        s_Work.program->subPrograms.push_back(s_Work.subProgram);
    s_Work.subProgram = nullptr;
    g_ParserIgnoreSubProgram = false;
}

void SetProgramCode(const char* code)
{
    if (s_Work.subProgram == nullptr)
        return;
    const size_t length = strlen(code);
    s_Work.subProgram->programCode.assign(
        reinterpret_cast<const unsigned char*>(code), reinterpret_cast<const unsigned char*>(code) + length);
}

void AddVectorParam(ShaderParamType type, float index, char* name, int dimension)
{
    if (s_Work.subProgram != nullptr)
        s_Work.subProgram->AddVectorParam(type, ParserIntegerPart(index), dimension, name);
    g_ParserAllocator->FreeText(name);
}

void AddMatrixParam(ShaderParamType type, float index, char* name, int rowCount)
{
    if (s_Work.subProgram != nullptr)
        s_Work.subProgram->AddMatrixParam(type, ParserIntegerPart(index), name, rowCount);
    g_ParserAllocator->FreeText(name);
}

void AddTextureParam(int index, char* name, int dimension, int samplerIndex)
{
    if (s_Work.subProgram != nullptr)
        s_Work.subProgram->AddTextureParam(index, name, static_cast<TextureDimension>(dimension), samplerIndex);
    g_ParserAllocator->FreeText(name);
}
} // namespace
}

%define parse.error simple

%union {
    int ival;
    float fval;
    char* text;
    ParsedFloat value;
    ParsedColor color;
    ParsedVector vector;
}

%token <ival> TK_VERTEXCOMPONENT TK_COMPAREFUNCTION TK_BLENDFACTOR TK_BLENDOPERATION TK_STENCILOPERATION
%token <ival> TK_FOGMODE TK_CULLFACE TK_COLORMASKBITS TK_COMBINERSOURCE TK_TEXTUREDIMENSION TK_TEXGENMODE
%token <ival> TK_COLORMATERIALMODE
%token <text> TK_IDENTIFIER TK_STRING TK_BRACKETNAME
%token <fval> TK_NUMBER
%token TK_PROPERTIES TK_RANGE TK_BIND TK_BINDCHANNELS TK_TAGS TK_LOD TK_SHADER TK_SUBSHADER TK_CATEGORY
%token TK_FALLBACK TK_DEPENDENCY TK_CUSTOMEDITOR TK_ON TK_OFF TK_SEPARATESPECULAR TK_OFFSET TK_NAME
%token TK_ZWRITE TK_ZTEST TK_ALPHATEST TK_FOG TK_STENCIL TK_COLORMASK TK_ALPHATOMASK TK_CULL TK_MATERIAL
%token TK_AMBIENT TK_DIFFUSE TK_SPECULAR TK_EMISSION TK_SHININESS TK_BLEND TK_BLENDOP TK_COLORMATERIAL
%token TK_COLOR TK_LIGHTING TK_PASS TK_GRABPASS TK_USEPASS TK_PROGRAM TK_SUBPROGRAM TK_GPUPROGRAMID
%token TK_SETTEXTURE TK_FLOAT TK_VECTOR TK_MATRIX TK_MATRIXHALF TK_KEYWORDS TK_CONSTBUFFER TK_BINDCB
%token TK_SETBUFFER TK_GPUPROGRAMINDEX TK_VECTORINT TK_SCALARINT TK_VECTORBOOL TK_SCALARBOOL TK_VECTORHALF
%token TK_SCALARHALF TK_VECTORSHORT TK_SCALARSHORT
%token TK_CONSTANTCOLOR TK_COMBINE TK_ONE TK_QUAD TK_DOUBLE TK_LERP TK_DOT3 TK_DOT3RGBA TK_LIGHTMAPMODE
%token TK_TEXGEN
%token TK_MODE TK_DENSITY
%token TK_REF TK_READMASK TK_WRITEMASK TK_COMP TK_COMPFRONT TK_COMPBACK TK_STENCILPASS TK_FAIL TK_ZFAIL
%token TK_PASSFRONT TK_FAILFRONT TK_ZFAILFRONT TK_PASSBACK TK_FAILBACK TK_ZFAILBACK

%type <value> float_value blend_factor blend_operation compare_value stencil_operation cull_value mask_value
%type <value> switch_value
%type <ival> on_off combiner operand scale
%type <color> color
%type <vector> vector_literal

%destructor { g_ParserAllocator->FreeText($$); } <text>

%%

shader
    : TK_SHADER TK_STRING { SetShaderName($2); } '{' opt_properties body_items '}'
    ;

opt_properties
    : %empty
    | TK_PROPERTIES '{' properties '}'
    ;

properties
    : %empty
    | properties property
    ;

property
    : attributes TK_IDENTIFIER '(' TK_STRING ',' TK_COLOR ')' '=' vector_literal
        { AddVectorProperty($2, $4, $9, ParserProperty::kColor); }
    | attributes TK_IDENTIFIER '(' TK_STRING ',' TK_VECTOR ')' '=' vector_literal
        { AddVectorProperty($2, $4, $9, ParserProperty::kVector); }
    | attributes TK_IDENTIFIER '(' TK_STRING ',' TK_FLOAT ')' '=' vector_literal
        { AddVectorProperty($2, $4, $9, ParserProperty::kVector); }
    | attributes TK_IDENTIFIER '(' TK_STRING ',' TK_FLOAT ')' '=' TK_NUMBER
        {
            g_ParserCurrentShader->properties.AddFloatProperty($2, $4, s_Work.attributes, $9);
            EndProperty($2, $4);
        }
    | attributes TK_IDENTIFIER '(' TK_STRING ',' TK_RANGE '(' TK_NUMBER ',' TK_NUMBER ')' ')' '=' TK_NUMBER
        {
            g_ParserCurrentShader->properties.AddRangeProperty($2, $4, s_Work.attributes, $14, $8, $10);
            EndProperty($2, $4);
        }
    | attributes TK_IDENTIFIER '(' TK_STRING ',' TK_TEXTUREDIMENSION ')' '=' TK_STRING texture_options
        {
            ParserTextureProperty texture;
            texture.defaultName = $9;
            texture.dimension = static_cast<TextureDimension>($6);
            g_ParserCurrentShader->properties.AddTextureProperty($2, $4, s_Work.attributes, texture);
            g_ParserAllocator->FreeText($9);
            EndProperty($2, $4);
        }
    ;

attributes
    : %empty
    | attributes TK_BRACKETNAME { s_Work.attributes.push_back($2); g_ParserAllocator->FreeText($2); }
    ;

texture_options
    : %empty
    | '{' texture_option_list '}'
    ;

texture_option_list
    : %empty
    | texture_option_list texture_option
    ;

texture_option
    : TK_TEXTUREDIMENSION
    | TK_TEXGEN TK_TEXGENMODE { AddParserError("Fixed function TexGen used; it doesn't do anything now", true); }
    | TK_MATRIX TK_BRACKETNAME { WarnTextureMatrix($2); g_ParserAllocator->FreeText($2); }
    | TK_LIGHTMAPMODE
    ;

body_items
    : %empty
    | body_items body_item
    ;

body_item
    : category
    | subshader
    | fallback
    | dependency
    | custom_editor
    ;

category
    : TK_CATEGORY '{' { PushState(); } state_commands body_items '}' { PopState(); }
    ;

subshader
    : TK_SUBSHADER '{' { BeginSubShader(); } subshader_body '}' { EndSubShader(); }
    ;

subshader_body
    : state_commands pass
    | subshader_body state_commands pass
    ;

pass
    : normal_pass
    | grab_pass
    | use_pass
    ;

normal_pass
    : TK_PASS '{' { BeginPass(); } state_commands texture_stages '}' { EndPass(); }
    ;

grab_pass
    : TK_GRABPASS '{' { s_Work.grabPass = VELTO_NEW(ParserGrabPass, kMemShader)(); } grab_items '}'
        {
            s_Work.subShader->passes.push_back(s_Work.grabPass);
            s_Work.grabPass = nullptr;
        }
    ;

grab_items
    : %empty
    | grab_items grab_item
    ;

grab_item
    : TK_TAGS '{' tag_pairs '}' { MergeTags(s_Work.grabPass->tags); }
    | TK_NAME TK_STRING { s_Work.grabPass->name = UpperCased($2); g_ParserAllocator->FreeText($2); }
    | TK_STRING { s_Work.grabPass->textureName = $1; g_ParserAllocator->FreeText($1); }
    ;

use_pass
    : TK_USEPASS TK_STRING
        {
            ParserUsePass* usePass = VELTO_NEW(ParserUsePass, kMemShader)();
            usePass->name = $2;
            s_Work.subShader->passes.push_back(usePass);
            g_ParserAllocator->FreeText($2);
        }
    ;

fallback
    : TK_FALLBACK TK_STRING { g_ParserCurrentShader->fallbackName = $2; g_ParserAllocator->FreeText($2); }
    | TK_FALLBACK TK_STRING ',' TK_NUMBER
        { g_ParserCurrentShader->fallbackName = $2; g_ParserAllocator->FreeText($2); }
    | TK_FALLBACK TK_OFF { g_ParserCurrentShader->fallbackOff = true; }
    ;

dependency
    : TK_DEPENDENCY TK_STRING '=' TK_STRING
        {
            g_ParserCurrentShader->dependencies.emplace_back($2, $4);
            g_ParserAllocator->FreeText($2);
            g_ParserAllocator->FreeText($4);
        }
    ;

custom_editor
    : TK_CUSTOMEDITOR TK_STRING
        { g_ParserCurrentShader->customEditorName = $2; g_ParserAllocator->FreeText($2); }
    ;

state_commands
    : %empty
    | state_commands state_command
    ;

state_command
    : TK_LOD TK_NUMBER { Top().lod = ParserIntegerPart($2); }
    | TK_NAME TK_STRING { Top().name = UpperCased($2); g_ParserAllocator->FreeText($2); }
    | TK_TAGS '{' tag_pairs '}' { MergeTags(Top().tags); }
    | TK_BINDCHANNELS '{' { s_Work.bindings = ParserBindChannels(); } bindings '}'
        { Top().channels.MergeWith(s_Work.bindings); }
    | TK_MATERIAL '{' { PushState(); } material_items '}' { EndMaterial(); }
    | TK_FOG '{' { PushState(); } fog_items '}' { EndFog(); }
    | TK_COLOR color { Top().color = ToVector($2); }
    | TK_LIGHTING on_off { Top().lighting = $2 != 0; }
    | TK_SEPARATESPECULAR on_off { Top().separateSpecular = $2 != 0; }
    | TK_ALPHATOMASK switch_value { Top().alphaToMask = ToValue($2); }
    | TK_ZWRITE switch_value { Top().zWrite = ToValue($2); }
    | TK_ZTEST compare_value { Top().zTest = ToValue($2); }
    | TK_ZTEST TK_ON { Top().zTest = ParserFloatValue(4.0f, -1); }
    | TK_ZTEST TK_OFF { Top().zTest = ParserFloatValue(0.0f, -1); }
    | TK_COLORMATERIAL TK_COLORMATERIALMODE { Top().colorMaterialMode = $2; }
    | TK_COLORMASK mask_value { Top().colorMask = ToValue($2); }
    | TK_ALPHATEST compare_value float_value
        {
            Top().alphaTestFunction = ParserIntegerPart($2.value);
            Top().alphaTestReference = ToValue($3);
        }
    | TK_ALPHATEST TK_ON float_value
        {
            Top().alphaTestFunction = 4;
            Top().alphaTestReference = ToValue($3);
        }
    | TK_ALPHATEST TK_OFF { Top().alphaTestFunction = 0; }
    | TK_CULL cull_value { Top().cull = ToValue($2); }
    | TK_CULL TK_OFF { Top().cull = ParserFloatValue(0.0f, -1); }
    | TK_BLEND blend_factor blend_factor { SetBlend($2, $3, $2, $3); }
    | TK_BLEND blend_factor blend_factor ',' blend_factor blend_factor { SetBlend($2, $3, $5, $6); }
    | TK_BLEND TK_OFF
        {
            const ParsedFloat one = { 1.0f, -1 };
            const ParsedFloat zero = { 0.0f, -1 };
            SetBlend(one, zero, one, zero);
        }
    | TK_BLENDOP blend_operation { Top().blendOp = Top().blendOpAlpha = ToValue($2); }
    | TK_BLENDOP blend_operation ',' blend_operation
        {
            Top().blendOp = ToValue($2);
            Top().blendOpAlpha = ToValue($4);
        }
    | TK_STENCIL '{' { PushState(); } stencil_items '}' { EndStencil(); }
    | TK_OFFSET float_value ',' float_value
        {
            Top().offsetFactor = ToValue($2);
            Top().offsetUnits = ToValue($4);
        }
    | TK_GPUPROGRAMID TK_NUMBER { Top().gpuProgramID = ParserIntegerPart($2); }
    | program
    ;

tag_pairs
    : %empty { s_Work.tags.clear(); }
    | tag_pairs TK_IDENTIFIER '=' TK_IDENTIFIER { AddTagPair($2, $4); }
    | tag_pairs TK_STRING '=' TK_STRING { AddTagPair($2, $4); }
    ;

bindings
    : binding
    | bindings binding
    ;

binding
    : TK_BIND TK_STRING ',' TK_VERTEXCOMPONENT
        {
            s_Work.bindings.Bind(GetShaderChannelFromName($2), static_cast<VertexComponent>($4), true,
                g_ParserCurrentErrors);
            g_ParserAllocator->FreeText($2);
        }
    ;

material_items
    : %empty
    | material_items material_item
    ;

material_item
    : TK_AMBIENT color { Top().matAmbient = ToVector($2); }
    | TK_DIFFUSE color { Top().matDiffuse = ToVector($2); }
    | TK_SPECULAR color { Top().matSpecular = ToVector($2); }
    | TK_EMISSION color { Top().matEmission = ToVector($2); }
    | TK_SHININESS float_value { Top().shininess = ToValue($2); }
    ;

fog_items
    : %empty
    | fog_items fog_item
    ;

fog_item
    : TK_COLOR color { Top().fogColor = ToVector($2); }
    | TK_MODE TK_FOGMODE { Top().fogMode = $2; }
    | TK_DENSITY float_value { Top().fogDensity = ToValue($2); }
    | TK_RANGE float_value ',' float_value
        {
            Top().fogStart = ToValue($2);
            Top().fogEnd = ToValue($4);
        }
    ;

stencil_items
    : %empty
    | stencil_items stencil_item
    ;

stencil_item
    : TK_REF float_value { Top().stencilRef = ToValue($2); }
    | TK_READMASK float_value { Top().stencilReadMask = ToValue($2); }
    | TK_WRITEMASK float_value { Top().stencilWriteMask = ToValue($2); }
    | TK_COMP compare_value { Top().stencil.comp = ToValue($2); }
    | TK_COMPFRONT compare_value { Top().stencilFront.comp = ToValue($2); }
    | TK_COMPBACK compare_value { Top().stencilBack.comp = ToValue($2); }
    | TK_STENCILPASS stencil_operation { Top().stencil.pass = ToValue($2); }
    | TK_FAIL stencil_operation { Top().stencil.fail = ToValue($2); }
    | TK_ZFAIL stencil_operation { Top().stencil.zFail = ToValue($2); }
    | TK_PASSFRONT stencil_operation { Top().stencilFront.pass = ToValue($2); }
    | TK_FAILFRONT stencil_operation { Top().stencilFront.fail = ToValue($2); }
    | TK_ZFAILFRONT stencil_operation { Top().stencilFront.zFail = ToValue($2); }
    | TK_PASSBACK stencil_operation { Top().stencilBack.pass = ToValue($2); }
    | TK_FAILBACK stencil_operation { Top().stencilBack.fail = ToValue($2); }
    | TK_ZFAILBACK stencil_operation { Top().stencilBack.zFail = ToValue($2); }
    ;

texture_stages
    : %empty
    | texture_stages texture_stage
    ;

texture_stage
    : TK_SETTEXTURE TK_BRACKETNAME
        {
            s_Work.stage = ParserSetTexture();
            s_Work.stage.texture = GetFastPropertyIndexByName($2);
            g_ParserAllocator->FreeText($2);
        }
      stage_block { s_Work.pass->textureStages.push_back(s_Work.stage); }
    ;

stage_block
    : %empty
    | '{' stage_items '}'
    ;

stage_items
    : %empty
    | stage_items stage_item
    ;

stage_item
    : TK_CONSTANTCOLOR color
        {
            s_Work.stage.constantColor = ToVector($2);
            s_Work.stage.hasConstantColor = true;
        }
    | TK_COMBINE combiner { s_Work.stage.colorCombiner = s_Work.stage.alphaCombiner = static_cast<uint32_t>($2); }
    | TK_COMBINE combiner ',' combiner
        {
            s_Work.stage.colorCombiner = static_cast<uint32_t>($2);
            s_Work.stage.alphaCombiner = static_cast<uint32_t>($4) | 0x00040004u;
        }
    | TK_MATRIX TK_BRACKETNAME
        {
            if (strcmp($2, "velto_LightmapMatrix") == 0)
                s_Work.stage.usesLightmapMatrix = true;
            else
                WarnTextureMatrix($2);
            g_ParserAllocator->FreeText($2);
        }
    ;

combiner
    : operand scale { $$ = Combiner(0, $1, 0, $2); }
    | operand '+' operand scale { $$ = Combiner(2, $1, $3, $4); }
    | operand '+' '-' operand scale { $$ = Combiner(2, $1, $4, $5); WarnCombiner("+-"); }
    | operand '-' operand scale { $$ = Combiner(4, $1, $3, $4); }
    | operand TK_DOT3 operand scale { $$ = Combiner(2, $1, $3, $4); WarnCombiner("dot3"); }
    | operand TK_DOT3RGBA operand scale { $$ = Combiner(2, $1, $3, $4); WarnCombiner("dot3rgba"); }
    | operand TK_LERP '(' TK_COMBINERSOURCE ')' operand scale { $$ = Combiner(0x80 + $4, $1, $6, $7); }
    | operand '*' operand scale { $$ = Combiner(1, $1, $3, $4); }
    | operand '*' operand '+' operand scale { $$ = Combiner(0xA0 + $3, $1, $5, $6); }
    | operand '*' operand '+' '-' operand scale { $$ = Combiner(0xA0 + $3, $1, $6, $7); WarnCombiner("*+-"); }
    | operand '*' operand '-' operand scale { $$ = Combiner(0xA0 + $3, $1, $5, $6); WarnCombiner("*-"); }
    ;

operand
    : TK_COMBINERSOURCE { $$ = $1; }
    | TK_ONE '-' TK_COMBINERSOURCE { $$ = $3 + 8; }
    ;

scale
    : %empty { $$ = 1; }
    | TK_DOUBLE { $$ = 2; }
    | TK_QUAD { $$ = 4; }
    ;

program
    : TK_PROGRAM TK_STRING '{'
        {
            s_Work.program = VELTO_NEW(ParserProgram, kMemShader)();
            s_Work.programHasGLES3Form = false;
        }
      sub_programs '}'
        {
            EndProgram($2);
            g_ParserAllocator->FreeText($2);
        }
    ;

sub_programs
    : %empty
    | sub_programs sub_program
    ;

sub_program
    : TK_SUBPROGRAM TK_STRING '{'
        {
            g_ParserIgnoreSubProgram = ComputeIgnoreCurrentSubProgram(g_ParserCurrentRendererType, $2);
            s_Work.subProgramGLESForm = ClassifyGLESForm($2);
            BeginSubProgram();
        }
      sub_program_items '}'
        {
            EndSubProgram();
            g_ParserAllocator->FreeText($2);
        }
    | TK_SUBPROGRAM '{' { BeginSubProgram(); } sub_program_items '}' { EndSubProgram(); }
    ;

sub_program_items
    : %empty
    | sub_program_items sub_program_item
    ;

sub_program_item
    : TK_STRING { SetProgramCode($1); g_ParserAllocator->FreeText($1); }
    | TK_GPUPROGRAMINDEX TK_NUMBER
        {
            if (s_Work.subProgram != nullptr)
                s_Work.subProgram->gpuProgramIndex = static_cast<int>(ParserUnsignedPart($2));
        }
    | TK_BIND TK_STRING TK_VERTEXCOMPONENT
        {
            if (s_Work.subProgram != nullptr)
                s_Work.subProgram->channels.Bind(
                    GetShaderChannelFromName($2), static_cast<VertexComponent>($3), false, g_ParserCurrentErrors);
            g_ParserAllocator->FreeText($2);
        }
    | TK_KEYWORDS '{' { s_Work.keywords.clear(); } keyword_strings '}'
        {
            if (s_Work.subProgram != nullptr)
                s_Work.subProgram->SetKeywords(s_Work.keywords);
        }
    | TK_FLOAT TK_NUMBER TK_BRACKETNAME { AddVectorParam(kShaderParamFloat, $2, $3, 1); }
    | TK_SCALARINT TK_NUMBER TK_BRACKETNAME { AddVectorParam(kShaderParamInt, $2, $3, 1); }
    | TK_SCALARBOOL TK_NUMBER TK_BRACKETNAME { AddVectorParam(kShaderParamBool, $2, $3, 1); }
    | TK_SCALARHALF TK_NUMBER TK_BRACKETNAME { AddVectorParam(kShaderParamHalf, $2, $3, 1); }
    | TK_SCALARSHORT TK_NUMBER TK_BRACKETNAME { AddVectorParam(kParamShort, $2, $3, 1); }
    | TK_VECTOR TK_NUMBER TK_BRACKETNAME { AddVectorParam(kShaderParamFloat, $2, $3, 4); }
    | TK_VECTOR TK_NUMBER TK_BRACKETNAME TK_NUMBER { AddVectorParam(kShaderParamFloat, $2, $3, ParserIntegerPart($4)); }
    | TK_VECTORINT TK_NUMBER TK_BRACKETNAME TK_NUMBER { AddVectorParam(kShaderParamInt, $2, $3, ParserIntegerPart($4)); }
    | TK_VECTORBOOL TK_NUMBER TK_BRACKETNAME TK_NUMBER { AddVectorParam(kShaderParamBool, $2, $3, ParserIntegerPart($4)); }
    | TK_VECTORHALF TK_NUMBER TK_BRACKETNAME TK_NUMBER { AddVectorParam(kShaderParamHalf, $2, $3, ParserIntegerPart($4)); }
    | TK_VECTORSHORT TK_NUMBER TK_BRACKETNAME TK_NUMBER { AddVectorParam(kParamShort, $2, $3, ParserIntegerPart($4)); }
    | TK_MATRIX TK_NUMBER TK_BRACKETNAME { AddMatrixParam(kShaderParamFloat, $2, $3, 4); }
    | TK_MATRIX TK_NUMBER TK_BRACKETNAME TK_NUMBER { AddMatrixParam(kShaderParamFloat, $2, $3, ParserIntegerPart($4)); }
    | TK_MATRIXHALF TK_NUMBER TK_BRACKETNAME { AddMatrixParam(kShaderParamHalf, $2, $3, 4); }
    | TK_MATRIXHALF TK_NUMBER TK_BRACKETNAME TK_NUMBER { AddMatrixParam(kShaderParamHalf, $2, $3, ParserIntegerPart($4)); }
    | TK_SETTEXTURE TK_NUMBER TK_BRACKETNAME TK_TEXTUREDIMENSION
        { AddTextureParam(ParserIntegerPart($2), $3, $4, ParserIntegerPart($2)); }
    | TK_SETTEXTURE TK_NUMBER TK_BRACKETNAME TK_TEXTUREDIMENSION TK_NUMBER
        { AddTextureParam(ParserIntegerPart($2), $3, $4, ParserIntegerPart($5)); }
    | TK_SETTEXTURE TK_BRACKETNAME TK_TEXTUREDIMENSION
        {
            const int index = s_Work.subProgram != nullptr ? static_cast<int>(s_Work.subProgram->textureParams.size()) : 0;
            AddTextureParam(index, $2, $3, index);
        }
    | TK_CONSTBUFFER TK_STRING TK_NUMBER
        {
            if (s_Work.subProgram != nullptr)
                s_Work.subProgram->SetConstBuffer($2, ParserIntegerPart($3));
            g_ParserAllocator->FreeText($2);
        }
    | TK_BINDCB TK_STRING TK_NUMBER
        {
            if (s_Work.subProgram != nullptr)
                s_Work.subProgram->BindCB($2, ParserIntegerPart($3));
            g_ParserAllocator->FreeText($2);
        }
    | TK_SETBUFFER TK_NUMBER TK_BRACKETNAME
        {
            if (s_Work.subProgram != nullptr)
                s_Work.subProgram->AddBufferParam(ParserIntegerPart($2), $3);
            g_ParserAllocator->FreeText($3);
        }
    ;

keyword_strings
    : %empty
    | keyword_strings TK_STRING { s_Work.keywords.push_back($2); g_ParserAllocator->FreeText($2); }
    ;

float_value
    : TK_NUMBER { $$ = ParsedFloat { $1, -1 }; }
    | TK_BRACKETNAME { $$ = Reference($1); }
    ;

blend_factor
    : TK_BLENDFACTOR { $$ = Literal($1); }
    | TK_BRACKETNAME { $$ = Reference($1); }
    ;

blend_operation
    : TK_BLENDOPERATION { $$ = Literal($1); }
    | TK_BRACKETNAME { $$ = Reference($1); }
    ;

compare_value
    : TK_COMPAREFUNCTION { $$ = Literal($1); }
    | TK_BRACKETNAME { $$ = Reference($1); }
    ;

stencil_operation
    : TK_STENCILOPERATION { $$ = Literal($1); }
    | TK_BRACKETNAME { $$ = Reference($1); }
    ;

cull_value
    : TK_CULLFACE { $$ = Literal($1); }
    | TK_BRACKETNAME { $$ = Reference($1); }
    ;

mask_value
    : TK_COLORMASKBITS { $$ = Literal($1); }
    | TK_BRACKETNAME { $$ = Reference($1); }
    | TK_OFF { $$ = Literal(0); }
    ;

switch_value
    : TK_ON { $$ = Literal(1); }
    | TK_OFF { $$ = Literal(0); }
    | TK_BRACKETNAME { $$ = Reference($1); }
    ;

on_off
    : TK_ON { $$ = 1; }
    | TK_OFF { $$ = 0; }
    ;

color
    : '(' float_value ',' float_value ',' float_value ',' float_value ')'
        { $$ = LiteralColor($2, $4, $6, $8); }
    | '(' float_value ',' float_value ',' float_value ')'
        { $$ = LiteralColor($2, $4, $6, ParsedFloat { 1.0f, -1 }); }
    | TK_BRACKETNAME
        {
            const ParsedFloat zero = { 0.0f, -1 };
            $$ = LiteralColor(zero, zero, zero, zero);
            $$.ref = GetFastPropertyIndexByName($1);
            g_ParserAllocator->FreeText($1);
        }
    ;

vector_literal
    : '(' TK_NUMBER ',' TK_NUMBER ',' TK_NUMBER ',' TK_NUMBER ')' { $$ = ParsedVector { { $2, $4, $6, $8 } }; }
    | '(' TK_NUMBER ',' TK_NUMBER ',' TK_NUMBER ')' { $$ = ParsedVector { { $2, $4, $6, 1.0f } }; }
    ;

%%

namespace RavidoDev
{
void DiscardGrammarWorkspace()
{
    VELTO_DELETE(s_Work.subShader, kMemShader);
    VELTO_DELETE(s_Work.pass, kMemShader);
    VELTO_DELETE(s_Work.grabPass, kMemShader);
    VELTO_DELETE(s_Work.program, kMemShader);
    VELTO_DELETE(s_Work.subProgram, kMemShader);
    s_Work.stage = ParserSetTexture();
    s_Work.bindings = ParserBindChannels();
    s_Work.tags.clear();
    s_Work.attributes.clear();
    s_Work.keywords.clear();
    // A parse left by the scanner's failure jump did not free a grown parser stack.
    for (void*& block : s_ParserStackBlocks)
    {
        if (block != nullptr)
            free_alloc_internal(block, kMemShader);
        block = nullptr;
    }
}
} // namespace RavidoDev
