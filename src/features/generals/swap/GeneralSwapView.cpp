/*
 * Draws the swap screen and carries a choice from the list to the request. Init fills the left
 * card and the cost, a trigger asks the server for candidates, and SetListViewData builds a row
 * for each one in its answer. Clicking a row without a reason leads through OnClickItem to Choose,
 * which copies the row's record to the right card and enables the swap button. The swap trigger
 * then needs records on both cards and sends the request only after the dialog is confirmed.
 */
#include "features/generals/swap/GeneralSwapView.h"

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "protocol/ConfirmmationResponse.h"
#include "requests/RequestFactory.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Layout.h"
#include "widgets/Widget.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

std::string Text(int32_t id) { return ConstDict::Instance().Get(id); }
}  // namespace

// ---- one card

void SwapGeneralItem::Init(const GeneralRecordPtr& general) {
    if (general && general == General) return;
    General = general;
    if (!General) return;
    draw();
}

// Elements are tested with Exist before use, so one routine serves layouts that carry only some of
// them.
void SwapGeneralItem::draw() {
    auto table = RefData();
    if (!table || !General) return;
    const auto& g = *General;
    if (auto widget = gameObject().GetComponent<widgets::Widget>())
        widget->set_elementId("swap-card-" + std::to_string(g.get_General_id()));
    if (iconItem) {
        iconItem->SetGeneral(General, false);
    } else if (!iconLoading_ && table->Exist(kIconMount)) {
        // The icon arrives by callback, and another Init may call draw before that. The flag keeps
        // such a call from asking for a second icon.
        iconLoading_ = true;
        engine::Ref<SwapGeneralItem> self(this);
        Ext::InstantiatePoolUnit<QXGeneralIconItem>(
            *table, kIconMount, kIconCard, QXLResType::TemplateUIComponent,
            Callback<void(engine::Ref<QXGeneralIconItem>)>(
                [self](engine::Ref<QXGeneralIconItem> icon) {
                    if (!icon) return;
                    if (!self) {
                        icon->gameObject().SetActive(false);
                        return;
                    }
                    self->iconLoading_ = false;
                    self->iconItem = icon;
                    icon->SetMode(QXGeneralCard::NormalMode);
                    // Uses the record held on arrival, not the one that started the load, so a
                    // card given another general meanwhile shows the later one.
                    if (self->General) icon->SetGeneral(self->General, false);
                }));
    }
    // Stars in tiers of five: every sprite the tier's picture, the first level mod 5 lit.
    const int32_t level = g.get_Star_lvl();
    const int32_t base = ConstDict::Instance().GetI32DictValue(QXGeneralAbstractItem::kStarSprites,
                                                               StarGroup(level), 0);
    const auto sprites = StarSprites(level, kStars, base);
    for (int32_t i = 0; i < kStars; ++i)
        if (table->Exist(kFirstStar + i))
            Ext::SetSpriteName(*table, kFirstStar + i, sprites[static_cast<size_t>(i)]);
    const int32_t category = g.get_Category_id();
    if (table->Exist(kCategorySprite))
        Ext::SetSpriteName(*table, kCategorySprite,
                           ConstDict::Instance().GetI32DictValue(kCategorySprites, category, 0));
    if (table->Exist(kCategory)) {
        const auto* name = ConstDict::Instance().GetStringDictValue(kCategoryNames, category);
        Ext::SetText(*table, kCategory,
                     (name ? *name : std::string()) + " " +
                         qx::Format(Text(kLevelText), g.get_Category_level()));
    }
    // Only a negative level means no medal; 0 is still formatted as a level.
    const int32_t medal = g.get_Medal_level();
    const std::string medalText = medal < 0 ? Text(kNoMedal) : qx::Format(Text(kMedalText), medal);
    for (int32_t id : {kMedal2, kMedal})
        if (table->Exist(id)) Ext::SetText(*table, id, medalText);
}

// The stored reason also decides clicks: an empty text shows elements 101 to 103 and lets
// OnFunction pass the row on, any other text hides them and blocks the choice.
void SwapGeneralItem::SetState(const std::string& desc) {
    reason_ = desc;
    auto table = RefData();
    if (!table) return;
    // The server's reason, shown as text.
    if (table->Exist(kReason)) Ext::SetText(*table, kReason, desc);
    for (int32_t id : {101, 102, 103})
        if (table->Exist(id)) Ext::SetVisiable(*table, id, desc.empty());
}

