#pragma once

class LightProbes;
class LightmapSettings;
class Object;

// Lightmap settings in the manager context holding the builder's two-tetrahedron probes (cell 0
// over the origin and the unit axes, cell 1 up to (1, 1, 1)), probe i baked with a constant
// term of i + 1 and nothing else; the previous settings are put back afterwards.
class LightProbesTestScope
{
public:
    LightProbesTestScope();
    ~LightProbesTestScope();

    LightmapSettings& settings;
    LightProbes& probes;

private:
    Object* m_Previous;
};
