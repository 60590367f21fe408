/*
 * Lets the player pick a general from a list ordered by fighting capacity, beside description rows
 * and item costs taken from a SoulFullView. GeneralConsumePanel::Init binds all three lists,
 * reusing the rows it has; the first general list is built step by step by a routine, later ones
 * at once. Each GeneralSoulMiniItem borrows a pooled card that arrives by callback, and a serial
 * number tells a late card from a wanted one. A tap on a row goes through choose(), which closes
 * the panel and then dispatches GENERAL_SOUL_CHANGE. Closing returns the cards to the pool but
 * keeps the rows for the next opening.
 */
#include "features/generals/pages/GeneralConsumePanel.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <string>

#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "features/generals/cards/GeneralCardVariants.h"
#include "framework/QXTickHelper.h"
#include "network/GameEventManager.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Layout.h"
#include "widgets/UIRoot.h"
#include "widgets/Widget.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

// Text that is absent is written as an empty string, so a reused row does not keep the words of
// its previous entry.
void SetEscaped(IQXRefData& table, int32_t id, const std::optional<std::string>& text) {
    if (table.Exist(id)) Ext::SetText(table, id, text.value_or(""));
}

// Copies of `templ` under `parent`, shown; the template itself stays hidden.
engine::Ref<engine::GameObject> Copy(const engine::Ref<engine::GameObject>& templ,
                                     const engine::Ref<engine::GameObject>& parent) {
    if (!templ || !parent) return nullptr;
    auto go = engine::Instantiate(templ, &parent->transform());
    if (go) go->SetActive(true);
    return go;
}

// Does nothing when the list or its Grid is absent, so callers need not check.
void Reposition(IQXRefData& table, int32_t list) {
    auto go = table.GetEngineElementSceneObject(list);
    if (!go) return;
    if (auto grid = go->GetComponent<widgets::Grid>()) grid->Reposition();
}
}  // namespace

// Works on its own copy, so the caller's list keeps its order. Nulls go first because the
// comparison dereferences both sides. Capacities 300, null, 500, 300 come out as 500, 300, 300,
// the two equal ones in their original order.
std::vector<GeneralPtr> ConsumeOrder(std::vector<GeneralPtr> generals) {
    generals.erase(std::remove(generals.begin(), generals.end(), nullptr), generals.end());
    std::stable_sort(generals.begin(), generals.end(), [](const auto& a, const auto& b) {
        return a->get_General_fighting_capacity_long() > b->get_General_fighting_capacity_long();
    });
    return generals;
}

// ---- rows

void GeneralConsumeDescItem::Init(const std::string& text) {
    if (auto table = RefData()) SetEscaped(*table, kText, text);
}

void GeneralSoulSkillRow::Init(const std::shared_ptr<msg::QX8_GeneralSoulSkillResponse>& skill,
                               const std::shared_ptr<msg::QX8_GeneralSoulResponse>& soul) {
    mData = skill;
    auto table = RefData();
    if (!table || !skill) return;
    SetEscaped(*table, kName, skill->get_Name());
    if (table->Exist(kLevel))
        Ext::SetText(*table, kLevel, std::to_string(skill->get_Skill_level()));
    if (table->Exist(kIcon))
        Ext::SetTexture(*table, kIcon, skill->get_Image_id(), QXLResType::TextureUIImage, nullptr,
                        50);
    // The unlock level itself is enough: with an unlock level of 10, soul level 9 is locked and 10
    // is open. Without a soul every skill shows as locked.
    const bool locked = !soul || soul->get_Soul_level() < skill->get_UnlockLevel();
    if (table->Exist(kLocked)) Ext::SetVisiable(*table, kLocked, locked);
}

