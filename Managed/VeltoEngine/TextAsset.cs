namespace VeltoEngine
{
    public partial class TextAsset : Object
    {
        public override string ToString() { return text; }
    }
}
