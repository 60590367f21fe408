/*
 * Drives the soldier training screens: type buttons, a dialog of ten training items with a level
 * list, and an attribute dialog laid over it. Presses go out through Send;
 * SoliderTrainPage::SetData routes the answers by response type, so kLevelItems and kQuick redraw
 * the training dialog, kTrained patches one item and kAttributes fills the attribute dialog. The
 * training dialog holds the next price in upgradeSources, without which a train press sends
 * nothing, and raises its own level once the tenth item is trained. The timers quick_ and scroll_
 * outlive the calls that start them, so _OnDestroy disposes both.
 */
#include "features/army/soldiers/SoliderTrain.h"

#include <algorithm>
#include <string>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/army/formation/EmbattleRules.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXTickHelper.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/item/ItemTexts.h"
#include "requests/ItemRequests.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"
#include "widgets/Layout.h"
#include "widgets/Scroll.h"

namespace qx::features::army {

namespace {
namespace msg = com::tolvo::messages;
using engine::GameObject;
using engine::Ref;
using Ext = QXRefDataExtension;
using Base = QXRefDataBaseExtension;

// The player attribute that OnClickUpgrade compares with the summed costs.
constexpr int32_t kMoneyAttribute = 8;
constexpr int32_t kMessageDialog = 50002002, kMessagePriority = 60;
constexpr const char* kTrainedSprite = "1050100";
constexpr const char* kCurrentSprite = "1050090";
const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.f};

std::string Text(int32_t id) { return ConstDict::Instance().Get(id); }

// The soldier type is narrowed to eight bits, so it must stay within int8_t. Callers pass level 0
// for the kinds that name no level: the type list, the attributes and the quick run.
void Send(int8_t kind, int32_t soldiers, int32_t level) {
    RequestFactory::Send_SoliderTrain_Request(kind, static_cast<int8_t>(soldiers), level);
}

// A missing place or a null entry counts as 0, so a price list with a single cost can be summed
// and drawn without a size check.
int32_t Num(const std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>& list, size_t k) {
    return k < list.size() && list[k] ? list[k]->get_Num() : 0;
}
}  // namespace

// For a type at level 3, index 2 gives 1, index 3 gives 0 and index 4 gives 2. At level 11 the
// tenth entry gives 1, which is how a finished list shows as trained throughout.
int8_t LevelState(int32_t index, int32_t level) {
    if (index == level) return 0;
    return index < level ? 1 : 2;
}

// ---- the type button

void SoliderTrainButton::SetData(const TrainType& type) {
    // Kept before the table is checked, because OnFunction needs only the record and not the drawn
    // widgets. A null type therefore turns the press off.
    Data = type;
    auto table = RefData();
    if (!table || !type) return;
    Ext::SetText(*table, kLevel, std::to_string(type->get_Level()));
    Ext::SetVisiable(*table, kUpgradeMark, type->get_IsCanUpgrade());
}

void SoliderTrainButton::OnFunction(int32_t) {
    if (!Data) return;
    // The button holds no link to its page, so it climbs from its parent upwards and hands the
    // record to the nearest page. Without a page above it the press does nothing.
    for (auto* t = transform().parent().Get(); t; t = t->parent().Get())
        if (auto page = t->gameObject().GetComponent<SoliderTrainPage>()) {
            page->OnClickSoliderTrainItem(Data);
            return;
        }
}

// ---- one training item

void SoliderTrainItem::SetData(const TrainItemRecord& item, bool highlight) {
    Data = item;
    auto table = RefData();
    if (!table || !item) return;
    state = item->get_State();
    // The mark is put out on every redraw and comes back only with highlight. SetData of the
    // dialog passes false and places the mark itself afterwards; UpdateData passes true for the
    // item just trained.
    Ext::SetVisiable(*table, kActiveMark, false);
    Ext::SetVisiable(*table, kLockMark, state != 1);
    Ext::SetText(*table, kName, item::ExpandLineBreaks(item->get_Name().value_or(std::string())));
    Ext::SetText(*table, kDesc, item->get_Desc().value_or(std::string()));
    if (highlight) Ext::SetVisiable(*table, kActiveMark, true);
}

