# Scripts' view of the texture sheet's tiles over a particle's life; every call takes the particle system first.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/TextureSheetAnimationModule",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 15,
    "calls": [
        # Reads a missing system as off, a write marks the system changed.
        "static bool GetEnabled(ParticleSystem system)",
        # Reads a missing system as off, a write marks the system changed.
        "static void SetEnabled(ParticleSystem system, bool value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static int GetNumTilesX(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetNumTilesX(ParticleSystem system, int value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static int GetNumTilesY(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetNumTilesY(ParticleSystem system, int value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static int GetAnimationType(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetAnimationType(ParticleSystem system, int value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static bool GetUseRandomRow(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetUseRandomRow(ParticleSystem system, bool value)",
        # Converts the curve between its script and engine forms.
        "static void GetFrameOverTime(ParticleSystem system, [InOut] ref MinMaxCurve curve)",
        # Converts the curve between its script and engine forms.
        "static void SetFrameOverTime(ParticleSystem system, ref MinMaxCurve curve)",
        # Reads a missing system as the default, a write marks the system changed.
        "static int GetCycleCount(ParticleSystem system)",
        # Reads a missing system as the default, a write marks the system changed.
        "static void SetCycleCount(ParticleSystem system, int value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static int GetRowIndex(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetRowIndex(ParticleSystem system, int value)",
    ],
}
