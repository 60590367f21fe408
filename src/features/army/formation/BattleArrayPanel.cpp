/*
 * Runs the formation screen on which generals from a list are placed on sites, totalled and sent.
 * Apply takes the opener's settings first; _OnStart then prepares the sites and registers with
 * EmbattleMgr, and the first record that reaches UpdateEmbattle fills the list in batches over
 * several frames. After the last batch the stored page is restored, or a one-key fill runs, one
 * general per frame, and the buttons open at the end. Changes on the sites go to OnChangeEmbattle,
 * which stores the unsaved page and refreshes the totals; Expedition and OnBack send it. The site
 * cells hold who stands where, and the list icons' selection marks have to be kept in step with
 * them.
 */
#include "features/army/formation/BattleArrayPanel.h"

#include <algorithm>
#include <exception>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "battle/presentation/hud/QXFightView.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Time.h"
#include "features/army/formation/EmbattleConditionView.h"
#include "features/army/formation/EmbattleRules.h"
#include "features/army/formation/SitePick.h"
#include "framework/XLogger.h"
#include "protocol/UpdateGeneralPropertyResponse.h"
#include "state/embattle/EmbattleCondition.h"
#include "state/generals/GeneralMgr.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/utils/Utils.h"
#include "utility/QXPrefs.h"
#include "widgets/Events.h"
#include "widgets/Widget.h"

namespace qx::features::army {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using Page = OrderedMap<int32_t, int32_t>;

// The constant dictionary: the registered one, else the table itself.
IConstData* Consts() {
    if (auto service = QXServices::Instance().GetService<IConstData>()) return service.get();
    return &ConstDict::Instance();
}

std::string ConstText(int32_t id) {
    auto* consts = Consts();
    return consts ? consts->Get(id) : std::string();
}

// The page of a formation record that embattlePageIndex names.
std::shared_ptr<Page> PageOf(const msg::NewPlayerEmbattleSequenceResponse& r, int32_t index) {
    // Index 0 and values outside 1 to 3 give the first page. StoreTempPage uses the same mapping,
    // and the two must stay alike or an edit would be written to another page than the one read.
    switch (index) {
        case 1:
            return r.get_General_site2();
        case 2:
            return r.get_General_site3();
        case 3:
            return r.get_General_site4();
        default:
            return r.get_General_site();
    }
}

// The formation's pages with the one embattlePageIndex names replaced, as the unsaved edit.
void StoreTempPage(const msg::NewPlayerEmbattleSequenceResponse& r, int32_t type, int32_t index,
                   const EmbattleSite& page) {
    // All four pages go into the unsaved edit together, so the three that are not edited are taken
    // from the record and passed on as they are.
    EmbattleSite s1 = r.get_General_site(), s2 = r.get_General_site2(), s3 = r.get_General_site3(),
                 s4 = r.get_General_site4();
    switch (index) {
        case 1:
            s2 = page;
            break;
        case 2:
            s3 = page;
            break;
        case 3:
            s4 = page;
            break;
        default:
            s1 = page;
            break;
    }
    EmbattleMgr::Instance().UpdateEmbattleTemp(type, s1, s2, s3, s4);
}

// Null for a list child without an icon component; the list's sort tests for it.
const EmbattleGeneralIcon* IconOf(const engine::Transform& t) {
    auto icon = t.gameObject().GetComponent<EmbattleGeneralIcon>();
    return icon ? icon.Get() : nullptr;
}
}  // namespace

// ---- set-up

void QX8BattleArrayPanel1::Apply(const FormationPanelSetup& setup) {
    // Only the first condition source given counts, in this order: ready record, text, text id,
    // forbidden ids. A setup with both a text and forbidden ids therefore uses the text alone.
    if (setup.conditions) {
        SetCondition(setup.conditions);
    } else if (!setup.conditionText.empty()) {
        SetCondition(setup.conditionText);
    } else if (setup.conditionTextId != 0) {
        SetCondition(setup.conditionTextId);
    } else if (!setup.forbiddenGeneralIds.empty()) {
        SetForbidGeneralIds(setup.forbiddenGeneralIds, setup.forbiddenWarning);
    }
    if (setup.embattlePageIndex) embattlePageIndex = *setup.embattlePageIndex;
    if (setup.generalType) GeneralType = static_cast<int8_t>(*setup.generalType);
    if (setup.generalProperties) GeneralPropertyListResponse = setup.generalProperties;
    if (setup.onceKeyCheck) OnceKeyCheck = *setup.onceKeyCheck;
    IsCancleDefenseButtonName = setup.cancelDefenseButtonName;
    CanEmbattle = setup.canEmbattle;
    SiteLockGenerals = setup.siteLockGenerals;
    onSend = setup.onSend;
    OnBackCallBack = setup.onBack;
    // Comes last because it reads IsCancleDefenseButtonName, set above, for the button's text.
    // _OnStart registers only when the type is not 0, so Apply has to run before the panel starts.
    SetEmbattleType(setup.embattleType);
}

void QX8BattleArrayPanel1::SetEmbattleType(int32_t type) {
    embattleType = type;
    // The fight that follows reads which formation it was set up from.
    battle::presentation::hud::QXFightView::SetCurrentEmbattleType(type);
    auto table = RefData();
    if (table) {
        const bool defence = EmbattleMgr::Instance().IsDefenseEmbattle(type);
        Ext::SetButtonText(
            *table, kFight,
            ConstText(defence && !IsCancleDefenseButtonName ? DefenceText : FightText));
        // The fight button stays hidden until updateEmbattleSum first counts a general.
        Ext::SetVisiable(*table, kFight, false);
    }
    // Per-fight attribute values.
    _limitList.clear();
    auto* consts = Consts();
    auto types = consts ? consts->GetI32List(PerFightTypes) : nullptr;
    // For the listed types, attributeOf takes the attributes in _limitList from
    // GeneralPropertyListResponse instead of from the general himself. For other types the list
    // stays empty.
    _isCheckEmbattleType = types && std::find(types->begin(), types->end(), type) != types->end();
    if (_isCheckEmbattleType) {
        const std::string* text = consts->GetStringDictValue(PerFightAttributes, type);
        if (text) _limitList = SplitIntList(*text);
    }
    // The remembered auto-formation switch.
    const std::string key = preferenceKey();
    // The default value tells a switch that was never stored from one stored as 0. On first use 0
    // is written, so the switch starts off.
    const int32_t stored = utility::Prefs::GetInt(key, AbsentPreference);
    if (stored == AbsentPreference) {
        utility::Prefs::SetInt(key, 0);
        utility::Prefs::Save();
        setSwitchMark(false);
    } else {
        setSwitchMark(stored == 1);
    }
}

