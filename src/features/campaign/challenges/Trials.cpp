/*
 * Runs the trials screen: a list of trials, and a detail panel with the passes, monsters and
 * awards of the chosen one. The screen asks for the list when it starts, and replies come back
 * through _OnInit, where the response type decides between building rows, filling the panel and
 * updating one entry. Clicking a trial records it as the current one, loads the panel if there is
 * none yet and then asks for its passes. Inside the panel one pass is selected at a time, and the
 * panel's buttons act on that pass. Rows and cards arrive through callbacks, so the handlers check
 * that their owner still exists.
 */
#include "features/campaign/challenges/Trials.h"

#include <memory>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/RequestFactory.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/QXLayout.h"
#include "ui/toolkit/QXMaterial.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"

namespace qx::features::campaign {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
using Base = QXRefDataBaseExtension;
namespace msg = com::tolvo::messages;

// First argument of the trials request. The list is asked for with two zeros after it, the passes
// with a trial id and a zero, and the other kinds with both the trial id and the pass's general
// id.
constexpr int8_t kAskList = 0, kAskPasses = 1, kAskFight = 2, kAskCode101 = 3, kAskCode120 = 4;
constexpr int32_t kMessageComponent = 50002002, kMessagePriority = 60;

// Turns 0 to 255 channels into the engine's 0 to 1 range with full alpha: 193 becomes about 0.757.
engine::Color Rgb(int r, int g, int b) {
    return engine::Color(static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f,
                         static_cast<float>(b) / 255.f, 1.f);
}

int32_t PlayerLevel() { return PlayerMgr::Instance().GetAttributeI32(3); }

// Puts a transform exactly on its new parent, with no offset, turn or scale of its own. The
// selection frame and the freshly loaded panel are both placed this way.
void ResetTransform(engine::Transform& t, const Ref<engine::Transform>& parent) {
    t.SetParent(parent, false);
    t.set_localPosition(engine::Vector3::zero());
    t.set_localRotation(engine::Quaternion::identity());
    t.set_localScale(engine::Vector3::one());
}
}  // namespace

// Picks the pass to preselect: the first uncleared one if the player's level reaches it, otherwise
// the last cleared one, otherwise -1. With states 1, 1, 0 and level 30 needed for the third, a
// level 30 player gets index 2 and a level 29 player gets index 1.
int32_t TrialPassToSelect(const std::vector<PassPtr>& passes, int32_t playerLevel) {
    for (size_t i = 0; i < passes.size(); ++i)
        if (passes[i] && passes[i]->get_State() == 0) {
            if (playerLevel >= passes[i]->get_Level()) return static_cast<int32_t>(i);
            // Only the first uncleared pass is considered; a later one with a lower level
            // requirement must not be jumped to.
            break;
        }
    // The index is unsigned, so the decrement sits in the condition: the loop visits size - 1 down
    // to 0 and an empty list never enters it.
    for (size_t i = passes.size(); i-- > 0;)
        if (passes[i] && passes[i]->get_State() == 1) return static_cast<int32_t>(i);
    return -1;
}

// ---- a trial

