#include "Runtime/Shaders/RavidoDev/ParserShader.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

namespace RavidoDev
{
namespace
{
template<typename T>
void DeleteAll(std::vector<T*>& owned)
{
    for (T*& item : owned)
        VELTO_DELETE(item, kMemShader);
    owned.clear();
}

template<typename T>
T* CloneOrNull(const T* item)
{
    return item != nullptr ? VELTO_NEW(T, kMemShader)(*item) : nullptr;
}
} // namespace

ParserProgram::ParserProgram(const ParserProgram& other)
{
    *this = other;
}

ParserProgram& ParserProgram::operator=(const ParserProgram& other)
{
    if (this == &other)
        return *this;
    DeleteAll(subPrograms);
    for (const ParserSubProgram* subProgram : other.subPrograms)
        subPrograms.push_back(CloneOrNull(subProgram));
    return *this;
}

ParserProgram::~ParserProgram()
{
    DeleteAll(subPrograms);
}

ParserPass::ParserPass(const ParserPass& other)
    : ParserBasePass(kNormal)
{
    *this = other;
}

ParserPass& ParserPass::operator=(const ParserPass& other)
{
    if (this == &other)
        return *this;
    state = other.state;
    textureStages = other.textureStages;
    for (int stage = 0; stage < kParserProgramStageCount; ++stage)
    {
        VELTO_DELETE(programs[stage], kMemShader);
        programs[stage] = CloneOrNull(other.programs[stage]);
    }
    return *this;
}

ParserPass::~ParserPass()
{
    for (ParserProgram*& program : programs)
        VELTO_DELETE(program, kMemShader);
}

ParserBasePass* CloneParserPass(const ParserBasePass& pass)
{
    switch (pass.type)
    {
    case ParserBasePass::kNormal:
        return VELTO_NEW(ParserPass, kMemShader)(static_cast<const ParserPass&>(pass));
    case ParserBasePass::kUse:
        return VELTO_NEW(ParserUsePass, kMemShader)(static_cast<const ParserUsePass&>(pass));
    case ParserBasePass::kGrab:
        return VELTO_NEW(ParserGrabPass, kMemShader)(static_cast<const ParserGrabPass&>(pass));
    }
    return nullptr;
}

ParserSubShader::ParserSubShader(const ParserSubShader& other)
{
    *this = other;
}

ParserSubShader& ParserSubShader::operator=(const ParserSubShader& other)
{
    if (this == &other)
        return *this;
    DeleteAll(passes);
    for (const ParserBasePass* pass : other.passes)
        passes.push_back(CloneParserPass(*pass));
    tags = other.tags;
    lod = other.lod;
    return *this;
}

ParserSubShader::~ParserSubShader()
{
    DeleteAll(passes);
}

ParserShader::ParserShader(const ParserShader& other)
{
    *this = other;
}

ParserShader& ParserShader::operator=(const ParserShader& other)
{
    if (this == &other)
        return *this;
    properties = other.properties;
    DeleteAll(subShaders);
    for (const ParserSubShader* subShader : other.subShaders)
        subShaders.push_back(CloneOrNull(subShader));
    name = other.name;
    customEditorName = other.customEditorName;
    fallbackName = other.fallbackName;
    dependencies = other.dependencies;
    fallbackOff = other.fallbackOff;
    return *this;
}

ParserShader::~ParserShader()
{
    DeleteAll(subShaders);
}
} // namespace RavidoDev
