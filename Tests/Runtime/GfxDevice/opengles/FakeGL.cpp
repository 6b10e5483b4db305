#include "Tests/Runtime/GfxDevice/opengles/FakeGL.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <type_traits>

namespace
{
FakeGL* s_Active = nullptr;

enum Slot
{
#define FAKE_SLOT_INDEX(name, type) kSlot_##name,
    VELTO_GLES_ALL_FUNCTIONS(FAKE_SLOT_INDEX)
#undef FAKE_SLOT_INDEX
        kSlotCount
};

const char* const kSlotNames[] = {
#define FAKE_SLOT_NAME(name, type) #name,
    VELTO_GLES_ALL_FUNCTIONS(FAKE_SLOT_NAME)
#undef FAKE_SLOT_NAME
};

template<typename T>
int64_t ToArg(T value)
{
    if constexpr (std::is_pointer<T>::value)
        return static_cast<int64_t>(reinterpret_cast<intptr_t>(value));
    else if constexpr (std::is_floating_point<T>::value)
        return static_cast<int64_t>(value * 1000);
    else
        return static_cast<int64_t>(value);
}

// Every entry point records its call and answers zero unless it has an override below.
template<int Index, typename F>
struct FakeEntry;

template<int Index, typename R, typename... A>
struct FakeEntry<Index, R (*)(A...)>
{
    static R Call(A... args)
    {
        s_Active->Record(Index, { ToArg(args)... });
        if constexpr (!std::is_void<R>::value)
            return R();
    }
};

void* s_Generic[kSlotCount] = {
#define FAKE_SLOT_FUNCTION(name, type) reinterpret_cast<void*>(&FakeEntry<kSlot_##name, type>::Call),
    VELTO_GLES_ALL_FUNCTIONS(FAKE_SLOT_FUNCTION)
#undef FAKE_SLOT_FUNCTION
};

// Overrides: the functions whose answers tests script.
const GLubyte* GL_APIENTRY FakeGetString(GLenum name)
{
    s_Active->Record(kSlot_glGetString, { name });
    const std::string* text = nullptr;
    switch (name)
    {
    case GL_VENDOR:
        text = &s_Active->vendor;
        break;
    case GL_RENDERER:
        text = &s_Active->renderer;
        break;
    case GL_VERSION:
        text = &s_Active->version;
        break;
    case GL_EXTENSIONS:
        text = &s_Active->extensions;
        break;
    default:
        return nullptr;
    }
    return reinterpret_cast<const GLubyte*>(text->c_str());
}

std::vector<std::string> s_IndexedExtensions;

const GLubyte* GL_APIENTRY FakeGetStringi(GLenum name, GLuint index)
{
    s_Active->Record(kSlot_glGetStringi, { name, index });
    s_IndexedExtensions = s_Active->ExtensionList();
    if (name != GL_EXTENSIONS || index >= s_IndexedExtensions.size())
        return nullptr;
    return reinterpret_cast<const GLubyte*>(s_IndexedExtensions[index].c_str());
}

void GL_APIENTRY FakeGetIntegerv(GLenum name, GLint* value)
{
    s_Active->Record(kSlot_glGetIntegerv, { name });
    if (name == GL_NUM_EXTENSIONS)
    {
        *value = static_cast<GLint>(s_Active->ExtensionList().size());
        return;
    }
    auto found = s_Active->integers.find(name);
    if (found != s_Active->integers.end())
        *value = found->second;
}

void GL_APIENTRY FakeGetInternalformativ(GLenum target, GLenum format, GLenum name, GLsizei count, GLint* values)
{
    s_Active->Record(kSlot_glGetInternalformativ, { target, format, name, count });
    auto found = s_Active->internalFormatValues.find(name);
    if (found != s_Active->internalFormatValues.end() && count > 0)
        *values = found->second;
}

void GL_APIENTRY FakeGetTexParameteriv(GLenum target, GLenum name, GLint* value)
{
    s_Active->Record(kSlot_glGetTexParameteriv, { target, name });
    auto found = s_Active->textureParameters.find(name);
    if (found != s_Active->textureParameters.end())
        *value = found->second;
}

void GL_APIENTRY FakeLabelObject(GLenum type, GLuint object, GLsizei length, const GLchar* label)
{
    s_Active->Record(kSlot_glLabelObjectEXT, { type, object, length, ToArg(label) });
    s_Active->labels[{ type, object }] = length > 0 ? std::string(label, static_cast<size_t>(length)) : label;
}

void GL_APIENTRY FakeGetObjectLabel(GLenum type, GLuint object, GLsizei bufferSize, GLsizei* length, GLchar* label)
{
    s_Active->Record(kSlot_glGetObjectLabelEXT, { type, object, bufferSize });
    const auto found = s_Active->labels.find({ type, object });
    const std::string text = found != s_Active->labels.end() ? found->second : std::string();
    const size_t copied = bufferSize > 0 ? std::min(text.size(), static_cast<size_t>(bufferSize - 1)) : 0;
    if (bufferSize > 0)
    {
        memcpy(label, text.data(), copied);
        label[copied] = '\0';
    }
    if (length != nullptr)
        *length = static_cast<GLsizei>(copied);
}

template<int Index>
void GL_APIENTRY FakeGen(GLsizei count, GLuint* names)
{
    s_Active->Record(Index, { count });
    for (GLsizei i = 0; i < count; ++i)
        names[i] = s_Active->NextName();
}

GLuint GL_APIENTRY FakeCreateShader(GLenum type)
{
    s_Active->Record(kSlot_glCreateShader, { type });
    return s_Active->NextName();
}

GLuint GL_APIENTRY FakeCreateProgram()
{
    s_Active->Record(kSlot_glCreateProgram, {});
    return s_Active->NextName();
}

GLenum GL_APIENTRY FakeCheckFramebufferStatus(GLenum target)
{
    s_Active->Record(kSlot_glCheckFramebufferStatus, { target });
    return s_Active->framebufferStatus;
}

void* GL_APIENTRY FakeMapBufferRange(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access)
{
    s_Active->Record(kSlot_glMapBufferRange, { target, offset, length, access });
    s_Active->mappedMemory.assign(static_cast<size_t>(length), 0xCD);
    return s_Active->mappedMemory.data();
}

GLsync GL_APIENTRY FakeFenceSync(GLenum condition, GLbitfield flags)
{
    s_Active->Record(kSlot_glFenceSync, { condition, flags });
    return reinterpret_cast<GLsync>(static_cast<uintptr_t>(s_Active->NextName()));
}

GLenum GL_APIENTRY FakeClientWaitSync(GLsync sync, GLbitfield flags, GLuint64 timeout)
{
    s_Active->Record(kSlot_glClientWaitSync, { ToArg(sync), flags, static_cast<int64_t>(timeout) });
    return s_Active->clientWaitResult;
}

void GL_APIENTRY FakeGetShaderiv(GLuint shader, GLenum name, GLint* value)
{
    s_Active->Record(kSlot_glGetShaderiv, { shader, name });
    *value = name == GL_COMPILE_STATUS && !s_Active->failCompiles ? 1 : 0;
}

void GL_APIENTRY FakeGetProgramiv(GLuint program, GLenum name, GLint* value)
{
    s_Active->Record(kSlot_glGetProgramiv, { program, name });
    if (name == GL_ACTIVE_UNIFORMS)
        *value = static_cast<GLint>(s_Active->activeUniforms.size());
    else
        *value = name == GL_LINK_STATUS ? 1 : 0;
}

void GL_APIENTRY FakeGetActiveUniform(
    GLuint program, GLuint index, GLsizei bufferSize, GLsizei* length, GLint* size, GLenum* type, GLchar* name)
{
    s_Active->Record(kSlot_glGetActiveUniform, { program, index });
    if (index >= s_Active->activeUniforms.size() || bufferSize <= 0)
        return;
    const FakeGL::ActiveUniform& uniform = s_Active->activeUniforms[index];
    const size_t copied = std::min(uniform.name.size(), static_cast<size_t>(bufferSize - 1));
    memcpy(name, uniform.name.data(), copied);
    name[copied] = '\0';
    if (length != nullptr)
        *length = static_cast<GLsizei>(copied);
    *size = uniform.size;
    *type = uniform.type;
}

GLint GL_APIENTRY FakeGetUniformLocation(GLuint program, const GLchar* name)
{
    s_Active->Record(kSlot_glGetUniformLocation, { program });
    const std::vector<FakeGL::ActiveUniform>& uniforms = s_Active->activeUniforms;
    if (uniforms.empty())
        return 0;
    for (size_t i = 0; i < uniforms.size(); ++i)
    {
        if (uniforms[i].name == name)
            return static_cast<GLint>(i + 1);
    }
    return -1;
}

GLenum GL_APIENTRY FakeGetError()
{
    s_Active->Record(kSlot_glGetError, {});
    if (s_Active->errors.empty())
        return GL_NO_ERROR;
    const GLenum error = s_Active->errors.front();
    s_Active->errors.erase(s_Active->errors.begin());
    return error;
}

template<int Index, int N>
void GL_APIENTRY FakeUniformiv(GLint location, GLsizei count, const GLint* values)
{
    s_Active->Record(Index, { location, count });
    s_Active->uniformIntValues.emplace_back(values, values + N * count);
}

const char* const kSuffixes[] = { "EXT", "OES", "KHR", "ARB", "NV", "IMG", "APPLE" };
} // namespace

