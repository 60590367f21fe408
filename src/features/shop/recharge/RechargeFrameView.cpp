/*
 * Shows the recharge frame from server records and turns presses into payment calls. A record of
 * type 0 stores the open map in localDict and fires the trigger of the tab it names;
 * ShowChildPanel then fills that tab from the map and remembers it in panel. Later records refresh
 * the VIP figures and reach the remembered panel only if a cast shows it to be the right kind.
 * Packs are bought directly or by way of a welfare card, and both paths end in Buy.
 */
#include "features/shop/recharge/RechargeFrameView.h"

#include <algorithm>

#include "app/sdk/PayManager.h"
#include "app/sdk/QXGameSdkPlugin.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/shop/recharge/PrivilegePanel.h"
#include "framework/QXRefDataBaseExtension.h"
#include "protocol/RechargeGift.h"
#include "protocol/SpecialInfo.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/AwardGrid.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"
#include "widgets/Widget.h"

namespace qx::features::shop {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;

constexpr int kCentre = static_cast<int>(widgets::Pivot::Center);

// Ignores null, so a pack or welfare card that has not been given its info buys nothing when
// pressed.
void Buy(const RechargeInfoPtr& info) {
    if (info) PayManager::Recharge(info->get_Price(), info->get_Id(), 0);
}
}  // namespace

// ---- helpers

int32_t recharge::ExpLeft(int32_t exp, int32_t maxExp) {
    // Subtracts in 64 bits because a negative exp could push the difference past int32: maxExp
    // INT32_MAX with exp -1 gives 2147483648, which is capped to INT32_MAX. 300 of 1000 leaves
    // 700, and 1200 of 1000 gives 0.
    const int64_t left = static_cast<int64_t>(maxExp) - exp;
    return left >= 0 ? static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX)) : 0;
}

float recharge::Progress(int32_t exp, int32_t maxExp) {
    if (maxExp <= 0) return 0.f;
    // Divides as double, since a float cannot hold every int32 above 2^24 exactly; only the
    // quotient is narrowed. 250 of 1000 gives 0.25.
    return static_cast<float>(static_cast<double>(exp) / maxExp);
}

// Byte-wise filtering is fine for UTF-8 text, because neither the space nor the line feed byte
// occurs inside a multi-byte character. "My\nShop" becomes "MyShop".
std::string recharge::TitleOf(const std::string& label) {
    std::string out;
    for (char c : label)
        if (c != '\n' && c != ' ') out += c;
    return out;
}

// ---- a pack

void RechargeShopItem::Init(const RechargeInfoPtr& info) {
    // Stored before the checks below, so a press acts on the newest pack even if there is no table
    // to draw into, and a null info turns presses off.
    Response = info;
    auto table = RefData();
    if (!info || !table) return;
    gameObject().set_name("RechargePack" + std::to_string(info->get_Id()));
    Ext::SetText(*table, kName, info->get_Name().value_or(std::string()));
    // Visibility is set both ways because UpdateData runs Init again on an item already drawn: a
    // bonus or recommendation that has gone must disappear.
    Ext::SetVisiable(*table, kBonus, info->get_GiveNum() > 0);
    if (info->get_GiveNum() > 0) Ext::SetText(*table, kBonus, std::to_string(info->get_GiveNum()));
    Ext::SetText(*table, kBonusText, info->get_GiveDesc().value_or(std::string()));
    Ext::SetText(*table, kPrice, info->get_PriceDesc().value_or(std::string()));
    Ext::SetSpriteName(*table, kIcon, std::to_string(info->get_Icon()));
    const std::string recommend = info->get_RecommendDesc().value_or(std::string());
    Ext::SetVisiable(*table, kRecommend, !recommend.empty());
    Ext::SetText(*table, kRecommend, recommend);
}

void RechargeShopItem::OnFunction() {
    if (!Response) return;
    // One reward list is enough to send the player to the welfare card, which shows the rewards
    // and does the buying itself. A pack with neither is bought at once.
    if (Response->get_OneResource() || Response->get_TwoResource()) {
        // A copy of the pointer for the load callback: Response may be replaced by UpdateData
        // before the card has loaded, and the card should get the pack that was pressed.
        RechargeInfoPtr pack = Response;
        SceneMgr::Instance().LoadAsync<WelfareCardView>(WelfareCardView::SceneId,
                                                        [pack](const Ref<WelfareCardView>& card) {
                                                            if (card) card->Init(pack);
                                                        });
        return;
    }
    Buy(Response);
}

