#include "Runtime/GfxDevice/MatrixStack.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"

void MatrixStack::Reset()
{
    m_Depth = 1;
    m_Matrices[0].SetIdentity();
}

void MatrixStack::Push()
{
    if (m_Depth >= kMaxDepth)
    {
        ErrorString("Matrix stack full depth reached");
        return;
    }
    m_Matrices[m_Depth] = m_Matrices[m_Depth - 1];
    ++m_Depth;
}

void MatrixStack::Push(const Matrix4x4f& matrix)
{
    if (m_Depth >= kMaxDepth)
    {
        ErrorString("Matrix stack full depth reached");
        return;
    }
    m_Matrices[m_Depth - 1] = matrix;
    ++m_Depth;
}

void MatrixStack::Pop()
{
    if (m_Depth <= 1)
    {
        ErrorString("Matrix stack empty");
        return;
    }
    --m_Depth;
}

ScriptingMatrixStacks& GetScriptingMatrixStacks()
{
    static ScriptingMatrixStacks s_Stacks;
    return s_Stacks;
}

void PushDeviceMatrices(GfxDevice& device)
{
    ScriptingMatrixStacks& stacks = GetScriptingMatrixStacks();
    stacks.view.Push(device.GetViewMatrix());
    stacks.world.Push(device.GetWorldMatrix());
    stacks.projection.Push(device.GetProjectionMatrix());
}

void PopDeviceMatrices(GfxDevice& device)
{
    ScriptingMatrixStacks& stacks = GetScriptingMatrixStacks();
    stacks.view.Pop();
    stacks.world.Pop();
    stacks.projection.Pop();
    device.SetViewMatrix(stacks.view.GetMatrix());
    device.SetWorldMatrix(stacks.world.GetMatrix());
    device.SetProjectionMatrix(stacks.projection.GetMatrix());
}
