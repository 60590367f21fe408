/*
 * Fills a page of formation cards from the server's answers and sends the player's formation
 * requests back. Loading asks for the list, _OnInit sorts each answer by its response type, and
 * the cards it builds keep the formation objects that the side panel and the team editor then work
 * from. A tap travels from the card's OnFunction through OnClick to CurrentSelect, which opens the
 * side panel. Saving in the editor sends the teams off, and the page changes when the answer to
 * that arrives. The selected card is the shared state: upgrade, one-key, save and editor steps do
 * nothing until a first list has set it.
 */
#include "features/gear/formation/ZhenfaView.h"

#include <algorithm>
#include <random>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "features/gear/formation/ZhenfaSubPanel.h"
#include "features/gear/mounts/MountView.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "protocol/Formation.h"
#include "protocol/QX8_FormationAllResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "requests/BattleRequests.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXNavigationView.h"
#include "ui/toolkit/utils/PageDialog.h"
#include "widgets/Controls.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace qx::features::gear {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;

// Id 2 serves twice in a team's template: initTeam shows or hides that element by whether the
// formation is usable, and writes the team's fighting capacity into it.
constexpr int32_t kTeamName = 1, kTeamUsable = 2, kTeamFight = 2, kTeamLocked = 5;
constexpr int32_t kTeamLevel = 5, kTeamAddition = 3, kIconSelected = 81;
constexpr int32_t kEnabledDepth = 25, kDisabledDepth = 27;

// Does nothing where no service for the extra id is registered.
void SetExtraId(int32_t id) {
    if (auto tags = QXServices::Instance().GetService<INewTagExtraId>()) tags->SetExtraId(id);
}

// The map stays null for requests that carry no teams; the editor's save passes one.
void Send(int8_t kind, int32_t id,
          std::shared_ptr<OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>> map = {}) {
    RequestFactory::SendQX8_FormationRequset(kind, id, std::move(map));
}

// The team is known only by its interface, so the table is reached by a cast across to the
// behaviour. Null when the team is no such behaviour or has no table. The pointer is not owned,
// and callers use it within their own call.
IQXRefData* TableOf(IMultiEmbattleTeam& team) {
    auto* behaviour = dynamic_cast<QXRefBehaviour*>(&team);
    return behaviour ? behaviour->RefData().Get() : nullptr;
}

// Text into an element the template has; the editor's team template is another feature's.
void TextIfAny(IQXRefData& t, int32_t id, const std::string& text) {
    if (t.Exist(id)) Ext::SetText(t, id, text);
}
void ShowIfAny(IQXRefData& t, int32_t id, bool shown) {
    if (t.Exist(id)) Ext::SetVisiable(t, id, shown);
}
}  // namespace

int32_t FormationStars(int32_t starLevel) {
    if (starLevel <= 0) return 0;
    // Level 7 leaves 2 and shows two stars. Level 10 leaves 0, which means a finished tier and
    // therefore five stars, not none.
    const int32_t n = starLevel % ZhenfaItem::kStars;
    return n == 0 ? ZhenfaItem::kStars : n;
}

float FormationShare(int64_t exp, int64_t max) { return QXRefDataExtension::Ratio(exp, max, 1.f); }

// An id the store has no general for adds nothing and does not end the sum. An id listed twice
// counts twice, and an empty list gives 0.
int64_t TeamFight(const std::vector<int32_t>& generals) {
    int64_t sum = 0;
    for (int32_t id : generals)
        if (auto g = GeneralMgr::Instance().GetGeneralResponse(id))
            sum += g->get_General_fighting_capacity_long();
    return sum;
}

// ---- a card

