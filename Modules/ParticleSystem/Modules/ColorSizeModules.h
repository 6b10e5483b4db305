#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Core/Math/Vector2.h"

#include <cstddef>

class ParticleSystemParticles;
struct ParticleSystemParticle;

// The four render-time tints and scales. They never change the stored particles: the renderer
// copies each particle's colour and size and these modules multiply the copies.
class ColorModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "ColorModule"; }
    ColorModule()
        : ParticleSystemModule(false)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(gradient, "gradient");
    }

    void Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, std::size_t from, std::size_t to) const;
    void UpdateSingle(const ParticleSystemParticle& particle, ColorRGBA32& color) const;

    MinMaxGradient gradient;
};

class ColorBySpeedModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    ColorBySpeedModule()
        : ParticleSystemModule(false)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(gradient, "gradient");
        transfer.Transfer(range, "range", kParticleSpeedRangeFlowStyle);
    }

    // range.x stays below range.y, so the speed mapping never divides by zero.
    void CheckConsistency();
    void Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, std::size_t from, std::size_t to) const;
    void UpdateSingle(const ParticleSystemParticle& particle, ColorRGBA32& color) const;

    MinMaxGradient gradient;
    Vector2f range = Vector2f(0.0f, 1.0f);
};

class SizeModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "SizeModule"; }
    SizeModule()
        : ParticleSystemModule(false)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
    }

    void Update(const ParticleSystemParticles& particles, float* sizes, std::size_t from, std::size_t to) const;
    void UpdateSingle(const ParticleSystemParticle& particle, float& size) const;

    MinMaxCurve curve;
};

class SizeBySpeedModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    SizeBySpeedModule()
        : ParticleSystemModule(false)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(range, "range", kParticleSpeedRangeFlowStyle);
    }

    void CheckConsistency();
    void Update(const ParticleSystemParticles& particles, float* sizes, std::size_t from, std::size_t to) const;
    void UpdateSingle(const ParticleSystemParticle& particle, float& size) const;

    MinMaxCurve curve;
    Vector2f range = Vector2f(0.0f, 1.0f);
};