void JungleItem::Init(const TrialPtr& trial) {
    // Stored before the table check, so OnFunction can judge the trial's state even when there is
    // nothing to draw on.
    Response = trial;
    auto table = RefData();
    if (!table || !trial) return;
    Ext::SetText(*table, kName, trial->get_Name().value_or(std::string()));
    Ext::SetText(*table, kFights, std::to_string(trial->get_Fight_num()));
    // What opens the trial is told only while it is closed.
    Ext::SetText(*table, kCondition,
                 trial->get_State() == 0 ? trial->get_ConditionDesc().value_or(std::string())
                                         : std::string());
    Ext::SetText(*table, kDesc, trial->get_Description().value_or(std::string()));
    Ext::SetText(*table, kTime, trial->get_TimsDesc().value_or(std::string()));
    Ext::SetTexture(*table, kImage, trial->get_ImageID(), QXLResType::TextureUIImage, nullptr, 50);
    // A null award list leaves the present cells alone, while an empty one sends them back to the
    // pool and adds none.
    if (const auto awards = trial->get_AwardList()) {
        // Earlier cells go back first: a recycled row would pile them up.
        for (auto& cell : itemData6s)
            if (cell)
                if (auto unit = cell->gameObject().GetComponent<IPoolUnit>()) unit->PoolPush();
        itemData6s.clear();
        for (const auto& award : *awards) {
            Base::InstantiatePoolUnitRef<ItemData6, std::shared_ptr<msg::QX8_ResourceResponse>>(
                *this, kAwards, kCellTemplate, QXLResType::TemplateUIComponent, award,
                qx::Callback<void(Ref<ItemData6>, std::shared_ptr<msg::QX8_ResourceResponse>)>(
                    [self = Ref<JungleItem>(this)](
                        const Ref<ItemData6>& cell,
                        const std::shared_ptr<msg::QX8_ResourceResponse>& r) {
                        // The cell comes through a callback, so the row may be gone by then.
                        if (!self || !cell) return;
                        // Cells are recorded as they arrive; this list is what the next Init walks
                        // to return them to the pool.
                        self->itemData6s.push_back(cell);
                        cell->SetScale(0.5f);
                        cell->SetMode(ItemData6::Mode::Simple);
                        cell->SetClickEvent(
                            ItemData6::OnClick([](ItemData6* c) { Utils::ShowItemTip(c, 0); }));
                        cell->SetResponse(r);
                    }));
        }
    }
    // State 0 means closed and is drawn grey. OnFunction keeps the same border: only states above
    // 0 open the trial.
    CheckState(trial->get_State() == 0);
}

// Puts the screen's clan element into this row's own table under kClan. BuildList does this before
// Init, so the element is already there when Init ends with CheckState.
void JungleItem::SetClanElement(const Ref<QXRefData>& clan) {
    if (auto table = RefData(); table && clan) table->SetElement(kClan, clan);
}

// Greys every texture, label and sprite the row's table holds, or gives them back their normal
// look, without a fixed list of ids. A widget added to the table is therefore styled too, unless
// it is excepted below.
void JungleItem::CheckState(bool grey) {
    auto table = RefData();
    if (!table) return;
    // The ids are copied out first, so the probing and restyling below do not happen in the middle
    // of the walk over the table.
    std::vector<int32_t> ids;
    table->WalkValues([&ids](int id, const QXRefValue&) {
        ids.push_back(id);
        return true;
    });
    for (int32_t id : ids) {
        // An id is tried as a texture, then a label, then a sprite, and the first match decides
        // how it is styled. Entries of other kinds are left untouched.
        if (auto texture = table->ProbeEngineElement<widgets::Texture>(id)) {
            QXWidgetLooks::SetTextureGray(texture, grey);
        } else if (auto label = table->ProbeEngineElement<widgets::Label>(id)) {
            // The badge label keeps its own colours whether the trial is open or closed.
            if (id == kBadge) continue;
            if (grey) {
                Ext::ApplyGradientColor(*table, id, true, engine::Color(1, 1, 1, 1));
                Ext::SetColor(*table, id, Rgb(193, 193, 193));
            } else {
                // A recycled row of a closed trial would keep its grey for an open one.
                Ext::ApplyGradientColor(*table, id, false, label->defaultColor());
            }
        } else if (auto sprite = table->ProbeEngineElement<widgets::Sprite>(id)) {
            // The clan sprite is left out as well, so it keeps its colours on a closed trial.
            if (id != kClan) QXWidgetLooks::SetSpriteGray(sprite, grey);
        }
    }
}

// Passes the click on for an open trial. A row with no callback or no trial yet ends in the same
// message as a closed one.
void JungleItem::OnFunction() {
    if (Callback && Response && Response->get_State() > 0) {
        InvokeGuarded(Callback, Ref<JungleItem>(this));
        return;
    }
    DialogMgr::Instance().OpenMessage(kClosedText, false, kMessageComponent, kMessagePriority);
}

// ---- a pass

void JungleDungoneDetailPanel::SetClanElement(const Ref<QXRefData>& clan) {
    if (auto table = RefData(); table && clan) table->SetElement(kClan, clan);
}

void JunglePassItem::Init(const PassPtr& pass) {
    // Title and Callback have to be set before Init, because UpdateState draws the title straight
    // away; the panel's Init keeps that order.
    Response = pass;
    UpdateState();
}

