#pragma once

struct ICallString;

// Resolves a shader property name to its numeric id (known names keep their id, new ones get the
// next). Installed by the shader system; without it every name resolves to -1. Returns the
// resolver it replaces.
typedef int (*PropertyNameResolver)(const char* name);
PropertyNameResolver SetPropertyNameResolver(PropertyNameResolver resolver);

// The property-name id of a managed string, the form in which materials, shaders, render textures
// and compute shaders take property names; -1 for a null string.
int ScriptingStringToProperty(const ICallString& name);