// Account and formation type are both part of the key, so each pair remembers its own switch.
// embattleType must be set before this is called.
std::string QX8BattleArrayPanel1::preferenceKey() const {
    return SafeFormat(embattleKey,
                      {std::to_string(QXUserInfo::GameUserId()), std::to_string(embattleType)});
}

void QX8BattleArrayPanel1::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    // The fight button takes no touches until the list is loaded and the stored or automatic
    // placement has ended.
    ButtonStateSet(false);
    GameEventManager::Instance().Register(GameEventConst::EMBATTLE_TAP, tapHandler());
}

void QX8BattleArrayPanel1::AwakeBeforeSet() {
    QXSceneViewerNoneResponse::AwakeBeforeSet();
    // No touch reaches the panel while it opens.
    if (auto camera = _UICamera()) {
        camera->set_enabled(false);
        // The routine holds its own reference and tests it again, since the camera may be gone
        // when the wait ends.
        engine::Ref<widgets::UICamera> held = camera;
        StartRoutineWaitForSeconds(CameraSeconds, [held] {
            if (held) held->set_enabled(true);
        });
    }
}

void QX8BattleArrayPanel1::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    if (auto table = RefData()) {
        engine::Ref<QX8BattleArrayPanel1> self(this);
        Ext::SetCustomSort(*table, kList,
                           [self](const engine::Transform& a, const engine::Transform& b) {
                               const auto *ia = IconOf(a), *ib = IconOf(b);
                               if (!ia || !ib || !ia->General() || !ib->General())
                                   return ia != nullptr;
                               // Selected generals lead the list, and SortGeneral orders the
                               // generals within each group.
                               if (ia->IsSelect() != ib->IsSelect()) return ia->IsSelect();
                               return self && self->SortGeneral(*ia->General(), *ib->General()) < 0;
                           });
    }
    mChangeEmbattleData = false;
    // Sites go first: a record arriving during Regist needs their callbacks, their locks and
    // MaxEmbattleSum to be ready.
    setUpSites();
    if (embattleType != 0) {
        EmbattleMgr::Instance().Regist(this, embattleType, true);
        registered_ = true;
    }
}

void QX8BattleArrayPanel1::_OnDestroy() {
    // Only this panel's handler goes: other screens may listen to the same event.
    GameEventManager::Instance().UnRegister(GameEventConst::EMBATTLE_TAP, tapHandler());
    // Undone only if _OnStart registered. The type passed must be the one registered there, so
    // embattleType may not change in between.
    if (registered_) EmbattleMgr::Instance().Unregist(this, embattleType);
    registered_ = false;
    QXSceneViewerNoneResponse::_OnDestroy();
}

void QX8BattleArrayPanel1::ButtonStateSet(bool ready) {
    ready_ = ready;
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kReady, ready);
    Ext::SetBoxColliderEnable(*table, kFight, ready);
}

// Site numbers run from 0 and are offset by kFirstCell in the reference table. The result can be
// empty, so callers test it.
engine::Ref<EmbattleCellItem> QX8BattleArrayPanel1::Cell(int32_t site) {
    auto table = RefData();
    return table ? table->GetEngineElement<EmbattleCellItem>(kFirstCell + site)
                 : engine::Ref<EmbattleCellItem>();
}

void QX8BattleArrayPanel1::setUpSites() {
    auto* consts = Consts();
    auto unlock = consts ? consts->GetI32Dict(SiteUnlockMap) : nullptr;
    if (!unlock) return;
    // A maximum already above 0, for example from a condition's Max, opens every site whatever the
    // player's level. It is read before the loop because MaxEmbattleSum is itself assigned at the
    // end.
    const bool fixedMax = MaxEmbattleSum > 0;
    const int32_t level = PlayerMgr::Instance().GetAttributeI32(PlayerLevel);
    int32_t open = 0;
    engine::Ref<QX8BattleArrayPanel1> self(this);
    for (const auto& [site, needLevel] : *unlock) {
        // Table entries outside the panel's sites are skipped, as kFirstCell plus such a number
        // would name some other element.
        if (site < 0 || site >= kCellCount) continue;
        auto cell = Cell(site);
        if (!cell) continue;
        cell->Index = site;
        cell->RemoveGeneral(false);
        cell->DoAction([self](EmbattleGeneralItem& item) {
            item.onClick = [self](EmbattleGeneralItem& it) {
                if (self) self->OnClickLeftGeneral(it);
            };
            item.onChange = [self](EmbattleGeneralItem& it) {
                if (self) self->OnChangeEmbattle(&it);
            };
            if (auto widget = item.gameObject().GetComponent<widgets::Widget>())
                widget->set_elementId("site-" +
                                      std::to_string(item.Cell() ? item.Cell()->Index : 0));
        });
        if (auto widget = cell->gameObject().GetComponent<widgets::Widget>())
            widget->set_elementId("cell-" + std::to_string(site));
        // An empty site's touch is there for drops; a tap on it picks it for the next general.
        cell->gameObject().GetOrAddComponent<widgets::EventListener>()->onClickFn = [self,
                                                                                     at = site] {
            if (self) self->OnClickSite(at);
        };
        const bool locked = !fixedMax && level < needLevel;
        cell->SetLockState(locked, needLevel);
        if (!locked) ++open;
    }
    // The maximum is the smaller of the open sites and the player's own limit. With unlock levels
    // 1, 1, 5, 10, 20 and 30, a player of level 12 has four open sites; if his limit is 3, he may
    // place three generals.
    if (!fixedMax)
        MaxEmbattleSum = std::min(open, PlayerMgr::Instance().GetAttributeI32(MaxEmbattleCount));
}

