using System;
using System.Collections.Generic;
using System.Reflection;
using VeltoEngine;
using VeltoEngine.Rendering;

namespace TestScripts
{
    // Calls of the terrain, terrain data and wind zone classes as scripts make them; exceptions come
    // back as "Type:message".
    public static class TerrainBindings
    {
        static string Caught(Exception exception)
        {
            if (exception is TargetInvocationException && exception.InnerException != null)
                exception = exception.InnerException;
            return exception.GetType().Name + ":" + exception.Message;
        }

        static string Shape(Array array)
        {
            string text = "";
            for (int rank = 0; rank < array.Rank; ++rank)
                text += (rank == 0 ? "" : "x") + array.GetLength(rank);
            return text;
        }

        // A terrain data asset of the smallest grid.
        public static TerrainData NewData()
        {
            return new TerrainData();
        }

        // Reads inside the grid, then one past its width, then a negative size.
        public static string GetHeights(TerrainData data)
        {
            string text = data.heightmapWidth + "," + data.heightmapHeight + "," + Shape(data.GetHeights(0, 0, 0, 0));
            text += "," + Shape(data.GetHeights(1, 2, 3, 4));
            try { data.GetHeights(1, 0, data.heightmapWidth, 1); text += ",none"; }
            catch (Exception exception) { text += "|" + Caught(exception); }
            try { data.GetHeights(4, 4, -2, 1); text += ",none"; }
            catch (Exception exception) { text += "|" + Caught(exception); }
            return text;
        }

        // Heights written at (xBase, yBase) from an array of h rows of w, read back at that spot;
        // a refused write reports its exception.
        public static string SetHeights(TerrainData data, int xBase, int yBase, int w, int h, bool delay)
        {
            float[,] heights = new float[h, w];
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    heights[y, x] = 0.5f;
            try
            {
                if (delay)
                    data.SetHeightsDelayLOD(xBase, yBase, heights);
                else
                    data.SetHeights(xBase, yBase, heights);
                return "set";
            }
            catch (Exception exception) { return Caught(exception); }
        }

        // The private call given a rectangle larger than its array.
        public static string SetHeightsShortArray(TerrainData data, bool delay)
        {
            MethodInfo method = typeof(TerrainData).GetMethod(delay ? "Internal_SetHeightsDelayLOD" : "Internal_SetHeights",
                BindingFlags.NonPublic | BindingFlags.Instance);
            try { method.Invoke(data, new object[] { 0, 0, 3, 3, new float[2, 4] }); return "set"; }
            catch (Exception exception) { return Caught(exception); }
        }

        public static string SetAlphamapsShortArray(TerrainData data)
        {
            MethodInfo method = typeof(TerrainData).GetMethod("Internal_SetAlphamaps", BindingFlags.NonPublic | BindingFlags.Instance);
            try { method.Invoke(data, new object[] { 0, 0, 2, 2, new float[2, 2, data.alphamapLayers - 1] }); return "set"; }
            catch (Exception exception) { return Caught(exception); }
        }

        // Splat prototypes given from a script: five of them make five layers; alphamaps are read
        // as [height, width, layers].
        public static string Alphamaps(TerrainData data)
        {
            SplatPrototype[] prototypes = new SplatPrototype[5];
            for (int i = 0; i < prototypes.Length; ++i)
            {
                prototypes[i] = new SplatPrototype();
                prototypes[i].tileSize = new Vector2(i + 1, 2 * (i + 1));
                prototypes[i].smoothness = 0.1f * i;
            }
            data.splatPrototypes = prototypes;
            float[,,] maps = data.GetAlphamaps(0, 0, 4, 4);
            SplatPrototype[] back = data.splatPrototypes;
            string text = data.alphamapLayers + "," + Shape(maps) + "," + back.Length + "," + back[3].tileSize.x + "/"
                + back[3].tileSize.y + "/" + back[4].smoothness + "," + (back[0].texture == null);
            try { data.GetAlphamaps(-1, 0, 1, 1); text += ",none"; }
            catch (Exception exception) { text += "|" + Caught(exception); }
            return text;
        }

        // Writes 1 into the first layer of a 2 x 2 corner and reads it back.
        public static string WriteAlphamaps(TerrainData data)
        {
            int layers = data.alphamapLayers;
            float[,,] map = new float[2, 2, layers];
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x)
                    map[y, x, 0] = 1;
            data.SetAlphamaps(0, 0, map);
            float[,,] back = data.GetAlphamaps(0, 0, 2, 2);
            return back[1, 1, 0] + "," + back[1, 1, 1];
        }

        public static string NullSplatElement(TerrainData data)
        {
            try { data.splatPrototypes = new SplatPrototype[] { new SplatPrototype(), null }; return "set"; }
            catch (Exception exception) { return Caught(exception) + "," + data.splatPrototypes.Length; }
        }

