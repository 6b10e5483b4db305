#pragma once

class ScriptBehaviourBridge;

// What adding, removing and finding components asks of scripts, answered by the running managed
// runtime: run-time scripts by name or class, managed classes and their attributes (required
// components, once per game object) and the script of a behaviour.
ScriptBehaviourBridge& GetMonoScriptBehaviourBridge();