void ZhenfaItem::Init(const FormationPtr& d) {
    // Set before the table is checked, so the card knows its formation even when it cannot draw
    // it. The object is shared with the answer, not copied, and UpdateData later writes into it.
    Response = d;
    auto table = RefData();
    if (!d || !table) return;
    // State 0 is locked and 1 is usable. Any other state shows neither the locked level nor the
    // bar.
    const bool locked = d->get_State() == 0;
    Ext::SetText(*table, kName, d->get_Name().value_or(""));
    Ext::SetVisiable(*table, kLockedLevel, locked);
    Ext::SetText(*table, locked ? kLockedLevel : kLevel, d->get_LevelDesc().value_or(""));
    FillStar();
    Ext::SetVisiable(*table, kBar, d->get_State() == 1);
    FillSlider();
    if (auto trigger = gameObject().GetComponent<QXUIEventTrigger>()) {
        // Formation 3 gets the trigger id 100027003. Init runs again for later answers, so the id
        // is written only when it differs.
        const int32_t guid = d->get_Id() + kGuideBase;
        if (trigger->Guid() != guid) trigger->SetGuid(guid);
    }
    const auto& generals = d->get_BattleGeneralIdList();
    const size_t count = generals ? generals->size() : 0;
    size_t shown = 0;
    for (size_t i = 0; i < count; ++i) {
        // Portrait slots run up to the locked level text.
        const int32_t slot = kFirstPortrait + static_cast<int32_t>(i);
        // Slots 15 to 19 give room for five portraits. A sixth general would land on 20, the
        // locked level text, so the loop ends there.
        if (slot >= kLockedLevel || !table->Exist(slot)) break;
        // Copy i belongs to slot 15 + i. Copies are added in order and used again on the next
        // Init, and a failed copy ends the loop, which keeps index and slot in step.
        if (i >= _textures.size()) {
            auto copy = QXRefDataBaseExtension::Instantiate<QXRefData>(*table, slot, kPortrait);
            if (!copy) break;
            _textures.push_back(copy);
        }
        auto& copy = _textures[i];
        if (!copy) continue;
        copy->gameObject().SetActive(true);
        // Depths fall from 15 for the first portrait to 11 for the fifth, so no two overlapping
        // portraits share one.
        Ext::SetDepth(*copy, kPortraitTexture, 15 - static_cast<int>(i));
        // General 12 takes texture 100012.
        Ext::SetTexture(*copy, kPortraitTexture, (*generals)[i] + kPortraitBase,
                        QXLResType::TextureRoleHalfImage, nullptr, 50);
        shown = i + 1;
    }
    // A team that shrinks from five generals to three leaves copies 3 and 4 over. They are hidden
    // and kept for a later, larger team.
    for (size_t i = shown; i < _textures.size(); ++i)
        if (_textures[i]) _textures[i]->gameObject().SetActive(false);
}

// Merges into the card's own Response instead of replacing it, so whoever holds that pointer sees
// the new values. Only the level text changes on screen here; stars, bar and portraits wait for
// FillStar, FillSlider or Init. onFinish goes to the count-up, so an unchanged level never calls
// it from here.
void ZhenfaItem::UpdateData(const FormationPtr& d, std::function<void()> onFinish) {
    if (!d || !Response) return;
    auto& r = *Response;
    const auto& is = d->__isset;
    if (is.level && d->get_Level() != r.get_Level()) {
        Ref<ZhenfaItem> self(this);
        countUps.Start(
            r.get_Level(), d->get_Level(),
            [self](int64_t v) {
                // Init shows LevelDesc as it was sent; while counting, the text is built from the
                // kLevelText entry and the passing number. Card and table are looked up anew at
                // each step, as either may be gone by then.
                if (auto t = self ? self->RefData() : Ref<QXRefData>{})
                    Ext::SetText(*t, kLevel, TryFormat(ConstDict::Instance().Get(kLevelText), v));
            },
            std::move(onFinish), CountUps::Snap::Card);
        // Written after the count has taken the old level as its start; the other way round both
        // ends would be equal.
        r.set_Level(d->get_Level());
    }
    // A field the answer left out holds just a default value, so copying without its flag would
    // wipe what the card already knows.
    if (is.add2) r.set_Add2(d->get_Add2());
    if (is.add1) r.set_Add1(d->get_Add1());
    if (is.fightExp) r.set_FightExp(d->get_FightExp());
    if (is.maxFightExp) r.set_MaxFightExp(d->get_MaxFightExp());
    if (is.name) r.set_Name(d->get_Name());
    if (is.levelDesc) r.set_LevelDesc(d->get_LevelDesc());
    if (is.starLevel) r.set_StarLevel(d->get_StarLevel());
    if (is.state) r.set_State(d->get_State());
    if (is.starIcon) r.set_StarIcon(d->get_StarIcon());
    if (is.battleGeneralIdList) r.set_BattleGeneralIdList(d->get_BattleGeneralIdList());
    if (is.title) r.set_Title(d->get_Title());
    if (is.effectStr) r.set_EffectStr(d->get_EffectStr());
    if (is.battleStr) r.set_BattleStr(d->get_BattleStr());
    if (is.starStr) r.set_StarStr(d->get_StarStr());
    if (is.consumeResource) r.set_ConsumeResource(d->get_ConsumeResource());
    if (is.additionStr) r.set_AdditionStr(d->get_AdditionStr());
    if (is.add3) r.set_Add3(d->get_Add3());
}