// The hint answers a row with a reason, a card without a record, and also the left and right
// cards, which get no OnClickItem.
void SwapGeneralItem::OnFunction(int32_t) {
    if (OnClickItem && General && reason_.empty()) {
        OnClickItem(engine::Ref<SwapGeneralItem>(this));
        return;
    }
    DialogMgr::Instance().AddHint(Text(kNotChosen), 0, 0, true, 2, 0);
}

// ---- the screen

void GeneralSwapView::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    auto table = RefData();
    if (!table) return;
    // Hiding the list matters beyond looks: listShown reads this state, and OnFunction asks for
    // candidates only while the list is hidden.
    if (table->Exist(kList)) Ext::SetVisiable(*table, kList, false);
    if (table->Exist(kEmptyRight)) Ext::SetVisiable(*table, kEmptyRight, true);
    if (table->Exist(kSwapButton))
        Ext::SetButtonState(*table, kSwapButton, QXUITriggerState::ShowButDisable);
    if (table->Exist(kHint)) Ext::SetText(*table, kHint, Text(kHintText));
    for (int32_t id : {kCardTemplate, kRowTemplate})
        if (auto go = table->GetEngineElementSceneObject(id)) go->SetActive(false);
    // The mark's first parent is remembered because Choose hangs it under a row, and
    // parkSelectMark must know where to bring it back.
    if (auto mark = table->GetEngineElementSceneObject(kSelectMark))
        markHome_ = mark->transform().parent();
}

void GeneralSwapView::parkSelectMark() {
    auto table = RefData();
    auto mark = table ? table->GetEngineElementSceneObject(kSelectMark) : nullptr;
    if (!mark || !markHome_) return;
    mark->transform().SetParent(markHome_, false);
    mark->SetActive(false);
}

// The templates were switched off on awake, so a copy has to be switched on. The result is empty
// when the template, the mount or the card component is absent, and callers test for that.
engine::Ref<SwapGeneralItem> GeneralSwapView::makeCard(int32_t mount) {
    auto table = RefData();
    auto templ = table ? table->GetEngineElementSceneObject(kCardTemplate) : nullptr;
    auto parent = table ? table->GetEngineElementSceneObject(mount) : nullptr;
    if (!templ || !parent) return nullptr;
    auto go = engine::Instantiate(templ, &parent->transform());
    go->SetActive(true);
    return go->GetComponent<SwapGeneralItem>();
}

// The left card is made once and reused by later calls. An empty general returns first, leaving
// both the card and the cost as they were.
void GeneralSwapView::Init(
    const GeneralRecordPtr& general,
    const std::shared_ptr<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>& resource) {
    if (!general) return;
    if (!swapGeneral) swapGeneral = makeCard(kLeftMount);
    if (swapGeneral) swapGeneral->Init(general);
    auto table = RefData();
    contrl.Show(table ? table->GetEngineElementTransform(kCostMount) : nullptr, resource);
}

// A layout without the list element counts as not shown, so candidates can still be asked for.
bool GeneralSwapView::listShown() {
    auto table = RefData();
    auto go = table ? table->GetEngineElementSceneObject(kList) : nullptr;
    return go && go->activeSelf();
}

