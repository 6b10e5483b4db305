using System;
using System.Runtime.InteropServices;

namespace VeltoEngine
{
    public enum ParticleSystemRenderMode { Billboard = 0, Stretch = 1, HorizontalBillboard = 2, VerticalBillboard = 3, Mesh = 4 }
    public enum ParticleSystemSortMode { None = 0, Distance = 1, OldestInFront = 2, YoungestInFront = 3 }
    public enum ParticleSystemRenderSpace { View = 0, World = 1, Local = 2 }
    public enum ParticleSystemSimulationSpace { Local = 0, World = 1 }
    public enum ParticleSystemScalingMode { Hierarchy = 0, Local = 1, Shape = 2 }
    public enum ParticleSystemCurveMode { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 }
    public enum ParticleSystemGradientMode { Color = 0, Gradient = 1, TwoColors = 2, TwoGradients = 3 }
    public enum ParticleSystemEmissionType { Time = 0, Distance = 1 }
    public enum ParticleSystemShapeType
    {
        Sphere = 0, SphereShell = 1, Hemisphere = 2, HemisphereShell = 3, Cone = 4, Box = 5, Mesh = 6, ConeShell = 7,
        ConeVolume = 8, ConeVolumeShell = 9, Circle = 10, CircleEdge = 11, SingleSidedEdge = 12, MeshRenderer = 13,
        SkinnedMeshRenderer = 14
    }
    public enum ParticleSystemMeshShapeType { Vertex = 0, Edge = 1, Triangle = 2 }
    public enum ParticleSystemInheritVelocityMode { Initial = 0, Current = 1 }
    public enum ParticleSystemCollisionType { Planes = 0, World = 1 }
    public enum ParticleSystemCollisionMode { Collision3D = 0, Collision2D = 1 }
    public enum ParticleSystemCollisionQuality { High = 0, Medium = 1, Low = 2 }
    public enum ParticleSystemAnimationType { WholeSheet = 0, SingleRow = 1 }

    public sealed partial class ParticleSystem : Component
    {
        // One particle as the engine copies it: 112 bytes.
        [StructLayout(LayoutKind.Sequential)]
        public partial struct Particle
        {
            Vector3 m_Position;
            Vector3 m_Velocity;
            Vector3 m_AnimatedVelocity;
            Vector3 m_InitialVelocity;
            Vector3 m_AxisOfRotation;
            Vector3 m_Rotation;
            Vector3 m_AngularVelocity;
            float m_StartSize;
            Color32 m_StartColor;
            uint m_RandomSeed;
            float m_Lifetime;
            float m_StartLifetime;
            float m_EmitAccumulator0;
            float m_EmitAccumulator1;

            public Vector3 position { get { return m_Position; } set { m_Position = value; } }
            public Vector3 velocity { get { return m_Velocity; } set { m_Velocity = value; } }
            public Vector3 axisOfRotation { get { return m_AxisOfRotation; } set { m_AxisOfRotation = value; } }
            public float rotation { get { return m_Rotation.z; } set { m_Rotation = new Vector3(0, 0, value); } }
            public Vector3 rotation3D { get { return m_Rotation; } set { m_Rotation = value; } }
            public float angularVelocity { get { return m_AngularVelocity.z; } set { m_AngularVelocity = new Vector3(0, 0, value); } }
            public Vector3 angularVelocity3D { get { return m_AngularVelocity; } set { m_AngularVelocity = value; } }
            public float startSize { get { return m_StartSize; } set { m_StartSize = value; } }
            public Color32 startColor { get { return m_StartColor; } set { m_StartColor = value; } }
            public uint randomSeed { get { return m_RandomSeed; } set { m_RandomSeed = value; } }
            public float lifetime { get { return m_Lifetime; } set { m_Lifetime = value; } }
            public float startLifetime { get { return m_StartLifetime; } set { m_StartLifetime = value; } }

            public float GetCurrentSize(ParticleSystem system) { return GetCurrentSize(system, ref this); }
            public Color32 GetCurrentColor(ParticleSystem system)
            {
                Color32 color;
                INTERNAL_CALL_GetCurrentColor(system, ref this, out color);
                return color;
            }
        }