// Redraws the row from Response alone, so it can be called again after Response has been replaced,
// as the panel's UpdateData does.
void JunglePassItem::UpdateState() {
    auto table = RefData();
    if (!table || !Response) return;
    const bool cleared = Response->get_State() == 1;
    // A cleared pass counts as unlocked whatever the player's level. For a pass of level 30 and a
    // player of level 25, the level text shows while it is uncleared and is blank once it is
    // cleared.
    const bool unlocked = cleared || PlayerLevel() >= Response->get_Level();
    Ext::SetText(*table, kLevel,
                 unlocked
                     ? std::string()
                     : TryFormat(ConstDict::Instance().Get(kLevelFormat), Response->get_Level()));
    Ext::SetColor(*table, kLevel, Rgb(255, 97, 97));
    Ext::SetText(*table, kName, Response->get_Name().value_or(std::string()));
    Ext::SetColor(*table, kName, cleared ? Rgb(100, 255, 104) : Rgb(255, 97, 97));
    Ext::SetText(*table, kTitle, Title);
    if (cleared)
        Ext::SetGradientColor(*table, kTitle, Rgb(189, 253, 199), Rgb(76, 255, 100));
    else
        Ext::SetGradientColor(*table, kTitle, Rgb(253, 214, 189), Rgb(255, 76, 76));
    Ext::SetVisiable(*table, kCleared, cleared);
}

void JunglePassItem::OnFunction() {
    if (Callback) InvokeGuarded(Callback, Ref<JunglePassItem>(this));
}

// ---- a monster

void JungleMonsterItem::Init(const TrialMonsterPtr& m) {
    // Kept even when the card is not there yet: the callback draws monster_, not the value it was
    // asked with. Init with A and then B before the card arrives makes one request and draws B.
    monster_ = m;
    if (generalHalfImageItem) {
        fill(m);
        return;
    }
    // The flag stops a second card from being requested for the same row. Without a table it stays
    // unset, so a later Init can still make the request.
    if (cardRequested_ || !RefData()) return;
    cardRequested_ = true;
    QXRefDataBaseExtension::InstantiatePoolUnitRef<QXGeneralCard, int32_t>(
        *this, kCardMount, kCardTemplate, QXLResType::TemplateUIComponent, 0,
        qx::Callback<void(Ref<QXGeneralCard>, int32_t)>([self = Ref<JungleMonsterItem>(this)](
                                                            Ref<QXGeneralCard> card, int32_t) {
            if (!self || !card) return;
            card->transform().set_localPosition(engine::Vector3::zero());
            card->transform().set_localScale(engine::Vector3(kCardScale, kCardScale, kCardScale));
            self->generalHalfImageItem = card;
            self->fill(self->monster_);
        }));
}

// The card draws a general record: the monster's name, level, stars, trait and portrait as one.
void JungleMonsterItem::fill(const TrialMonsterPtr& m) {
    // Reached both from Init, when the card exists, and from the card's callback, when a monster
    // may not; either one missing means nothing to draw.
    if (!m || !generalHalfImageItem) return;
    auto record = std::make_shared<msg::QX8_GeneralResponse>();
    record->set_General_id(m->get_General_id());
    record->set_Name(m->get_Name());
    record->set_Level(static_cast<int16_t>(m->get_Level()));
    record->set_Star_lvl(m->get_Star());
    record->set_Trait(m->get_Trait());
    record->set_Icon(m->get_ImageID());
    generalHalfImageItem->ShowRecord(record);
    auto table = generalHalfImageItem->RefData();
    if (!table) return;
    // Hidden after ShowRecord, so whatever that call sets on these parts does not stay visible.
    for (int32_t part : kCardHidden) Ext::SetVisiable(*table, part, false);
    Ext::SetAlpha(*table, kCardProfession, 1);
    // Only the last three digits of the profession choose the sprite: 2003 looks up key 3.
    Ext::SetSpriteName(
        *table, kCardProfession,
        ConstDict::Instance().GetI32DictValue(kProfessions, m->get_Profession() % 1000, 0));
}

// ---- the detail panel

void JungleDungoneDetailPanel::_OnEable() {
    // Hide merely deactivates the panel, so activating it again comes through here and replays the
    // opening animation.
    SupportWindowBackButtonView::_OnEable();
    if (auto table = RefData()) Ext::StartAnimation(*table, kOpenAnim, true, false, nullptr, 1);
}

