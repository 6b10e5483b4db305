// The online-service settings and identity that scripts read; the engine holds the values.
namespace VeltoEngine.Advertisements
{
    public sealed partial class VeltoAdsManager { }
    public sealed partial class VeltoAdsInternal { }
}

namespace VeltoEngine.Connect
{
    public sealed partial class VeltoPurchasingSettings { }
    public sealed partial class VeltoAnalyticsSettings { }
}

namespace VeltoEngine.Analytics
{
    public sealed partial class VeltoAnalyticsManager { }
}