        public static string Settings(Terrain terrain)
        {
            string text = terrain.lightmapIndex + "," + terrain.realtimeLightmapIndex;
            terrain.lightmapIndex = 70000;
            text += "," + terrain.lightmapIndex;
            terrain.lightmapIndex = 3;
            text += "," + terrain.lightmapIndex;
            terrain.detailObjectDensity = 2;
            text += "," + terrain.detailObjectDensity;
            terrain.detailObjectDistance = -5;
            text += "," + terrain.detailObjectDistance;
            terrain.treeDistance = 123;
            terrain.treeMaximumFullLODCount = 7;
            terrain.basemapDistance = 55;
            terrain.heightmapPixelError = 9;
            terrain.castShadows = false;
            terrain.drawTreesAndFoliage = false;
            terrain.reflectionProbeUsage = ReflectionProbeUsage.Simple;
            terrain.editorRenderFlags = TerrainRenderFlags.heightmap;
            terrain.lightmapScaleOffset = new Vector4(1, 2, 3, 4);
            terrain.legacySpecular = new Color(1, 0, 0.5f, 1);
            text += "," + terrain.treeDistance + "," + terrain.treeMaximumFullLODCount + "," + terrain.basemapDistance
                + "," + terrain.heightmapPixelError + "," + terrain.castShadows + "," + terrain.drawTreesAndFoliage
                + "," + terrain.reflectionProbeUsage + "," + terrain.editorRenderFlags + "," + terrain.lightmapScaleOffset.z
                + "," + terrain.legacySpecular.b.ToString("0.00");
            return text;
        }

        public static string DataAndPosition(Terrain terrain, TerrainData data)
        {
            terrain.terrainData = data;
            Vector3 position = terrain.GetPosition();
            return (terrain.terrainData == data) + "," + position.x + "/" + position.y + "/" + position.z;
        }

        public static string ActiveTerrains()
        {
            Terrain[] all = Terrain.activeTerrains;
            return all.Length + "," + (Terrain.activeTerrain == null);
        }

        // The probes the terrain's bounds reflect, as (name, weight): a list whose array has room
        // keeps that array, an empty one gets an array of exactly the count; with the off usage
        // the list is emptied.
        public static string ReflectionProbes(Terrain terrain)
        {
            var roomy = new List<ReflectionProbeBlendInfo>(8);
            roomy.Add(new ReflectionProbeBlendInfo());
            roomy.Add(new ReflectionProbeBlendInfo());
            int capacity = roomy.Capacity;
            terrain.GetClosestReflectionProbes(roomy);
            string text = roomy.Count + "," + (roomy.Capacity == capacity);
            foreach (ReflectionProbeBlendInfo info in roomy)
                text += "," + info.probe.name + "/" + info.weight.ToString("0.###", System.Globalization.CultureInfo.InvariantCulture);
            var empty = new List<ReflectionProbeBlendInfo>();
            terrain.GetClosestReflectionProbes(empty);
            text += "|" + empty.Count + "," + empty.Capacity;
            terrain.reflectionProbeUsage = ReflectionProbeUsage.Off;
            terrain.GetClosestReflectionProbes(roomy);
            text += "|" + roomy.Count + "," + (roomy.Capacity == capacity);
            try { terrain.GetClosestReflectionProbes(null); text += ",none"; }
            catch (Exception exception) { text += "|" + exception.GetType().Name; }
            return text;
        }

        public static string WindZoneSettings(WindZone zone)
        {
            zone.mode = WindZoneMode.Spherical;
            zone.radius = -1;
            zone.windMain = 2.5f;
            zone.windTurbulence = 0.25f;
            zone.windPulseMagnitude = 0.75f;
            zone.windPulseFrequency = 0.125f;
            return zone.mode + "," + zone.radius + "," + zone.windMain + "," + zone.windTurbulence + ","
                + zone.windPulseMagnitude + "," + zone.windPulseFrequency;
        }

        // The trees and prototypes as stored: instances byte for byte, one past the end refused.
        public static string Trees(TerrainData data)
        {
            TreeInstance[] trees = data.treeInstances;
            TreePrototype[] kinds = data.treePrototypes;
            DetailPrototype[] details = data.detailPrototypes;
            string text = data.treeInstanceCount + "," + trees.Length + "," + trees[1].position.x + "/" + trees[1].heightScale
                + "/" + trees[1].color.g + "/" + trees[1].prototypeIndex + "," + kinds.Length + "/" + kinds[0].bendFactor
                + "/" + (kinds[0].prefab == null) + "," + details.Length + "/" + details[0].noiseSpread + "/"
                + details[0].renderMode + "/" + details[0].usePrototypeMesh;
            try { data.GetTreeInstance(2); text += ",none"; }
            catch (Exception exception) { text += "|" + Caught(exception); }
            return text + "|" + data.GetTreeInstance(0).widthScale;
        }