// Takes the mark off a trained item that is not the updated one, so that a new answer leaves a
// single mark. Items are matched by train id, not by pointer, since the answer brings a new
// record.
void SoliderTrainItem::CheckStates(const TrainItemRecord& updated) {
    if (Trained() && (!Data || !updated || Data->get_Train_id() != updated->get_Train_id()))
        SetActive(false);
}

void SoliderTrainItem::SetActive(bool shown) {
    if (auto table = RefData()) Ext::SetVisiable(*table, kActiveMark, shown);
}

// ---- one level entry

void SoliderTrainLevelItem::SetIndex(int32_t index, int8_t states, int32_t soldierType) {
    // Stored before the table is checked: OnClickSelf sends from Index and soliderType, and
    // ScrollTarget counts by States, whether or not the entry could be drawn.
    Index = index;
    States = states;
    soliderType = soldierType;
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    Ext::SetText(t, kText, SafeFormat(Text(LevelText), {std::to_string(index)}));
    // A level still ahead is grey and unmarked and keeps whatever back sprite it has; the sprite
    // choice below concerns just the trained and current levels.
    if (states == 2) {
        Ext::SetVisiable(t, kActiveMark, false);
        Ext::SetSpriteGray(t, kBack, true);
        Ext::SetColor(t, kText, kGrey);
        return;
    }
    Ext::SetSpriteGray(t, kBack, false);
    Ext::SetVisiable(t, kActiveMark, states == 1);
    Ext::SetSpriteName(t, kBack, states == 1 ? kTrainedSprite : kCurrentSprite);
}

void SoliderTrainLevelItem::OnClickSelf() {
    // Index is 0 until SetIndex has run, so an unfilled entry sends nothing. A filled one asks for
    // the items of its own level, and the answer redraws the dialog through the page.
    if (Index != 0) Send(SoliderTrainPage::kLevelItems, soliderType, Index);
}

// ---- the attribute dialog

void SoliderTrainAttrDialog::clear() {
    // Blanks the lines first because a record may carry fewer attributes than the one before,
    // whose leftovers would stay visible. Exist allows for a template without all eight lines.
    auto table = RefData();
    if (!table) return;
    for (int32_t k = 0; k < kAttributeLines; ++k)
        if (table->Exist(kFirstAttribute + k)) Ext::SetText(*table, kFirstAttribute + k, "");
}

void SoliderTrainAttrDialog::SetData(const TrainAttributes& record) {
    clear();
    Data = record;
    auto table = RefData();
    if (!table || !record) return;
    auto& t = *table;
    // A type outside 1 to 5 switches no toggle instead of reading past the five.
    const int32_t type = record->get_Soldiers_id();
    // Type 3 finds its toggle at 31 + 3 - 1 = 33.
    if (type >= 1 && type <= SoliderTrainPage::kTypes)
        if (auto toggle = t.GetEngineElement<widgets::Toggle>(kFirstToggle + type - 1, false))
            toggle->Set(true, false);
    if (const auto& props = record->get_Total_property()) {
        // Counts the lines used, from element 10 to element 17. A ninth attribute ends the loop,
        // as element 18 is not an attribute line.
        int32_t n = 0;
        for (const auto& [attribute, value] : *props) {
            if (n >= kAttributeLines) break;
            Ext::SetText(t, kFirstAttribute + n++,
                         Utils::GetAttributeName(attribute) + ":" + std::to_string(value));
        }
    }
    const auto& desc = record->get_All_desc();
    // A description of two bytes or fewer counts as none and gives way to the fixed text.
    Ext::SetText(t, kTotal, desc && desc->size() > 2 ? *desc : Text(NoAttributesText));
}

void SoliderTrainAttrDialog::OnClickToggle(int32_t soldierType) {
    // The old type's figures go at once and the fixed text stands in until the answer arrives, so
    // the player does not read them under the newly chosen toggle.
    clear();
    if (auto table = RefData()) Ext::SetText(*table, kTotal, Text(NoAttributesText));
    if (ParentViewer && soldierType >= 1 && soldierType <= SoliderTrainPage::kTypes)
        Send(SoliderTrainPage::kAttributes, soldierType, 0);
}

