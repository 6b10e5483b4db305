# The objects a particle collision event names by instance id.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleCollisionEvent",
    "kind": "struct",
    "order": 19,
    "calls": [
        # Resolves the stored id to the object's wrapper.
        "static Collider InstanceIDToCollider(int instanceID)",
        # Resolves the stored id to the object's wrapper.
        "static Component InstanceIDToColliderComponent(int instanceID)",
    ],
}
