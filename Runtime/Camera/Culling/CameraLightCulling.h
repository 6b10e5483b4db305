#pragma once

class Camera;
struct CullResults;

// After the scene cull: the camera's shadow range, its active lights, the shadow casters of its
// shadowed lights and each visible node's ranked lights. Without lighting services no light is
// found and everything draws unlit.
void CullCameraLights(Camera& camera, CullResults& results);
