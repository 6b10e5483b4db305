# Scripts' view of the shape particles start from; every call takes the particle system first.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/ShapeModule",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 1,
    "calls": [
        # Reads a missing system as off, a write marks the system changed.
        "static bool GetEnabled(ParticleSystem system)",
        # Reads a missing system as off, a write marks the system changed.
        "static void SetEnabled(ParticleSystem system, bool value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static int GetShapeType(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetShapeType(ParticleSystem system, int value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static bool GetRandomDirection(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetRandomDirection(ParticleSystem system, bool value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static float GetRadius(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetRadius(ParticleSystem system, float value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static float GetAngle(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetAngle(ParticleSystem system, float value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static float GetLength(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetLength(ParticleSystem system, float value)",
        # Gathers the module's three axes into one vector and back.
        "static void INTERNAL_CALL_GetBox(ParticleSystem system, out Vector3 value)",
        # Gathers the module's three axes into one vector and back.
        "static void INTERNAL_CALL_SetBox(ParticleSystem system, ref Vector3 value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static int GetMeshShapeType(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetMeshShapeType(ParticleSystem system, int value)",
        # Stores the object by id and reads it back as its wrapper.
        "static Mesh GetMesh(ParticleSystem system)",
        # Stores the object by id and reads it back as its wrapper.
        "static void SetMesh(ParticleSystem system, Mesh value)",
        # Stores the object by id and reads it back as its wrapper.
        "static MeshRenderer GetMeshRenderer(ParticleSystem system)",
        # Stores the object by id and reads it back as its wrapper.
        "static void SetMeshRenderer(ParticleSystem system, MeshRenderer value)",
        # Stores the object by id and reads it back as its wrapper.
        "static SkinnedMeshRenderer GetSkinnedMeshRenderer(ParticleSystem system)",
        # Stores the object by id and reads it back as its wrapper.
        "static void SetSkinnedMeshRenderer(ParticleSystem system, SkinnedMeshRenderer value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static bool GetUseMeshMaterialIndex(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetUseMeshMaterialIndex(ParticleSystem system, bool value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static int GetMeshMaterialIndex(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetMeshMaterialIndex(ParticleSystem system, int value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static bool GetUseMeshColors(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetUseMeshColors(ParticleSystem system, bool value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static float GetNormalOffset(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetNormalOffset(ParticleSystem system, float value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static float GetArc(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetArc(ParticleSystem system, float value)",
    ],
}