// ---- conditions

void QX8BattleArrayPanel1::SetCondition(int32_t textId) {
    // A text id without text leaves the present conditions as they are.
    const std::string text = ConstText(textId);
    if (!text.empty()) SetCondition(text);
}

void QX8BattleArrayPanel1::SetCondition(const std::string& text) {
    // Empty text and "0" stand for no condition and change nothing. Text that cannot be parsed, in
    // contrast, clears the conditions below, and the exception goes no further than the log.
    if (text.empty() || text == "0") return;
    try {
        auto record = EmbattleCondition::FromJson(text);
        if (!record) {
            condtions = nullptr;
            return;
        }
        SetCondition(record);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        condtions = nullptr;
    }
}

void QX8BattleArrayPanel1::SetCondition(const ConditionList& record) {
    condtions = record;
    // Has to happen before setUpSites, where a maximum above 0 switches the level locks off. A Max
    // of 0 or less leaves the number of sites to the player's level.
    if (record && record->get_Max() > 0) MaxEmbattleSum = record->get_Max();
}

void QX8BattleArrayPanel1::SetForbidGeneralIds(const std::vector<int32_t>& generalIds,
                                               const std::string& warning) {
    // The ids are wrapped in an ordinary condition item, so IsValidGeneral tests them like a
    // parsed condition and the warning travels as the item's description. The new list replaces
    // earlier conditions.
    auto item = std::make_shared<msg::EmbattleConditionItem>(522, static_cast<int16_t>(3));
    item->set_Values(std::make_shared<std::vector<int32_t>>(generalIds));
    item->set_Desc(warning);
    auto list = std::make_shared<msg::EmbattleConditionItemList>(
        std::make_shared<std::vector<ConditionPtr>>(std::vector<ConditionPtr>{item}));
    condtions = list;
}

// Gives the value the conditions are tested against. Say the general has 50 of a limited
// attribute: a property entry with 80 gives 80, an entry whose map lacks the attribute gives 0,
// and with no entry for him, or one without a map, his own 50 stands.
int32_t QX8BattleArrayPanel1::attributeOf(const msg::QX8_GeneralResponse& g, int32_t attr) {
    int32_t x = GeneralMgr::GetAttributeI32(g, attr);
    if (_isCheckEmbattleType && GeneralPropertyListResponse &&
        GeneralPropertyListResponse->get_GeneralList() &&
        std::find(_limitList.begin(), _limitList.end(), attr) != _limitList.end()) {
        for (const auto& entry : *GeneralPropertyListResponse->get_GeneralList()) {
            if (!entry || entry->get_General_id() != g.get_General_id()) continue;
            if (auto map = entry->get_AttributeMap()) {
                auto it = map->find(static_cast<int8_t>(attr));
                x = it != map->end() ? it->second : 0;
            }
            break;
        }
    }
    return x;
}

// Returns the conditions the general fails; an empty list means he may be placed. FailedConditions
// yields indexes into the item list, so the items themselves are looked up afterwards.
std::vector<ConditionPtr> QX8BattleArrayPanel1::IsValidGeneral(const msg::QX8_GeneralResponse& g) {
    std::vector<ConditionPtr> failed;
    if (!condtions || !condtions->get_Items()) return failed;
    const auto at = FailedConditions(*condtions, [this, &g](int32_t key) {
        return attributeOf(g, static_cast<int32_t>(GeneralMgr::GetAttributeType(key)));
    });
    for (size_t i : at) failed.push_back((*condtions->get_Items())[i]);
    return failed;
}

// Splits the player's generals into valid and invalid ones and keeps the reasons for the latter.
// The accessors below run it on first use and then reuse the result, so the conditions,
// GeneralType and the property list must be set before the first of those calls.
void QX8BattleArrayPanel1::initGenerals() {
    mInitedGeneralList = true;
    validGenerals.clear();
    invalidGenerals.clear();
    invalidConditions.clear();
    for (const auto& g : GeneralMgr::Instance().GetGenerals(GeneralType)) {
        if (!g) continue;
        auto failed = IsValidGeneral(*g);
        const int32_t id = g->get_General_id();
        if (failed.empty()) {
            validGenerals[id] = g;
        } else {
            invalidGenerals[id] = g;
            invalidConditions[id] = std::move(failed);
        }
    }
}

const std::map<int32_t, GeneralPtr>& QX8BattleArrayPanel1::ValidGenerals() {
    if (!mInitedGeneralList) initGenerals();
    return validGenerals;
}

const std::map<int32_t, GeneralPtr>& QX8BattleArrayPanel1::InvalidGenerals() {
    if (!mInitedGeneralList) initGenerals();
    return invalidGenerals;
}

// Null for a general who fails nothing, and also for an id that is not among the player's generals
// of this type.
const std::vector<ConditionPtr>* QX8BattleArrayPanel1::InvalidConditions(int32_t generalId) {
    if (!mInitedGeneralList) initGenerals();
    auto it = invalidConditions.find(generalId);
    return it == invalidConditions.end() ? nullptr : &it->second;
}

// A negative result puts a first. Generals the conditions ask for come before the others, then
// valid before invalid ones, and GeneralMgr::Sort decides the rest. OnOneKey fills the sites in
// this order, so a change here also changes whom it picks.
int32_t QX8BattleArrayPanel1::SortGeneral(const msg::QX8_GeneralResponse& a,
                                          const msg::QX8_GeneralResponse& b) {
    if (condtions && condtions->get_Generals() && !condtions->get_Generals()->empty()) {
        const auto& req = *condtions->get_Generals();
        const bool ra = std::find(req.begin(), req.end(), a.get_General_id()) != req.end();
        const bool rb = std::find(req.begin(), req.end(), b.get_General_id()) != req.end();
        if (ra != rb) return ra ? -1 : 1;
    }
    const auto& valid = ValidGenerals();
    const bool va = valid.count(a.get_General_id()) != 0;
    const bool vb = valid.count(b.get_General_id()) != 0;
    if (va != vb) return va ? -1 : 1;
    return GeneralMgr::Sort(a, b);
}

