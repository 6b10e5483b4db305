#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Lighting/Records/SharedLightData.h"

// What the light manager lists: the owner of one reference on a light's data. It unshares the
// data before every change, so that a frame holding the old snapshot keeps it unchanged.
class LightListElement
{
public:
    LightListElement(const LightListElement&) = delete;
    LightListElement& operator=(const LightListElement&) = delete;

    const SharedLightData& GetLightData() const { return *m_LightData; }
    // The data to change, copied first when a frame still holds it.
    SharedLightData& UnshareLightData() const;

    // A change of the render settings' halo or flare values reaches the lights through these.
    virtual void SetupHalo() { }
    virtual void SetupFlare() { }

protected:
    explicit LightListElement(MemLabelIdentifier label);
    virtual ~LightListElement();
    // Removes the light's command buffers and drops the element's reference; the data lives on
    // while a frame still holds it.
    void CleanupLightData();
    bool HasLightData() const { return m_LightData != nullptr; }

private:
    friend class LightManager;

    mutable SharedLightData* m_LightData;
    // Whether the manager lists the element. A light destroyed on the batch-delete thread has been
    // taken off the list on the main thread already: it must not read the list again from there.
    bool m_Listed = false;
};

// The process-wide list of enabled lights that culling walks, in the order they were enabled.
class LightManager
{
public:
    static void InitializeClass();
    static void CleanupClass();

    // Appends the light; a light already listed moves to the end.
    void AddLight(LightListElement* light);
    void RemoveLight(LightListElement* light);
    bool IsListed(const LightListElement* light) const;
    const dynamic_array<LightListElement*>& GetLights() const { return m_Lights; }
    // The listed lights of that type that light the layer; a layer of 32 or more matches none.
    dynamic_array<LightListElement*> GetLights(int type, int layer) const;

private:
    dynamic_array<LightListElement*> m_Lights { kMemRenderer };
};

// Null before InitializeClass and after CleanupClass.
LightManager* GetLightManagerPtr();

// A light made in code, outside any scene.
class RuntimeLight : public LightListElement
{
public:
    explicit RuntimeLight(LightType type);
    ~RuntimeLight() override;

    const SharedLightData& GetData() const { return GetLightData(); }
    // The data to change, copied first when a frame still holds it; call Precalc() after.
    SharedLightData& GetWritableData() { return UnshareLightData(); }
    // Recomputes the derived colour and vertex-light values.
    void Precalc() { GetWritableData().Precalc(); }

    // Enabled lights are listed in the light manager.
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }

    void SetTransform(const Matrix4x4f& localToWorldWithoutScale);
    void SetColor(const ColorRGBAf& color);
    // Clamped to [0, 8].
    void SetIntensity(float intensity);
    void SetShadowType(int type) { GetWritableData().m_Shadows.m_Type = type; }

private:
    bool m_Enabled = false;
};

bool IsLightValidToRender(const SharedLightData& light);
// Whether a light takes part in a camera's culling with that layer mask.
bool IsLightActiveForCulling(const SharedLightData& light, uint32_t cullingMask);
// Grey-scale colour times intensity.
float GetLightImportance(const SharedLightData& light);
// The brightest light that is not "not important", shadowed lights counting sixteen times; ties
// keep the earlier light. -1 when there is none.
int FindBrightestLightIndex(const SharedLightData* const* lights, int count);
// The brightest of the listed directional lights (with onlyActive, of those culling would take
// for any layer); null when there is none.
const LightListElement* FindBrightestDirectionalLight(bool onlyActive);
