#pragma once
// Configured requests lock the loading overlay until a matching response arrives or the overlay
// gives up. The table says which request starts a lock and which responses end it.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/QXSingleton.h"
#include "network/Wrappers.h"

namespace com::tolvo::messages {
class ConnectMonitorItem;
class ConnectMonitorItemList;
class ConnectMonitorProtocolItem;
class QXPropertyMatchItem;
}  // namespace com::tolvo::messages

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

class ConnectMonitorManager : public QXSingleton<ConnectMonitorManager>, public IMonitor {
  public:
    using Item = com::tolvo::messages::ConnectMonitorItem;
    using ItemPtr = std::shared_ptr<Item>;

    static void SetOverlay(std::shared_ptr<IOverlayLock> overlay);

    // Reads "ConnectMonitorItemList" through the table source, then watches the traffic.
    void Load();
    // Uses the given table instead (tests, tools), then watches the traffic.
    void LoadFrom(std::shared_ptr<com::tolvo::messages::ConnectMonitorItemList> table);
    void Unload();
    ItemPtr GetItem(int32_t id) const;
    static bool IsMatch(const Item& item, int32_t key);

    bool OnMonitorRequest(const RequestWrapper& rw) override;
    bool OnMonitorResponse(const ResponseWrapper& rw) override;
    void AddMonitor(const ItemPtr& item);
    void RemoveMonitor(int32_t id);
    void Timeout();
    bool IsActive(int32_t id) const;

    void OnSingletonInit() override;
    void OnSingletonRelease() override;

  private:
    bool IsEqualRequest(const Item& item, const RequestWrapper& rw) const;
    bool IsEqualResponse(const Item& item, const ResponseWrapper& rw) const;

    std::vector<ItemPtr> list_;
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
