namespace VeltoEngine
{
    public partial struct SortingLayer
    {
        int m_Id;

        public int id { get { return m_Id; } }
        public string name { get { return IDToName(m_Id); } }
        public int value { get { return GetLayerValueFromID(m_Id); } }

        public static SortingLayer[] layers
        {
            get
            {
                int[] ids = GetSortingLayerIDsInternal();
                SortingLayer[] layers = new SortingLayer[ids.Length];
                for (int i = 0; i < ids.Length; ++i)
                    layers[i].m_Id = ids[i];
                return layers;
            }
        }
    }
}