void SoliderTrainAttrDialog::OnBack() { engine::Destroy(Ref<engine::Object>(&gameObject())); }

// ---- the training dialog

Ref<SoliderTrainItem> SoliderTrainDialog::Item(size_t k) {
    // Places run from 0 to 9. A place past the end gives an empty Ref, so callers can ask for
    // Item(k + 1) after the last item without a check of their own.
    auto table = RefData();
    if (!table || k >= static_cast<size_t>(kItems)) return {};
    auto item =
        table->GetEngineElement<SoliderTrainItem>(kFirstItem + static_cast<int32_t>(k), false);
    // Written on each lookup, so UpdateData can rely on it without a separate setup step: place 9
    // is element 19 and gets index 10.
    if (item) item->index = static_cast<int32_t>(k) + 1;
    return item;
}

// One flag governs both the train and the quick button; they appear and disappear together.
void SoliderTrainDialog::showCosts(bool line1, bool line2, bool buttons) {
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kCostLine1, line1);
    Ext::SetVisiable(*table, kCostLine2, line2);
    Ext::SetVisiable(*table, kTrainButton, buttons);
    Ext::SetVisiable(*table, kQuickButton, buttons);
}

void SoliderTrainDialog::holdCosts(const TrainItemRecord& item, bool force) {
    // Without force, a list already held stays, so in a pass over the items the first untrained
    // one sets the price. With force the new item's list replaces it.
    if (!item || (heldSources && !force)) return;
    upgradeSources.clear();
    if (const auto& list = item->get_UpgradeConditionList()) upgradeSources = *list;
    heldSources = true;
    auto table = RefData();
    if (!table) return;
    Ext::SetText(*table, kCost1, std::to_string(Num(upgradeSources, 0)));
    // This turns the second cost line on but never off. Callers hide it beforehand or set it
    // afterwards from the size of upgradeSources.
    if (upgradeSources.size() > 1) {
        Ext::SetVisiable(*table, kCostLine2, true);
        Ext::SetText(*table, kCost2, std::to_string(Num(upgradeSources, 1)));
    }
}

void SoliderTrainDialog::relevel() {
    if (!Data) return;
    // Redraws the entries in place after a level change, without rebuilding them. The count rises
    // before the null check, so an entry that is gone does not shift the numbers of those after
    // it.
    int32_t n = 0;
    for (auto& go : tmpObjs) {
        ++n;
        if (!go) continue;
        if (auto entry = go->GetComponent<SoliderTrainLevelItem>()) {
            int8_t state = LevelState(n, Data->get_Level());
            if (n == 10 && Data->get_Max_level() < Data->get_Level()) state = 1;
            entry->SetIndex(n, state, Data->get_Soldiers_id());
        }
    }
}

