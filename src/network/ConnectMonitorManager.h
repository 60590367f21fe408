#pragma once
// Configured requests lock the loading overlay until a matching response arrives or the overlay
// gives up. The table says which request starts a lock and which responses end it.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "data/ThriftDataManager.h"
#include "netrecords/ConnectMonitorItem.h"
#include "netrecords/ConnectMonitorItemList.h"
#include "netrecords/ConnectMonitorProtocolItem.h"
#include "netrecords/QXPropertyMatchItem.h"
#include "network/Wrappers.h"

namespace qx {

// The loading overlay's lock, owned by the login layer. Lock runs on the main thread; UnLock may
// run on the receive thread and only marks the lock cancelled, handing the unlock to the main
// thread.
class IOverlayLock {
  public:
    virtual ~IOverlayLock() = default;
    virtual void Lock(const com::tolvo::messages::ConnectMonitorItem& item) = 0;
    virtual void UnLock(const com::tolvo::messages::ConnectMonitorItem& item) = 0;
};

// The table "ConnectMonitorItemList", loaded when created and again on every reset (which also
// forgets the active monitors). While loaded it watches the network manager's traffic.
class ConnectMonitorManager
    : public DefaultThriftListDataManager<com::tolvo::messages::ConnectMonitorItemList,
                                          com::tolvo::messages::ConnectMonitorItem, int32_t,
                                          ConnectMonitorManager>,
      public IMonitor,
      public std::enable_shared_from_this<ConnectMonitorManager> {
  public:
    using Item = com::tolvo::messages::ConnectMonitorItem;

    static void SetOverlay(std::shared_ptr<IOverlayLock> overlay);

    // Reads the table, then watches the traffic.
    void Load() override;
    // Stops watching, drops the table and forgets the active monitors.
    void Unload() override;
    bool IsMatch(const ItemPtr& item, const int32_t& key) override;

    bool OnMonitorRequest(const RequestWrapper& rw) override;
    bool OnMonitorResponse(const ResponseWrapper& rw) override;
    void AddMonitor(const ItemPtr& item);
    void RemoveMonitor(int32_t id);
    void Timeout();
    bool IsActive(int32_t id) const;

  private:
    bool IsEqualRequest(const Item& item, const RequestWrapper& rw) const;
    bool IsEqualResponse(const Item& item, const ResponseWrapper& rw) const;

    mutable std::recursive_mutex lock_;
    // Active monitors in the order they started: a response ends the earliest one it matches.
    std::vector<std::pair<int32_t, ItemPtr>> monitors_;
};

// True when every condition that applies holds for the record: a condition counts only when a
// value of the property's own integer width (8, 16 or 32 bits) is given. An unknown property
// name is a configuration error and throws.
bool IsEqualData(const std::vector<com::tolvo::messages::QXPropertyMatchItem>& conditions,
                 TBase& record);

}  // namespace qx