void QX8BattleArrayPanel1::showConditions(int32_t generalId) {
    const auto* failed = InvalidConditions(generalId);
    // Copied because the screen loads later: the callback then needs neither this panel nor its
    // maps.
    std::vector<ConditionPtr> conditions = failed ? *failed : std::vector<ConditionPtr>{};
    SceneMgr::Instance().LoadAsync(
        EmbattleConditionView::SceneId,
        [generalId, conditions](SceneMgr::Viewer viewer) {
            if (auto* view = dynamic_cast<EmbattleConditionView*>(viewer.Get()))
                view->Init(generalId, conditions);
        },
        false, false);
}

// False stops Expedition after a dialog naming the absent generals. The page compared is the one
// EmbattleMgr holds, not the cells, so it relies on OnChangeEmbattle having stored each edit.
bool QX8BattleArrayPanel1::requiredGeneralsPlaced() {
    if (!condtions || !condtions->get_Generals() || condtions->get_Generals()->empty()) return true;
    auto page = EmbattleMgr::Instance().GetSite(embattleType, embattlePageIndex);
    const auto missing = MissingGenerals(*condtions->get_Generals(), page.get());
    if (missing.empty()) return true;
    std::string names;
    for (int32_t id : missing) {
        auto g = GeneralMgr::Instance().GetGeneralResponse(id);
        // An id without a record has no name to show and is left out of the text, but still counts
        // as missing.
        if (!g) continue;
        if (!names.empty()) names += ",";
        names += g->get_Name().value_or(std::string());
    }
    lastWarning_ = SafeFormat(ConstText(RequiredText), {names});
    DialogMgr::Instance().OpenDialog(lastWarning_, Callback<void(bool)>([](bool) {}), false,
                                     DialogMgr::ConfirmComponentId, 60);
    return false;
}

// ---- the first load and the list

void QX8BattleArrayPanel1::UpdateEmbattle(const EmbattleRecord& record, int32_t type) {
    // Records of other formation types are ignored.
    if (type == embattleType) updateEmbattle(record);
}

void QX8BattleArrayPanel1::updateEmbattle(const EmbattleRecord& record) {
    // Only the first record builds the list. Later ones are dropped, so they cannot undo what the
    // player has placed since.
    if (mInited || !record) return;
    mInited = true;
    Page srcSites;
    if (auto page = PageOf(*record, embattlePageIndex)) srcSites = *page;
    const auto& valid = ValidGenerals();
    // Generals on the stored page who fail the conditions are taken off it. If {0: 11, 2: 12} is
    // stored and 12 fails, {0: 11} becomes the unsaved edit, and the change flag lets it be sent
    // on leaving even if the player touches nothing.
    if (condtions) {
        Page pruned;
        for (const auto& [site, general] : srcSites)
            if (valid.count(general)) pruned.insert_or_assign(site, general);
        if (pruned.size() < srcSites.size()) {
            mChangeEmbattleData = true;
            auto copy = std::make_shared<Page>(pruned);
            StoreTempPage(*record, embattleType, embattlePageIndex, copy);
        }
    }
    // Turned round to general -> site: site 2 holding general 11 becomes 11 -> 2. It stays empty
    // when a one-key fill is due, which sends OnEndAddGenerals to its second branch.
    Page realSits;
    if (!IsNeedOnekeyEmbattle())
        for (const auto& [site, general] : srcSites)
            if (valid.count(general)) realSits.insert_or_assign(general, site);
    std::vector<GeneralPtr> list;
    list.reserve(200);
    // Valid generals are queued first, so their icons appear in the earlier batches.
    for (const auto& [id, g] : valid) list.push_back(g);
    for (const auto& [id, g] : InvalidGenerals()) list.push_back(g);
    if (!list.empty()) UnframingLoad(std::move(list), std::move(realSits));
    if (CanEmbattle) {
        if (auto table = RefData())
            Ext::SetVisiable(*table, kSiteLockNotice, !SiteLockGenerals.empty());
        // With CanEmbattle unset the cells keep their own editing state; only an explicit true or
        // false is passed on.
        for (int32_t site = 0; site < kCellCount; ++site)
            if (auto cell = Cell(site)) cell->CanEditing(*CanEmbattle);
    }
}

void QX8BattleArrayPanel1::UnframingLoad(std::vector<GeneralPtr> list,
                                         OrderedMap<int32_t, int32_t> realSits) {
    auto table = RefData();
    if (!table) return;
    // At least one icon is made per round even if OneceLoadCount is 0 or less, so the rounds come
    // to an end. With 45 generals and a count of 20 the batches are 20, 20 and 5.
    const size_t n = std::min(list.size(), static_cast<size_t>(std::max(OneceLoadCount, 1)));
    engine::Ref<QX8BattleArrayPanel1> self(this);
    for (size_t i = 0; i < n; ++i) {
        const auto& g = list[i];
        auto icon = Ext::Instantiate<EmbattleGeneralIcon>(*table, kList, kIconTemplate);
        if (!icon) continue;
        icon->gameObject().SetActive(true);
        icon->SetMode(EmbattleGeneralIcon::EmbattleMode);
        icon->SetGeneral(g, false);
        // Tag 0 marks a valid general; autoFillAfterRestore selects its candidates by it.
        icon->SetTag(ValidGenerals().count(g->get_General_id()) ? 0 : InvalidTag);
        icon->onClick = [self](EmbattleGeneralIcon& it) {
            if (self) self->onClickRightGeneral(it);
        };
        icon->SetWidgetName("general-" + std::to_string(g->get_General_id()));
        prepGenerals.push_back(icon);
    }
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n));
    relayoutList();
    // The next batch waits a frame to spread the cost of creating icons. The remaining list and
    // the stored sites are moved along from round to round, as the panel does not keep them
    // itself.
    StartRoutineWaitEndOfFrame(
        [self, rest = std::move(list), sits = std::move(realSits)]() mutable {
            if (!self) return;
            if (rest.empty())
                self->OnEndAddGenerals(sits);
            else
                self->UnframingLoad(std::move(rest), std::move(sits));
        },
        1);
}

