#pragma once

class b2Body;
class b2World;
class CollisionListener2D;
class Physics2DManager;

// The one 2D world with its static ground body, contact listener and contact filter. It lives
// from the settings class's initialisation to its clean-up.
void InitializePhysicsManager2D();
void CleanupPhysicsManager2D();
// Rebuilds the world when it holds nothing but an empty ground body (after a scene unload), with
// the settings' current gravity; a populated world is left alone.
void RecreatePhysicsWorld2D();

Physics2DManager* GetPhysicsManager2D();
b2World* GetPhysicsWorld2D();
b2Body* GetPhysicsGroundBody2D();
CollisionListener2D* GetCollisionListener2D();
