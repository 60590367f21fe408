/*
 * Draws the current rank beside the next one and handles upgrading, salary and the list of rank
 * names. NobilityColumns holds the drawing for two forms told apart by screenForm_, and reaches
 * its elements through the table and token that the derived class supplies. The page registers for
 * its response on awake, asks for the info once loaded, and _OnInit chooses the redraw by response
 * type. Filling column 0 also updates nobilityId, which decides how the experience bar moves, and
 * consumeList, which Upgrade checks before sending.
 */
#include "features/gear/nobility/NobilityView.h"

#include <cmath>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "framework/QXRefDataBaseExtension.h"
#include "protocol/QX8_NobilityAllResponse.h"
#include "protocol/QX8_NobilityResponse.h"
#include "requests/ItemRequests.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXAttributeItems.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"

namespace qx::features::gear {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;
using Resources = std::vector<ItemData6::ResourcePtr>;

// A bar's share rounded to two decimals (ties to even); no maximum is a full bar.
float RoundedShare(int64_t exp, int64_t max) {
    // Under the default rounding mode 1 of 8 is 0.125, which becomes 12.5, then 12, so 0.12; 3 of
    // 8 is 0.375, which becomes 37.5, then 38, so 0.38.
    const float share = Ext::Ratio(exp, max, 1.f);
    return static_cast<float>(std::nearbyint(static_cast<double>(share) * 100.0) / 100.0);
}
}  // namespace

// False selects the page form: the rank icon, salary cells that open an item tip, and a button
// that is disabled rather than grayed.
NobilityView1::NobilityView1() : NobilityColumns(false) {}

void NobilityView1::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    // Paired with the unregistering in _OnDestroy; both must use the same response number.
    _OnRegistResponseHandler(kResponse);
    if (auto table = RefData()) {
        Ext::SetVisiable(*table, kUnused, false);
        Ext::SetVisiable(*table, kSalaryCell, false);
        HidePictures(*table);
    }
}

void NobilityView1::_OnDestroy() {
    _OnUnregistResponseHandler(kResponse);
    QXRefThriftBehaviour::_OnDestroy();
}

void NobilityView1::ComponentLoadFinish(const std::string&) {
    RequestFactory::Send_QX8_NobilityRequest(kInfo, 0);
}

// Takes no action, but RegisterNobilityView binds a message to it, so the two have to be removed
// together.
void NobilityView1::ComponentCachePush(const std::string&) {}

void NobilityView1::_OnInit() {
    const auto& data = QXThriftData();
    if (!data) return;
    resp = data;
    const auto& ranks = data->get_NobilityList();
    const RankList none;
    const RankList& list = ranks ? *ranks : none;
    switch (data->get_RespType()) {
        case kInfo:
            FillNobilityData(list, 0);
            FillNobilityData(list, 1);
            SalaryState(data->get_AwardState());
            return;
        case kUpgrade:
            FillNobilityData(list, 0);
            FillNobilityData(list, 1);
            return;
        case kSalary:
            SalaryState(data->get_AwardState());
            return;
        case kNames: {
            // The tip casts its first argument to exactly this vector type; another container of
            // strings would leave it empty. A missing list is sent as an empty one, which the tip
            // ignores.
            std::vector<std::string> names;
            if (const auto& n = data->get_NobilityNameList()) names = *n;
            DialogMgr::Instance().OpenSubView({kNamesTip, names});
            return;
        }
        default:
            return;
    }
}

