#pragma once
// The endpoint sets of every deployment, from their table, and the one in use. The publisher's
// own sets, when it gives any, come first.
#include <cstdint>
#include <memory>
#include <optional>

#include "framework/QXSingleton.h"

namespace com::tolvo::messages {
class QXURLItem;
class QXURLItemList;
}  // namespace com::tolvo::messages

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

class URLMgr : public QXSingleton<URLMgr> {
  public:
    using Item = com::tolvo::messages::QXURLItem;
    using ItemList = com::tolvo::messages::QXURLItemList;

    static void SetContext(std::shared_ptr<IURLContext> context);

    // Loads "QXURLItemList" through the table source, then chooses the set id.
    void Load();
    void LoadFrom(std::shared_ptr<ItemList> table);
    int32_t ID() const { return id_; }
    void SetID(int32_t id) { id_ = id; }
    bool IsLoaded() const { return loaded_; }
    std::shared_ptr<ItemList> Data() const { return data_; }
    std::shared_ptr<Item> GetItem(int32_t id);
    // The set in use: the publisher's verifying set while verifying, the publisher's set, the
    // table's set of ID, the table's set 200, or null.
    std::shared_ptr<Item> Current();
    void OnSingletonRelease() override;

  private:
    void ChooseID();
    std::shared_ptr<ItemList> data_;
    bool loaded_ = false;
    int32_t id_ = 0;
};

}  // namespace qx
