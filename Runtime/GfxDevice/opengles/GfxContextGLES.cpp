#include "Runtime/GfxDevice/opengles/GfxContextGLES.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"

struct GfxContextGLES::Instance
{
    Instance(ApiGLES& api)
        : framebuffer(api, this)
        , vertexArray(GetGraphicsCaps().gles.hasVertexArrayObject ? api.CreateVertexArray() : 0)
    {
    }

    GfxFramebufferGLES framebuffer;
    unsigned vertexArray;
};

namespace
{
// The handle that stands for the first context ever made current.
void* const kPrimaryHandle = reinterpret_cast<void*>(1);
} // namespace

GfxContextGLES::~GfxContextGLES()
{
    for (auto& entry : m_Instances)
    {
        if (GetGraphicsCaps().gles.hasVertexArrayObject && gGL != nullptr)
            gGL->DeleteVertexArray(entry.second->vertexArray);
        VELTO_DELETE(entry.second, kMemGfxDevice);
    }
}

GfxContextGLES::Instance* GfxContextGLES::MakeCurrent(ApiGLES& api, void* handle)
{
    Instance* instance = nullptr;
    if (handle == kPrimaryHandle && m_Primary != nullptr)
    {
        handle = m_PrimaryHandle;
        instance = m_Primary;
    }
    else if (handle != m_CurrentHandle || m_Current == nullptr)
    {
        auto found = m_Instances.find(handle);
        if (found != m_Instances.end())
        {
            instance = found->second;
        }
        else
        {
            instance = VELTO_NEW(Instance, kMemGfxDevice)(api);
            m_Instances[handle] = instance;
            if (m_Primary == nullptr)
            {
                m_Primary = instance;
                m_PrimaryHandle = handle;
            }
        }
    }
    else
    {
        return m_Current;
    }
    m_CurrentHandle = handle;
    m_Current = instance;
    nativeContext = gl::GetCurrentContext();
    defaultFramebuffer = instance->framebuffer.GetDefaultFramebufferName();
    defaultVertexArray = instance->vertexArray;
    api.Invalidate(*this);
    return m_Current;
}

GfxFramebufferGLES& GfxContextGLES::GetFramebuffer() const
{
    return m_Current->framebuffer;
}

unsigned GfxContextGLES::GetDefaultVertexArray() const
{
    if (m_Current == nullptr)
        return 0;
    if (GetGraphicsCaps().gles.hasVertexArrayObject && gGL != nullptr && !gGL->IsVertexArray(m_Current->vertexArray))
        m_Current->vertexArray = gGL->CreateVertexArray();
    return m_Current->vertexArray;
}

void GfxContextGLES::Invalidate(ApiGLES& api)
{
    for (auto& entry : m_Instances)
    {
        entry.second->framebuffer.Invalidate();
        api.BindVertexArray(entry.second->vertexArray);
    }
    m_CurrentHandle = nullptr;
    m_Current = nullptr;
}

void GfxContextGLES::AddRenderSurfaceToDeferredFBOInvalidateList(const RenderSurfaceGLES* surface)
{
    for (auto& entry : m_Instances)
    {
        if (entry.second != m_Current)
            entry.second->framebuffer.AddRenderSurfaceToDeferredFBOInvalidateList(surface);
    }
}
