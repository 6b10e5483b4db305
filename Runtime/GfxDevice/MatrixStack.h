#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"

// A fixed stack of sixteen matrices behind the scripting GL push and pop calls; it never grows,
// and a push past the top or a pop of the last entry logs an error and changes nothing.
class MatrixStack
{
public:
    enum
    {
        kMaxDepth = 16
    };

    MatrixStack() { Reset(); }

    // Depth 1 with the identity on top.
    void Reset();
    const Matrix4x4f& GetMatrix() const { return m_Matrices[m_Depth - 1]; }
    const Matrix4x4f& GetMatrix4x4f(int index) const { return m_Matrices[index]; }
    int GetDepth() const { return m_Depth; }

    // Copies the top into a new entry.
    void Push();
    // Stores the matrix in the top entry and then adds one above it, so that the matching Pop
    // leaves the matrix on top.
    void Push(const Matrix4x4f& matrix);
    void Pop();

    void SetMatrix(const Matrix4x4f& matrix) { m_Matrices[m_Depth - 1] = matrix; }
    void SetCurrentIdentity() { m_Matrices[m_Depth - 1].SetIdentity(); }
    // top = top * matrix.
    void MultMatrix(const Matrix4x4f& matrix) { m_Matrices[m_Depth - 1] *= matrix; }

private:
    Matrix4x4f m_Matrices[kMaxDepth];
    int m_Depth;
};

// The scripting GL calls keep one stack each for the view, world and projection matrices.
struct ScriptingMatrixStacks
{
    MatrixStack world;
    MatrixStack view;
    MatrixStack projection;
};
ScriptingMatrixStacks& GetScriptingMatrixStacks();

class GfxDevice;
// GL.PushMatrix: the device's current view, world and projection matrices onto their stacks.
void PushDeviceMatrices(GfxDevice& device);
// GL.PopMatrix: pops the three stacks and sets the device's matrices from their new tops.
void PopDeviceMatrices(GfxDevice& device);