FakeGL::FakeGL()
{
    s_Active = this;
    gles::SetProcAddressResolvers([](const char* name) { return s_Active->Resolve(name); },
        [](const char* name) { return s_Active->Resolve(name); });
}

FakeGL::~FakeGL()
{
    gles::SetProcAddressResolvers(nullptr, nullptr);
    s_Active = nullptr;
}

FakeGL* FakeGL::Active()
{
    return s_Active;
}

void FakeGL::Record(int slot, std::vector<int64_t> args)
{
    m_Calls.push_back({ kSlotNames[slot], std::move(args) });
}

int FakeGL::Count(const std::string& name) const
{
    int count = 0;
    for (const Call& call : m_Calls)
        count += call.name == name ? 1 : 0;
    return count;
}

std::vector<FakeGL::Call> FakeGL::CallsOf(const std::string& name) const
{
    std::vector<Call> result;
    for (const Call& call : m_Calls)
    {
        if (call.name == name)
            result.push_back(call);
    }
    return result;
}

std::vector<std::string> FakeGL::ExtensionList() const
{
    std::vector<std::string> list;
    std::istringstream stream(extensions);
    std::string name;
    while (stream >> name)
        list.push_back(name);
    return list;
}

void* FakeGL::Resolve(const char* name) const
{
    for (const std::string& refused : missing)
    {
        if (refused == name)
            return nullptr;
    }
    std::string slotName = name;
    int slot = -1;
    for (int pass = 0; pass < 2 && slot < 0; ++pass)
    {
        for (int i = 0; i < kSlotCount; ++i)
        {
            if (slotName == kSlotNames[i])
            {
                slot = i;
                break;
            }
        }
        if (slot >= 0 || pass == 1)
            break;
        // An extension variant stands in for its core slot.
        for (const char* suffix : kSuffixes)
        {
            const size_t length = strlen(suffix);
            if (slotName.size() > length && slotName.compare(slotName.size() - length, length, suffix) == 0)
            {
                slotName.resize(slotName.size() - length);
                break;
            }
        }
    }
    if (slot < 0)
        return nullptr;
    switch (slot)
    {
    case kSlot_glGetString:
        return reinterpret_cast<void*>(&FakeGetString);
    case kSlot_glGetStringi:
        return reinterpret_cast<void*>(&FakeGetStringi);
    case kSlot_glGetIntegerv:
        return reinterpret_cast<void*>(&FakeGetIntegerv);
    case kSlot_glLabelObjectEXT:
        return reinterpret_cast<void*>(&FakeLabelObject);
    case kSlot_glGetObjectLabelEXT:
        return reinterpret_cast<void*>(&FakeGetObjectLabel);
    case kSlot_glGetInternalformativ:
        return reinterpret_cast<void*>(&FakeGetInternalformativ);
    case kSlot_glGetTexParameteriv:
        return reinterpret_cast<void*>(&FakeGetTexParameteriv);
    case kSlot_glGenBuffers:
        return reinterpret_cast<void*>(&FakeGen<kSlot_glGenBuffers>);
    case kSlot_glGenTextures:
        return reinterpret_cast<void*>(&FakeGen<kSlot_glGenTextures>);
    case kSlot_glGenFramebuffers:
        return reinterpret_cast<void*>(&FakeGen<kSlot_glGenFramebuffers>);
    case kSlot_glGenRenderbuffers:
        return reinterpret_cast<void*>(&FakeGen<kSlot_glGenRenderbuffers>);
    case kSlot_glGenVertexArrays:
        return reinterpret_cast<void*>(&FakeGen<kSlot_glGenVertexArrays>);
    case kSlot_glGenSamplers:
        return reinterpret_cast<void*>(&FakeGen<kSlot_glGenSamplers>);
    case kSlot_glGenQueries:
        return reinterpret_cast<void*>(&FakeGen<kSlot_glGenQueries>);
    case kSlot_glCreateShader:
        return reinterpret_cast<void*>(&FakeCreateShader);
    case kSlot_glCreateProgram:
        return reinterpret_cast<void*>(&FakeCreateProgram);
    case kSlot_glCheckFramebufferStatus:
        return reinterpret_cast<void*>(&FakeCheckFramebufferStatus);
    case kSlot_glMapBufferRange:
        return reinterpret_cast<void*>(&FakeMapBufferRange);
    case kSlot_glFenceSync:
        return reinterpret_cast<void*>(&FakeFenceSync);
    case kSlot_glClientWaitSync:
        return reinterpret_cast<void*>(&FakeClientWaitSync);
    case kSlot_glGetShaderiv:
        return reinterpret_cast<void*>(&FakeGetShaderiv);
    case kSlot_glGetProgramiv:
        return reinterpret_cast<void*>(&FakeGetProgramiv);
    case kSlot_glGetActiveUniform:
        return reinterpret_cast<void*>(&FakeGetActiveUniform);
    case kSlot_glGetUniformLocation:
        return reinterpret_cast<void*>(&FakeGetUniformLocation);
    case kSlot_glGetError:
        return reinterpret_cast<void*>(&FakeGetError);
    case kSlot_glUniform1iv:
        return reinterpret_cast<void*>(&FakeUniformiv<kSlot_glUniform1iv, 1>);
    case kSlot_glUniform2iv:
        return reinterpret_cast<void*>(&FakeUniformiv<kSlot_glUniform2iv, 2>);
    case kSlot_glUniform3iv:
        return reinterpret_cast<void*>(&FakeUniformiv<kSlot_glUniform3iv, 3>);
    case kSlot_glUniform4iv:
        return reinterpret_cast<void*>(&FakeUniformiv<kSlot_glUniform4iv, 4>);
    default:
        return s_Generic[slot];
    }
}
