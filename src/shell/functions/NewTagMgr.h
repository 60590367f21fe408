#pragma once
// The new-item tags (red dots): the live counts per tag id, rolled up to parent tags, pushed to
// the buttons that the tutorial's widget registry holds, and cleared when a button is used.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "data/ThriftDataManager.h"
#include "tables/QXNewTagItem.h"
#include "tables/QXNewTagItemList.h"
#include "ui/framework/QXTriggerSeams.h"

namespace com::tolvo::messages {
class UpdateHintListResponse;
}

namespace qx::shell::functions {

namespace msg = com::tolvo::messages;

// The badge a button shows when no row names one.
inline constexpr int32_t DefaultNewTagTemplate = 300200;

// One live tag.
struct NewTagData {
    int32_t id = 0;
    int32_t num = 0;
    // Removed when its button is used.
    bool dispear = true;
};

// The text form of a badge placement, for logs.
std::string ToString(const NewTagInfo& info);

class NewTagMgr : public DefaultThriftDictDataManager<msg::QXNewTagItemList, msg::QXNewTagItem,
                                                      int32_t, NewTagMgr> {
  public:
    using Row = std::shared_ptr<msg::QXNewTagItem>;

    void OnSingletonReset() override;
    // A table that does not load is logged; the tags then reach no button until the next reset.
    void Load() override;
    // Forgets the table; the next use reads it again.
    void Unload() override;

    void Update(const std::shared_ptr<msg::UpdateHintListResponse>& resp);
    void Update(int32_t id, int32_t num, bool dispear);
    void Regist(int32_t functionId);
    void Unregist(int32_t functionId);
    void OnHandle(int32_t functionId);
    void SetExtraId(int32_t value);
    void SetDungeonId(int32_t value);
    static NewTagInfo ToInfo(const msg::QXNewTagItem& row);
    std::string Debug();

    // For views and tests: the live tag of an id, none when it is not live.
    std::optional<NewTagData> Live(int32_t id) const;
    const std::vector<int32_t>& FunctionIds() const { return functionIds_; }
    int32_t ExtraId() const { return extraId_; }
    int32_t DungeonId() const { return dungeonId_; }

  private:
    // The rows in table order; null when the table failed to load.
    std::shared_ptr<Dict> Rows();
    Row RowOf(int32_t tagId);
    Row FunctionRow(int32_t functionId);
    void Remove(int32_t id);
    void Add(int32_t id, int32_t num, bool dispear);
    void Push(int32_t id, int32_t num);
    void Refresh(int32_t functionId);
    void RefreshAll();
    enum class Change { Added, Removed };
    void RecountParent(int32_t id, Change change);
    int32_t ParentId(int32_t tagId);

    OrderedMap<int32_t, NewTagData> tagDict_;
    std::vector<int32_t> functionIds_;
    int32_t dungeonId_ = 0;
    int32_t extraId_ = 0;
    bool loadFailed_ = false;
};

}  // namespace qx::shell::functions
