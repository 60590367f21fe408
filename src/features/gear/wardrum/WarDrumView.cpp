/*
 * Runs the war drum page from server answers. Once loaded, the page asks for information, and the
 * answer's level picks the locked or the unlocked panel and fills it. The unlocked panel keeps the
 * ladder of levels from that answer; a later upgrade answer only moves the position on it, so
 * information has to come first. Its button checks the cost of the current level and sends the
 * upgrade, while the locked panel's button starts the purchase named in its answer. Nothing
 * advances locally: what is shown changes when an answer arrives.
 */
#include "features/gear/wardrum/WarDrumView.h"

#include "app/sdk/PayManager.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "protocol/QX8_FightDrumAllResponse.h"
#include "protocol/QX8_FightDrumResponse.h"
#include "requests/ItemRequests.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXAttributeItems.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::features::gear {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;

constexpr const char* kRowPicture = "4070000";
constexpr const char* kReached = "[00FF00FF]";
constexpr const char* kAhead = "[84A49FFF]";
constexpr int32_t kMessagePriority = 60;
}  // namespace

// `current` is a position in the ladder, not a level, and -1 means the level was not found, which
// leaves each row grey. With current 1, rows 0 and 1 are green and row 2 is grey.
std::string DrumRowText(size_t row, int64_t current, const std::string& desc) {
    return (current >= 0 && static_cast<int64_t>(row) <= current ? kReached : kAhead) + desc;
}

// ---- unlocked

void WarDrumActivationPanel::Init(const DrumAnswer& answer) {
    // A null answer leaves the previous ladder in place. Null entries are dropped while copying,
    // so the code that walks `all` can use its entries unchecked.
    if (!answer) return;
    all.clear();
    if (const auto& list = answer->get_DrumList())
        for (const auto& d : *list)
            if (d) all.push_back(d);
    // Has to be set before UpdateData, which does nothing without it.
    hasLadder = true;
    // Taken from the information answer only; later upgrades are compared with this stored value.
    _maxLvl = answer->get_Max_level();
    UpdateData(answer);
}

void WarDrumActivationPanel::UpdateData(const DrumAnswer& answer) {
    auto table = RefData();
    // An upgrade answer before the information answer has no ladder to move on.
    if (!answer || !table || !hasLadder) return;
    // Cleared first, so a level missing from the ladder leaves no old entry behind and OnFunction
    // sends nothing.
    current = nullptr;
    int64_t idx = -1;
    // Looks for the level by value and keeps its position. With levels 5, 10 and 15 and an answer
    // of 10, idx is 1 and the first two rows count as reached. The first match wins.
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i]->get_Level() == answer->get_Level()) {
            current = all[i];
            idx = static_cast<int64_t>(i);
            break;
        }
    // Runs even when the level was not found, so the rows are still drawn, all grey; the level
    // text and the cost then keep what they showed.
    StarLayout(all, idx);
    if (!current) return;
    const bool top = current->get_Level() == _maxLvl;
    Ext::SetText(*table, kLevel,
                 TryFormat(ConstDict::Instance().Get(kLevelText), current->get_Level()));
    // At the top level there is no further cost, so the bar gets null, and the mark takes the
    // place of the upgrade group.
    contrl.Show(table->GetEngineElementTransform(kCostMount),
                top ? nullptr : current->get_UpgradeConditionList());
    Ext::SetVisiable(*table, kTop, top);
    Ext::SetVisiable(*table, kUpgradeGroup, !top);
}

void WarDrumActivationPanel::StarLayout(const std::vector<DrumLevel>& drumList, int64_t idx) {
    auto table = RefData();
    if (!table) return;
    // The setter keeps its own copy of the list and of idx, so it does not depend on the caller's
    // vector.
    QXRefList::UpdateListRef<AttributeItem, DrumLevel>(
        *table, kRows, kRow, attributeItems, drumList,
        QXRefList::SetMethod<AttributeItem, DrumLevel>(
            [idx, list = drumList](Ref<AttributeItem> row, const DrumLevel& d) {
                if (!row || !d) return;
                // The setter gets the entry but not its position, so the position is found again
                // by comparing pointers. An entry not in the list would end at list.size(), past
                // any valid idx, and be drawn grey.
                size_t k = 0;
                while (k < list.size() && list[k] != d) ++k;
                row->InitImage(d->get_Name().value_or(""),
                               DrumRowText(k, idx, d->get_Desc().value_or("")), kRowPicture);
            }));
    QXRefLayout::Reposition(*table, kRows, false);
    QXRefLayout::RepositionUIScrollView(*table, kScroll);
}

