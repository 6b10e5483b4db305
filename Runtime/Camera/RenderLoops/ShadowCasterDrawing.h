#pragma once

struct ShaderPassContext;
struct ShadowMapJobHeader;

// Draws the casters of one cascade (or cube face) of a shadow map with their shadow caster
// passes, sorted so that parts sharing a material and mesh batch, nearer ones first.
void DrawShadowCastersOfCascade(const ShadowMapJobHeader& header, int cascade, ShaderPassContext& context);

// Makes the shadow maps draw their casters through this (render loop installation).
void InstallShadowCasterDrawing();
void UninstallShadowCasterDrawing();