// ---- the shop panel

void RechargeShopPanel::Clear() {
    // The items sit in slots of these rows and go with them, so only the rows are destroyed. Doing
    // it immediately keeps old rows out of the grid that Init repositions right afterwards.
    for (auto& row : shelfItemList)
        if (row) engine::DestroyImmediate(Ref<engine::Object>(row.Get()));
    shelfItemList.clear();
    rechargeShopItemList.clear();
}

void RechargeShopPanel::Init(const std::shared_ptr<std::vector<RechargeInfoPtr>>& listInfo) {
    // Runs before the null check, so a missing list leaves an empty shop instead of the previous
    // packs.
    Clear();
    auto table = RefData();
    if (!listInfo || !table) return;
    for (size_t i = 0; i < listInfo->size(); ++i) {
        // A new row starts at every fourth pack. Ten packs open rows at 0, 4 and 8, the last
        // holding two.
        if (i % kPerRow == 0) {
            auto row = QXRefDataBaseExtension::Instantiate<QXRefData>(*table, kGrid, kRowTemplate);
            if (row) {
                row->gameObject().SetActive(true);
                row->gameObject().set_name("PackRow" + std::to_string(i / kPerRow));
                shelfItemList.push_back(Ref<engine::GameObject>(&row->gameObject()));
            }
        }
        if (shelfItemList.empty() || !shelfItemList.back()) continue;
        auto rowTable = shelfItemList.back()->GetComponent<QXRefData>();
        // Slots are elements 1 to 4 of the row's own table: pack 6 lands in the second row, slot 6
        // % 4 + 1 = 3.
        auto slot = rowTable
                        ? rowTable->GetEngineElementTransform(static_cast<int>(i % kPerRow) + 1)
                        : Ref<engine::Transform>();
        auto templ = table->GetEngineElementSceneObject(kItemTemplate);
        if (!slot || !templ) continue;
        auto item = QXRefDataBaseExtension::Instantiate<RechargeShopItem>(slot, templ);
        if (!item) continue;
        item->gameObject().SetActive(true);
        // Clears whatever offset, turn and scale the copy brought along, so the item sits exactly
        // on its slot.
        item->transform().set_localPosition(engine::Vector3());
        item->transform().set_localRotation(engine::Quaternion());
        item->transform().set_localScale(engine::Vector3(1, 1, 1));
        item->Init((*listInfo)[i]);
        rechargeShopItemList.push_back(item);
    }
    // Done once, after the last row exists, so that the grid is laid out over all of them.
    QXRefLayout::Reposition(*table, kGrid);
}

// Redraws the pack with the same id where it stands. A pack that is not on the shelf is ignored;
// none is added or moved.
void RechargeShopPanel::UpdateData(const RechargeInfoPtr& rechargeInfo) {
    if (!rechargeInfo) return;
    for (auto& item : rechargeShopItemList)
        if (item && item->Response && item->Response->get_Id() == rechargeInfo->get_Id()) {
            item->Init(rechargeInfo);
            return;
        }
}

// ---- the welfare card

void WelfareCardView::Init(const RechargeInfoPtr& info) {
    Response = info;
    auto table = RefData();
    if (!info || !table) return;
    Ext::SetText(*table, kOneDesc, info->get_OneDesc().value_or(std::string()));
    Ext::SetText(*table, kTwoDesc, info->get_TwoDesc().value_or(std::string()));
    // The callback holds the list by value, so it stays alive until the grid has loaded. Either
    // list may be null, as a pack with just one of them also opens the card; Build is then handed
    // the null.
    const auto grid = [&](int32_t mount,
                          const std::shared_ptr<ResourceTemplateContrl::ResourceList>& awards) {
        AwardGridLoader::LoadAwards(
            table->GetEngineElementTransform(mount),
            AwardGridLoader::OnLoaded(Token(), [awards](const Ref<ResourceTemplateContrl>& g) {
                if (!g) return;
                // Centred on its mount, cells and grid alike.
                g->StyleCellAlignment(kCentre);
                g->StylePivot(kCentre);
                g->Build(awards);
            }));
    };
    grid(kOneAwards, info->get_OneResource());
    grid(kTwoAwards, info->get_TwoResource());
}