void SoliderTrainDialog::SetData(const TrainType& type, const std::vector<TrainItemRecord>& items,
                                 bool quick) {
    auto table = RefData();
    if (!table || !type) return;
    auto& t = *table;
    // A new answer ends a quick sequence still playing: its pending step would read the new
    // items with the old counter and raise the level a second time.
    if (quick_) quick_->Dispose();
    quick_.reset();
    IsQuickUpdating = false;
    Ext::SetVisiable(t, kTip, false);
    RemoveAllTmpObjs();
    // Must be set before the completeness test below and before quickStep, as both read Datas and
    // not the argument.
    Datas = items;
    Ext::SetVisiable(t, kCostLine2, false);
    // The first type stays for the dialog's life. Its level is raised locally, and a later answer
    // must go on from that record.
    if (!Data) Data = type;
    Ext::SetText(t, kTitle, type->get_Name().value_or(std::string()) + Text(TitleText));
    // One entry per level in rising order, so tmpObjs[k] stands for level k + 1; relevel counts on
    // this order.
    for (int32_t i = 1; i <= type->get_Max_level(); ++i) {
        auto entry = Base::Instantiate<SoliderTrainLevelItem>(t, kLevelTable, kLevelTemplate);
        if (!entry) break;
        entry->gameObject().SetActive(true);
        entry->SetIndex(i, LevelState(i, type->get_Level()), type->get_Soldiers_id());
        tmpObjs.push_back(Ref<GameObject>(&entry->gameObject()));
    }
    // Laid out once the last entry is in. ScrollTarget later reads the entries' local positions,
    // which mean nothing before this.
    if (auto at = t.GetEngineElementTransform(kLevelTable))
        if (auto layout = at->gameObject().GetComponent<widgets::Table>()) layout->Reposition();
    // A level short of ten items is not complete: only a tenth trained item completes it.
    const bool complete = Datas.size() >= 10 && Datas[9] && Datas[9]->get_State() == 1;
    if (complete && !quick) {
        showCosts(false, false, false);
        Ext::SetVisiable(t, kTip, true);
    } else {
        showCosts(true, false, true);
        if (quick) {
            // The buttons stay hidden while the quick run plays. The items keep their old look for
            // now, since quickStep draws them one at a time from Datas, and the drawing below is
            // skipped.
            showCosts(true, false, false);
            IsQuickUpdating = true;
            quickStep(0);
            return;
        }
    }
    for (size_t k = 0; k < Datas.size(); ++k) {
        auto item = Item(k);
        if (!item) continue;
        item->SetData(Datas[k], false);
        if (Datas[k] && Datas[k]->get_State() == 0) holdCosts(Datas[k], false);
    }
    // The mark on the last trained item, or on the tenth when all are.
    for (size_t k = 0; k < Datas.size(); ++k) {
        auto item = Item(k), next = Item(k + 1);
        if (k == 0) {
            if (item && item->Trained() && next && !next->Trained()) item->SetActive(true);
            continue;
        }
        if (auto tenth = Item(9); tenth && tenth->Trained()) {
            tenth->SetActive(true);
            return;
        }
        // With items 1 to 4 trained, k = 3 finds the fourth trained and the fifth not, so the
        // fourth gets the mark.
        if (item && item->Trained() && next && !next->Trained()) {
            item->SetActive(true);
            break;
        }
    }
    if (Data->get_Level() == 10 && Datas.size() >= 10 && Datas[9] && Datas[9]->get_State() == 1 &&
        tmpObjs.size() >= 10 && tmpObjs[9])
        if (auto entry = tmpObjs[9]->GetComponent<SoliderTrainLevelItem>())
            entry->SetIndex(10, 1, Data->get_Soldiers_id());
    setPos(1.f);
}

void SoliderTrainDialog::moveMark(size_t k, bool quick) {
    // Called once per step of a quick run. Trained() reads the state a widget was last drawn with,
    // and the widgets after k are not redrawn yet, so the mark walks down the list with the run.
    auto item = Item(k), next = Item(k + 1);
    if (k == 0) {
        if (item && item->Trained() && next && !next->Trained()) item->SetActive(true);
        return;
    }
    if (auto tenth = Item(9); tenth && tenth->Trained()) {
        if (auto before = Item(8)) before->SetActive(false);
        tenth->SetActive(true);
        return;
    }
    if (item && item->Trained() && next && !next->Trained()) {
        // At k = 3 the fourth item takes the mark and the third loses it; without this the run
        // would leave a trail of marks behind.
        if (auto before = Item(k - 1); before && quick) before->SetActive(false);
        item->SetActive(true);
    }
}