// Both columns get a picture, a name and salary cells; column 0 goes on to the cost, bonuses and
// experience. A missing entry returns before any element is touched, so the column keeps its
// earlier content.
void NobilityColumns::FillNobilityData(const RankList& nobilityList, size_t v) {
    auto table = ColumnsTable();
    if (!table || v > 1 || v >= nobilityList.size() || !nobilityList[v]) return;
    const auto& rank = *nobilityList[v];
    // Element ids count up from the base: column 0 uses 2 for the picture, 3 for the name and 4
    // for the level, column 1 uses 5 and 6. The salary grids are 80 and 81 in the same way.
    const int32_t base = v == 0 ? kCurrent : kNext;
    auto& cells = v == 0 ? currentSalarys : nextSalarys;
    const int32_t picture = screenForm_ ? rank.get_Badge_icon() : rank.get_Icon();
    Ext::SetSpriteName(*table, base, picture);
    // A picture number of 0 means there is none, so the slot is hidden.
    Ext::SetVisiable(*table, base, picture != 0);
    Ext::SetText(*table, base + 1, rank.get_Name().value_or(""));
    if (const auto& awards = rank.get_AwardList()) {
        Resources items;
        for (const auto& a : *awards)
            if (a) items.push_back(a);
        // A local copy, so the cell function captures a plain value and does not depend on this
        // object.
        const bool tips = !screenForm_;
        QXRefList::UpdateListRef<ItemData6, ItemData6::ResourcePtr>(
            *table, kSalaryGrid + static_cast<int32_t>(v), kSalaryCell, cells, items,
            QXRefList::SetMethod<ItemData6, ItemData6::ResourcePtr>(
                [tips](const Ref<ItemData6>& cell, const ItemData6::ResourcePtr& item) {
                    if (!cell) return;
                    cell->SetMode(ItemData6::Mode::Normal);
                    cell->SetResponse(item);
                    if (tips)
                        cell->SetClickEvent(
                            ItemData6::OnClick([](ItemData6* c) { Utils::ShowItemTip(c, 0); }));
                }),
            nullptr, nullptr, tips);
        if (screenForm_) QXRefLayout::Reposition(*table, kSalaryGrid + static_cast<int32_t>(v));
    }
    // The remaining elements exist once and describe the current rank, so the next rank must not
    // reach them.
    if (v == 1) return;
    // -1 means no rank has been drawn yet. Taking over the first id here keeps the first fill from
    // being animated as a promotion.
    if (nobilityId == -1) nobilityId = rank.get_Id();
    Ext::SetText(*table, base + 2, "+" + std::to_string(rank.get_Level()));
    if (const auto& costs = rank.get_UpgradeList()) FillConsumeData(costs);
    // Written even when there is no attribute map, so the bonuses of an earlier rank do not
    // linger.
    std::string bonus;
    if (const auto& map = rank.get_AttributeMap()) {
        for (const auto& line : AttributeCtrl::AttributeDictToList(*map, kAttributeText))
            bonus += line + "   ";
    }
    Ext::SetText(*table, kBonus, bonus);
    if (screenForm_) Ext::SetText(*table, kBadgeText, rank.get_Badge_desc().value_or(""));
    Ext::SetText(*table, kSuppress, rank.get_Suppress_desc().value_or(""));
    Ext::SetText(
        *table, kExp,
        TryFormat(ConstDict::Instance().Get(kCountText), rank.get_Exp(), rank.get_Max_exp()));
    if (!table->Exist(kBar)) return;
    const float share = Ext::Ratio(rank.get_Exp(), rank.get_Max_exp(), 1.f);
    // Same rank, so the bar slides straight to its new share.
    if (rank.get_Id() == nobilityId) {
        Ext::SetSliderValue(*table, kBar, share, true, kBarSeconds);
        return;
    }
    // A new rank: the bar runs full first, then to the new rank's share.
    nobilityId = rank.get_Id();
    // Worked out now and captured by value, because the rank is only borrowed from the response
    // and the callback runs later.
    const float rounded = RoundedShare(rank.get_Exp(), rank.get_Max_exp());
    // A promotion that ends at 0.3 runs to 1 first and then to 0.3, each run taking kBarSeconds.
    // The callback uses this object, so it is tied to the token and fetches the table again.
    Ext::SetSliderValue(*table, kBar, 1.f, true, kBarSeconds,
                        Ext::OnFinish(ColumnsToken(), [this, rounded] {
                            if (auto t = ColumnsTable())
                                Ext::SetSliderValue(*t, kBar, rounded, true, kBarSeconds);
                        }));
}

void NobilityColumns::HidePictures(IQXRefData& table) {
    Ext::SetVisiable(table, kCurrent, false);
    Ext::SetVisiable(table, kNext, false);
}