        // Two tree kinds and three trees from a script; each change of a stored tree, then adding and
        // removing trees.
        public static string ChangeTrees(TerrainData data)
        {
            data.treePrototypes = new TreePrototype[] { new TreePrototype(), new TreePrototype() };
            TreeInstance tree = new TreeInstance();
            tree.position = new Vector3(0.5f, 0, 0.5f);
            tree.widthScale = tree.heightScale = 1;
            tree.color = new Color32(255, 255, 255, 255);
            TreeInstance other = tree;
            other.position = new Vector3(0.1f, 0, 0.1f);
            other.prototypeIndex = 1;
            data.treeInstances = new TreeInstance[] { tree, other, tree };
            string text = data.treeInstanceCount + "," + data.treePrototypes.Length;

            TreeInstance recoloured = data.GetTreeInstance(1);
            recoloured.color = new Color32(1, 2, 3, 4);
            data.SetTreeInstance(1, recoloured);
            text += "," + data.GetTreeInstance(1).color.b;
            TreeInstance moved = data.GetTreeInstance(1);
            moved.position.x += 0.001f;
            try { data.SetTreeInstance(1, moved); text += ",none"; }
            catch (Exception exception) { text += "|" + Caught(exception); }
            TreeInstance rekinded = data.GetTreeInstance(1);
            rekinded.prototypeIndex = 0;
            try { data.SetTreeInstance(1, rekinded); text += ",none"; }
            catch (Exception exception) { text += "|" + Caught(exception); }
            try { data.SetTreeInstance(3, rekinded); text += ",none"; }
            catch (Exception exception) { text += "|" + Caught(exception); }
            try { data.treeInstances = null; text += ",none"; }
            catch (Exception exception) { text += "|" + exception.GetType().Name; }
            try { data.treePrototypes = new TreePrototype[] { new TreePrototype(), null }; text += ",none"; }
            catch (Exception exception) { text += "|" + Caught(exception); }

            MethodInfo remove = typeof(TerrainData).GetMethod("RemoveTrees", BindingFlags.NonPublic | BindingFlags.Instance);
            int removed = (int)remove.Invoke(data, new object[] { new Vector2(0.5f, 0.5f), 0.01f, 0 });
            return text + "|" + removed + "," + data.treeInstanceCount + "," + data.GetTreeInstance(0).prototypeIndex;
        }

        public static string TreeComponent(Tree tree)
        {
            string text = (tree.data == null) + "," + tree.hasSpeedTreeWind;
            ScriptableObject data = ScriptableObject.CreateInstance<ScriptableObject>();
            tree.data = data;
            text += "," + (data != null) + "," + (tree.data == data);
            tree.data = null;
            text += "," + (tree.data == null);
            // Made by the script, gone with it: a later case counts the live behaviours.
            VeltoEngine.Object.DestroyImmediate(data);
            return text;
        }

        // A 64 x 64 detail grid of 16-cell patches with two kinds; a 2 x 3 block of counts written and
        // read back, then each refused call.
        public static string Details(TerrainData data)
        {
            data.SetDetailResolution(1024, 16);
            DetailPrototype grass = new DetailPrototype();
            grass.renderMode = DetailRenderMode.Grass;
            grass.minWidth = 0.5f;
            data.detailPrototypes = new DetailPrototype[] { grass, new DetailPrototype() };
            string text = data.detailWidth + "," + data.detailHeight + "," + data.detailResolution + ","
                + data.detailResolutionPerPatch + "," + data.detailPrototypes.Length + "/" + data.detailPrototypes[0].minWidth;

            int[,] counts = new int[3, 2] { { 1, 2 }, { 3, 4 }, { 300, -4 } };
            data.SetDetailLayer(10, 20, 1, counts);
            int[,] back = data.GetDetailLayer(10, 20, 2, 3, 1);
            text += "," + back[0, 1] + "/" + back[1, 0] + "/" + back[2, 0] + "/" + back[2, 1];
            int[] layers = data.GetSupportedLayers(0, 0, 64, 64);
            text += "," + layers.Length + "/" + layers[0];

            MethodInfo setLayer = typeof(TerrainData).GetMethod("Internal_SetDetailLayer", BindingFlags.NonPublic | BindingFlags.Instance);
            try { setLayer.Invoke(data, new object[] { 10, 20, 2, 3, 1, new int[2, 2] }); text += ",none"; }
            catch (Exception exception) { text += "|" + Caught(exception).Split(':')[0]; }
            text += "," + data.GetDetailLayer(10, 20, 2, 3, 1)[2, 0];
            try { data.GetDetailLayer(0, 0, -1, 2, 0); text += ",none"; }
            catch (Exception exception) { text += "|" + Caught(exception); }
            try { data.detailPrototypes = new DetailPrototype[] { grass, null }; text += ",none"; }
            catch (Exception exception) { text += "|" + Caught(exception); }
            return text + "," + data.detailPrototypes.Length;
        }

        public static string DestroyedReceiver(TerrainData data)
        {
            VeltoEngine.Object.DestroyImmediate(data, true);
            try { int width = data.heightmapWidth; return "read " + width; }
            catch (Exception exception) { return exception.GetType().Name; }
        }
    }
}
