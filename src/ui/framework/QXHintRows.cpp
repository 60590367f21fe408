/*
 * Queues hints by row and shows each row's hints one at a time on that row's tip stack. Add puts a
 * hint in a common queue, Active sorts the queue into rows, and Start runs a repeating routine per
 * row until its list is empty. AddNode supplies the tip stacks, which arrive asynchronously, so
 * hints may be sorted to a row before it can show them. Stop ends the routines but leaves the
 * unshown hints in their rows.
 */
#include "ui/framework/QXHintRows.h"

#include <exception>

#include "framework/QXLoader.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "protocol/UIHintResponse.h"

namespace qx {

QXHintRows::UIHintItem QXHintRows::Parse(const com::tolvo::messages::UIHintResponse& resp) {
    UIHintItem item;
    item.set_ShowType(resp.get_ShowType());
    item.set_SceneId(resp.get_UiID());
    item.set_Index(resp.get_Index());
    item.set_Message(resp.get_WarningContent());
    if (resp.get_Icon() && !resp.get_Icon()->empty()) {
        try {
            // std::stoi throws for text without a leading number and for values out of range; both
            // end in the catch below.
            item.set_Icon(std::stoi(*resp.get_Icon()));
        } catch (const std::exception&) {
            // An icon that is no number shows the hint without one.
        }
    }
    if (resp.__isset.modelID) item.set_ModelId(resp.get_ModelID());
    item.set_Waitfor(true);
    return item;
}

std::shared_ptr<QXHintRows::UIHintItem> QXHintRows::Parse(const std::string& message, uint8_t index,
                                                          int32_t spriteIcon, bool waitfor,
                                                          int8_t showType, int32_t templateId) {
    if (message.empty()) return nullptr;
    auto item = std::make_shared<UIHintItem>();
    item->set_Message(message);
    item->set_Index(index);
    item->set_ShowType(showType);
    if (spriteIcon != 0) item->set_Icon(spriteIcon);
    item->set_Waitfor(waitfor);
    item->set_TemplateId(templateId);
    return item;
}

QXHintRows::QXHintRows(std::weak_ptr<const void> owner, IDisposableOnDestroy* binder,
                       std::function<void()> onFinish)
    : owner_(std::move(owner)), binder_(binder), onFinish_(std::move(onFinish)) {}

void QXHintRows::AddNode(int32_t idx, engine::Ref<engine::Transform> anchor) {
    if (nodes_.count(idx)) return;
    // The empty entry marks the row as known while its stack loads, so a second AddNode does not
    // load another.
    nodes_[idx] = {};
    if (!anchor) return;
    try {
        QXLoader::Load<engine::GameObject>(
            TipStackTemplate, QXLResType::TemplateUIComponent, engine::Vector3::zero(),
            engine::Quaternion::identity(), anchor.Get(),
            QXLoader::OnLoaded<engine::GameObject>(
                owner_,
                [this, idx, anchor](engine::Ref<engine::GameObject> go, bool error) {
                    // The anchor may have been destroyed while the template was loading.
                    if (error || !go || !anchor) return;
                    // Storing the stack starts nothing by itself; hints already waiting show at
                    // the next Active or Add.
                    if (auto tips = go->GetComponent<TipsCtrl>()) nodes_[idx] = tips;
                }),
            {}, QXLoader::DefaultPrority, true, false);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
}

void QXHintRows::Add(UIHintItem item) {
    hints_.push_back(std::move(item));
    Active();
}

void QXHintRows::Active() {
    // Rows are walked even with nothing queued: hints held for an anchor that came since wait.
    for (auto& hint : hints_) {
        // The hint's index is its row. A row that is running shares this list with its routine, so
        // a hint added here is shown by a later tick.
        auto& list = rows_[hint.get_Index()];
        if (!list) list = std::make_shared<std::deque<UIHintItem>>();
        list->push_back(std::move(hint));
    }
    hints_.clear();
    for (auto& [row, list] : rows_) {
        auto node = nodes_.find(row);
        // A row whose tip stack is still loading keeps its hints for a later pass.
        if (node == nodes_.end() || !node->second) continue;
        // A second routine on the same row would take hints from the same list and break the
        // interval between them.
        if (routines_.count(row) || list->empty()) continue;
        Start(row, list);
    }
}

void QXHintRows::Start(int32_t row, const List& list) {
    auto tips = nodes_[row];
    // The first hint shows at once and the routine shows the rest. With three hints, two ticks
    // show the second and third, and the next tick finds the list empty and ends the routine.
    tips->ShowTip(list->front(), TipsCtrl::ShowType::Hint);
    list->pop_front();
    // Shared by the tick that sets it and the end condition that reads it, both of which outlive
    // this call.
    auto done = std::make_shared<bool>(false);
    std::weak_ptr<int> generation = generation_;
    routines_[row] = QXTickHelper::Repeat(
        QXTickHelper::Action(owner_,
                             [list, done, tips] {
                                 if (list->empty() || !tips) {
                                     *done = true;
                                     return;
                                 }
                                 tips->ShowTip(list->front(), TipsCtrl::ShowType::Hint);
                                 list->pop_front();
                             }),
        HintInterval, HintInterval, [done] { return *done; }, binder_,
        QXTickHelper::Action(owner_,
                             [this, row, generation] {
                                 // Stop has replaced the generation, so the map may already hold a
                                 // new routine for this row, which must not be erased.
                                 if (generation.expired()) return;
                                 // Erased before the check, so that onFinish runs only when no
                                 // other row is still running.
                                 routines_.erase(row);
                                 if (routines_.empty() && onFinish_) onFinish_();
                             }),
        false);
}

bool QXHintRows::Stop() {
    if (routines_.empty()) return false;
    // Replaced before the routines are disposed, so an end callback run by Dispose sees an expired
    // generation and neither touches the map nor calls onFinish.
    generation_ = std::make_shared<int>(0);
    // The map is emptied first, so the rows already count as not running while their routines are
    // being disposed.
    auto routines = std::move(routines_);
    routines_.clear();
    for (auto& [row, r] : routines)
        if (r) r->Dispose();
    return true;
}

engine::Ref<TipsCtrl> QXHintRows::Row(int32_t idx) const {
    auto it = nodes_.find(idx);
    return it == nodes_.end() ? engine::Ref<TipsCtrl>{} : it->second;
}

// Counts sorted hints only; those still in the common queue are in Queued.
size_t QXHintRows::Waiting(int32_t idx) const {
    auto it = rows_.find(idx);
    return it == rows_.end() || !it->second ? 0 : it->second->size();
}

}  // namespace qx
