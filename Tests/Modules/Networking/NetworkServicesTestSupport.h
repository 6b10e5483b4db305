#pragma once

#include "Modules/Networking/MasterServerInterface.h"
#include "Modules/Networking/ServiceAddresses.h"
#include "Tests/Modules/Networking/FakeInterfaceList.h"
#include "Tests/Modules/Networking/NetworkManagerTestSupport.h"
#include "Tests/Modules/Networking/NetworkServiceFakes.h"

#include <optional>

// Network managers with a master server client in slot 14, a wall clock the test moves by hand
// and a machine with two private addresses.
namespace NetworkTestSupport
{
inline double s_ServiceNow = 0.0;
inline double ServiceNow()
{
    return s_ServiceNow;
}

// A master server client of its own in slot 14 while it lives; the previous one is back after.
// The network managers unregister from the client as they go, so it goes after them.
class ScopedMasterServerInterface
{
public:
    ScopedMasterServerInterface()
        : m_Previous(GetManagerPtrFromContext(kMasterServerInterface))
        , m_Client(static_cast<MasterServerInterface*>(
              Object::Produce(kClassIDMasterServerInterface, 0, kMemBaseObject, kCreateObjectDefault)))
    {
        if (m_Client != nullptr)
            SetManagerPtrInContext(kMasterServerInterface, m_Client);
    }
    ~ScopedMasterServerInterface()
    {
        SetManagerPtrInContext(kMasterServerInterface, m_Previous);
        if (m_Client != nullptr)
            DestroySingleObject(m_Client);
    }
    ScopedMasterServerInterface(const ScopedMasterServerInterface&) = delete;
    ScopedMasterServerInterface& operator=(const ScopedMasterServerInterface&) = delete;

    MasterServerInterface* Get() const { return m_Client; }

private:
    Object* m_Previous;
    MasterServerInterface* m_Client;
};

class NetworkServicesFixture : public NetworkManagerFixture
{
protected:
    void SetUp() override
    {
        NetworkManagerFixture::SetUp();
        s_ServiceNow = 1000000.0;
        SetServiceClockForTests(&ServiceNow);
        m_Interfaces.Use({ { "192.168.1.5", true }, { "10.0.0.7", true } });
        m_MasterServerScope.emplace();
        m_MasterServer = m_MasterServerScope->Get();
        ASSERT_NE(m_MasterServer, nullptr);
    }
    void TearDown() override
    {
        NetworkManagerFixture::TearDown();
        m_MasterServerScope.reset();
        m_MasterServer = nullptr;
        SetServiceClockForTests(nullptr);
    }

    // Runs the managers, the master server client and the fakes until the condition holds.
    bool PumpAll(std::initializer_list<NetworkManager*> managers,
        std::initializer_list<NetworkServiceFakes::FakeService*> services, const std::function<bool()>& condition,
        RakNet::TimeMS limit = 2000)
    {
        const RakNet::TimeMS start = RakNet::GetTimeMS();
        while (RakNet::GetTimeMS() - start < limit)
        {
            for (NetworkManager* manager : managers)
                manager->NetworkUpdate();
            m_MasterServer->NetworkUpdate();
            for (NetworkServiceFakes::FakeService* service : services)
                service->Update();
            if (condition())
                return true;
            RakSleep(1);
        }
        return false;
    }

    FakeInterfaceList m_Interfaces;
    std::optional<ScopedMasterServerInterface> m_MasterServerScope;
    MasterServerInterface* m_MasterServer = nullptr;
};
} // namespace NetworkTestSupport
