/*
 * A click on a cell ends in OnToggle, which adds the cell to selectMapping or takes it out, and
 * ActionResult then moves the total by that cell's worth. The sum is kept only as the text of
 * kTotal, so whatever SetDynamicText writes becomes the base of the next addition. OnFunction
 * either clicks the unselected low-trait cells or sends the instance ids of the selected ones.
 * Clear drops the selection and its marks but leaves the total; Reset also pools the cells and
 * writes "0".
 */
#include "ui/toolkit/ItemRecycle.h"

#include <algorithm>
#include <charconv>

#include "data/ConstDict.h"
#include "framework/SceneExtensions.h"
#include "protocol/QX8_ArtificeRequest.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "requests/ItemRequests.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx {

namespace msg = com::tolvo::messages;

namespace {

using Ext = QXRefDataExtension;
using Record = std::shared_ptr<thrift::Record>;

const std::vector<int32_t> kHiddenParts = {1, 12, 4, 5, 7, 8, 9, 11, 16};

// The whole text has to be a number: "120" gives 120, while "", "12a" and a value too large for 64
// bits give nullopt.
std::optional<int64_t> Integer(const std::string& text) {
    int64_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace

void RecycleView::SetTitle(const std::string& text) {
    if (auto ref = RefData()) Ext::SetText(*ref, kTitle, text);
}

void RecycleView::SetButtonText(int32_t buttonId, const std::string& text) {
    if (auto ref = RefData()) Ext::SetButtonText(*ref, buttonId, text);
}

void RecycleView::SetDownTipsAndImage(const std::string& text, int32_t spriteId) {
    auto ref = RefData();
    if (!ref) return;
    Ext::SetText(*ref, kTip, text);
    Ext::SetSpriteName(*ref, kTipSprite, spriteId);
}

void RecycleView::SetDynamicText(const std::string& text) {
    if (auto ref = RefData()) Ext::SetText(*ref, kTotal, text);
}

void RecycleView::InitData(const std::vector<Record>& records) {
    // The cell callbacks hold this reference instead of a bare pointer and test it when the click
    // comes, which may be long after InitData has returned.
    engine::Ref<RecycleView> self(this);
    QXRefList::UpdateListPoolUnitRef<ItemData6, Record>(
        *this, kList, ItemData6::TemplateId, QXLResType::TemplateUIComponent, uItems, records,
        [self](engine::Ref<ItemData6> cell, const Record& record) {
            if (!cell) return;
            cell->AddInvisiable(kHiddenParts);
            cell->SetResponse(record);
            cell->SetClickEvent([self](ItemData6* c) {
                if (self) self->OnToggle(c);
            });
        },
        nullptr, true);
}

void RecycleView::Reset() {
    // Marks are children of the cells, so they have to go before the cells are pooled; otherwise a
    // reused cell would come back with an old mark on it.
    Clear();
    for (auto& cell : uItems)
        if (cell) cell->PoolPush();
    uItems.clear();
    SetDynamicText("0");
}

void RecycleView::Clear() {
    for (auto& [cell, mark] : selectMapping)
        if (mark) engine::DestroyImmediate(engine::Ref<engine::Object>(mark));
    selectMapping.clear();
}

void RecycleView::OnToggle(ItemData6* cell) {
    if (!cell) return;
    auto it = std::find_if(selectMapping.begin(), selectMapping.end(),
                           [cell](const auto& entry) { return entry.first.Get() == cell; });
    if (it != selectMapping.end()) {
        // The mark is copied out first because erase invalidates the iterator.
        auto mark = it->second;
        selectMapping.erase(it);
        if (mark) engine::DestroyImmediate(engine::Ref<engine::Object>(mark));
        ActionResult(*cell, false);
        return;
    }
    auto ref = RefData();
    auto templ = ref ? ref->GetEngineElementSceneObject(kMark) : engine::Ref<engine::GameObject>();
    engine::Ref<engine::GameObject> mark;
    if (templ) {
        mark = engine::Instantiate(templ);
        mark->transform().SetParent(&cell->transform(), false);
        mark->SetActive(true);
    }
    // The cell counts as selected even when there was no mark template; its entry then holds an
    // empty mark, which is why the removals test it.
    selectMapping.emplace_back(engine::Ref<ItemData6>(cell), mark);
    ActionResult(*cell, true);
}

void RecycleView::ActionResult(const ItemData6& cell, bool selected) {
    auto record = cell.GetResponse<msg::QX8_WuQiBagResponse>();
    if (!record || !record->get_Detail()) return;
    auto ref = RefData();
    if (!ref) return;
    // Widened before multiplying, so a large stack does not overflow 32 bits. Three items at price
    // 50 are worth 150: a total of "200" becomes "350" on selection and "200" again on
    // deselection.
    const int64_t worth =
        static_cast<int64_t>(record->get_Num()) * record->get_Detail()->get_Price();
    const std::string text = Ext::GetText(*ref, kTotal);
    // An empty total counts as zero, but only when selecting; a deselection leaves it empty.
    if (selected && text.empty()) {
        SetDynamicText(std::to_string(worth));
        return;
    }
    // A total that is no number is left as it is.
    const auto current = Integer(text);
    if (!current) return;
    SetDynamicText(std::to_string(selected ? *current + worth : *current - worth));
}

void RecycleView::OnFunction(int32_t code) {
    if (code == static_cast<int32_t>(ButtonDir::Left)) {
        const int32_t below = ConstDict::Instance().GetI32(kPickQualityConst, 0);
        // Iterates over a copy, so a click handler that changes uItems cannot invalidate the loop.
        const auto cells = uItems;
        for (const auto& cell : cells) {
            if (!cell) continue;
            const bool selected =
                std::any_of(selectMapping.begin(), selectMapping.end(),
                            [&](const auto& entry) { return entry.first == cell; });
            auto record = cell->GetResponse<msg::QX8_WuQiBagResponse>();
            // A selected cell is skipped because another click would deselect it.
            if (selected || !record || !record->get_Detail()) continue;
            // The bound is exclusive: with a threshold of 4, trait 3 is picked and trait 4 is not.
            // The pick goes through the cell's own click, so mark and total follow as for a tap.
            if (record->get_Detail()->get_Trait() < below) cell->OnFunction();
        }
    } else if (code == static_cast<int32_t>(ButtonDir::Right)) {
        auto ids = std::make_shared<std::vector<int32_t>>();
        // The ids go out in selection order, without cells that hold no bag record. Sending does
        // not clear the selection.
        for (const auto& [cell, mark] : selectMapping)
            if (auto record = cell ? cell->GetResponse<msg::QX8_WuQiBagResponse>() : nullptr)
                ids->push_back(record->get_Instance_id());
        if (ids->empty()) return;
        RequestFactory::SendQX8_ArtificeRequest(kRecycleRequest, 0, 0, 0, ids);
    }
}

void RecycleView::_OnDestroy() {
    Clear();
    QXSceneViewerNoneResponse::_OnDestroy();
}

}  // namespace qx
