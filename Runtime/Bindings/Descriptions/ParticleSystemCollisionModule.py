# Scripts' view of collisions with planes or the world; every call takes the particle system first.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/CollisionModule",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 13,
    "calls": [
        # Reads a missing system as off, a write marks the system changed.
        "static bool GetEnabled(ParticleSystem system)",
        # Reads a missing system as off, a write marks the system changed.
        "static void SetEnabled(ParticleSystem system, bool value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static int GetType(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetType(ParticleSystem system, int value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static int GetMode(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetMode(ParticleSystem system, int value)",
        # Converts the curve between its script and engine forms.
        "static void GetDampen(ParticleSystem system, [InOut] ref MinMaxCurve curve)",
        # Converts the curve between its script and engine forms.
        "static void SetDampen(ParticleSystem system, ref MinMaxCurve curve)",
        # Converts the curve between its script and engine forms.
        "static void GetBounce(ParticleSystem system, [InOut] ref MinMaxCurve curve)",
        # Converts the curve between its script and engine forms.
        "static void SetBounce(ParticleSystem system, ref MinMaxCurve curve)",
        # Converts the curve between its script and engine forms.
        "static void GetEnergyLoss(ParticleSystem system, [InOut] ref MinMaxCurve curve)",
        # Converts the curve between its script and engine forms.
        "static void SetEnergyLoss(ParticleSystem system, ref MinMaxCurve curve)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static float GetMinKillSpeed(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetMinKillSpeed(ParticleSystem system, float value)",
        # Reads a missing system as the default, a write marks the system changed.
        "static int GetCollidesWith(ParticleSystem system)",
        # Reads a missing system as the default, a write marks the system changed.
        "static void SetCollidesWith(ParticleSystem system, int value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static bool GetEnableDynamicColliders(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetEnableDynamicColliders(ParticleSystem system, bool value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static bool GetEnableInteriorCollisions(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetEnableInteriorCollisions(ParticleSystem system, bool value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static int GetMaxCollisionShapes(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetMaxCollisionShapes(ParticleSystem system, int value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static int GetQuality(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetQuality(ParticleSystem system, int value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static float GetVoxelSize(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetVoxelSize(ParticleSystem system, float value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static float GetRadiusScale(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetRadiusScale(ParticleSystem system, float value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static bool GetUsesCollisionMessages(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetUsesCollisionMessages(ParticleSystem system, bool value)",
        # Finishes the particle update jobs first.
        "static void SetPlane(ParticleSystem system, int index, Transform transform)",
        # Resolves the stored id to the object's wrapper.
        "static Transform GetPlane(ParticleSystem system, int index)",
        # A constant whatever the system, a null one too: no form leaves a parameter unused.
        "static int GetMaxPlaneCount(ParticleSystem system)",
    ],
}
