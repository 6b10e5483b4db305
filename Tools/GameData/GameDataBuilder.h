#pragma once

#include <functional>
#include <string>
#include <vector>

class Object;
class SerializedFileWriter;

// A value for one serialized field of the scene's script, as the command line gives it.
struct ScriptFieldValue
{
    enum Type
    {
        kInt,
        kFloat,
        kBool,
        kString
    };
    std::string name;
    Type type = kString;
    std::string value;
};

// Reads "name=value" or "name:type=value", type being int, float, bool or string. Without a type,
// a whole number is an int, another number a float, true or false a bool and anything else a
// string. False, with the reason, for a text that names no field or whose value its type cannot
// hold.
bool ParseScriptFieldValue(const std::string& text, ScriptFieldValue& field, std::string& error);

// The demo game the builder makes without a description (DemoGame.h): its description's objects,
// changed and added to by the options. Tests leave parts out to see the player's start-up fail
// where it should.
struct GameDataOptions
{
    // The engine's compiled assembly and the game's script assembly, copied into "Managed".
    std::string engineAssembly;
    std::string scriptAssembly;
    bool writeGlobalManagers = true;
    bool writeManagedFolder = true;
    bool writeSplash = true;
    int splashWidth = 1920;
    int splashHeight = 1080;
    // The script class the scene's game object carries ("Game.Spinner" for a class in a
    // namespace), and values for its serialized fields (the others keep the class's defaults).
    std::string scriptClass = "DemoBehaviour";
    // Root game objects, each with a Transform only, added to the first scene after the scripted
    // one: a large first scene for measuring the player's start-up.
    int extraGameObjects = 0;
    // Baked navigation for the first scene: a navigation data asset and the scene's navigation
    // settings naming it.
    bool writeNavMesh = false;
    // The demo's camera with its GUI layer and a GUI texture; without it nothing draws over the
    // splash.
    bool writeCamera = true;
    // A child "Mover" of the scripted game object, and on that object an Animation that plays its
    // default clip "move" (local x from 0 to 1 over 1 s) as the scene starts (Demo/animation.json);
    // it steps in the fixed step when animatePhysics is set, and with culling type 1 only while a
    // renderer below it is visible (the scene has none).
    bool writeAnimation = false;
    // The showcase: the camera above and behind the origin clearing to the default skybox, the
    // scene's linear fog and flat ambient, and the scripted object told (its bool field
    // "showcase") to build its lit, shadowed, moving scene; implies writeAnimation.
    bool writeShowcase = false;
    // A particle system before the demo camera, left of its GUI texture: one red particle of size 1
    // resting at DemoParticles.h's kRedParticlePosition, drawn in its vertex colour.
    bool writeParticles = false;
    // With writeParticles: the system instead shows its modules, a white burst of 200 on a box
    // shape along x, tinted green over its lifetime (DemoParticleSystems::SetUpModulesBox).
    bool writeParticleModules = false;
    // The demo terrain (DemoTerrain.h) 2 below the demo camera, one flat (200, 100, 50) layer drawn
    // through its base map; the terrain shaders are always included. The showcase has it too,
    // beyond its ground plane.
    bool writeTerrain = false;
    // The terrain with rows of legacy trees near and past the billboard distance (implies the terrain).
    bool writeTerrainTrees = false;
    // Legacy particle components before the demo camera (DemoLegacyParticles.h); they emit
    // nothing until a script gives them particles.
    bool writeLegacyParticles = false;
    bool animatePhysics = false;
    int animationCullingType = 0;
    std::vector<ScriptFieldValue> scriptFields;
    // A game description (game.json) the game is made from instead of the demo; --scripts is then
    // optional (the description may name its scripts).
    std::string description;
};

// Brings up what writing engine objects needs, once per process.
void StartGameDataBuilder();

// What a game description adds to the global managers: its scenes in build order, its settings
// set on each settings manager before it is written (false stops the build), and objects written
// beside the managers (the resource manager).
struct GlobalManagerAdditions
{
    std::vector<std::string> scenes;
    std::function<bool(Object& manager)> adjust;
    std::function<bool(SerializedFileWriter& writer)> addObjects;
};

// "globalgamemanagers" and its assets in the data folder, with a description's additions. False,
// with the reason printed or left by the additions, when it cannot be made.
bool WriteGlobalManagers(
    const std::string& dataFolder, const GlobalManagerAdditions& additions, bool alwaysIncludeTerrainShaders);

// What every game has beside its scenes: the engine's resource files, "Managed" with the engine's
// and the game's assemblies (unless the options leave it out) and the splash image.
bool WriteCommonGameFiles(const std::string& applicationFolder, const GameDataOptions& options);