void SoliderTrainDialog::quickStep(size_t i) {
    // The run ends after ten items or at the end of a shorter list; an empty list ends it on the
    // first call.
    if (i >= 10 || i >= Datas.size()) {
        IsQuickUpdating = false;
        const bool complete = Datas.size() >= 10 && Datas[9] && Datas[9]->get_State() == 1;
        // The level was not finished, so the costs and both buttons come back, with the second
        // line if the price has two parts.
        if (!complete) {
            showCosts(true, upgradeSources.size() > 1, true);
            return;
        }
        // The level is raised here without asking for the next level's items, unlike in
        // UpdateData.
        Data->set_Level(Data->get_Level() + 1);
        if (auto table = RefData(); table && table->Exist(kLevelUp)) {
            Ext::ResetAnimation(*table, kLevelUp);
            Ext::StartAnimation(*table, kLevelUp);
        }
        relevel();
        showCosts(false, false, false);
        setPos(0.15f);
        return;
    }
    // Each step is a timer that draws one item and then starts the next, so the run is spread over
    // time instead of happening in one frame. The Ref lets a late timer notice that the dialog has
    // gone.
    Ref<SoliderTrainDialog> self(this);
    quick_ = QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                        [self, i] {
                                                            if (!self) return;
                                                            if (i < self->Datas.size()) {
                                                                const auto d = self->Datas[i];
                                                                if (auto item = self->Item(i))
                                                                    item->SetData(d, false);
                                                                self->moveMark(i, true);
                                                                // Force is needed: the price held from before the
                                                                // run belongs to an item that may now be trained.
                                                                if (d && d->get_State() == 0)
                                                                    self->holdCosts(d, true);
                                                            }
                                                            self->quickStep(i + 1);
                                                        }),
                                   kQuickStep, this);
}

void SoliderTrainDialog::UpdateData(const TrainItemRecord& updated) {
    if (!updated || !Data) return;
    bool complete = false;
    for (size_t k = 0; k < static_cast<size_t>(kItems); ++k) {
        auto item = Item(k);
        if (!item) continue;
        // Runs for the items passed on the way, before the ids are compared, so the former mark is
        // out when the updated item is drawn with its own.
        item->CheckStates(updated);
        if (!item->Data || item->Data->get_Train_id() != updated->get_Train_id()) continue;
        item->SetData(updated, true);
        // Datas must follow the widgets, because the completeness tests read the records and not
        // the widgets.
        if (k < Datas.size()) Datas[k] = updated;
        const int32_t p = item->index;
        if (p != 10) {
            // The 1-based index doubles as the 0-based place of the following item: after item 4,
            // Item(4) is the fifth, and its price is the next to pay.
            if (auto next = Item(static_cast<size_t>(p)); next && next->Data) {
                holdCosts(next->Data, true);
                // Set both ways, since holdCosts would leave the line visible when the new price
                // has one part.
                if (auto table = RefData())
                    Ext::SetVisiable(*table, kCostLine2, upgradeSources.size() > 1);
            }
            break;
        }
        complete = true;
        showCosts(false, false, false);
    }
    if (!complete) return;
    // The tenth item finishes the level: from level 4 the type goes to 5 and the items of level 5
    // are requested. Data points to a shared record, so other holders of it see the new level too.
    Data->set_Level(Data->get_Level() + 1);
    Send(SoliderTrainPage::kLevelItems, Data->get_Soldiers_id(), Data->get_Level());
    // The level list changes now; the items wait for the answer to the request above.
    relevel();
    if (Data->get_Max_level() < Data->get_Level()) showCosts(false, false, false);
}

void SoliderTrainDialog::OnFunction(int32_t code) {
    switch (code) {
        case TrainCode:
            OnClickUpgrade();
            break;
        case QuickCode:
            OnClickQuickUpgrade();
            break;
        case ShowAttrCode:
            // The dialog opens empty first and the answer fills it, through the kAttributes case
            // of the page.
            if (ParentViewer) ParentViewer->OnShowAttrDialog();
            if (Data) Send(SoliderTrainPage::kAttributes, Data->get_Soldiers_id(), 0);
            break;
        case RefreshCode:
            if (Data)
                Send(SoliderTrainPage::kLevelItems, Data->get_Soldiers_id(), Data->get_Level());
            break;
        case BackCode:
            OnBack();
            break;
        default:
            break;
    }
}