void QX8BattleArrayPanel1::OnEndAddGenerals(const OrderedMap<int32_t, int32_t>& realSits) {
    // Three ways to finish: restore the stored page, fill by one key, or open the buttons at once
    // when there is nothing to place. The first two open the buttons themselves after their last
    // general.
    if (!realSits.empty()) {
        std::vector<std::pair<int32_t, int32_t>> entries(realSits.begin(), realSits.end());
        // Set before the first general is placed, so OnOneKey returns at once until PlaceTank has
        // finished.
        restoring_ = true;
        PlaceTank(std::move(entries), 0);
    } else if (IsNeedOnekeyEmbattle()) {
        OnOneKey();
    } else {
        ButtonStateSet(true);
    }
    relayoutList();
}

void QX8BattleArrayPanel1::relayoutList() {
    if (auto table = RefData()) Ext::Reposition(*table, kList);
}

// ---- placing

Icon QX8BattleArrayPanel1::OpertaionGeneral(int32_t generalId) {
    // Finds the general's icon in the list, which is separate from the card on a site. Empty if he
    // has no icon there.
    for (auto& icon : prepGenerals)
        if (icon && icon->GeneralId() == generalId) return icon;
    return {};
}

std::vector<SiteState> QX8BattleArrayPanel1::siteStates() {
    std::vector<SiteState> sites;
    for (int32_t site = 0; site < kCellCount; ++site) {
        auto cell = Cell(site);
        if (!cell) {
            // A cell that is not there is reported as locked and filled, so it does not look free
            // to PickSite.
            sites.push_back({site, true, true});
            continue;
        }
        sites.push_back({cell->Index, cell->IsLock(), cell->Contains()});
    }
    return sites;
}

// Reads site -> general from the cells themselves, so it is right even when the list marks or
// stored totals lag behind. Empty sites have no entry, which makes the map's size the number of
// generals placed.
OrderedMap<int32_t, int32_t> QX8BattleArrayPanel1::CellsNow() {
    OrderedMap<int32_t, int32_t> now;
    for (int32_t site = 0; site < kCellCount; ++site) {
        auto cell = Cell(site);
        if (!cell || !cell->Contains()) continue;
        auto item = cell->GetEmbattleGeneralItem();
        if (auto card = item ? item->RealItem() : Icon(); card && card->General())
            now.insert_or_assign(cell->Index, card->GeneralId());
    }
    return now;
}

// The mark and the tap handler are changed together: a tap on a selected icon takes the general
// off, a tap on another places him. Calling SetSelect alone would leave the wrong handler.
void QX8BattleArrayPanel1::selectIcon(EmbattleGeneralIcon& icon, bool selected) {
    icon.SetSelect(selected);
    engine::Ref<QX8BattleArrayPanel1> self(this);
    if (selected)
        icon.onClick = [self](EmbattleGeneralIcon& it) {
            if (self) self->OnUnSelectGeneral(it);
        };
    else
        icon.onClick = [self](EmbattleGeneralIcon& it) {
            if (self) self->onClickRightGeneral(it);
        };
}

// The one way onto a site for taps, restore and fills. It returns false and places nobody if the
// general is invalid or already placed, the formation is full, or no site is found. Only a
// player's tap on an invalid general opens the screen with the reasons.
bool QX8BattleArrayPanel1::place(EmbattleGeneralIcon& icon, bool fromPlayer) {
    auto general = icon.General();
    if (!general) return false;
    if (!ValidGenerals().count(general->get_General_id())) {
        if (fromPlayer) showConditions(general->get_General_id());
        return false;
    }
    // A general stands on one site only, whatever path asks to place him again.
    const auto now = CellsNow();
    for (const auto& [site, id] : now)
        if (id == general->get_General_id()) return false;
    if (static_cast<int32_t>(now.size()) >= MaxEmbattleSum) return false;
    // A site the player has lit wins, but only for his own tap. Otherwise the icon's SiteIndex is
    // asked for: PlaceTank sets it to the stored site, and -1 asks for none in particular.
    const int32_t wanted = fromPlayer && pickedSite_ >= 0 ? pickedSite_ : icon.SiteIndex;
    const int32_t at = PickSite(siteStates(), icon.SoldierType(), wanted);
    if (at < 0) return false;
    auto cell = Cell(at);
    if (!cell) return false;
    // The pick is used up before the cell changes, so an OnChangeEmbattle that follows finds none
    // left to light again.
    if (fromPlayer) pickSite(-1);
    cell->SetGeneral(general, true);
    if (auto listed = OpertaionGeneral(general->get_General_id())) selectIcon(*listed, true);
    return true;
}

void QX8BattleArrayPanel1::onClickRightGeneral(EmbattleGeneralIcon& icon) {
    // The player's taps wait while a restore or fill places generals.
    if (IsBusy()) return;
    place(icon, true);
}

void QX8BattleArrayPanel1::OnUnSelectGeneral(EmbattleGeneralIcon& icon) {
    if (IsBusy()) return;
    // The icon knows only its general, not his site, so after the mark is cleared the sites are
    // searched for his id.
    selectIcon(icon, false);
    for (int32_t site = 0; site < kCellCount; ++site) {
        auto cell = Cell(site);
        auto item = cell ? cell->GetEmbattleGeneralItem() : engine::Ref<EmbattleGeneralItem>();
        auto card = item ? item->RealItem() : Icon();
        if (!card || card->GeneralId() != icon.GeneralId()) continue;
        item->DeleteOldItem();
        item->RemoveGeneral(true);
        break;
    }
}