        // A template particle and which of its values an emission takes; the others are the system's own.
        [StructLayout(LayoutKind.Sequential)]
        public struct EmitParams
        {
            internal Particle m_Particle;
            internal bool m_PositionSet;
            internal bool m_VelocitySet;
            internal bool m_AxisOfRotationSet;
            internal bool m_RotationSet;
            internal bool m_AngularVelocitySet;
            internal bool m_StartSizeSet;
            internal bool m_StartColorSet;
            internal bool m_RandomSeedSet;
            internal bool m_StartLifetimeSet;

            public Vector3 position { get { return m_Particle.position; } set { m_Particle.position = value; m_PositionSet = true; } }
            public Vector3 velocity { get { return m_Particle.velocity; } set { m_Particle.velocity = value; m_VelocitySet = true; } }
            public Vector3 axisOfRotation { get { return m_Particle.axisOfRotation; } set { m_Particle.axisOfRotation = value; m_AxisOfRotationSet = true; } }
            public Vector3 rotation3D { get { return m_Particle.rotation3D; } set { m_Particle.rotation3D = value; m_RotationSet = true; } }
            public Vector3 angularVelocity3D { get { return m_Particle.angularVelocity3D; } set { m_Particle.angularVelocity3D = value; m_AngularVelocitySet = true; } }
            public float startSize { get { return m_Particle.startSize; } set { m_Particle.startSize = value; m_StartSizeSet = true; } }
            public Color32 startColor { get { return m_Particle.startColor; } set { m_Particle.startColor = value; m_StartColorSet = true; } }
            public uint randomSeed { get { return m_Particle.randomSeed; } set { m_Particle.randomSeed = value; m_RandomSeedSet = true; } }
            public float startLifetime { get { return m_Particle.startLifetime; } set { m_Particle.startLifetime = value; m_StartLifetimeSet = true; } }
        }

        [StructLayout(LayoutKind.Sequential)]
        public struct Burst
        {
            float m_Time;
            ushort m_MinCount;
            ushort m_MaxCount;

            public Burst(float time, ushort count) { m_Time = time; m_MinCount = count; m_MaxCount = count; }
            public Burst(float time, ushort minCount, ushort maxCount) { m_Time = time; m_MinCount = minCount; m_MaxCount = maxCount; }
            public float time { get { return m_Time; } set { m_Time = value; } }
            public ushort minCount { get { return m_MinCount; } set { m_MinCount = value; } }
            public ushort maxCount { get { return m_MaxCount; } set { m_MaxCount = value; } }
        }

        // A value over time: a constant, a curve, or a random pick between two of either.
        [StructLayout(LayoutKind.Sequential)]
        public struct MinMaxCurve
        {
            ParticleSystemCurveMode m_Mode;
            float m_CurveScalar;
            AnimationCurve m_CurveMin;
            AnimationCurve m_CurveMax;
            float m_ConstantMin;
            float m_ConstantMax;

            public MinMaxCurve(float constant) : this() { m_Mode = ParticleSystemCurveMode.Constant; m_ConstantMax = constant; }
            public MinMaxCurve(float multiplier, AnimationCurve curve) : this()
            {
                m_Mode = ParticleSystemCurveMode.Curve; m_CurveScalar = multiplier; m_CurveMax = curve;
            }
            public MinMaxCurve(float multiplier, AnimationCurve min, AnimationCurve max) : this()
            {
                m_Mode = ParticleSystemCurveMode.TwoCurves; m_CurveScalar = multiplier; m_CurveMin = min; m_CurveMax = max;
            }
            public MinMaxCurve(float min, float max) : this()
            {
                m_Mode = ParticleSystemCurveMode.TwoConstants; m_ConstantMin = min; m_ConstantMax = max;
            }

            public ParticleSystemCurveMode mode { get { return m_Mode; } set { m_Mode = value; } }
            public float curveScalar { get { return m_CurveScalar; } set { m_CurveScalar = value; } }
            public AnimationCurve curveMin { get { return m_CurveMin; } set { m_CurveMin = value; } }
            public AnimationCurve curveMax { get { return m_CurveMax; } set { m_CurveMax = value; } }
            public float constantMin { get { return m_ConstantMin; } set { m_ConstantMin = value; } }
            public float constantMax { get { return m_ConstantMax; } set { m_ConstantMax = value; } }
            public float constant { get { return m_ConstantMax; } set { m_ConstantMax = value; } }