void ZhenfaItem::FillStar() {
    auto table = RefData();
    if (!Response || !table) return;
    const int32_t n = FormationStars(Response->get_StarLevel());
    // All five places are written each time. Going from star level 5 to 6 drops from five stars to
    // one, and the other four must lose their icon.
    for (int32_t k = 0; k < kStars; ++k)
        Ext::SetSpriteName(*table, kFirstStar + k, k < n ? Response->get_StarIcon() : -1);
}

void ZhenfaItem::FillSlider() {
    auto table = RefData();
    if (!Response || !table) return;
    // Emptied first, so the bar grows from nothing to its share instead of moving on from its
    // former fill.
    Ext::SetSliderValue(*table, kBar, 0.f);
    Ext::SetSliderValue(*table, kBar,
                        FormationShare(Response->get_FightExp(), Response->get_MaxFightExp()), true,
                        kBarSeconds);
}

void ZhenfaItem::Say() {
    auto table = RefData();
    if (!Response || !table) return;
    const auto& generals = Response->get_BattleGeneralIdList();
    // A formation without a team says nothing.
    if (!generals || generals->empty()) return;
    auto lines = ConstDict::Instance().GetStringList(kSpeechList);
    if (!lines || lines->empty()) return;
    // One generator for all cards, seeded on first use.
    static std::minstd_rand random{std::random_device{}()};
    // Both bounds are inclusive, hence size minus one. The check for an empty list above keeps
    // that subtraction from wrapping around.
    std::uniform_int_distribution<size_t> pick(0, lines->size() - 1);
    Ext::SetText(*table, kSpeech, (*lines)[pick(random)]);
    // The line is shown even where the card has no tween group to animate it.
    if (table->ProbeEngineElement<nTweenGroup>(kSpeechTween))
        Ext::StartAnimation(*table, kSpeechTween, true, true);
}

// The trigger's way in. The card knows nothing of the page and just hands itself to the callback
// that _OnInit gave it.
void ZhenfaItem::OnFunction() {
    if (Response && OnClick) InvokeGuarded(OnClick, *this);
}

void ZhenfaItem::Update() { countUps.Step(); }

// ---- the page

void ZhenfaView1::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kResponse);
    // Invoke and CancelInvoke refer to the method by this name, so it has to be known before a
    // one-key answer schedules it.
    RegisterInvokable(kDelayInvoke, [this] { DealyInvoke0(); });
    // This card is the template. It stays hidden, and each copy is activated as it is built.
    if (auto table = RefData(); table && table->Exist(kCard))
        Ext::SetVisiable(*table, kCard, false);
}

void ZhenfaView1::_OnDisable() {
    SetExtraId(0);
    QXRefThriftBehaviour::_OnDisable();
}

void ZhenfaView1::_OnDestroy() {
    _OnUnregistResponseHandler(kResponse);
    SetExtraId(0);
    QXRefThriftBehaviour::_OnDestroy();
}

void ZhenfaView1::ComponentLoadFinish(const std::string&) { Send(kList, 0); }

// The reference is cleared along with the panel, so key 100 loads a new one instead of showing a
// destroyed one.
void ZhenfaView1::ComponentCachePush(const std::string&) {
    if (mountAddPanel) engine::Destroy(Ref<engine::Object>(&mountAddPanel->gameObject()));
    mountAddPanel = {};
}

// Gives the card's live object, or null with nothing selected. A caller that wants to compare old
// with new must take a DeepCopy before updating.
FormationPtr ZhenfaView1::current() const { return currentItem ? currentItem->Response : nullptr; }

