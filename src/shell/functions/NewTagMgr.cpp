/*
 * Turns hint responses into badges on function buttons. Update changes the live entries in
 * tagDict_, Push hands the new count to the widget of the tag's row, and RecountParent carries a
 * tag's appearance or removal up to its parent. Regist, SetExtraId and SetDungeonId work the other
 * way: they start from a function id, choose its row with FunctionRow and redraw from tagDict_.
 * Without a loaded table counts are still kept, but no row is found, so nothing is pushed or
 * rolled up.
 */
#include "shell/functions/NewTagMgr.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "base/Format.h"
#include "framework/XLogger.h"
#include "protocol/UpdateHintListResponse.h"
#include "protocol/UpdateHintResponse.h"
#include "shell/tutorial/GuideManager.h"

namespace qx::shell::functions {

namespace {

// May be null when the registry holds no button for the function, so both callers test it before
// showing.
IGuide* Widget(int32_t functionId) {
    return tutorial::GuideManager::Instance().FindFunction(functionId);
}

// A count of 1 or more carries the row's badge placement; zero or less sends std::nullopt in its
// place.
void Show(IGuide* widget, const msg::QXNewTagItem& row, int32_t num) {
    if (num >= 1)
        widget->OnTagNew(num, NewTagMgr::ToInfo(row));
    else
        widget->OnTagNew(num, std::nullopt);
}

}  // namespace

namespace {
// Two decimals per axis, such as "(1.50, -2.00)"; snprintf cuts a text that would overrun the
// buffer.
std::string Text(const engine::Vector2& v) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", v.x, v.y);
    return text;
}
}  // namespace

std::string ToString(const NewTagInfo& info) {
    return "templateId=" + std::to_string(info.templateId) + "tagOffset=" + Text(info.tagOffset) +
           "boundsOffset=" + Text(info.boundsOffset) + "boundsSize=" + Text(info.boundsSize);
}

void NewTagMgr::OnSingletonReset() {
    functionIds_.clear();
    tagDict_.clear();
    DefaultThriftDictDataManager::OnSingletonReset();
}

void NewTagMgr::Unload() {
    DefaultThriftDictDataManager::Unload();
    loadFailed_ = false;
}

void NewTagMgr::Load() {
    try {
        DefaultThriftDictDataManager::Load();
        loadFailed_ = false;
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        Unload();
        // Set after Unload, which puts the flag back to false. Rows then answers null without
        // asking the base class for the table again.
        loadFailed_ = true;
    }
}

std::shared_ptr<NewTagMgr::Dict> NewTagMgr::Rows() { return loadFailed_ ? nullptr : _Dict(); }

NewTagMgr::Row NewTagMgr::RowOf(int32_t tagId) {
    auto rows = Rows();
    if (!rows) return nullptr;
    auto at = rows->find(tagId);
    return at == rows->end() ? nullptr : at->second;
}

// The first fitting row in table order wins. A row without an extraId fits every context; one with
// it must equal extraId_, or dungeonId_ while extraId_ is 0. With extraId_ 3 and dungeonId_ 7, a
// row for 7 is passed over.
NewTagMgr::Row NewTagMgr::FunctionRow(int32_t functionId) {
    auto rows = Rows();
    if (!rows) return nullptr;
    const int32_t context = extraId_ != 0 ? extraId_ : dungeonId_;
    for (const auto& [id, row] : *rows) {
        if (!row || row->get_FunctionId() != functionId) continue;
        if (row->__isset.extraId && row->get_ExtraId() != context) continue;
        return row;
    }
    return nullptr;
}

int32_t NewTagMgr::ParentId(int32_t tagId) {
    auto row = RowOf(tagId);
    return row ? row->get_ParentId() : 0;
}

std::optional<NewTagData> NewTagMgr::Live(int32_t id) const {
    auto at = tagDict_.find(id);
    if (at == tagDict_.end()) return std::nullopt;
    return at->second;
}

void NewTagMgr::Update(const std::shared_ptr<msg::UpdateHintListResponse>& resp) {
    if (!resp || !resp->get_HintList()) return;
    for (const auto& entry : *resp->get_HintList()) {
        if (!entry) continue;
        // Unset is the record's false: such a tag stays until its count goes.
        Update(entry->get_Id(), entry->get_Num(), entry->get_ClickDispear());
    }
}

// A live tag takes only the new count and keeps the dispear it was added with. An unknown id
// becomes live only with a positive count, so a zero for it is ignored.
void NewTagMgr::Update(int32_t id, int32_t num, bool dispear) {
    auto at = tagDict_.find(id);
    if (at != tagDict_.end()) {
        if (num != 0) {
            at->second.num = num;
            Push(id, num);
        } else {
            Remove(id);
        }
        return;
    }
    if (num > 0) Add(id, num, dispear);
}

// A tag with a live child stays, whoever asks for its removal; a parent goes only after its last
// child.
void NewTagMgr::Remove(int32_t id) {
    if (!tagDict_.contains(id)) return;
    if (auto row = RowOf(id); row && row->get_Children())
        for (int32_t child : *row->get_Children())
            if (tagDict_.contains(child)) return;
    // Erased before the recount, so that RecountParent no longer counts this tag among the live
    // children.
    tagDict_.erase(id);
    Push(id, 0);
    RecountParent(id, Change::Removed);
}