void QX8BattleArrayPanel1::OnClickSite(int32_t site) {
    // An unset CanEmbattle counts as allowed; only an explicit false blocks the tap.
    if (IsBusy() || (CanEmbattle && !*CanEmbattle)) return;
    auto cell = Cell(site);
    if (!cell || cell->IsLock() || cell->Contains()) return;
    pickSite(PickAfterTap(pickedSite_, site));
}

// Pass -1 to end the pick. Whether the formation is full is worked out afresh each time, since it
// decides between the two hints.
void QX8BattleArrayPanel1::pickSite(int32_t site) {
    pickedSite_ = site;
    const bool full = static_cast<int32_t>(CellsNow().size()) >= MaxEmbattleSum;
    ShowSitePick(RefData().Get(), site, kCellCount, full, kPickHint, kFullHint,
                 [this](int32_t s, bool lit) {
                     if (auto cell = Cell(s)) cell->Tap(lit);
                 });
}

void QX8BattleArrayPanel1::OnClickLeftGeneral(EmbattleGeneralItem& item) {
    // The list icon is found through the card's general id, so this has to come before the card is
    // deleted.
    auto card = item.RealItem();
    if (card)
        if (auto listed = OpertaionGeneral(card->GeneralId())) selectIcon(*listed, false);
    item.DeleteOldItem();
    item.RemoveGeneral(true);
}

// Restores one general per frame and calls itself with the next index. Each entry is general and
// site, the form updateEmbattle built.
void QX8BattleArrayPanel1::PlaceTank(std::vector<std::pair<int32_t, int32_t>> entries,
                                     size_t next) {
    if (next < entries.size()) {
        const auto [generalId, site] = entries[next];
        if (auto icon = OpertaionGeneral(generalId)) {
            // The stored site is lent to the icon for this one call. Left in place, it would steer
            // a later tap on the same icon back to that site.
            icon->SiteIndex = site;
            place(*icon, false);
            icon->SiteIndex = -1;
        }
        engine::Ref<QX8BattleArrayPanel1> self(this);
        StartRoutineWaitEndOfFrame(
            [self, entries = std::move(entries), next]() mutable {
                if (self) self->PlaceTank(std::move(entries), next + 1);
            },
            1);
        return;
    }
    // The automatic fill belongs to the restore, so restoring_ is cleared and the buttons open
    // only after it.
    autoFillAfterRestore();
    restoring_ = false;
    ButtonStateSet(true);
    relayoutList();
}

void QX8BattleArrayPanel1::autoFillAfterRestore() {
    // Runs only with the switch on and room left. embattleSum is the count from the last refresh
    // of the totals.
    if (!IsAutoEmbatlle() || embattleSum >= MaxEmbattleSum) return;
    std::vector<Icon> candidates;
    for (auto& icon : prepGenerals)
        if (icon && icon->Tag() == 0 && !icon->IsSelect()) candidates.push_back(icon);
    // Strongest first; equal generals keep their list order. With a maximum of 5 and 3 placed, the
    // top two candidates are tried.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Icon& a, const Icon& b) {
        return a->General()->get_General_fighting_capacity_long() >
               b->General()->get_General_fighting_capacity_long();
    });
    const size_t take = static_cast<size_t>(std::max(MaxEmbattleSum - embattleSum, 0));
    for (size_t i = 0; i < candidates.size() && i < take; ++i)
        if (candidates[i]) place(*candidates[i], false);
}

void QX8BattleArrayPanel1::OnOneKey() {
    // Refused during a restore or another fill, as each would move generals the other is still
    // placing.
    if (_isOneKeying || restoring_) return;
    if (CanEmbattle && !*CanEmbattle) return;
    _isOneKeying = true;
    for (int32_t site = 0; site < kCellCount; ++site) {
        auto cell = Cell(site);
        if (!cell) continue;
        cell->RevertGeneral([this](EmbattleGeneralIcon& card) {
            // Clearing the mark matters for the fill itself: PlaceTankToSite skips selected icons,
            // so generals just taken off would otherwise not be considered again.
            if (auto listed = OpertaionGeneral(card.GeneralId())) selectIcon(*listed, false);
        });
    }
    // The list is sorted in place because PlaceTankToSite keeps only an index into it between
    // frames.
    std::stable_sort(prepGenerals.begin(), prepGenerals.end(),
                     [this](const Icon& a, const Icon& b) {
                         if (!a || !b || !a->General() || !b->General())
                             return static_cast<bool>(a);
                         return SortGeneral(*a->General(), *b->General()) < 0;
                     });
    PlaceTankToSite(0, 0, prepGenerals.size());
}

// Tries one general per frame, then hands the next index and the running count to the following
// frame. It ends when the list runs out or MaxEmbattleSum generals have been tried.
void QX8BattleArrayPanel1::PlaceTankToSite(size_t next, int32_t placed, size_t count) {
    engine::Ref<QX8BattleArrayPanel1> self(this);
    while (next < count && next < prepGenerals.size() && placed < MaxEmbattleSum) {
        auto icon = prepGenerals[next++];
        // Inactive icons are passed over too, so a soldier-type filter set in OnFunction also
        // limits whom the one-key fill uses.
        if (!icon || !icon->General() || !ValidGenerals().count(icon->GeneralId()) ||
            icon->IsSelect() || !icon->gameObject().activeSelf())
            continue;
        ++placed;
        // No site is asked for, which leaves the choice to PickSite and the soldier type.
        icon->SiteIndex = -1;
        place(*icon, false);
        StartRoutineWaitEndOfFrame(
            [self, next, placed, count] {
                if (self) self->PlaceTankToSite(next, placed, count);
            },
            1);
        return;
    }
    relayoutList();
    // OnOneKey has already cleared the sites. With nobody placed afterwards, this call makes sure
    // the emptied page is stored and the totals follow.
    if (placed == 0) OnChangeEmbattle(nullptr);
    // The guard lasts as long as the fill, so a second fill cannot interleave with this one.
    _isOneKeying = false;
    ButtonStateSet(true);
}