void ZhenfaView1::_OnInit() {
    const auto data = QXThriftData();
    auto table = RefData();
    if (!data || !table) return;
    const auto& list = data->get_FormationList();
    // Matches by formation id, not by position, so an answer may hold some of the formations in
    // any order. Those without a card give an empty reference.
    auto cardOf = [this](const FormationPtr& f) -> Ref<ZhenfaItem> {
        if (!f) return {};
        for (auto& card : items)
            if (card && card->Response && card->Response->get_Id() == f->get_Id()) return card;
        return {};
    };
    switch (data->get_RespType()) {
        case kList:
            if (!list) break;
            // Cards are built once, from the first list. Later lists refill the cards they match
            // and add none.
            if (items.empty()) {
                Ref<ZhenfaView1> self(this);
                for (size_t i = 0; i < list->size(); ++i) {
                    auto card = QXRefDataBaseExtension::Instantiate<ZhenfaItem>(
                        *table, static_cast<int32_t>(i) + 1, kCard);
                    if (!card) break;
                    card->gameObject().SetActive(true);
                    if (auto w = card->gameObject().GetComponent<widgets::Widget>();
                        w && (*list)[i])
                        w->set_elementId("formation-" + std::to_string((*list)[i]->get_Id()));
                    card->OnClick = Callback<void(ZhenfaItem&)>(Token(), [self](ZhenfaItem& c) {
                        if (self) self->CurrentSelect(c);
                    });
                    card->Init((*list)[i]);
                    items.push_back(card);
                }
                // Selected without the state check that CurrentSelect makes, so current() has
                // something to give before any tap.
                if (!items.empty()) currentItem = items.front();
            } else {
                for (const auto& f : *list)
                    if (auto card = cardOf(f)) card->Init(f);
                if (_zhenfaSubPanel) _zhenfaSubPanel->FillRightPanelData(current(), false);
            }
            break;
        case kUpgrade: {
            if (!list || !current()) break;
            // Copied first because UpdateData writes into this very object; otherwise the side
            // panel would get the same values as before and after.
            auto before = current()->DeepCopy();
            for (const auto& f : *list)
                if (auto card = cardOf(f)) card->UpdateData(f, nullptr);
            currentItem->FillStar();
            if (_zhenfaSubPanel)
                _zhenfaSubPanel->UpdateRightPanelData1(current(), before,
                                                       data->get_BattleGeneralFightList_long());
            break;
        }
        case kOneKey: {
            if (!list || !current()) break;
            // Kept in a member because the level count starts only after the delay, long after
            // this call has returned.
            oldData = current()->DeepCopy();
            for (const auto& f : *list) {
                auto card = cardOf(f);
                if (!card) continue;
                card->UpdateData(f, nullptr);
                if (card == currentItem) {
                    // A second answer within the delay restarts the wait instead of counting
                    // twice.
                    CancelInvoke(kDelayInvoke);
                    // The table holds milliseconds: 1500 waits 1.5 seconds, and a negative entry
                    // counts as 0.
                    Invoke(kDelayInvoke,
                           static_cast<float>(std::max(
                               0, ConstDict::Instance().GetI32DictValue(kDelayMap, 1, 0))) /
                               1000.f);
                }
                card->Say();
            }
            break;
        }
        case kSave: {
            if (!current()) break;
            auto before = current()->DeepCopy();
            // Init and not UpdateData: the team has changed, and Init is what redraws the
            // portraits. It also puts the answer's object in place of the old one.
            if (list)
                for (const auto& f : *list)
                    if (auto card = cardOf(f)) card->Init(f);
            if (_zhenfaSubPanel) {
                _zhenfaSubPanel->FillRightPanelData(current(), false);
                _zhenfaSubPanel->StartChangeAnimation(before, current());
            }
            break;
        }
        default:
            break;
    }
    // The cases above leave by break, not return, so this runs for each of them. The text is empty
    // when the answer has none.
    attbutes = data->get_AttributesStr().value_or("");
}

// By now UpdateData has put the new level into the card, so the start of the count has to come
// from oldData. The page's own level text shows the bare number, unlike the card's.
void ZhenfaView1::DealyInvoke0() {
    if (!current() || !oldData) return;
    Ref<ZhenfaView1> self(this);
    countUps.Start(
        oldData->get_Level(), current()->get_Level(),
        [self](int64_t v) {
            if (auto t = self ? self->RefData() : Ref<QXRefData>{})
                Ext::SetText(*t, kLevel, std::to_string(v));
        },
        nullptr);
}

void ZhenfaView1::Update() { countUps.Step(); }