void JungleDungoneDetailPanel::InitParentData(const TrialPtr& trial) {
    auto table = RefData();
    if (!table || !trial) return;
    Ext::SetText(*table, kCounts,
                 TryFormat(ConstDict::Instance().Get(kCountFormat), trial->get_Fight_num(),
                           trial->get_Max_num()));
    Ext::SetText(*table, kTip, TryFormat(ConstDict::Instance().Get(kTipFormat), std::string()));
    Ext::SetText(*table, kCondition,
                 trial->get_State() == 0 ? trial->get_ConditionDesc().value_or(std::string())
                                         : std::string());
    Ext::SetSpriteName(*table, kClanSprite, trial->get_Clan_image_id());
    // Hidden until a trial naming its clan mark fills the panel: an empty header frame otherwise.
    Ext::SetVisiable(*table, kClanSprite, trial->get_Clan_image_id() > 0);
    // Init copies this title into each pass row, so InitParentData has to run before Init.
    passItemTitle = trial->get_Name().value_or(std::string());
}

void JungleDungoneDetailPanel::Init(const std::vector<PassPtr>& passes) {
    auto table = RefData();
    if (!table) return;
    Ref<JungleDungoneDetailPanel> self(this);
    // A copy for the row callback, so the rows get the title as it stands now.
    const std::string title = passItemTitle;
    QXRefList::UpdateListRef<JunglePassItem, PassPtr>(
        *table, kPasses, kPassTemplate, passItems, passes,
        [self, title](const Ref<JunglePassItem>& item, const PassPtr& pass) {
            item->Callback =
                qx::Callback<void(Ref<JunglePassItem>)>([self](const Ref<JunglePassItem>& it) {
                    if (self) self->ItemClick(it);
                });
            item->Title = title;
            item->Init(pass);
        },
        nullptr, nullptr, true);
    // Rows are laid out before one is selected, because ItemClick checks the selected row against
    // the scroll panel and may scroll to it.
    QXRefLayout::RepositionAll(*table, kPasses, true, false);
    // The index into passes is used as an index into passItems, which relies on the rows keeping
    // the order of the list. With -1 no row is clicked.
    const int32_t at = TrialPassToSelect(passes, PlayerLevel());
    if (at >= 0 && static_cast<size_t>(at) < passItems.size())
        ItemClick(passItems[static_cast<size_t>(at)]);
}

// Makes a pass the current one: moves the frame to it, then shows its monsters, awards and state
// marks, and scrolls to its row if needed. OnFunction acts on whatever was selected here last.
void JungleDungoneDetailPanel::ItemClick(const Ref<JunglePassItem>& item) {
    auto table = RefData();
    if (!table || !item || !item->Response) return;
    current = item;
    // There is a single selection frame, and it becomes a child of the selected row so that it
    // scrolls along with it. Hide takes it back to its home.
    if (auto frame = table->GetEngineElementTransform(kFrame))
        ResetTransform(*frame, Ref<engine::Transform>(&item->transform()));
    const auto& pass = item->Response;
    if (const auto monsters = pass->get_MonsterList())
        QXRefList::UpdateListRef<JungleMonsterItem, TrialMonsterPtr>(
            *table, kMonsters, kMonsterTemplate, monsterItems, *monsters,
            [](const Ref<JungleMonsterItem>& m, const TrialMonsterPtr& d) { m->Init(d); }, nullptr,
            nullptr, true);
    if (const auto awards = pass->get_AwardList()) {
        // Copied by value so that the load callback owns its list, even if the row's Response is
        // replaced in the meantime.
        const ResourceTemplateContrl::ResourceList list = *awards;
        // The award grid is loaded on first need and kept in contrl; later selections just rebuild
        // its contents.
        if (contrl) {
            contrl->Build(list);
        } else if (auto mount = table->GetEngineElementTransform(kAwards)) {
            Ref<JungleDungoneDetailPanel> self(this);
            Utils::LoadAwards(mount, loading_, [self, list](const Ref<ResourceTemplateContrl>& g) {
                if (!self || !g) return;
                self->contrl = g;
                g->StylePivot(3);
                g->Build(list);
            });
        }
    }
    // State 1 shows the cleared mark and state 0 the open part; with another value both are
    // hidden.
    Ext::SetVisiable(*table, kCleared, pass->get_State() == 1);
    Ext::SetVisiable(*table, kOpen, pass->get_State() == 0);
    // One id serves both probes: the same element is expected to carry the panel and the scroll
    // view, and without either there is no scrolling.
    auto panel = table->ProbeEngineElement<widgets::Panel>(kScroll);
    auto sv = table->ProbeEngineElement<widgets::ScrollView>(kScroll);
    if (panel && sv && Utils::ScrollViewDragLimit(&passItems, item, panel))
        UIScrollViewExtend::ItemSpringMove(*sv, item->transform(), true, 16.0f);
}

