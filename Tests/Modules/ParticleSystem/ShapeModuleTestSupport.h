#pragma once

#include "Modules/ParticleSystem/Modules/InitialModule.h"
#include "Modules/ParticleSystem/Modules/ShapeModule.h"
#include "Modules/ParticleSystem/ParticleSystemParticles.h"

#include <gtest/gtest.h>

const int kShapeParticles = 200;

// A shape module on a small particle store of its own, without a particle system around it.
class ShapeModuleStart : public testing::Test
{
protected:
    void SetUp() override { m_Shape.ResetSeed(m_ReadOnly); }
    void TearDown() override { m_Shape.ReleaseMeshData(); }

    // Initial values (at the origin, speed 1 along +Z), then the shape's placement; a mesh shape's
    // vertex data is held for the placement as the particle system holds it for an emission.
    void Emit(int count = kShapeParticles)
    {
        m_Particles.array_resize(0);
        m_Particles.array_resize(count);
        m_Initial.Start(m_ReadOnly, m_State, m_Particles, Matrix4x4f::identity, 0, 0.0f);
        m_Shape.AcquireMeshData(Matrix4x4f::identity);
        m_Shape.Start(m_ReadOnly, m_State, m_Particles, Matrix4x4f::identity, 0, 0.0f, true);
        m_Shape.ReleaseMeshData();
    }

    ParticleSystemReadOnlyState m_ReadOnly;
    ParticleSystemState m_State;
    ParticleSystemParticles m_Particles;
    InitialModule m_Initial;
    ShapeModule m_Shape;
};