            public static implicit operator MinMaxCurve(float constant) { return new MinMaxCurve(constant); }
        }

        // A colour over time: a colour, a gradient, or a random pick between two of either.
        [StructLayout(LayoutKind.Sequential)]
        public struct MinMaxGradient
        {
            ParticleSystemGradientMode m_Mode;
            Gradient m_GradientMin;
            Gradient m_GradientMax;
            Color m_ColorMin;
            Color m_ColorMax;

            public MinMaxGradient(Color color) : this() { m_Mode = ParticleSystemGradientMode.Color; m_ColorMax = color; }
            public MinMaxGradient(Gradient gradient) : this() { m_Mode = ParticleSystemGradientMode.Gradient; m_GradientMax = gradient; }
            public MinMaxGradient(Color min, Color max) : this()
            {
                m_Mode = ParticleSystemGradientMode.TwoColors; m_ColorMin = min; m_ColorMax = max;
            }
            public MinMaxGradient(Gradient min, Gradient max) : this()
            {
                m_Mode = ParticleSystemGradientMode.TwoGradients; m_GradientMin = min; m_GradientMax = max;
            }

            public ParticleSystemGradientMode mode { get { return m_Mode; } set { m_Mode = value; } }
            public Gradient gradientMin { get { return m_GradientMin; } set { m_GradientMin = value; } }
            public Gradient gradientMax { get { return m_GradientMax; } set { m_GradientMax = value; } }
            public Color colorMin { get { return m_ColorMin; } set { m_ColorMin = value; } }
            public Color colorMax { get { return m_ColorMax; } set { m_ColorMax = value; } }
            public Color color { get { return m_ColorMax; } set { m_ColorMax = value; } }

            public static implicit operator MinMaxGradient(Color color) { return new MinMaxGradient(color); }
        }

        public partial struct EmissionModule
        {
            ParticleSystem m_ParticleSystem;
            internal EmissionModule(ParticleSystem system) { m_ParticleSystem = system; }
            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public ParticleSystemEmissionType type { get { return (ParticleSystemEmissionType)GetType(m_ParticleSystem); } set { SetType(m_ParticleSystem, (int)value); } }
            public MinMaxCurve rate { get { MinMaxCurve c = new MinMaxCurve(); GetRate(m_ParticleSystem, ref c); return c; } set { SetRate(m_ParticleSystem, ref value); } }
            public int burstCount { get { return GetBurstCount(m_ParticleSystem); } }
            public void SetBursts(Burst[] bursts) { SetBursts(m_ParticleSystem, bursts, bursts == null ? 0 : bursts.Length); }
            public void SetBursts(Burst[] bursts, int size) { SetBursts(m_ParticleSystem, bursts, size); }
            public int GetBursts(Burst[] bursts) { return GetBursts(m_ParticleSystem, bursts); }
        }

