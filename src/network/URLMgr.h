#pragma once
// The endpoint sets of every deployment, from their table, and the one in use. The publisher's
// own sets, when it gives any, come first.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/ThriftDataManager.h"
#include "netrecords/QXURL.h"
#include "netrecords/QXURLItem.h"
#include "netrecords/QXURLItemList.h"

namespace qx {

// What the choice of the endpoint set asks of the game information, the SDK information and the
// constant dictionary; the start-up layer registers it.
class IURLContext {
  public:
    virtual ~IURLContext() = default;
    virtual bool IsVerifingSoftware() const = 0;
    // The publisher's endpoint sets; null when it gives none.
    virtual std::shared_ptr<com::tolvo::messages::QXURLItem> PublisherURL() const = 0;
    virtual std::shared_ptr<com::tolvo::messages::QXURLItem> PublisherVerifingURL() const = 0;
    // The publisher information's set id (its verifying one while verifying); none without
    // publisher information.
    virtual std::optional<int32_t> PublisherURLID(bool verifying) const = 0;
    // The constant dictionary's set id for the SDK's publisher (maps 500011 / 500006), 0 when
    // absent.
    virtual int32_t DictionaryURLID(bool verifying) const = 0;
};

// The table "QXURLItemList": endpoint sets by id. Loaded when created and again on every reset;
// a table that is missing or fails to read is an error to the caller and is tried again on the
// next look-up.
class URLMgr
    : public DefaultThriftDictDataManager<com::tolvo::messages::QXURLItemList,
                                          com::tolvo::messages::QXURLItem, int32_t, URLMgr> {
  public:
    using Item = com::tolvo::messages::QXURLItem;
    using ItemList = com::tolvo::messages::QXURLItemList;
    using URL = com::tolvo::messages::QXURL;

    static void SetContext(std::shared_ptr<IURLContext> context);
    // Login addresses that take precedence over every endpoint set's own (given on the command
    // line, for instance); null removes them. Kept across resets.
    static void SetLoginOverride(std::shared_ptr<URL> login);
    static std::shared_ptr<URL> LoginOverride();
    // An endpoint of the template `url` on the one address host:port.
    static std::shared_ptr<URL> OneAddress(std::optional<std::string> url, const std::string& host,
                                           int32_t port);

    // Reads the table, then chooses the set id and logs it.
    void Load() override;
    int32_t ID() const { return id_; }
    void SetID(int32_t id) { id_ = id; }
    // The set in use: the publisher's verifying set while verifying, the publisher's set, the
    // table's set of ID, the table's set 200, or null.
    std::shared_ptr<Item> Current();
    // The login endpoint in use: the override when there is one, else the Login of Current();
    // null when no set is in use.
    std::shared_ptr<URL> LoginURL();

  private:
    void ChooseID();
    int32_t id_ = 0;
};

}  // namespace qx