void ZhenfaView1::OnFunction(int32_t key) {
    Ref<ZhenfaView1> self(this);
    switch (key) {
        case 100:
            if (mountAddPanel) {
                mountAddPanel->InitNew(attbutes);
                mountAddPanel->Show();
                return;
            }
            LoadPageDialog<MountAddPanel>(*this, kMount, kAddPanel, addLoading_,
                                          [self](const Ref<MountAddPanel>& panel) {
                                              if (!self || !panel) return;
                                              self->mountAddPanel = panel;
                                              panel->SetTitle(ConstDict::Instance().Get(kAddTitle));
                                              // Read when the panel arrives, so an answer that
                                              // came during loading is already in the text.
                                              panel->InitNew(self->attbutes);
                                          });
            return;
        case 102:
            // Keys 102 and 103 work on the first card, whichever one is selected.
            if (!items.empty() && items.front() && items.front()->Response)
                Send(kOneKey, items.front()->Response->get_Id());
            return;
        case 103:
            if (items.empty() || !items.front()) return;
            // EditorZhenfaTeam works on current(), so the selection moves before the call.
            currentItem = items.front();
            EditorZhenfaTeam();
            return;
        default:
            return;
    }
}

void ZhenfaView1::CurrentSelect(ZhenfaItem& item) {
    // Cards that are not usable ignore the tap, and the selection stays where it was.
    if (!item.Response || item.Response->get_State() != 1) return;
    currentItem = Ref<ZhenfaItem>(&item);
    if (_zhenfaSubPanel) {
        _zhenfaSubPanel->Show();
        _zhenfaSubPanel->Init(item);
        return;
    }
    Ref<ZhenfaView1> self(this);
    LoadPageDialog<ZhenfaSubPanel>(
        *this, kMount, kSidePanel, sideLoading_, [self](const Ref<ZhenfaSubPanel>& panel) {
            if (!self || !panel) return;
            self->_zhenfaSubPanel = panel;
            panel->OnEditorTeam = Callback<void()>(self->Token(), [self] {
                if (self) self->EditorZhenfaTeam();
            });
            // The card chosen last while the panel loaded.
            if (self->currentItem) panel->Init(*self->currentItem);
        });
}

OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>> ZhenfaView1::Teams() const {
    OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>> teams;
    const auto data = QXThriftData();
    if (!data || !data->get_FormationList()) return teams;
    for (const auto& f : *data->get_FormationList()) {
        if (!f) continue;
        const auto& generals = f->get_BattleGeneralIdList();
        // A formation without generals still gets an entry, an empty team, while a null formation
        // gets none. For a repeated id the later team stays.
        teams.insert_or_assign(f->get_Id(), std::make_shared<std::vector<int32_t>>(
                                                generals ? *generals : std::vector<int32_t>{}));
    }
    return teams;
}

void ZhenfaView1::EditorZhenfaTeam() {
    const auto data = QXThriftData();
    if (!data || !data->get_FormationList() || !current()) return;
    auto opener = QXServices::Instance().GetService<IMultiEmbattleEditorOpener>();
    if (!opener) {
        // Logged once per page, however often the player tries.
        if (!editorMissingLogged_) XLogger::LogWarning("ZhenfaView1: no formation editor");
        editorMissingLogged_ = true;
        return;
    }
    Ref<ZhenfaView1> self(this);
    opener->Open(IMultiEmbattleEditor::ListScreenId, [self](IMultiEmbattleEditor& editor) {
        if (self) self->SetUpEditor(editor);
    });
}

// Gives the n-th call the n-th formation of the list: the first team gets list[0], the next
// list[1]. This relies on the editor setting up its teams in list order. Calls past the end change
// nothing.
void ZhenfaView1::initTeam(IMultiEmbattleTeam& team, size_t& counter) {
    const auto data = QXThriftData();
    auto* t = TableOf(team);
    if (!data || !data->get_FormationList() || !t) return;
    const auto& list = *data->get_FormationList();
    if (counter >= list.size()) return;
    // The counter moves on before the null check, so an empty entry uses up its team and the
    // following ones stay aligned.
    const auto f = list[counter++];
    if (!f) return;
    const bool usable = f->get_State() == 1;
    TextIfAny(*t, kTeamName, f->get_Name().value_or(""));
    ShowIfAny(*t, kTeamUsable, usable);
    ShowIfAny(*t, kTeamLocked, f->get_State() == 0);
    if (auto* behaviour = dynamic_cast<QXRefBehaviour*>(&team))
        if (auto toggle = behaviour->gameObject().GetComponent<widgets::Toggle>()) {
            toggle->set_enabled(usable);
            if (auto sprite = behaviour->gameObject().GetComponent<widgets::Sprite>())
                sprite->set_depth(usable ? kEnabledDepth : kDisabledDepth);
        }
    TextIfAny(*t, kTeamLevel, f->get_LevelDesc().value_or(""));
    if (const auto& generals = f->get_BattleGeneralIdList())
        TextIfAny(*t, kTeamFight, std::to_string(TeamFight(*generals)));
    TextIfAny(*t, kTeamAddition, f->get_AdditionStr().value_or(""));
}