        public partial struct ShapeModule
        {
            ParticleSystem m_ParticleSystem;
            internal ShapeModule(ParticleSystem system) { m_ParticleSystem = system; }
            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public ParticleSystemShapeType shapeType { get { return (ParticleSystemShapeType)GetShapeType(m_ParticleSystem); } set { SetShapeType(m_ParticleSystem, (int)value); } }
            public bool randomDirection { get { return GetRandomDirection(m_ParticleSystem); } set { SetRandomDirection(m_ParticleSystem, value); } }
            public float radius { get { return GetRadius(m_ParticleSystem); } set { SetRadius(m_ParticleSystem, value); } }
            public float angle { get { return GetAngle(m_ParticleSystem); } set { SetAngle(m_ParticleSystem, value); } }
            public float length { get { return GetLength(m_ParticleSystem); } set { SetLength(m_ParticleSystem, value); } }
            public Vector3 box { get { Vector3 v; INTERNAL_CALL_GetBox(m_ParticleSystem, out v); return v; } set { INTERNAL_CALL_SetBox(m_ParticleSystem, ref value); } }
            public ParticleSystemMeshShapeType meshShapeType { get { return (ParticleSystemMeshShapeType)GetMeshShapeType(m_ParticleSystem); } set { SetMeshShapeType(m_ParticleSystem, (int)value); } }
            public Mesh mesh { get { return GetMesh(m_ParticleSystem); } set { SetMesh(m_ParticleSystem, value); } }
            public MeshRenderer meshRenderer { get { return GetMeshRenderer(m_ParticleSystem); } set { SetMeshRenderer(m_ParticleSystem, value); } }
            public SkinnedMeshRenderer skinnedMeshRenderer { get { return GetSkinnedMeshRenderer(m_ParticleSystem); } set { SetSkinnedMeshRenderer(m_ParticleSystem, value); } }
            public bool useMeshMaterialIndex { get { return GetUseMeshMaterialIndex(m_ParticleSystem); } set { SetUseMeshMaterialIndex(m_ParticleSystem, value); } }
            public int meshMaterialIndex { get { return GetMeshMaterialIndex(m_ParticleSystem); } set { SetMeshMaterialIndex(m_ParticleSystem, value); } }
            public bool useMeshColors { get { return GetUseMeshColors(m_ParticleSystem); } set { SetUseMeshColors(m_ParticleSystem, value); } }
            public float normalOffset { get { return GetNormalOffset(m_ParticleSystem); } set { SetNormalOffset(m_ParticleSystem, value); } }
            public float arc { get { return GetArc(m_ParticleSystem); } set { SetArc(m_ParticleSystem, value); } }
        }