// Needs a general with a soul and a skill list; otherwise it returns before changing anything. The
// card and the skill rows are bound separately, so the skills show even while the card is still
// loading.
void GeneralSoulMiniItem::Init(const GeneralPtr& general) {
    if (!general) return;
    const auto& soul = general->get_GeneralSoulResponse();
    if (!soul || !soul->get_SkillList()) return;
    general_ = general;
    auto table = RefData();
    if (!table) return;
    // One card a row: a later Init binds the card it has (or the one on its way) again rather
    // than taking another from the pool.
    const uint32_t serial = loadSerial_;
    if (Poto) {
        Poto->SetGeneral(general, false);
    } else if (!iconLoading_ && table->Exist(kIconMount)) {
        // Marks the load as under way before it starts, so another Init in the meantime only
        // replaces general_ and does not ask for a second card.
        iconLoading_ = true;
        engine::Ref<GeneralSoulMiniItem> self(this);
        Ext::InstantiatePoolUnit<QXGeneralIconItem>(
            *table, kIconMount, kIconTemplate, QXLResType::TemplateUIComponent,
            Callback<void(engine::Ref<QXGeneralIconItem>)>(
                [self, serial](engine::Ref<QXGeneralIconItem> icon) {
                    if (!icon) return;
                    // A row recycled or gone meanwhile gives the card straight back.
                    if (!self || self->Poto || serial != self->loadSerial_) {
                        // iconLoading_ is left alone here. If Recycle moved the serial from 3 to 4
                        // while this card was loading, it has cleared the flag already, and a true
                        // value now belongs to the load started under 4.
                        icon->PoolPush();
                        return;
                    }
                    self->iconLoading_ = false;
                    self->Poto = icon;
                    icon->SetMode(QXGeneralCard::NormalMode);
                    // Binds general_ and not the general of the Init that began the load, since
                    // the row may have been given another one since.
                    if (self->general_) icon->SetGeneral(self->general_, false);
                }));
    }
    const auto& skills = *soul->get_SkillList();
    auto grid = table->GetEngineElementSceneObject(kSkillGrid);
    // Rows are only added, never removed. Going from one row to a general with three skills makes
    // two more; a later general with two skills hides the third.
    while (spiritSkillItems.size() < skills.size() && spiritSkillItem && grid) {
        auto go = Copy(spiritSkillItem, grid);
        auto row = go ? go->GetComponent<GeneralSoulSkillRow>() : nullptr;
        if (!row) {
            // A copy without the row component is destroyed and the loop ends. Trying again would
            // copy the same template without the list ever growing.
            if (go) engine::Destroy(engine::Ref<engine::Object>(go));
            break;
        }
        spiritSkillItems.push_back(row);
    }
    for (size_t i = 0; i < spiritSkillItems.size(); ++i) {
        auto& row = spiritSkillItems[i];
        if (!row) continue;
        const bool used = i < skills.size();
        row->gameObject().SetActive(used);
        if (used) row->Init(skills[i], soul);
    }
    Reposition(*table, kSkillGrid);
}

// Gives the card back and cancels one still loading: the raised serial makes the load callback
// return its card to the pool. The row and its skill rows stay, and the next Init asks for a new
// card. Calling it again without a card only raises the serial.
void GeneralSoulMiniItem::Recycle() {
    ++loadSerial_;
    iconLoading_ = false;
    if (Poto) Poto->PoolPush();
    Poto = nullptr;
}

void GeneralSoulMiniItem::OnFunction(int32_t keyCode) {
    // A tap counts only once the card is there and bound, because choose() takes the general from
    // the card and not from the row.
    if (keyCode != kChooseKey || !Poto || !Poto->QXThriftData() || !OnClick) return;
    OnClick(engine::Ref<GeneralSoulMiniItem>(this));
}

// The card belongs to the pool, so it is handed back before the row goes.
void GeneralSoulMiniItem::_OnDestroy() {
    Recycle();
    QXRefBehaviour::_OnDestroy();
}

// ---- the panel

void GeneralConsumePanel::_OnAwake() {
    SupportWindowBackButtonView::_OnAwake();
    auto table = RefData();
    if (!table) return;
    // The templates live in the scene as ordinary objects and would show up as unbound rows if
    // left active.
    for (int32_t id : {kDescTemplate, kGeneralTemplate, kSkillTemplate, kCostTemplate})
        if (auto go = table->GetEngineElementSceneObject(id)) go->SetActive(false);
}

