# The objects a particle collision event names by instance id.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleCollisionEvent",
    "kind": "struct",
    "order": 19,
    "calls": [
        "static Collider InstanceIDToCollider(int instanceID)",
        "static Component InstanceIDToColliderComponent(int instanceID)",
    ],
}