// Takes in one changed pass and moves the selection on. With passes of level 10, 20 and 30 and a
// level 25 player, an update to the first selects the second, while an update to the second keeps
// it selected because the third is out of reach.
void JungleDungoneDetailPanel::UpdateData(const PassPtr& pass) {
    if (!pass) return;
    for (size_t i = 0; i < passItems.size(); ++i) {
        auto& item = passItems[i];
        if (!item || !item->Response || item->Response->get_General_id() != pass->get_General_id())
            continue;
        // The new record must be in place before the calls below, since both UpdateState and
        // ItemClick read the row's Response.
        item->Response = pass;
        item->UpdateState();
        const size_t next = i + 1;
        // Rows that are inactive, have no record or need a higher level are passed over; the
        // updated row is then clicked again, which refreshes the panel from its new record.
        if (next < passItems.size() && passItems[next] &&
            passItems[next]->gameObject().activeSelf() && passItems[next]->Response &&
            PlayerLevel() >= passItems[next]->Response->get_Level())
            ItemClick(passItems[next]);
        else
            ItemClick(item);
        return;
    }
}

// The code comes from the button that was pressed. 101 and 120 send their request at once, while
// 100 opens the formation panel first and sends the fight from there. With no pass selected
// nothing happens.
void JungleDungoneDetailPanel::OnFunction(int32_t code) {
    const PassPtr pass = current ? current->Response : nullptr;
    if (!pass) return;
    // Plain copies for onSend: the fight goes to the pass that was selected when the formation
    // panel opened, even if the selection changes before it is sent.
    const int32_t trial = pass->get_Trials_id(), id = pass->get_General_id();
    switch (code) {
        case 101:
            RequestFactory::Send_QX8_DungeonTrialsRequest(kAskCode101, trial, id);
            return;
        case 120:
            RequestFactory::Send_QX8_DungeonTrialsRequest(kAskCode120, trial, id);
            return;
        case 100: {
            auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
            // Without the formation service there is no way to confirm a line-up, so no fight is
            // requested either.
            if (!opener) return;
            FormationPanelSetup setup;
            // Each trial gets a formation type of its own, offset by 10: trial 3 uses type 13.
            setup.embattleType = trial + 10;
            setup.conditionText = pass->get_ConditionJson().value_or(std::string());
            setup.onSend = [trial, id] {
                RequestFactory::Send_QX8_DungeonTrialsRequest(kAskFight, trial, id);
            };
            opener->Open(std::move(setup));
            return;
        }
        default:
            return;
    }
}

// Plays the closing animation and deactivates the panel when it ends. The panel object is kept, so
// the next trial click can show it again without loading.
void JungleDungoneDetailPanel::Hide() {
    auto table = RefData();
    if (!table) return;
    Ref<JungleDungoneDetailPanel> self(this);
    // Shared by both ways into close, the animation's end and the direct call at the bottom. If
    // the animation finishes within StartAnimation, the direct call then finds the flag set and
    // does nothing.
    auto closed = std::make_shared<bool>(false);
    auto close = [self, closed] {
        if (*closed) return;
        *closed = true;
        // The animation may end after the panel is gone, so the table is fetched again through
        // self.
        auto t = self ? self->RefData() : nullptr;
        if (!t) return;
        // Resets the pass list's scrolling before the panel goes, so the next trial does not open
        // at this one's scroll position.
        if (auto sv = t->ProbeEngineElement<widgets::ScrollView>(kScroll)) sv->ResetPosition();
        // The frame must not stay a child of a pass row while the panel is hidden; the next
        // ItemClick places it again.
        if (auto frame = t->GetEngineElementTransform(kFrame))
            ResetTransform(*frame, t->GetEngineElementTransform(kFrameHome));
        self->gameObject().SetActive(false);
    };
    Ext::StartAnimation(*table, kCloseAnim, true, false, close);
    // A close animation with nothing to play never finishes: the panel goes at once, or its X
    // would do nothing.
    if (!Ext::IsPlayingAnimation(*table, kCloseAnim)) close();
}