void WelfareCardView::OnFunction() { Buy(Response); }

// ---- the frame

int32_t RechargeFrameView::TabTrigger(int32_t openType) {
    switch (openType) {
        case 1:
            return kShopTab;
        case 2:
            return kPrivilegeTab;
        case 3:
            return kThirdTab;
        default:
            return 0;
    }
}

void RechargeFrameView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    // Hides all three panels until a record or a press picks one.
    ShowPanel(0);
    QXGameSdkPlugin::payQuery(std::nullopt);
}

void RechargeFrameView::OnFunction(int32_t keyCode) {
    // Keys 1 and 2 are swapped against the open types, just as in TabTrigger: key 1 shows the
    // privileges (type 2), key 2 the shop (type 1).
    if (keyCode == 1)
        ShowChildPanel(2);
    else if (keyCode == 2)
        ShowChildPanel(1);
    else if (keyCode == 3)
        ShowChildPanel(3);
}

void RechargeFrameView::ShowPanel(int32_t id) {
    auto table = RefData();
    if (!table) return;
    // The ids are kPanelBase plus open types 1 to 3. Hiding all of them first means at most one
    // panel is visible, whichever was shown before.
    for (int32_t p : {101, 102, 103}) Ext::SetVisiable(*table, p, false);
    if (id != 0) Ext::SetVisiable(*table, id, true);
}

void RechargeFrameView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& record = QXThriftData();
    if (!record) return;
    switch (record->get_RespType()) {
        case 0: {
            FillVipData();
            // Must be set before the trigger below is fired, because ShowChildPanel fills the tab
            // from localDict and leaves it unfilled when the map is null.
            localDict = record->get_OpenMap();
            auto table = RefData();
            const int32_t trigger = TabTrigger(record->get_OpenType());
            if (localDict && table && trigger && table->Exist(trigger))
                if (auto t = table->ProbeEngineElement<QXUIEventTrigger>(trigger))
                    t->HandleTriggers(true, false);
            break;
        }
        case 4:
            FillVipData();
            break;
        // Unlike type 0, the pushed map does not replace localDict; its entries are handed to the
        // privilege panel if that is the one remembered.
        case 2:
        case 3:
            // Gift states of the privilege tab, merged into the map the frame keeps.
            if (record->get_OpenMap())
                if (auto privileges = dynamic_cast<PrivilegePanel*>(panel.Get()))
                    for (const auto& [type, entry] : *record->get_OpenMap())
                        if (entry) privileges->UpdateData(entry->get_SpecialInfoMap());
            break;
        default:
            break;
    }
    // Runs after every record type, since a new VIP level or a changed gift state can each switch
    // the dot.
    CheckRedDot();
}

void RechargeFrameView::FillVipData() {
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    const int32_t exp = record->get_Exp(), maxExp = record->get_MaxExp();
    Ext::SetText(*table, kExpLeft, std::to_string(recharge::ExpLeft(exp, maxExp)));
    Ext::SetText(*table, kNextLevel, std::to_string(record->get_NextVipLevel()));
    Ext::SetText(*table, kLevel, std::to_string(record->get_VipLevel()));
    Ext::SetSliderValue(*table, kBar, recharge::Progress(exp, maxExp));
    Ext::SetTextFormat(*table, kBarText, ConstDict::Instance().Get(kProgressText), exp, maxExp);
    // From the top level on there is nothing left to reach, so the missing experience and two more
    // elements are hidden.
    if (record->get_VipLevel() >= ConstDict::Instance().GetI32(kTopLevel, 0))
        for (int32_t id : {kExpLeft, kTopHidden1, kTopHidden2}) Ext::SetVisiable(*table, id, false);
    // A single pack changed. The cast gives null unless the shop is the remembered panel, and the
    // pack is then left alone here.
    if (record->get_RechargeInfo())
        if (auto shop = dynamic_cast<RechargeShopPanel*>(panel.Get()))
            shop->UpdateData(record->get_RechargeInfo());
}