void ZhenfaView1::SetUpEditor(IMultiEmbattleEditor& editor) {
    const auto data = QXThriftData();
    const auto now = current();
    // Checked again although EditorZhenfaTeam did so, because the editor opens later and the
    // page's data may have changed.
    if (!data || !data->get_FormationList() || !now) return;
    Ref<ZhenfaView1> self(this);
    IMultiEmbattleEditor* shown = &editor;
    MultiEmbattleCallbacks cb;
    cb.onSelectedEmbattle = [shown](IMultiEmbattleTeam& team) {
        if (auto* t = TableOf(team); t && t->Exist(kTeamName))
            shown->SetTitle(Ext::GetText(*t, kTeamName));
    };
    // Shared with the callback, which outlives this function. Each opening gets a new counter and
    // so starts at the first formation.
    auto counter = std::make_shared<size_t>(0);
    cb.onInitEmbattle = [self, counter](IMultiEmbattleTeam& team) {
        if (self) self->initTeam(team, *counter);
    };
    cb.onUpdateEmbattle = [](IMultiEmbattleTeam& team, const std::vector<int32_t>& ids) {
        if (auto* t = TableOf(team)) TextIfAny(*t, kTeamFight, std::to_string(TeamFight(ids)));
    };
    cb.onSelectGeneral = [](const GeneralCardRef& card, bool selected) {
        if (auto t = card ? card->RefData() : Ref<QXRefData>{})
            ShowIfAny(*t, kIconSelected, selected);
    };
    // Reads back the visibility that initTeam set; a team without that element cannot be saved.
    cb.onValidSaveEmbattle = [](IMultiEmbattleTeam& team) {
        auto* t = TableOf(team);
        return t && t->Exist(kTeamUsable) && Ext::GetVisiable(*t, kTeamUsable);
    };
    // Sends the teams of all formations in one request under the selected formation's id, then
    // closes the editor without waiting. The cards change when the kSave answer reaches _OnInit.
    cb.onSave = [self](const OrderedMap<int32_t, std::vector<int32_t>>& teams) {
        if (!self || !self->current()) return;
        auto map = std::make_shared<OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>>();
        for (const auto& [id, generals] : teams)
            map->insert_or_assign(id, std::make_shared<std::vector<int32_t>>(generals));
        Send(kSave, self->current()->get_Id(), map);
        SceneMgr::Instance().Remove(IMultiEmbattleEditor::ListScreenId, false, true);
    };
    // The callbacks go in before the lists, so the editor already has onInitEmbattle when it gets
    // its teams.
    editor.SetCallbacks(std::move(cb));
    editor.InitLists(Teams(), now->get_Id());
    editor.SetTitle(now->get_Name().value_or(""));
}

void RegisterZhenfaView() {
    engine::ComponentTypes::RegisterOnce<ZhenfaItem>("ZhenfaItem");
    engine::ComponentTypes::RegisterOnce<ZhenfaView1>("ZhenfaView1");
    QXTriggerDelegate::Register<ZhenfaItem>("OnFunction", &ZhenfaItem::OnFunction);
    QXTriggerDelegate::Register<ZhenfaView1>("OnFunction", &ZhenfaView1::OnFunction);
    // The flag keeps a repeated call from registering the two message handlers twice.
    static bool messages = false;
    if (messages) return;
    messages = true;
    engine::Messages::Register<ZhenfaView1, const std::string&>("ComponentLoadFinish",
                                                                &ZhenfaView1::ComponentLoadFinish);
    engine::Messages::Register<ZhenfaView1, const std::string&>("ComponentCachePush",
                                                                &ZhenfaView1::ComponentCachePush);
}

}  // namespace qx::features::gear