// ---- the trials screen

void JungleDungoneView::_OnStart() {
    QXSceneViewer::_OnStart();
    if (auto table = RefData()) Ext::SetVisiable(*table, kHidden, false);
    // The rows are not built here: the reply reaches _OnInit as type 0, which calls BuildList.
    RequestFactory::Send_QX8_DungeonTrialsRequest(kAskList, 0, 0);
}

void JungleDungoneView::HandleGotoExtraEvent(int32_t id) {
    QXSceneViewer::HandleGotoExtraEvent(id);
    // Despite its name this is used as a position, counted from 1, among the visible trial rows.
    extraId = id;
    // The goto's command runs some frames after the screen opens: the list may be there already.
    ChooseExtra();
}

void JungleDungoneView::_OnInit() {
    QXSceneViewer::_OnInit();
    // No record means no reply has come yet, so there is nothing to show.
    const auto& r = QXThriftData();
    if (!r) return;
    switch (r->get_RespType()) {
        case 0:
            if (r->get_TrailsList()) BuildList(*r->get_TrailsList());
            break;
        case 1:
            // Passes are requested only once the panel exists, so a type 1 reply normally finds
            // it; without a panel the reply is dropped.
            if (r->get_TrailsGeneralList() && detailPanel) {
                auto table = RefData();
                if (table) detailPanel->SetClanElement(table->ProbeEngineElement<QXRefData>(kClan));
                // Has to come before Init, which hands the title set here to the pass rows.
                if (currentClick) detailPanel->InitParentData(currentClick->Response);
                detailPanel->Init(*r->get_TrailsGeneralList());
            }
            break;
        case 2:
            // For type 2 just the first entry of each list is used: one changed trial and one
            // changed pass. Either may be absent without affecting the other.
            if (r->get_TrailsList() && !r->get_TrailsList()->empty() &&
                r->get_TrailsList()->front()) {
                const auto& changed = r->get_TrailsList()->front();
                // The row is found by trial id, and its Init then replaces the record and redraws
                // it, including a change from closed to open.
                for (const auto& item : jungleItems)
                    if (item && item->Response &&
                        item->Response->get_Trials_id() == changed->get_Trials_id()) {
                        item->Init(changed);
                        if (detailPanel) detailPanel->InitParentData(item->Response);
                    }
            }
            if (detailPanel && r->get_TrailsGeneralList() && !r->get_TrailsGeneralList()->empty())
                detailPanel->UpdateData(r->get_TrailsGeneralList()->front());
            break;
        default:
            break;
    }
}

void JungleDungoneView::BuildList(const std::vector<TrialPtr>& trials) {
    auto table = RefData();
    if (!table) return;
    Ref<JungleDungoneView> self(this);
    auto clan = table->ProbeEngineElement<QXRefData>(kClan);
    QXRefList::UpdateListRef<JungleItem, TrialPtr>(
        *table, kList, kTemplate, jungleItems, trials,
        [self, clan](const Ref<JungleItem>& item, const TrialPtr& trial) {
            item->Callback = qx::Callback<void(Ref<JungleItem>)>([self](const Ref<JungleItem>& it) {
                if (self) self->ItemClick(it);
            });
            // The clan element goes in before Init, since Init ends by styling everything in the
            // row's table.
            item->SetClanElement(clan);
            item->Init(trial);
        });
    QXRefLayout::RepositionAll(*table, kList, true, false);
    // Set before the call below, which returns early while the list is not marked as built.
    listBuilt_ = true;
    ChooseExtra();
}