void SoliderTrainDialog::OnClickUpgrade() {
    if (IsQuickUpdating || !heldSources || !Data) return;
    // Both costs are drawn from one balance. The sum is taken in 64 bits, as two amounts of
    // 2,000,000,000 would overflow 32.
    const int64_t need = static_cast<int64_t>(Num(upgradeSources, 0)) + Num(upgradeSources, 1);
    if (PlayerMgr::Instance().GetAttributeI64(kMoneyAttribute) < need) {
        DialogMgr::Instance().OpenMessage(NoMoneyText, false, kMessageDialog, kMessagePriority);
        return;
    }
    Send(SoliderTrainPage::kTrained, Data->get_Soldiers_id(), Data->get_Level());
}

void SoliderTrainDialog::OnClickQuickUpgrade() {
    if (!Data || Data->get_Level() == kTopLevel) return;
    Send(SoliderTrainPage::kQuick, Data->get_Soldiers_id(), 0);
}

void SoliderTrainDialog::OnBack() {
    // Asks for the type list again, so the buttons on the page show the levels reached in this
    // dialog.
    Send(SoliderTrainPage::kTypesList, 0, 0);
    engine::Destroy(Ref<engine::Object>(&gameObject()));
}

void SoliderTrainDialog::RemoveAllTmpObjs() {
    while (!tmpObjs.empty()) {
        auto go = tmpObjs.front();
        tmpObjs.erase(tmpObjs.begin());
        if (!go) continue;
        // Switched off first, so the old entry is out of sight even if its destruction takes
        // effect later.
        go->SetActive(false);
        engine::Destroy(Ref<engine::Object>(go));
    }
}

bool SoliderTrainDialog::ScrollTarget(float& y) {
    // Each trained entry overwrites y, so with three trained the third one's place remains. With
    // eight trained the loop stops at the fifth. When none is trained y is left untouched and the
    // result is false.
    bool any = false;
    int32_t count = 0;
    for (auto& go : tmpObjs) {
        if (!go) continue;
        auto entry = go->GetComponent<SoliderTrainLevelItem>();
        if (!entry || entry->States != 1) continue;
        ++count;
        any = true;
        // The sign is turned because the panel has to move up by as much as the entry lies below
        // the list's origin.
        y = -go->transform().localPosition().y;
        if (count >= 5 && count == entry->Index) break;
    }
    return any;
}

void SoliderTrainDialog::setPos(float delay) {
    Ref<SoliderTrainDialog> self(this);
    // The target is worked out when the timer fires, not now, so it sees the entry positions and
    // states as they are by then. With no trained level the panel stays where it is.
    scroll_ = QXTickHelper::Waitfor(
        QXTickHelper::Action(Token(),
                             [self] {
                                 if (!self) return;
                                 float y = 0;
                                 if (!self->ScrollTarget(y)) return;
                                 auto table = self->RefData();
                                 auto panel = table ? table->GetEngineElementTransform(kLevelPanel)
                                                    : Ref<engine::Transform>{};
                                 if (panel)
                                     widgets::SpringPanel::Begin(panel->gameObject(),
                                                                 engine::Vector3(-450, y, 0), 10);
                             }),
        delay, this);
}

void SoliderTrainDialog::_OnDestroy() {
    // Both timers are stopped before the base class tears the object down.
    if (quick_) quick_->Dispose();
    if (scroll_) scroll_->Dispose();
    QXRefBehaviour::_OnDestroy();
}

// ---- the page

Ref<SoliderTrainAttrDialog> SoliderTrainPage::makeAttrDialog() {
    auto table = RefData();
    // The dialog is mounted on the training dialog, so it cannot be made without one.
    if (!table || !trainDialog) return {};
    auto dialog = Base::Instantiate<SoliderTrainAttrDialog>(
        *table, Ref<engine::Transform>(&trainDialog->transform()), kAttrDialog);
    if (!dialog) return {};
    dialog->gameObject().SetActive(true);
    // OnClickToggle sends nothing until this is set.
    dialog->ParentViewer = Ref<SoliderTrainPage>(this);
    return dialog;
}

void SoliderTrainPage::OnShowAttrDialog() {
    // One attribute dialog at a time: the one open goes before the new one comes.
    if (attrDialog) engine::Destroy(Ref<engine::Object>(&attrDialog->gameObject()));
    attrDialog = makeAttrDialog();
}