        public partial struct VelocityOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal VelocityOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }
            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public MinMaxCurve x { get { MinMaxCurve c = new MinMaxCurve(); GetX(m_ParticleSystem, ref c); return c; } set { SetX(m_ParticleSystem, ref value); } }
            public MinMaxCurve y { get { MinMaxCurve c = new MinMaxCurve(); GetY(m_ParticleSystem, ref c); return c; } set { SetY(m_ParticleSystem, ref value); } }
            public MinMaxCurve z { get { MinMaxCurve c = new MinMaxCurve(); GetZ(m_ParticleSystem, ref c); return c; } set { SetZ(m_ParticleSystem, ref value); } }
            public ParticleSystemSimulationSpace space { get { return GetWorldSpace(m_ParticleSystem) ? ParticleSystemSimulationSpace.World : ParticleSystemSimulationSpace.Local; } set { SetWorldSpace(m_ParticleSystem, value == ParticleSystemSimulationSpace.World); } }
        }

        public partial struct LimitVelocityOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal LimitVelocityOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }
            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public MinMaxCurve limitX { get { MinMaxCurve c = new MinMaxCurve(); GetX(m_ParticleSystem, ref c); return c; } set { SetX(m_ParticleSystem, ref value); } }
            public MinMaxCurve limitY { get { MinMaxCurve c = new MinMaxCurve(); GetY(m_ParticleSystem, ref c); return c; } set { SetY(m_ParticleSystem, ref value); } }
            public MinMaxCurve limitZ { get { MinMaxCurve c = new MinMaxCurve(); GetZ(m_ParticleSystem, ref c); return c; } set { SetZ(m_ParticleSystem, ref value); } }
            public MinMaxCurve limit { get { MinMaxCurve c = new MinMaxCurve(); GetMagnitude(m_ParticleSystem, ref c); return c; } set { SetMagnitude(m_ParticleSystem, ref value); } }
            public float dampen { get { return GetDampen(m_ParticleSystem); } set { SetDampen(m_ParticleSystem, value); } }
            public bool separateAxes { get { return GetSeparateAxes(m_ParticleSystem); } set { SetSeparateAxes(m_ParticleSystem, value); } }
            public ParticleSystemSimulationSpace space { get { return GetWorldSpace(m_ParticleSystem) ? ParticleSystemSimulationSpace.World : ParticleSystemSimulationSpace.Local; } set { SetWorldSpace(m_ParticleSystem, value == ParticleSystemSimulationSpace.World); } }
        }

        public partial struct InheritVelocityModule
        {
            ParticleSystem m_ParticleSystem;
            internal InheritVelocityModule(ParticleSystem system) { m_ParticleSystem = system; }
            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public ParticleSystemInheritVelocityMode mode { get { return (ParticleSystemInheritVelocityMode)GetMode(m_ParticleSystem); } set { SetMode(m_ParticleSystem, (int)value); } }
            public MinMaxCurve curve { get { MinMaxCurve c = new MinMaxCurve(); GetCurve(m_ParticleSystem, ref c); return c; } set { SetCurve(m_ParticleSystem, ref value); } }
        }

        public partial struct ForceOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal ForceOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }
            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public MinMaxCurve x { get { MinMaxCurve c = new MinMaxCurve(); GetX(m_ParticleSystem, ref c); return c; } set { SetX(m_ParticleSystem, ref value); } }
            public MinMaxCurve y { get { MinMaxCurve c = new MinMaxCurve(); GetY(m_ParticleSystem, ref c); return c; } set { SetY(m_ParticleSystem, ref value); } }
            public MinMaxCurve z { get { MinMaxCurve c = new MinMaxCurve(); GetZ(m_ParticleSystem, ref c); return c; } set { SetZ(m_ParticleSystem, ref value); } }
            public ParticleSystemSimulationSpace space { get { return GetWorldSpace(m_ParticleSystem) ? ParticleSystemSimulationSpace.World : ParticleSystemSimulationSpace.Local; } set { SetWorldSpace(m_ParticleSystem, value == ParticleSystemSimulationSpace.World); } }
            public bool randomized { get { return GetRandomized(m_ParticleSystem); } set { SetRandomized(m_ParticleSystem, value); } }
        }

        public partial struct ColorOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal ColorOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }
            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public MinMaxGradient color { get { MinMaxGradient g = new MinMaxGradient(); GetColor(m_ParticleSystem, ref g); return g; } set { SetColor(m_ParticleSystem, ref value); } }
        }

        public partial struct ColorBySpeedModule
        {
            ParticleSystem m_ParticleSystem;
            internal ColorBySpeedModule(ParticleSystem system) { m_ParticleSystem = system; }
            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public MinMaxGradient color { get { MinMaxGradient g = new MinMaxGradient(); GetColor(m_ParticleSystem, ref g); return g; } set { SetColor(m_ParticleSystem, ref value); } }
            public Vector2 range { get { Vector2 v; INTERNAL_CALL_GetRange(m_ParticleSystem, out v); return v; } set { INTERNAL_CALL_SetRange(m_ParticleSystem, ref value); } }
        }

        public partial struct SizeOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal SizeOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }
            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public MinMaxCurve size { get { MinMaxCurve c = new MinMaxCurve(); GetSize(m_ParticleSystem, ref c); return c; } set { SetSize(m_ParticleSystem, ref value); } }
        }

        public partial struct SizeBySpeedModule
        {
            ParticleSystem m_ParticleSystem;
            internal SizeBySpeedModule(ParticleSystem system) { m_ParticleSystem = system; }
            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public MinMaxCurve size { get { MinMaxCurve c = new MinMaxCurve(); GetSize(m_ParticleSystem, ref c); return c; } set { SetSize(m_ParticleSystem, ref value); } }
            public Vector2 range { get { Vector2 v; INTERNAL_CALL_GetRange(m_ParticleSystem, out v); return v; } set { INTERNAL_CALL_SetRange(m_ParticleSystem, ref value); } }
        }

        public partial struct RotationOverLifetimeModule
        {
            ParticleSystem m_ParticleSystem;
            internal RotationOverLifetimeModule(ParticleSystem system) { m_ParticleSystem = system; }
            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public MinMaxCurve x { get { MinMaxCurve c = new MinMaxCurve(); GetX(m_ParticleSystem, ref c); return c; } set { SetX(m_ParticleSystem, ref value); } }
            public MinMaxCurve y { get { MinMaxCurve c = new MinMaxCurve(); GetY(m_ParticleSystem, ref c); return c; } set { SetY(m_ParticleSystem, ref value); } }
            public MinMaxCurve z { get { MinMaxCurve c = new MinMaxCurve(); GetZ(m_ParticleSystem, ref c); return c; } set { SetZ(m_ParticleSystem, ref value); } }
            public bool separateAxes { get { return GetSeparateAxes(m_ParticleSystem); } set { SetSeparateAxes(m_ParticleSystem, value); } }
        }

        public partial struct RotationBySpeedModule
        {
            ParticleSystem m_ParticleSystem;
            internal RotationBySpeedModule(ParticleSystem system) { m_ParticleSystem = system; }
            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public MinMaxCurve x { get { MinMaxCurve c = new MinMaxCurve(); GetX(m_ParticleSystem, ref c); return c; } set { SetX(m_ParticleSystem, ref value); } }
            public MinMaxCurve y { get { MinMaxCurve c = new MinMaxCurve(); GetY(m_ParticleSystem, ref c); return c; } set { SetY(m_ParticleSystem, ref value); } }
            public MinMaxCurve z { get { MinMaxCurve c = new MinMaxCurve(); GetZ(m_ParticleSystem, ref c); return c; } set { SetZ(m_ParticleSystem, ref value); } }
            public bool separateAxes { get { return GetSeparateAxes(m_ParticleSystem); } set { SetSeparateAxes(m_ParticleSystem, value); } }
            public Vector2 range { get { Vector2 v; INTERNAL_CALL_GetRange(m_ParticleSystem, out v); return v; } set { INTERNAL_CALL_SetRange(m_ParticleSystem, ref value); } }
        }

        public partial struct ExternalForcesModule
        {
            ParticleSystem m_ParticleSystem;
            internal ExternalForcesModule(ParticleSystem system) { m_ParticleSystem = system; }
            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public float multiplier { get { return GetMultiplier(m_ParticleSystem); } set { SetMultiplier(m_ParticleSystem, value); } }
        }

        public partial struct CollisionModule
        {
            ParticleSystem m_ParticleSystem;
            internal CollisionModule(ParticleSystem system) { m_ParticleSystem = system; }
            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public ParticleSystemCollisionType type { get { return (ParticleSystemCollisionType)GetType(m_ParticleSystem); } set { SetType(m_ParticleSystem, (int)value); } }
            public ParticleSystemCollisionMode mode { get { return (ParticleSystemCollisionMode)GetMode(m_ParticleSystem); } set { SetMode(m_ParticleSystem, (int)value); } }
            public MinMaxCurve dampen { get { MinMaxCurve c = new MinMaxCurve(); GetDampen(m_ParticleSystem, ref c); return c; } set { SetDampen(m_ParticleSystem, ref value); } }
            public MinMaxCurve bounce { get { MinMaxCurve c = new MinMaxCurve(); GetBounce(m_ParticleSystem, ref c); return c; } set { SetBounce(m_ParticleSystem, ref value); } }
            public MinMaxCurve lifetimeLoss { get { MinMaxCurve c = new MinMaxCurve(); GetEnergyLoss(m_ParticleSystem, ref c); return c; } set { SetEnergyLoss(m_ParticleSystem, ref value); } }
            public float minKillSpeed { get { return GetMinKillSpeed(m_ParticleSystem); } set { SetMinKillSpeed(m_ParticleSystem, value); } }
            public LayerMask collidesWith { get { LayerMask m = new LayerMask(); m.value = GetCollidesWith(m_ParticleSystem); return m; } set { SetCollidesWith(m_ParticleSystem, value.value); } }
            public bool enableDynamicColliders { get { return GetEnableDynamicColliders(m_ParticleSystem); } set { SetEnableDynamicColliders(m_ParticleSystem, value); } }
            public bool enableInteriorCollisions { get { return GetEnableInteriorCollisions(m_ParticleSystem); } set { SetEnableInteriorCollisions(m_ParticleSystem, value); } }
            public int maxCollisionShapes { get { return GetMaxCollisionShapes(m_ParticleSystem); } set { SetMaxCollisionShapes(m_ParticleSystem, value); } }
            public ParticleSystemCollisionQuality quality { get { return (ParticleSystemCollisionQuality)GetQuality(m_ParticleSystem); } set { SetQuality(m_ParticleSystem, (int)value); } }
            public float voxelSize { get { return GetVoxelSize(m_ParticleSystem); } set { SetVoxelSize(m_ParticleSystem, value); } }
            public float radiusScale { get { return GetRadiusScale(m_ParticleSystem); } set { SetRadiusScale(m_ParticleSystem, value); } }
            public bool sendCollisionMessages { get { return GetUsesCollisionMessages(m_ParticleSystem); } set { SetUsesCollisionMessages(m_ParticleSystem, value); } }
            public int maxPlaneCount { get { return GetMaxPlaneCount(m_ParticleSystem); } }
            public void SetPlane(int index, Transform transform) { SetPlane(m_ParticleSystem, index, transform); }
            public Transform GetPlane(int index) { return GetPlane(m_ParticleSystem, index); }
        }

        public partial struct SubEmittersModule
        {
            ParticleSystem m_ParticleSystem;
            internal SubEmittersModule(ParticleSystem system) { m_ParticleSystem = system; }
            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public ParticleSystem birth0 { get { return GetBirth(m_ParticleSystem, 0); } set { SetBirth(m_ParticleSystem, 0, value); } }
            public ParticleSystem birth1 { get { return GetBirth(m_ParticleSystem, 1); } set { SetBirth(m_ParticleSystem, 1, value); } }
            public ParticleSystem collision0 { get { return GetCollision(m_ParticleSystem, 0); } set { SetCollision(m_ParticleSystem, 0, value); } }
            public ParticleSystem collision1 { get { return GetCollision(m_ParticleSystem, 1); } set { SetCollision(m_ParticleSystem, 1, value); } }
            public ParticleSystem death0 { get { return GetDeath(m_ParticleSystem, 0); } set { SetDeath(m_ParticleSystem, 0, value); } }
            public ParticleSystem death1 { get { return GetDeath(m_ParticleSystem, 1); } set { SetDeath(m_ParticleSystem, 1, value); } }
        }

        public partial struct TextureSheetAnimationModule
        {
            ParticleSystem m_ParticleSystem;
            internal TextureSheetAnimationModule(ParticleSystem system) { m_ParticleSystem = system; }
            public bool enabled { get { return GetEnabled(m_ParticleSystem); } set { SetEnabled(m_ParticleSystem, value); } }
            public int numTilesX { get { return GetNumTilesX(m_ParticleSystem); } set { SetNumTilesX(m_ParticleSystem, value); } }
            public int numTilesY { get { return GetNumTilesY(m_ParticleSystem); } set { SetNumTilesY(m_ParticleSystem, value); } }
            public ParticleSystemAnimationType animation { get { return (ParticleSystemAnimationType)GetAnimationType(m_ParticleSystem); } set { SetAnimationType(m_ParticleSystem, (int)value); } }
            public bool useRandomRow { get { return GetUseRandomRow(m_ParticleSystem); } set { SetUseRandomRow(m_ParticleSystem, value); } }
            public MinMaxCurve frameOverTime { get { MinMaxCurve c = new MinMaxCurve(); GetFrameOverTime(m_ParticleSystem, ref c); return c; } set { SetFrameOverTime(m_ParticleSystem, ref value); } }
            public int cycleCount { get { return GetCycleCount(m_ParticleSystem); } set { SetCycleCount(m_ParticleSystem, value); } }
            public int rowIndex { get { return GetRowIndex(m_ParticleSystem); } set { SetRowIndex(m_ParticleSystem, value); } }
        }

        public Color startColor { get { Color c; INTERNAL_get_startColor(out c); return c; } set { INTERNAL_set_startColor(ref value); } }
        public Vector3 startRotation3D { get { Vector3 v; INTERNAL_get_startRotation3D(out v); return v; } set { INTERNAL_set_startRotation3D(ref value); } }

        public EmissionModule emission { get { return new EmissionModule(this); } }
        public ShapeModule shape { get { return new ShapeModule(this); } }
        public VelocityOverLifetimeModule velocityOverLifetime { get { return new VelocityOverLifetimeModule(this); } }
        public LimitVelocityOverLifetimeModule limitVelocityOverLifetime { get { return new LimitVelocityOverLifetimeModule(this); } }
        public InheritVelocityModule inheritVelocity { get { return new InheritVelocityModule(this); } }
        public ForceOverLifetimeModule forceOverLifetime { get { return new ForceOverLifetimeModule(this); } }
        public ColorOverLifetimeModule colorOverLifetime { get { return new ColorOverLifetimeModule(this); } }
        public ColorBySpeedModule colorBySpeed { get { return new ColorBySpeedModule(this); } }
        public SizeOverLifetimeModule sizeOverLifetime { get { return new SizeOverLifetimeModule(this); } }
        public SizeBySpeedModule sizeBySpeed { get { return new SizeBySpeedModule(this); } }
        public RotationOverLifetimeModule rotationOverLifetime { get { return new RotationOverLifetimeModule(this); } }
        public RotationBySpeedModule rotationBySpeed { get { return new RotationBySpeedModule(this); } }
        public ExternalForcesModule externalForces { get { return new ExternalForcesModule(this); } }
        public CollisionModule collision { get { return new CollisionModule(this); } }
        public SubEmittersModule subEmitters { get { return new SubEmittersModule(this); } }
        public TextureSheetAnimationModule textureSheetAnimation { get { return new TextureSheetAnimationModule(this); } }

        public void Play() { Internal_Play(); }
        public void Stop() { Internal_Stop(); }
        public void Pause() { Internal_Pause(); }
        public void Clear() { Internal_Clear(); }
        public void Simulate(float t) { Internal_Simulate(t, true); }
        public void Simulate(float t, bool restart) { Internal_Simulate(t, restart); }
        public bool IsAlive() { return Internal_IsAlive(); }
        public void Emit(int count) { INTERNAL_CALL_Emit(count); }
        public void Emit(Particle particle) { Internal_EmitOld(ref particle); }
        // One particle from its place, speed, size, life and colour, unturned, with a seed of its own.
        public void Emit(Vector3 position, Vector3 velocity, float size, float lifetime, Color32 color)
        {
            Particle particle = new Particle();
            particle.position = position;
            particle.velocity = velocity;
            particle.startSize = size;
            particle.lifetime = lifetime;
            particle.startLifetime = lifetime;
            particle.startColor = color;
            particle.axisOfRotation = Vector3.forward;
            particle.randomSeed = (uint)Random.Range(0, int.MaxValue);
            Internal_EmitOld(ref particle);
        }
        public void Emit(EmitParams emitParams, int count) { Internal_Emit(ref emitParams, count); }
        public void SetParticles(Particle[] particles) { SetParticles(particles, -1); }
    }

    public sealed partial class ParticleSystemRenderer : Renderer
    {
        public Vector3 pivot { get { Vector3 v; INTERNAL_get_pivot(out v); return v; } set { INTERNAL_set_pivot(ref value); } }
    }

    // One particle hitting a collider, as the system recorded it for a game object.
    [StructLayout(LayoutKind.Sequential)]
    public partial struct ParticleCollisionEvent
    {
        Vector3 m_Intersection;
        Vector3 m_Normal;
        Vector3 m_Velocity;
        int m_ColliderInstanceID;

        public Vector3 intersection { get { return m_Intersection; } }
        public Vector3 normal { get { return m_Normal; } }
        public Vector3 velocity { get { return m_Velocity; } }
        public int colliderInstanceID { get { return m_ColliderInstanceID; } }
        public Collider collider { get { return InstanceIDToCollider(m_ColliderInstanceID); } }
        public Component colliderComponent { get { return InstanceIDToColliderComponent(m_ColliderInstanceID); } }
    }

    internal sealed partial class ParticleSystemExtensionsImpl { }

    public static class ParticlePhysicsExtensions
    {
        public static int GetSafeCollisionEventSize(this ParticleSystem ps)
        {
            return ParticleSystemExtensionsImpl.GetSafeCollisionEventSize(ps);
        }
        public static int GetCollisionEvents(this ParticleSystem ps, GameObject go, ParticleCollisionEvent[] collisionEvents)
        {
            return ParticleSystemExtensionsImpl.GetCollisionEvents(ps, go, collisionEvents);
        }
    }
}