void GeneralConsumePanel::_OnStart() {
    SupportWindowBackButtonView::_OnStart();
    coverScreen();
}

void GeneralConsumePanel::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    // OnClose ignores calls while this is true, so it has to be reset at each opening or the panel
    // could be closed only once.
    closing_ = false;
    coverScreen();
    if (auto table = RefData(); table && table->Exist(kShowAnim))
        Ext::StartAnimation(*table, kShowAnim, true, true);
}

void GeneralConsumePanel::_OnDisable() {
    SupportWindowBackButtonView::_OnDisable();
    // Stops a list that is still being built. The rows made so far stay in miniItems, and the next
    // Init binds them and makes the rest.
    if (routine_) routine_->Dispose();
    routine_.reset();
}

void GeneralConsumePanel::Show() {
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
}

// The soul page mounts the panel deep in the detail screen, off its centre: the panel sits at the
// screen's centre and its shade spans the whole screen, whatever its width, so no tab or close of
// the screen behind shows beside it.
void GeneralConsumePanel::coverScreen() {
    auto& t = transform();
    const engine::Vector3 at = t.position();
    // The panel is placed before the shade, because moving it would carry along a shade that hangs
    // below it. Both keep their own z, so their depth order does not change.
    t.set_position({0, 0, at.z});
    auto table = RefData();
    auto shade = table ? table->GetEngineElementSceneObject(kShade) : nullptr;
    auto widget = shade ? shade->GetComponent<widgets::Widget>() : nullptr;
    if (!widget) return;
    shade->transform().set_position({0, 0, shade->transform().position().z});
    const engine::Vector3 scale = shade->transform().lossyScale();
    // Converts a screen length into the shade's local units, rounded up and with 2 added so that
    // no rounding gap shows at the edge. A screen of 1280 at scale 0.5 gives 2562. The sign of the
    // scale is ignored, and a scale of 1e-4 or less counts as 1 to avoid dividing by almost zero.
    auto span = [](float screen, float s) {
        return static_cast<int>(std::ceil(screen / (std::abs(s) > 1e-4f ? std::abs(s) : 1))) + 2;
    };
    widget->set_width(span(widgets::UIRoot::activeWidth(), scale.x));
    widget->set_height(span(widgets::UIRoot::activeHeight(), scale.y));
}

void GeneralConsumePanel::reposition(int32_t list) {
    if (auto table = RefData()) Reposition(*table, list);
}

// Binds the descriptions, then the generals, then the costs. Without a view or a table nothing
// changes; bindCosts relies on this check and uses the view without one of its own.
void GeneralConsumePanel::Init(const std::shared_ptr<msg::SoulFullView>& view) {
    auto table = RefData();
    if (!view || !table) return;
    coverScreen();
    if (view->get_HaveDesc()) helpText = *view->get_HaveDesc();
    // Description rows: made as needed, the rest hidden.
    const auto& descs = view->get_GeneralsSoulDesc();
    const size_t descCount = descs ? descs->size() : 0;
    auto descTemplate = table->GetEngineElementSceneObject(kDescTemplate);
    auto descList = table->GetEngineElementSceneObject(kDescList);
    while (items.size() < descCount && descTemplate && descList) {
        auto go = Copy(descTemplate, descList);
        auto row = go ? go->GetComponent<GeneralConsumeDescItem>() : nullptr;
        // Ends the loop when no row can be made, since items would never reach descCount.
        if (!row) break;
        items.push_back(row);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) continue;
        items[i]->gameObject().SetActive(i < descCount);
        if (i < descCount) items[i]->Init((*descs)[i]);
    }
    reposition(kDescList);

    // Fetched and sorted again at each call, so row i may stand for a different general than last
    // time; every row is therefore bound anew below.
    sortList = ConsumeOrder(GeneralMgr::Instance().GetGenerals());
    if (!miniItems.empty()) {
        // A later opening rebinds the rows it has and makes only the missing ones.
        for (size_t i = 0; i < miniItems.size(); ++i) {
            if (!miniItems[i]) continue;
            miniItems[i]->gameObject().SetActive(i < sortList.size());
            if (i < sortList.size()) setUpRow(miniItems[i], sortList[i]);
        }
        // Starts at the number of rows that existed before. With four rows and six generals,
        // indexes 4 and 5 each get a new row, which makeRow appends to miniItems itself.
        for (size_t i = miniItems.size(); i < sortList.size(); ++i)
            if (auto row = makeRow()) setUpRow(row, sortList[i]);
        reposition(kGeneralList);
    } else {
        // Takes a copy of the list, so a later change to sortList does not disturb the routine.
        FrameInstance(sortList);
    }
    bindCosts(view);
}

