#pragma once

struct Collision;
struct ScriptingObject;

// The managed collision object for the party a contact record is being sent to (reversed 0: the
// first party, 1: the second): the impulse, the other party's velocity relative to the receiver,
// the other party's body and collider, and the contacts with normals pointing away from the
// receiver's collider and the receiver's collider id first. Null without the managed classes.
ScriptingObject* ConvertContactToMono(Collision* collision);

class Collider;

// The collider a script-given instance id names; null for no object or an object of another
// class, whatever the id's object is.
Collider* ColliderFromInstanceId(int instanceID);
