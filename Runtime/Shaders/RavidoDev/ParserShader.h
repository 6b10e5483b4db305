#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Shaders/RavidoDev/ParserProperties.h"
#include "Runtime/Shaders/RavidoDev/ParserShaderState.h"
#include "Runtime/Shaders/RavidoDev/ParserSubProgram.h"

#include <string>
#include <utility>
#include <vector>

// The parse tree of one shader text: plain records that own everything below them. The grammar
// builds it, the conversion to the runtime shader reads it, and destroying the root frees it all.
namespace RavidoDev
{
enum
{
    // Program stages index the program slots of a pass; 0 stays empty.
    kParserProgramStageCount = 6
};

// One fixed-function texture stage of a pass.
struct ParserSetTexture
{
    int32_t texture = -1;
    uint32_t colorCombiner = 0x01010000;
    uint32_t alphaCombiner = 0x01050004;
    ParserVectorValue constantColor;
    bool hasConstantColor = false;
    bool usesLightmapMatrix = false;
};

// The compiled variants of one program stage.
struct ParserProgram
{
    std::vector<ParserSubProgram*> subPrograms;

    ParserProgram() = default;
    ParserProgram(const ParserProgram& other);
    ParserProgram& operator=(const ParserProgram& other);
    ~ParserProgram();
};

struct ParserBasePass
{
    enum Type
    {
        kNormal = 0,
        kUse = 1,
        kGrab = 2
    };
    Type type;

    explicit ParserBasePass(Type passType)
        : type(passType)
    {
    }
    virtual ~ParserBasePass() = default;
};

struct ParserPass : ParserBasePass
{
    ParserShaderState state;
    std::vector<ParserSetTexture> textureStages;
    ParserProgram* programs[kParserProgramStageCount] = {};

    ParserPass()
        : ParserBasePass(kNormal)
    {
    }
    ParserPass(const ParserPass& other);
    ParserPass& operator=(const ParserPass& other);
    ~ParserPass() override;
};

struct ParserUsePass : ParserBasePass
{
    // Shader name, slash, pass name.
    VeltoStr name;

    ParserUsePass()
        : ParserBasePass(kUse)
    {
    }
};

struct ParserGrabPass : ParserBasePass
{
    VeltoStr name;
    std::string textureName;
    ParserTagMap tags;

    ParserGrabPass()
        : ParserBasePass(kGrab)
    {
    }
};

// A copy of any pass under the Shader label.
ParserBasePass* CloneParserPass(const ParserBasePass& pass);

struct ParserSubShader
{
    std::vector<ParserBasePass*> passes;
    ParserTagMap tags;
    int32_t lod = 0;

    ParserSubShader() = default;
    ParserSubShader(const ParserSubShader& other);
    ParserSubShader& operator=(const ParserSubShader& other);
    ~ParserSubShader();
};

struct ParserShader
{
    ParserProperties properties;
    std::vector<ParserSubShader*> subShaders;
    std::string name;
    std::string customEditorName;
    std::string fallbackName;
    std::vector<std::pair<std::string, std::string>> dependencies;
    bool fallbackOff = false;

    ParserShader() = default;
    ParserShader(const ParserShader& other);
    ParserShader& operator=(const ParserShader& other);
    ~ParserShader();
};
} // namespace RavidoDev