// Makes one row, wires it up and adds it to miniItems, still without a general; the caller follows
// with setUpRow. Returns null, with the copy destroyed, when the template or the row component is
// absent.
engine::Ref<GeneralSoulMiniItem> GeneralConsumePanel::makeRow() {
    auto table = RefData();
    if (!table) return nullptr;
    auto go = Copy(table->GetEngineElementSceneObject(kGeneralTemplate),
                   table->GetEngineElementSceneObject(kGeneralList));
    auto row = go ? go->GetComponent<GeneralSoulMiniItem>() : nullptr;
    if (!row) {
        if (go) engine::Destroy(engine::Ref<engine::Object>(go));
        return nullptr;
    }
    // Handed over before the first Init, which is where the row copies its skill rows.
    row->SkillTemplate(table->GetEngineElementSceneObject(kSkillTemplate));
    engine::Ref<GeneralConsumePanel> self(this);
    row->OnClick = [self](engine::Ref<GeneralSoulMiniItem> chosen) {
        if (self) self->choose(chosen);
    };
    miniItems.push_back(row);
    return row;
}

void GeneralConsumePanel::setUpRow(const engine::Ref<GeneralSoulMiniItem>& row,
                                   const GeneralPtr& general) {
    if (!row || !general) return;
    // The element id follows the general and not the position: id 17 gives "soul-general-17". It
    // is written at each binding because rows change generals when the order does.
    if (auto widget = row->gameObject().GetComponent<widgets::Widget>())
        widget->set_elementId("soul-general-" + std::to_string(general->get_General_id()));
    row->Init(general);
}

// Replaces any routine still running. The list and the index sit in shared pointers because the
// step function outlives this call and all its copies must advance the same index.
void GeneralConsumePanel::FrameInstance(std::vector<GeneralPtr> generals) {
    if (routine_) routine_->Dispose();
    auto list = std::make_shared<std::vector<GeneralPtr>>(std::move(generals));
    auto next = std::make_shared<size_t>(0);
    engine::Ref<GeneralConsumePanel> self(this);
    routine_ = QXTickHelper::StartMicroRoutine(
        [self, list, next] {
            return [self, list, next] {
                if (!self || *next >= list->size()) return false;
                // The index moves on before the row is made, so a general whose row fails is
                // skipped rather than tried forever. For three generals the steps return true,
                // true and false; an empty list stops at the first step.
                const auto& general = (*list)[(*next)++];
                if (auto row = self->makeRow()) self->setUpRow(row, general);
                self->reposition(kGeneralList);
                if (*next < list->size()) return true;
                self->routine_.reset();
                return false;
            };
        },
        this);
}