void QX8BattleArrayPanel1::RecoveryTank() {
    for (int32_t site = 0; site < kCellCount; ++site) {
        auto cell = Cell(site);
        if (!cell || !cell->Contains()) continue;
        if (auto item = cell->GetEmbattleGeneralItem()) item->RemoveGeneral(false);
    }
}

// True makes updateEmbattle ignore the stored page in favour of a fresh fill. The type's entry
// must be 1 and the opener must not have turned OnceKeyCheck off; a type without an entry counts
// as 0.
bool QX8BattleArrayPanel1::IsNeedOnekeyEmbattle() {
    auto* consts = Consts();
    const int32_t v = consts ? consts->GetI32DictValue(OneKeyMap, embattleType, 0) : 0;
    return v == 1 && OnceKeyCheck;
}

// ---- totals

void QX8BattleArrayPanel1::OnChangeEmbattle(EmbattleGeneralItem* item) {
    (void)item;
    // Set even if the page turns out equal to the stored one.
    mChangeEmbattleData = true;
    const Page now = CellsNow();
    // A general dragged onto the picked site, or one taken off a full formation, ends the pick.
    if (pickedSite_ >= 0) pickSite(now.count(pickedSite_) ? -1 : pickedSite_);
    // Fetched and compared before StoreTempPage below, so the comparison is with the page as it
    // was before this change rather than with the one just written.
    auto stored = EmbattleMgr::Instance().GetSite(embattleType, embattlePageIndex);
    const bool changed = PageChanged(stored.get(), now);
    if (auto record = EmbattleMgr::Instance().Get(embattleType)) {
        auto copy = std::make_shared<Page>(now);
        StoreTempPage(*record, embattleType, embattlePageIndex, copy);
    }
    // An unchanged page needs no new totals, except on the first call, when none have been shown
    // yet.
    if (!changed && !mIsFirst) return;
    mIsFirst = false;
    int32_t count = 0;
    // The sum starts from the player's own power: 1000 for him and generals of 300 and 200 show
    // 1500. An empty formation still shows his 1000.
    int64_t power = PlayerMgr::Instance().GetAttributeI64(PlayerPower);
    int64_t food = 0;
    for (const auto& [site, id] : now) {
        auto g = GeneralMgr::Instance().GetGeneralResponse(id);
        // Without a record in GeneralMgr the one behind the list icon is used. A general with
        // neither still counts as placed but adds no power or food.
        if (!g) {
            auto icon = OpertaionGeneral(id);
            g = icon ? icon->General() : nullptr;
        }
        ++count;
        if (!g) continue;
        power += g->get_General_fighting_capacity_long();
        food += GeneralMgr::GetAttributeI32(*g, GeneralFood);
    }
    updateEmbattleSum(count);
    updateEmbattleFightOp(power);
    // Added up in 64 bits and then limited to the 32-bit range the next method takes, so a large
    // sum stops at the limit instead of wrapping.
    updateEmbattleNeedFood(static_cast<int32_t>(std::clamp<int64_t>(food, INT32_MIN, INT32_MAX)));
}