void GeneralSwapView::SetListViewData(
    const std::shared_ptr<std::vector<std::shared_ptr<msg::GeneralSwapInfo>>>& list) {
    auto table = RefData();
    if (!list || !table) return;
    std::vector<std::shared_ptr<msg::GeneralSwapInfo>> ordered;
    // Two passes put the qualifying candidates first and keep the server's order within each
    // group: reasons "", "low", "" give first, third, second. Empty entries are dropped.
    for (bool qualifies : {true, false})
        for (const auto& info : *list)
            if (info && info->get_Desc().value_or("").empty() == qualifies) ordered.push_back(info);
    if (table->Exist(kList)) {
        Ext::SetVisiable(*table, kList, true);
        if (auto group = table->GetEngineElement<nTweenGroup>(kListTween))
            nTweenGroup::StartAnimation(group, false, true, nullptr);
    }
    auto templ = table->GetEngineElementSceneObject(kRowTemplate);
    auto grid = table->GetEngineElementSceneObject(kGrid);
    if (!templ || !grid) return;
    // Rows of an earlier answer give way to this one's; the mark a row carries is the screen's
    // and goes home first.
    parkSelectMark();
    // Destroying a row takes its children along, so without the parking above a chosen row would
    // take the only select mark with it.
    for (auto& row : _listItems)
        if (row) engine::Destroy(engine::Ref<engine::Object>(&row->gameObject()));
    _listItems.clear();
    engine::Ref<GeneralSwapView> self(this);
    for (const auto& info : ordered) {
        auto go = engine::Instantiate(templ, &grid->transform());
        go->SetActive(true);
        auto row = go->GetComponent<SwapGeneralItem>();
        if (!row) continue;
        row->OnClickItem = [self](engine::Ref<SwapGeneralItem> chosen) {
            if (self) self->Choose(chosen);
        };
        // If the mirror gives no record for the id, General stays empty and a click on the row
        // brings the hint instead of a choice.
        row->Init(GeneralMgr::Instance().GetGeneralResponse(info->get_GeneralId()));
        row->SetState(info->get_Desc().value_or(""));
        if (auto widget = go->GetComponent<widgets::Widget>())
            widget->set_elementId("swap-row-" + std::to_string(info->get_GeneralId()));
        _listItems.push_back(row);
    }
    // Runs after the loop so that the grid lays out the complete set of rows at once.
    if (auto layout = grid->GetComponent<widgets::Grid>()) layout->Reposition();
}

void GeneralSwapView::Choose(engine::Ref<SwapGeneralItem> row) {
    auto table = RefData();
    if (!row || !table) return;
    if (table->Exist(kEmptyRight)) Ext::SetVisiable(*table, kEmptyRight, false);
    if (!swapGeneral1) swapGeneral1 = makeCard(kRightMount);
    if (swapGeneral1) swapGeneral1->Init(row->General);
    if (auto mark = table->GetEngineElementSceneObject(kSelectMark)) {
        // SetParent is told not to keep the world placement, so the local scale and position are
        // reset next to sit exactly on the row. The layer is copied because a new parent does not
        // change it.
        mark->transform().SetParent(&row->transform(), false);
        mark->transform().set_localScale({1, 1, 1});
        mark->transform().set_localPosition({0, 0, 0});
        mark->set_layer(row->gameObject().layer());
        mark->SetActive(true);
    }
    if (table->Exist(kSwapButton))
        Ext::SetButtonState(*table, kSwapButton, QXUITriggerState::Normal);
}

// Both actions need a general on the left. Candidates are asked for with partner id 0, as none is
// chosen yet.
void GeneralSwapView::OnFunction(int32_t key) {
    const bool left = swapGeneral && swapGeneral->General;
    if (key == kAskCandidates) {
        if (left && !listShown())
            RequestFactory::SendQX8_GeneralSwapRequest(kAskCandidates,
                                                       swapGeneral->General->get_General_id(), 0);
        return;
    }
    if (key != kSwap || !left || !swapGeneral1 || !swapGeneral1->General) return;
    const auto a = swapGeneral->General;
    const auto b = swapGeneral1->General;
    auto ask = std::make_shared<msg::ConfirmmationResponse>(
        0, 0,
        qx::Format(Text(kConfirmText), a->get_Name().value_or(""), b->get_Name().value_or("")),
        false);
    // The ids are copied before the dialog opens, so the confirmed swap concerns the two generals
    // named in the question, whatever the screen shows by then. The callback holds no reference to
    // the view.
    const int32_t id = a->get_General_id(), swapId = b->get_General_id();
    DialogMgr::Instance().OpenConfirmmationDialog(ask, [id, swapId](bool ok) {
        if (!ok) return;
        RequestFactory::SendQX8_GeneralSwapRequest(kSwap, id, swapId);
        SceneMgr::Instance().Remove(SceneId, false, true);
    });
}

// The trigger name OnFunction is bound once per class, so a click on a card and a click on the
// screen reach different methods.
void RegisterSwapView() {
    engine::ComponentTypes::RegisterOnce<GeneralSwapView>("GeneralSwapView");
    engine::ComponentTypes::RegisterOnce<SwapGeneralItem>("SwapGeneralItem");
    QXTriggerDelegate::Register<GeneralSwapView>("OnFunction", &GeneralSwapView::OnFunction);
    QXTriggerDelegate::Register<GeneralSwapView>("OnBack", &GeneralSwapView::OnBack);
    QXTriggerDelegate::Register<SwapGeneralItem>("OnFunction", &SwapGeneralItem::OnFunction);
}

}  // namespace qx::features::generals