void GeneralConsumePanel::bindCosts(const std::shared_ptr<msg::SoulFullView>& view) {
    auto table = RefData();
    if (!table) return;
    const auto& list = view->get_ItemList();
    const size_t count = list ? list->size() : 0;
    auto templ = table->GetEngineElementSceneObject(kCostTemplate);
    auto parent = table->GetEngineElementSceneObject(kCostList);
    // Same scheme as the other lists: cells are added up to the count needed, and the surplus ones
    // are hidden below.
    while (costs.size() < count && templ && parent) {
        auto go = Copy(templ, parent);
        auto cell = go ? go->GetComponent<ItemData6>() : nullptr;
        if (!cell) break;
        costs.push_back(cell);
    }
    for (size_t i = 0; i < costs.size(); ++i) {
        auto& cell = costs[i];
        if (!cell) continue;
        cell->gameObject().SetActive(i < count);
        if (i >= count || !(*list)[i]) continue;
        const auto& entry = (*list)[i];
        cell->SetClickEvent(ItemData6::OnClick([](ItemData6* c) { Utils::ShowItemTip(c, 0); }));
        cell->SetMode(ItemData6::Mode::Normal);
        cell->SetResponse(entry);
        // Written after SetResponse so that the entry's own resource text is the one that ends up
        // in entry 1.
        if (auto cellTable = cell->RefData()) SetEscaped(*cellTable, 1, entry->get_Resource());
    }
    reposition(kCostList);
}

void GeneralConsumePanel::choose(const engine::Ref<GeneralSoulMiniItem>& row) {
    if (!row || !row->Poto) return;
    // Must be read before OnClose: without a hide animation the close finishes at once, recycles
    // every row and sets Poto to null.
    auto general = row->Poto->QXThriftData();
    OnClose();
    if (!general) return;
    // The parameter is stored as a GeneralPtr inside std::any, which gives a value back only under
    // its exact type, so a listener has to ask for GeneralPtr too.
    GameEventManager::Instance().Dispatch(
        GameEventConst::GENERAL_SOUL_CHANGE,
        std::make_shared<InputEventParam>(std::vector<std::any>{GeneralPtr(general)}));
}

void GeneralConsumePanel::OnFunction(int32_t keyCode) {
    if (keyCode == kHelpKey) sceneviewer::OpenHelp(helpText);
}

void GeneralConsumePanel::OnClose() {
    // A second tap during the hide animation ends here, so the cleanup is not started twice.
    if (closing_) return;
    closing_ = true;
    engine::Ref<GeneralConsumePanel> self(this);
    auto done = [self] {
        if (!self) return;
        if (auto table = self->RefData(); table && table->Exist(kClearedLabel))
            Ext::SetText(*table, kClearedLabel, "");
        // The rows stay in miniItems without their cards. The next Init finds Poto empty and loads
        // new ones.
        for (auto& row : self->miniItems)
            if (row) row->Recycle();
        self->gameObject().SetActive(false);
    };
    auto table = RefData();
    // With no hide animation to wait for, the cleanup runs right away; otherwise it waits for the
    // animation's end, so the cards do not vanish while the panel is still visible.
    if (!table || !table->Exist(kHideAnim)) return done();
    Ext::StartAnimation(*table, kHideAnim, true, true, Ext::OnFinish(Token(), done));
}

void RegisterConsumePanel() {
    engine::ComponentTypes::RegisterOnce<GeneralConsumePanel>("GeneralConsumePanel");
    engine::ComponentTypes::RegisterOnce<GeneralConsumeDescItem>("GeneralConsumeDescItem");
    engine::ComponentTypes::RegisterOnce<GeneralSoulMiniItem>("GeneralSoulMiniItem");
    engine::ComponentTypes::RegisterOnce<GeneralSoulSkillRow>("GeneralSoulSkillRow");
    QXTriggerDelegate::Register<GeneralConsumePanel>("OnFunction",
                                                     &GeneralConsumePanel::OnFunction);
    // The close trigger calls the same OnClose as choose(), so both ways out share the closing_
    // guard and the cleanup.
    QXTriggerDelegate::Register<GeneralConsumePanel>("OnClose", &GeneralConsumePanel::OnClose);
    QXTriggerDelegate::Register<GeneralSoulMiniItem>("OnFunction",
                                                     &GeneralSoulMiniItem::OnFunction);
}

}  // namespace qx::features::generals