void QX8BattleArrayPanel1::updateEmbattleSum(int32_t count) {
    embattleSum = count;
    auto table = RefData();
    if (!table) return;
    Ext::SetText(*table, kCount,
                 SafeFormat(ConstText(CountText),
                            {std::to_string(embattleSum), std::to_string(MaxEmbattleSum)}));
    // With nobody placed the button is greyed. Once a first general has made it visible, this
    // method does not hide it again, so removing the last one leaves it greyed but in view.
    Ext::SetButtonState(*table, kFight,
                        count < 1 ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
    if (count >= 1) Ext::SetVisiable(*table, kFight, true);
}

void QX8BattleArrayPanel1::updateEmbattleFightOp(int64_t power) {
    embattleFightOp = power;
    if (auto table = RefData()) Ext::SetText(*table, kPower, Utils::GetValString(power, 99999));
}

void QX8BattleArrayPanel1::updateEmbattleNeedFood(int32_t food) {
    auto* consts = Consts();
    // Formation types without a ratio of their own use 1000. A cost of 0 is shown as a text
    // instead of a number.
    const int32_t ratio = consts ? consts->GetI32DictValue(FoodRatioMap, embattleType, 1000) : 1000;
    embattleNeedFood = FoodCost(ratio, food);
    if (auto table = RefData())
        Ext::SetText(*table, kFood,
                     embattleNeedFood != 0 ? Utils::GetValString(embattleNeedFood, 99999)
                                           : ConstText(NoFoodText));
}

// ---- buttons

void QX8BattleArrayPanel1::OnFunction(int32_t keyCode) {
    if (keyCode == 1) {
        // Free places lead to a question first, but only if there are valid generals left to fill
        // them. The number named is the smaller of the two: 3 of 5 placed with four generals free
        // offers 2, with one free it offers 1. Declining leaves everything as it is.
        if (embattleSum < MaxEmbattleSum) {
            int32_t n = 0;
            for (auto& icon : prepGenerals)
                if (icon && ValidGenerals().count(icon->GeneralId()) && !icon->IsSelect()) ++n;
            if (n > 0) {
                const int32_t offer = std::min(n, MaxEmbattleSum - embattleSum);
                lastWarning_ = SafeFormat(ConstText(ConfirmText), {std::to_string(offer)});
                engine::Ref<QX8BattleArrayPanel1> self(this);
                DialogMgr::Instance().OpenDialog(lastWarning_,
                                                 Callback<void(bool)>([self](bool ok) {
                                                     if (ok && self) self->Expedition();
                                                 }),
                                                 false, DialogMgr::ConfirmComponentId, 60);
                return;
            }
        }
        Expedition();
        return;
    }
    if (keyCode == 2) {
        OnOneKey();
        return;
    }
    // Code 100 shows all generals, 101 to 105 only those of soldier type 1 to 5. Icons are hidden,
    // not removed, so selection marks survive a change of filter.
    if (keyCode >= 100 && keyCode <= 105) {
        soliderType = keyCode - 100;
        for (auto& icon : prepGenerals)
            if (icon)
                icon->gameObject().SetActive(soliderType == 0 ||
                                             icon->SoldierType() == soliderType);
        relayoutList();
        if (auto table = RefData()) Ext::MovePanelTo(*table, kListPanel, engine::Vector3());
    }
}

void QX8BattleArrayPanel1::setSwitchMark(bool on) {
    auto table = RefData();
    // The switch has a reference table of its own, so its mark is reached through that table and
    // not the panel's.
    auto node = table ? table->GetEngineElementSceneObject(kAutoSwitch) : nullptr;
    auto switchTable = node ? node->GetComponent<QXRefData>() : engine::Ref<QXRefData>();
    if (switchTable) Ext::SetVisiable(*switchTable, kSwitchMark, on);
}

// The visible mark is itself the switch's state. A template without the switch counts as off.
bool QX8BattleArrayPanel1::IsAutoEmbatlle() {
    auto table = RefData();
    auto node = table ? table->GetEngineElementSceneObject(kAutoSwitch) : nullptr;
    auto switchTable = node ? node->GetComponent<QXRefData>() : engine::Ref<QXRefData>();
    return switchTable && Ext::GetVisiable(*switchTable, kSwitchMark);
}

void QX8BattleArrayPanel1::OnClickAutoEmbattle(int32_t code) {
    if (code != 1) return;
    const std::string key = preferenceKey();
    const int32_t stored = utility::Prefs::GetInt(key, AbsentPreference);
    // No stored value and 0 both turn the switch on; anything else turns it off. Turning it on
    // also fills the formation right away.
    const int32_t value = stored == AbsentPreference ? 1 : (stored == 0 ? 1 : 0);
    utility::Prefs::SetInt(key, value);
    utility::Prefs::Save();
    setSwitchMark(value == 1);
    if (value == 1) OnOneKey();
}

// Checks, sends, empties the sites and closes, in that order. The request goes out before
// RecoveryTank takes the generals off the sites.
void QX8BattleArrayPanel1::Expedition() {
    if (!requiredGeneralsPlaced()) return;
    if (mChangeEmbattleData) {
        // Cleared so that OnBack, called at the end, does not send the same formation a second
        // time.
        mChangeEmbattleData = false;
        EmbattleMgr::Instance().SendRealEmbattleRequest(embattleType);
    }
    RecoveryTank();
    if (onSend) {
        // Lets OnBack tell the opener that the panel closed by sending and not by a plain return.
        isSend = true;
        onSend();
    }
    OnBack();
}

void QX8BattleArrayPanel1::OnBack() {
    // Leaving saves unsent edits, except for a defence formation, which is sent only through
    // Expedition.
    if (mChangeEmbattleData && !EmbattleMgr::Instance().IsDefenseEmbattle(embattleType))
        EmbattleMgr::Instance().SendRealEmbattleRequest(embattleType);
    if (OnBackCallBack) {
        // After Expedition the second value is false unless something changed since, because the
        // flag was cleared there when sending. It says what was still unsent, not whether the
        // formation was ever edited.
        OnBackCallBack(isSend, mChangeEmbattleData);
        isSend = false;
    }
    GameEventManager::Instance().Dispatch(GameEventConst::EMBATTLE_REFRESH_WUCAO,
                                          std::make_shared<InputEventParam>());
    QXSceneViewerNoneResponse::OnBack();
}

// ---- press tracking

bool QX8BattleArrayPanel1::IsTapCancle() const {
    // True once a press has lasted longer than TapSeconds; without a press it is false. Unscaled
    // time keeps the measure right when the game's time scale changes.
    return tapTime && engine::Time::unscaledTime() - *tapTime > TapSeconds;
}

// Built anew for both Register and UnRegister. Token and owner pointer must be the same in both
// calls for the removal to find this panel's handler.
GameEventHandler QX8BattleArrayPanel1::tapHandler() {
    return GameEventHandler(
        Token(), [this](const InputPtr& in) { return OnEmbattleTap(in); },
        static_cast<const void*>(this));
}

OutPtr QX8BattleArrayPanel1::OnEmbattleTap(const InputPtr& input) {
    const bool pressed = input ? input->GetParam<bool>(0) : false;
    if (pressed) {
        // Repeated press events keep the first time, so the length is measured from the start of
        // the press.
        if (!tapTime) tapTime = engine::Time::unscaledTime();
    } else {
        engine::Ref<QX8BattleArrayPanel1> self(this);
        // The time is cleared with a delay, so a click handled on the same release can still ask
        // IsTapCancle how long the press lasted.
        StartRoutineWaitEndOfFrame(
            [self] {
                if (self) self->tapTime.reset();
            },
            2);
    }
    // The site picked for the next general stays lit once the press is over.
    for (int32_t site = 0; site < kCellCount; ++site)
        if (auto cell = Cell(site)) cell->Tap(pressed || site == pickedSite_);
    return nullptr;
}

}  // namespace qx::features::army

namespace qx::features::army {

// Ties the class and three of its methods to the strings they are looked up by. Renaming a method
// in the code must leave its string alone, or triggers that use the name no longer reach it.
void RegisterFormationPanel() {
    RegisterGrid();
    RegisterConditionView();
    engine::ComponentTypes::RegisterOnce<QX8BattleArrayPanel1>("QX8BattleArrayPanel1");
    QXTriggerDelegate::Register<QX8BattleArrayPanel1>("OnFunction",
                                                      &QX8BattleArrayPanel1::OnFunction);
    QXTriggerDelegate::Register<QX8BattleArrayPanel1>("OnClickAutoEmbattle",
                                                      &QX8BattleArrayPanel1::OnClickAutoEmbattle);
    QXTriggerDelegate::Register<QX8BattleArrayPanel1>("OnBack", &QX8BattleArrayPanel1::OnBack);
}

}  // namespace qx::features::army