void WarDrumActivationPanel::OnFunction() {
    // No cost to pay (the top level): nothing to ask for.
    if (!current || !current->get_UpgradeConditionList() ||
        current->get_UpgradeConditionList()->empty())
        return;
    // The check reports through the callback what it has to tell the player, and only its result
    // decides whether the request goes out.
    const bool held = ItemData6::CheckSelfResources(
        *current->get_UpgradeConditionList(),
        [](const std::string& hint, const ItemData6::ResourcePtr&) {
            DialogMgr::Instance().OpenMessage(hint, true, DialogMgr::MessageComponentId,
                                              kMessagePriority);
        });
    // Only asks. The ladder moves when the upgrade answer reaches UpdateData.
    if (held) RequestFactory::Send_QX8_FightDrumRequest(kUpgrade);
}

// ---- locked

void WarDrumNotActivationPanel::Init(const DrumAnswer& data) {
    // Stored before the table is checked, because the purchase needs the answer and not the texts.
    _data = data;
    auto table = RefData();
    if (!data || !table) return;
    Ext::SetText(*table, kOffer, data->get_Content().value_or(""));
    Ext::SetText(*table, kTime, data->get_Time().value_or(""));
}

void WarDrumNotActivationPanel::OnFunction() {
    if (_data) PayManager::Recharge(_data->get_Amount(), _data->get_Goods_id(), 0);
}

// ---- the page

void WarDrumView1::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kResponse);
    // Both panels stay hidden until the information answer tells which one applies.
    if (auto table = RefData()) {
        Ext::SetVisiable(*table, kLocked, false);
        Ext::SetVisiable(*table, kUnlocked, false);
    }
}

void WarDrumView1::_OnDestroy() {
    _OnUnregistResponseHandler(kResponse);
    QXRefThriftBehaviour::_OnDestroy();
}

void WarDrumView1::ComponentLoadFinish(const std::string&) {
    RequestFactory::Send_QX8_FightDrumRequest(kInformation);
}

// Does nothing, but is registered below so that the message has a receiver.
void WarDrumView1::ComponentCachePush(const std::string&) {}

void WarDrumView1::_OnInit() {
    const auto& data = QXThriftData();
    auto table = RefData();
    if (!data || !table) return;
    // An upgrade answer goes to the unlocked panel and leaves the visibility of both alone. If no
    // information has come yet, the panel ignores it for want of a ladder.
    if (data->get_RespType() == kUpgradeAnswer) {
        if (auto panel = table->ProbeEngineElement<WarDrumActivationPanel>(kUnlocked))
            panel->UpdateData(data);
        return;
    }
    if (data->get_RespType() != kInformation) return;
    // Level 0 is the locked drum, and exactly one of the two panels is shown.
    const bool locked = data->get_Level() < 1;
    Ext::SetVisiable(*table, kLocked, locked);
    Ext::SetVisiable(*table, kUnlocked, !locked);
    if (locked) {
        if (auto panel = table->ProbeEngineElement<WarDrumNotActivationPanel>(kLocked))
            panel->Init(data);
    } else if (auto panel = table->ProbeEngineElement<WarDrumActivationPanel>(kUnlocked)) {
        panel->Init(data);
    }
}

void RegisterWarDrumView() {
    engine::ComponentTypes::RegisterOnce<WarDrumActivationPanel>("WarDrumActivationPanel");
    engine::ComponentTypes::RegisterOnce<WarDrumNotActivationPanel>("WarDrumNotActivationPanel");
    engine::ComponentTypes::RegisterOnce<WarDrumView1>("WarDrumView1");
    // Both panels register the same method name, each under its own type. The name is a plain
    // string, so renaming the method does not change it.
    QXTriggerDelegate::Register<WarDrumActivationPanel>("OnFunction",
                                                        &WarDrumActivationPanel::OnFunction);
    QXTriggerDelegate::Register<WarDrumNotActivationPanel>("OnFunction",
                                                           &WarDrumNotActivationPanel::OnFunction);
    // Keeps a repeated call from registering the messages again; the registrations above run on
    // each call.
    static bool messages = false;
    if (messages) return;
    messages = true;
    engine::Messages::Register<WarDrumView1, const std::string&>(
        "ComponentLoadFinish", &WarDrumView1::ComponentLoadFinish);
    engine::Messages::Register<WarDrumView1, const std::string&>("ComponentCachePush",
                                                                 &WarDrumView1::ComponentCachePush);
}

}  // namespace qx::features::gear