void NewTagMgr::Add(int32_t id, int32_t num, bool dispear) {
    tagDict_.insert_or_assign(id, NewTagData{id, num, dispear});
    Push(id, num);
    RecountParent(id, Change::Added);
}

// A parent's number is how many of its children are live, not the sum of their counts. With
// children 11 and 12 under 10, adding 11 with count 5 gives 10 a count of 1, adding 12 makes it 2,
// and removing both takes 10 away as well.
void NewTagMgr::RecountParent(int32_t id, Change change) {
    const int32_t parentId = ParentId(id);
    if (parentId == 0) return;
    auto parentRow = RowOf(parentId);
    int32_t count = 0;
    if (parentRow && parentRow->get_Children())
        for (int32_t child : *parentRow->get_Children())
            if (tagDict_.contains(child)) ++count;
    auto parent = tagDict_.find(parentId);
    if (change == Change::Removed) {
        if (parent == tagDict_.end()) return;
        if (count == 0) {
            // Remove recounts the next parent in turn, so an emptied branch clears upwards level
            // by level.
            Remove(parentId);
            return;
        }
        parent->second.num = count;
        Push(parentId, count);
        return;
    }
    if (parent != tagDict_.end()) {
        // The climb ends here: the parent was live already, so its own parent's number of live
        // children is unchanged.
        parent->second.num = count;
        Push(parentId, count);
        return;
    }
    // The first live child brings the parent to life, and Add goes on to the grandparent. The
    // parent is marked dispear, yet Remove holds it while a child is live.
    Add(parentId, 1, true);
}

void NewTagMgr::Push(int32_t id, int32_t num) {
    auto row = RowOf(id);
    if (!row) return;
    // A row bound to an extraId reaches its button only while that id is the current extra id or
    // dungeon id; the count stays in tagDict_ either way.
    if (row->__isset.extraId && row->get_ExtraId() != extraId_ && row->get_ExtraId() != dungeonId_)
        return;
    if (auto* widget = Widget(row->get_FunctionId())) Show(widget, *row, num);
}

void NewTagMgr::Refresh(int32_t functionId) {
    auto row = FunctionRow(functionId);
    if (!row) return;
    auto* widget = Widget(functionId);
    if (!widget) return;
    auto live = tagDict_.find(row->get_TagId());
    if (live == tagDict_.end()) {
        // The explicit zero takes down a badge the button may still show from an earlier state.
        widget->OnTagNew(0, std::nullopt);
        return;
    }
    Show(widget, *row, live->second.num);
}

void NewTagMgr::RefreshAll() {
    // Works on a copy, because a widget called from Refresh could register or unregister a
    // function and invalidate the loop's iterators.
    const auto ids = functionIds_;
    for (int32_t id : ids) Refresh(id);
}

// A repeated registration changes nothing; a new one shows the live count at once, so a button
// created after the push still gets its badge.
void NewTagMgr::Regist(int32_t functionId) {
    if (std::find(functionIds_.begin(), functionIds_.end(), functionId) != functionIds_.end())
        return;
    functionIds_.push_back(functionId);
    Refresh(functionId);
}

void NewTagMgr::Unregist(int32_t functionId) {
    auto at = std::find(functionIds_.begin(), functionIds_.end(), functionId);
    if (at != functionIds_.end()) functionIds_.erase(at);
}

void NewTagMgr::OnHandle(int32_t functionId) {
    auto row = FunctionRow(functionId);
    if (!row) return;
    auto live = tagDict_.find(row->get_TagId());
    // Tags without dispear survive the click and go only when an update brings their count to
    // zero.
    if (live != tagDict_.end() && live->second.dispear) Remove(row->get_TagId());
}

void NewTagMgr::SetExtraId(int32_t value) {
    extraId_ = value;
    RefreshAll();
}

void NewTagMgr::SetDungeonId(int32_t value) {
    dungeonId_ = value;
    RefreshAll();
}

NewTagInfo NewTagMgr::ToInfo(const msg::QXNewTagItem& row) {
    NewTagInfo info;
    info.templateId = row.get_TemplateId();
    info.tagOffset = engine::Vector2(static_cast<float>(row.get_TagOffsetX()),
                                     static_cast<float>(row.get_TagOffsetY()));
    info.boundsOffset = engine::Vector2(static_cast<float>(row.get_BoundOffsetX()),
                                        static_cast<float>(row.get_BoundOffsetY()));
    info.boundsSize = engine::Vector2(static_cast<float>(row.get_BoundSizeX()),
                                      static_cast<float>(row.get_BoundSizeY()));
    return info;
}

std::string NewTagMgr::Debug() {
    std::string text;
    for (const auto& [id, tag] : tagDict_)
        text += Format("-->Id=[{0}], Num=[{1}], Dispear=[{2}]", tag.id, tag.num,
                       tag.dispear ? "True" : "False") +
                "\n";
    text += "-----------------------------\n";
    if (auto rows = Rows())
        for (const auto& [id, row] : *rows)
            if (row)
                text += Format("-->Id=[{0}], FunctionId=[{1}], ExtraId=[{2}], Parent=[{3}]",
                               row->get_TagId(), row->get_FunctionId(), row->get_ExtraId(),
                               row->get_ParentId()) +
                        "\n";
    XLogger::LogError(text);
    return text;
}

}  // namespace qx::shell::functions