void RechargeFrameView::CheckRedDot() {
    auto table = RefData();
    if (!table || !table->Exist(kPrivilegeTab) || !localDict) return;
    // Key 2 is the open type of the privileges, not a trigger id.
    auto it = localDict->find(2);
    if (it == localDict->end()) return;
    const auto& record = QXThriftData();
    const int32_t level = record ? record->get_VipLevel() : 0;
    // The dot needs one free gift whose level is reached and whose state is 0. At VIP 3 an
    // unclaimed level 2 gift lights it, while a level 4 gift does not count yet.
    bool on = false;
    if (it->second && it->second->get_SpecialInfoMap())
        for (const auto& [lvl, info] : *it->second->get_SpecialInfoMap())
            if (info && info->get_FreeGift() && info->get_VipLevel() <= level &&
                info->get_FreeGift()->get_State() == 0)
                on = true;
    // Also called with 0, which takes the dot away once no such gift is left.
    if (auto trigger = table->ProbeEngineElement<QXUIEventTrigger>(kPrivilegeTab))
        trigger->OnTagNew(on ? 1 : 0);
}

void RechargeFrameView::ShowChildPanel(int32_t openType) {
    ShowPanel(kPanelBase + openType);
    auto table = RefData();
    if (!table) return;
    // For open type 3 the sum gives 49 + 3 = 52, the same id as kThirdTab. The title is then read
    // from that trigger's own label, so tab and title cannot differ in wording.
    const int32_t trigger = openType == 1 || openType == 2 ? TabTrigger(openType) : 49 + openType;
    if (table->Exist(trigger))
        if (auto t = table->ProbeEngineElement<QXUIEventTrigger>(trigger))
            if (auto own = t->gameObject().GetComponent<QXRefData>())
                if (auto label = own->ProbeEngineElement<widgets::Label>(QXUIEventTrigger::kLabel))
                    Ext::SetText(*table, kTitle, recharge::TitleOf(label->text()));
    if (!localDict) return;
    auto it = localDict->find(static_cast<int8_t>(openType));
    if (it == localDict->end() || !it->second) return;
    auto go = table->GetEngineElementSceneObject(kPanelBase + openType);
    if (!go) return;
    // The component found on the panel decides how it is filled. The general QXRefBehaviour has to
    // be tried last, because the shop and privilege panels derive from it and would match it too.
    if (auto shop = go->GetComponent<RechargeShopPanel>()) {
        panel = Ref<engine::Behaviour>(shop.Get());
        shop->Init(it->second->get_ListInfo());
    } else if (auto privileges = go->GetComponent<PrivilegePanel>()) {
        panel = Ref<engine::Behaviour>(privileges.Get());
        const auto& record = QXThriftData();
        privileges->Init(it->second->get_SpecialInfoMap(), record ? record->get_VipLevel() : 0);
    } else if (auto other = go->GetComponent<QXRefBehaviour>()) {
        // Only shown; a later pack or gift update is for the tab that holds it.
        panel = Ref<engine::Behaviour>(other.Get());
    }
}

// Makes the classes and their press handlers known by name. Content refers to these strings, so
// renaming one here cuts the link. The two panels appear only as types because they have no press
// handler of their own.
void RegisterRechargeFrame() {
    engine::ComponentTypes::RegisterOnce<RechargeFrameView>("RechargeFrameView");
    engine::ComponentTypes::RegisterOnce<RechargeShopPanel>("RechargeShopPanel");
    engine::ComponentTypes::RegisterOnce<RechargeShopItem>("RechargeShopItem");
    engine::ComponentTypes::RegisterOnce<RechargeLogPanel>("RechargeLogPanel");
    engine::ComponentTypes::RegisterOnce<WelfareCardView>("WelfareCardView");
    QXTriggerDelegate::Register<RechargeFrameView>("OnFunction", &RechargeFrameView::OnFunction);
    QXTriggerDelegate::Register<RechargeFrameView>("OnClose", &RechargeFrameView::OnClose);
    QXTriggerDelegate::Register<RechargeShopItem>("OnFunction", &RechargeShopItem::OnFunction);
    QXTriggerDelegate::Register<WelfareCardView>("OnFunction", &WelfareCardView::OnFunction);
    QXTriggerDelegate::Register<WelfareCardView>("OnClose", &WelfareCardView::OnClose);
}

}  // namespace qx::features::shop