void SoliderTrainPage::OnClickSoliderTrainItem(const TrainType& type) {
    if (!type) return;
    // Remembered for the answer: SetData gives this type to a training dialog that has none of its
    // own yet.
    LastestSoliderType = type;
    Send(kLevelItems, type->get_Soldiers_id(), type->get_Level());
}

// Opens nothing itself; the answer makes the attribute dialog, provided the training dialog is
// there.
void SoliderTrainPage::OnClickAttrButton(int32_t soldierType) { Send(kAttributes, soldierType, 0); }

void SoliderTrainPage::SetData(const std::shared_ptr<TrainAll>& record) {
    auto table = RefData();
    if (!record || !table) return;
    auto& t = *table;
    const auto items = [&record] {
        return record->get_ListResponse() ? *record->get_ListResponse()
                                          : std::vector<TrainItemRecord>{};
    };
    switch (record->get_RespType()) {
        // Type n goes to the button at element n + 1; types without a button in the template are
        // passed over.
        case kTypesList:
            if (const auto& types = record->get_TypeListResponse())
                for (size_t n = 0; n < types->size(); ++n)
                    if (auto button = t.GetEngineElement<SoliderTrainButton>(
                            kFirstButton + static_cast<int32_t>(n), false))
                        button->SetData((*types)[n]);
            break;
        case kLevelItems:
            if (!trainDialog) {
                trainDialog = Base::Instantiate<SoliderTrainDialog>(
                    t, Ref<engine::Transform>(&transform()), kTrainDialog);
                if (!trainDialog) return;
                trainDialog->gameObject().SetActive(true);
                trainDialog->ParentViewer = Ref<SoliderTrainPage>(this);
            }
            // An open dialog keeps its own record, which may carry a locally raised level. The
            // last pressed type serves just for a dialog newly made.
            trainDialog->SetData(trainDialog->Data ? trainDialog->Data : LastestSoliderType,
                                 items(), false);
            break;
        case kTrained:
            if (trainDialog) trainDialog->UpdateData(record->get_TrainResponse());
            break;
        case kAttributes:
            // Attributes need the training dialog as their mount, so without it the answer is
            // dropped.
            if (!trainDialog) return;
            if (!attrDialog) attrDialog = makeAttrDialog();
            if (attrDialog) attrDialog->SetData(record->get_AttResponse());
            break;
        case kQuick:
            if (trainDialog)
                trainDialog->SetData(trainDialog->Data ? trainDialog->Data : LastestSoliderType,
                                     items(), true);
            break;
        default:
            break;
    }
}

// Registers the component types and press handlers under the names by which they are looked up; a
// renamed method must keep its string.
void RegisterSoldierTraining() {
    engine::ComponentTypes::RegisterOnce<SoliderTrainPage>("SoliderTrainPage");
    engine::ComponentTypes::RegisterOnce<SoliderTrainButton>("SoliderTrainButton");
    engine::ComponentTypes::RegisterOnce<SoliderTrainDialog>("SoliderTrainDialog");
    engine::ComponentTypes::RegisterOnce<SoliderTrainItem>("SoliderTrainItem");
    engine::ComponentTypes::RegisterOnce<SoliderTrainLevelItem>("SoliderTrainLevelItem");
    engine::ComponentTypes::RegisterOnce<SoliderTrainAttrDialog>("SoliderTrainAttrDialog");
    QXTriggerDelegate::Register<SoliderTrainButton>("OnFunction", &SoliderTrainButton::OnFunction);
    QXTriggerDelegate::Register<SoliderTrainDialog>("OnFunction", &SoliderTrainDialog::OnFunction);
    QXTriggerDelegate::Register<SoliderTrainLevelItem>("OnClickSelf",
                                                       &SoliderTrainLevelItem::OnClickSelf);
    QXTriggerDelegate::Register<SoliderTrainAttrDialog>("OnClickToggle",
                                                        &SoliderTrainAttrDialog::OnClickToggle);
    QXTriggerDelegate::Register<SoliderTrainAttrDialog>("OnBack", &SoliderTrainAttrDialog::OnBack);
}

}  // namespace qx::features::army