// Opens the trial a goto asked for. Both the goto and the finished list call this, and whichever
// comes second gets past the check, so their order does not matter. An extraId of 0 means that
// nothing is waiting.
void JungleDungoneView::ChooseExtra() {
    if (extraId == 0 || !listBuilt_) return;
    Ref<JungleDungoneView> self(this);
    // The click waits for the end of the frame, after the rows have been built and laid out.
    QXTickHelper::Waitfor(
        QXTickHelper::Action(Token(),
                             [self] {
                                 if (!self) return;
                                 const int32_t at = self->extraId;
                                 // Cleared before the click so that a goto is used once. If two
                                 // waits were queued, the second reads 0 and fails the range check
                                 // below.
                                 self->extraId = 0;
                                 std::vector<Ref<JungleItem>> shown;
                                 for (const auto& i : self->jungleItems)
                                     if (i && i->gameObject().activeSelf()) shown.push_back(i);
                                 // Position 2 opens shown[1]; a position beyond the visible rows
                                 // is ignored.
                                 if (at >= 1 && at <= static_cast<int32_t>(shown.size()))
                                     self->ItemClick(shown[static_cast<size_t>(at - 1)]);
                             }),
        0, FramePoint::EndOfFrame, this);
}

void JungleDungoneView::ItemClick(const Ref<JungleItem>& item) {
    if (!item || !item->Response) return;
    // Recorded before the request, because the type 1 reply takes the panel's header from
    // currentClick.
    currentClick = item;
    const int32_t trial = item->Response->get_Trials_id();
    // A panel that is already loaded is shown at once, and its passes follow with the reply.
    if (detailPanel) {
        detailPanel->gameObject().SetActive(true);
        RequestFactory::Send_QX8_DungeonTrialsRequest(kAskPasses, trial, 0);
        return;
    }
    if (loadingPanel_) return;
    auto table = RefData();
    auto mount = table ? table->GetEngineElementTransform(kPanelMount) : Ref<engine::Transform>();
    // Returns before loadingPanel_ is set, so a click without a mount does not block later ones.
    if (!mount) return;
    loadingPanel_ = true;
    Ref<JungleDungoneView> self(this);
    QXLoader::Load<engine::GameObject>(
        JungleDungoneDetailPanel::TemplateId, QXLResType::TemplateUIComponent,
        QXLoader::OnLoaded<engine::GameObject>(
            [self, mount, trial](const Ref<engine::GameObject>& obj, bool error) {
                // The screen went away during the load: nothing else would own the new object, so
                // it is destroyed here.
                if (!self) {
                    if (obj) engine::Destroy(Ref<engine::Object>(obj));
                    return;
                }
                // Cleared before the error check, so that after a failed load the next click can
                // try again.
                self->loadingPanel_ = false;
                if (error || !obj || !mount) return;
                ResetTransform(obj->transform(), mount);
                // The component joins the screen's layer, or its camera would not see it.
                SceneObjectExtension::SetLayer(obj, mount->gameObject().layer(), true);
                obj->SetActive(true);
                self->detailPanel = obj->GetComponent<JungleDungoneDetailPanel>();
                // Asked for only now, so that the panel is there to receive the passes when they
                // come.
                if (self->detailPanel)
                    RequestFactory::Send_QX8_DungeonTrialsRequest(kAskPasses, trial, 0);
            }),
        {}, 50, true, false);
}

// Makes the components and their click handlers known by name. The strings are lookup keys
// separate from the C++ names, so renaming a class or method here should leave them unchanged.
void RegisterTrials() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<JungleDungoneView>("JungleDungoneView");
    ComponentTypes::RegisterOnce<JungleItem>("JungleItem");
    ComponentTypes::RegisterOnce<JunglePassItem>("JunglePassItem");
    ComponentTypes::RegisterOnce<JungleMonsterItem>("JungleMonsterItem");
    ComponentTypes::RegisterOnce<JungleDungoneDetailPanel>("JungleDungoneDetailPanel");
    QXTriggerDelegate::Register<JungleDungoneView>("OnBack", &JungleDungoneView::OnBack);
    QXTriggerDelegate::Register<JungleItem>("OnFunction", &JungleItem::OnFunction);
    QXTriggerDelegate::Register<JunglePassItem>("OnFunction", &JunglePassItem::OnFunction);
    // Unlike the two handlers of the same name above, this one takes the button's code as an
    // argument.
    QXTriggerDelegate::Register<JungleDungoneDetailPanel>("OnFunction",
                                                          &JungleDungoneDetailPanel::OnFunction);
    QXTriggerDelegate::Register<JungleDungoneDetailPanel>("Hide", &JungleDungoneDetailPanel::Hide);
}

}  // namespace qx::features::campaign