void NobilityColumns::FillConsumeData(const std::shared_ptr<Resources>& consumes) {
    // Stored before the table check, so Upgrade knows the costs even if the bar could not be
    // drawn.
    consumeList = consumes;
    if (auto table = ColumnsTable())
        contrl.Show(table->GetEngineElementTransform(kCostMount), consumes);
}

void NobilityColumns::SalaryState(int32_t state) {
    auto table = ColumnsTable();
    if (!table) return;
    auto button = table->ProbeEngineElement<QXUIEventTrigger>(kSalaryButton);
    if (!button) return;
    if (screenForm_)
        button->SetGray(state == 1);
    else
        button->SetState(state == 1 ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
    // The dot belongs to the button's own table, where its id is 3; it is not an element of the
    // page's table.
    if (auto own = button->GetComponent<QXRefData>())
        Ext::SetVisiable(*own, kSalaryDot, state == 0);
}

void NobilityColumns::Upgrade() {
    constexpr int32_t kMessagePriority = 60;
    // Until a cost list has arrived, or when it is empty, no request goes out.
    if (!consumeList || consumeList->empty()) return;
    const bool held = ItemData6::CheckSelfResources(
        *consumeList, [](const std::string& hint, const ItemData6::ResourcePtr&) {
            DialogMgr::Instance().OpenMessage(hint, true, DialogMgr::MessageComponentId,
                                              kMessagePriority);
        });
    if (held) RequestFactory::Send_QX8_NobilityRequest(kUpgrade, 0);
}

// Codes 100 and 101 do the same as on the screen form; 103 asks for the names, and the answer
// opens the tip.
void NobilityView1::OnFunction(int32_t code) {
    switch (code) {
        case 100:
            Upgrade();
            return;
        case 101:
            RequestFactory::Send_QX8_NobilityRequest(kSalary, 0);
            return;
        case 103:
            RequestFactory::Send_QX8_NobilityRequest(kNames, 0);
            return;
        default:
            return;
    }
}

// ---- the names tip

void NobilityAllTip::Init(const std::vector<std::any>& datas) {
    auto table = RefData();
    if (!table || datas.empty()) return;
    // The pointer form of any_cast gives null for another type instead of throwing.
    const auto* names = std::any_cast<std::vector<std::string>>(&datas[0]);
    if (!names || names->empty()) return;
    auto parent = table->GetEngineElementTransform(kLabels);
    for (size_t i = 0; i < names->size(); ++i) {
        // Labels are reused and only added when short: with 3 labels, 5 names make 2 copies, and a
        // later list of 2 names hides the last 3.
        if (i >= labels.size()) {
            auto copy = QXRefDataBaseExtension::Instantiate(*table, parent, kLabel);
            // Going on without a copy would index past the end of labels, so the loop stops here.
            if (!copy) break;
            labels.push_back(copy);
        }
        // A reused label may have been hidden by an earlier, shorter list.
        labels[i]->SetActive(true);
        if (auto label = labels[i]->GetComponent<widgets::Label>()) label->set_text((*names)[i]);
    }
    for (size_t i = names->size(); i < labels.size(); ++i)
        if (labels[i]) labels[i]->SetActive(false);
    // Runs once the unused labels are hidden, so the layout sees the final set.
    QXRefLayout::Reposition(*table, kLabels, false);
}

void RegisterNobilityView() {
    engine::ComponentTypes::RegisterOnce<NobilityView1>("NobilityView1");
    engine::ComponentTypes::RegisterOnce<NobilityAllTip>("NobilityAllTip");
    QXTriggerDelegate::Register<NobilityView1>("OnFunction", &NobilityView1::OnFunction);
    static bool messages = false;
    // Later calls stop here, so each message is bound once.
    if (messages) return;
    messages = true;
    engine::Messages::Register<NobilityView1, const std::string&>(
        "ComponentLoadFinish", &NobilityView1::ComponentLoadFinish);
    engine::Messages::Register<NobilityView1, const std::string&>(
        "ComponentCachePush", &NobilityView1::ComponentCachePush);
}

}  // namespace qx::features::gear
