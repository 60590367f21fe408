/*
 * Runs the comparison screen from the choice of a tab to the rows of measures. Init stores both
 * user ids and fires a tab, tabs and buttons send a request through Send, and _OnInit turns each
 * answer into side buttons, rows or both. Rows are not placed at once: RebuildRows keeps the list,
 * a delayed call places it, and FlyRow then chains one tween after another. generation_ ties these
 * steps together, because a callback that carries an older number must stop. The manager stands
 * apart and only answers the game event with the pair of players that Init expects.
 */
#include "features/shop/player/PlayerCompareView.h"

#include <algorithm>
#include <any>

#include "app/QXUserInfo.h"
#include "engine/ComponentTypes.h"
#include "framework/QXServices.h"
#include "framework/SceneExtensions.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"
#include "widgets/TweenKinds.h"

namespace qx::features::shop {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;
using Type = CompareSeam::PlayerCompareType;
using ButtonType = PlayerCompareButton::CompareButtonType;
using Dir = PlayerCompareButton::CompareButtonDir;
// One key serves registering, cancelling and invoking the delayed call, so the three uses must
// keep the same string.
constexpr const char* kClearRows = "ClearCompareRows";

void Destroy(engine::Component& c) {
    engine::DestroyImmediate(Ref<engine::Object>(&c.gameObject()));
}

void MoveX(IQXRefData& table, int32_t id, float x) {
    if (auto t = table.GetEngineElementTransform(id)) {
        auto at = t->localPosition();
        at.x = x;
        t->set_localPosition(at);
    }
}

void TurnY(IQXRefData& table, int32_t id, float degrees) {
    if (auto t = table.GetEngineElementTransform(id))
        t->set_localRotation(engine::Quaternion::Euler(0, degrees, 0));
}

// The tag goes in front and is not closed, so it colours the whole text. An absent text leaves the
// tag alone.
std::string Tinted(bool ahead, const std::optional<std::string>& text) {
    return std::string(ahead ? PlayerCompareDetailItem::kAheadTag
                             : PlayerCompareDetailItem::kBehindTag) +
           text.value_or("");
}
}  // namespace

// ---- the manager

void PlayerCompareManager::Start() {
    // A second Start would bind a new handler over handler_, and Destroy could then unregister
    // only the newer one.
    if (registered_) return;
    // The weak pointer to token_ lets the binding notice when the manager is gone, without keeping
    // it alive.
    handler_ = GameEventHandler::Bind<&PlayerCompareManager::OnCompareInit>(
        this, std::weak_ptr<const void>(token_));
    GameEventManager::Instance().Register(GameEventConst::PLAYER_COMPARE_INIT, handler_);
    registered_ = true;
}

void PlayerCompareManager::Destroy() {
    compareDict.clear();
    if (registered_ && GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(GameEventConst::PLAYER_COMPARE_INIT, handler_);
    registered_ = false;
}

// Expects the user id at index 0, the name at 1 and the portrait at 2. A missing number becomes 0
// and a missing name keeps its default. Both entries are present in the result even for a null
// input, and the output receives its own copy of the dictionary.
OutPtr PlayerCompareManager::OnCompareInit(const InputPtr& input) {
    compareDict.clear();
    compareDict[Type::Self] = {QXUserInfo::GameUserId(), QXUserInfo::GameRoleName(),
                               QXUserInfo::GameRoleIcon()};
    CompareSeam::PlayerDetail other;
    if (input) {
        other.UserId = static_cast<int32_t>(input->IntegerAt(0).value_or(0));
        if (input->param.size() > 1)
            if (const auto* name = std::any_cast<std::string>(&input->param[1]))
                other.UserName = *name;
        other.UserPoto = static_cast<int32_t>(input->IntegerAt(2).value_or(0));
    }
    compareDict[Type::Other] = other;
    return std::make_shared<OutEventParam>(std::vector<std::any>{compareDict});
}

// ---- a side button

void PlayerCompareButton::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    auto table = RefData();
    if (!table) return;
    // The authored x positions are those of the right side and are read once, before SetDir moves
    // anything. Read after a left layout, they would already be negated.
    if (auto t = table->GetEngineElementTransform(kName)) rightNameX_ = t->localPosition().x;
    if (auto t = table->GetEngineElementTransform(kSelected))
        rightSelectedX_ = t->localPosition().x;
}

// Mirrors the button for the left side: the four elements turn half a circle about y, and the
// stored offsets change sign, so a name at x 40 goes to -40. Each call starts from the stored
// values, which makes repeated calls harmless. A direction other than Left gets the right-hand
// layout.
void PlayerCompareButton::SetDir(CompareButtonDir dir) {
    auto table = RefData();
    if (!table) return;
    const bool left = dir == Dir::Left;
    for (int32_t id : {kFlip, kName, kSelected, kNameBack}) TurnY(*table, id, left ? 180.f : 0.f);
    MoveX(*table, kName, left ? -rightNameX_ : rightNameX_);
    MoveX(*table, kSelected, left ? -rightSelectedX_ : rightSelectedX_);
    if (left) MoveX(*table, kNameBack, 0);
}

void PlayerCompareButton::Init(CompareButtonType type, const CompareGeneralPtr& message,
                               CompareButtonDir dir) {
    ButtonType = type;
    Response = message;
    auto table = RefData();
    if (!table) return;
    if (type == ButtonType::Character) {
        // A lord button reports itself as chosen while it is being set up, so CallBack has to be
        // assigned before Init. The side buttons below do not do this and wait for OnClick.
        if (CallBack && Response) CallBack(*this);
        return;
    }
    SetDir(dir);
    const std::string name = message ? message->get_General_name().value_or("") : std::string();
    Ext::SetText(*table, kName, name);
    Ext::SetText(*table, kNameBack, name);
    const int32_t potential = message ? message->get_General_potential() : 0;
    if (type == ButtonType::General) {
        // The table holds the number of the first potential sprite and the potential is added to
        // it: a base of 500 and a potential of 3 would give sprite 503. A missing or non-integer
        // entry counts as 0.
        const QXRefValue* base = table->FindValue(kPotentialSprites);
        const int32_t first = base && base->Is<int32_t>() ? base->As<int32_t>() : 0;
        Ext::SetVisiable(*table, kPotential, true);
        Ext::SetSpriteName(*table, kPotential, first + potential);
        Ext::SetVisiable(*table, kStars, false);
        if (auto portrait = table->ProbeEngineElement<widgets::Sprite>(kPortrait))
            QXGeneralIconLoader::Load(portrait, message ? message->get_General_id() : 0, 0);
        return;
    }
    Ext::SetVisiable(*table, kPotential, false);
    Ext::SetVisiable(*table, kStars, true);
    // Children show their potential as stars instead of a sprite. Only star elements that exist in
    // the table are collected, so FillChildStar may receive fewer than five.
    std::vector<Ref<widgets::Sprite>> stars;
    for (int32_t id = kFirstStar; id <= kLastStar; ++id)
        if (auto s = table->ProbeEngineElement<widgets::Sprite>(id)) stars.push_back(s);
    Utils::FillChildStar(potential, &stars, kStarMap);
}

void PlayerCompareButton::Select(bool on) {
    if (auto table = RefData()) Ext::SetVisiable(*table, kSelected, on);
}

// The visible mark is itself the selection state; there is no separate flag to keep in step.
// Without a table the button counts as not selected.
bool PlayerCompareButton::Selected() {
    auto table = RefData();
    return table && Ext::GetVisiable(*table, kSelected);
}

void PlayerCompareButton::OnClick() {
    if (CallBack && Response) CallBack(*this);
}

// ---- a comparison row

void PlayerCompareDetailItem::Init(const CompareMsgPtr& message) {
    Response = message;
    auto table = RefData();
    if (!table || !message) return;
    Ext::SetText(*table, kName, message->get_CompareTapName().value_or(""));
    // White keeps the label's own colour from mixing with the colour tags added below.
    for (int32_t id : {kSelf, kTarget})
        if (auto label = table->ProbeEngineElement<widgets::Label>(id))
            label->set_color(engine::Color::white());
    const int64_t self = message->get_SelfValue(), target = message->get_TargetValue();
    // Both comparisons are strict, so with equal values neither side is ahead and both texts get
    // kBehindTag.
    Ext::SetText(*table, kSelf, Tinted(self > target, message->get_SelfDesc()));
    Ext::SetText(*table, kTarget, Tinted(target > self, message->get_TargetDesc()));
    // Values summing to nothing have no share: the middle, as for equal ones.
    const double sum = static_cast<double>(self) + static_cast<double>(target);
    // Unequal values can still sum to 0, such as 5 and -5, and the division below must not see
    // that. The sum is taken in doubles, so two large 64-bit values cannot overflow.
    if (self == target || sum == 0) {
        Ext::SetSliderValue(*table, kSlider, 0.5f, false);
    } else {
        // Values of 300 and 100 give a share of 0.75. Negative values can push the quotient out of
        // range: -50 against 100 gives -1, which the clamp turns into 0.
        const float share = static_cast<float>(std::clamp(static_cast<double>(self) / sum, 0., 1.));
        Ext::SetSliderValue(*table, kSlider, share, true, kSliderSeconds);
    }
    // The arrow follows the same flag that OnClick tests, so a row without an arrow does not react
    // to a press.
    Ext::SetVisiable(*table, kArrow, message->get_HasDetailsInfo());
}

void PlayerCompareDetailItem::TurnArrow(bool open) {
    if (auto table = RefData())
        if (auto t = table->GetEngineElementTransform(kArrow))
            t->set_localRotation(engine::Quaternion::Euler(0, 0, open ? 90.f : -90.f));
}

void PlayerCompareDetailItem::OnClick() {
    if (CallBack && Response && Response->get_HasDetailsInfo()) CallBack(*this);
}

// ---- a row's detail panel

void PlayerCompareDetailDataPanel::FillData(const msg::CompareMsg& message) {
    // Meant for a freshly created panel: the list of lines is reset here, but line objects made by
    // an earlier call stay under the mount.
    lines.clear();
    auto table = RefData();
    if (!table) return;
    // Gives the two references below an empty list to bind to when a side has sent none; being
    // static, it outlives the call.
    static const std::vector<std::string> kNone;
    const auto& self = message.get_SelfDetailsInfo() ? *message.get_SelfDetailsInfo() : kNone;
    const auto& target = message.get_TargetDetailsInfo() ? *message.get_TargetDetailsInfo() : kNone;
    // Alternating while both sides have lines, then the longer side's rest; every other line of
    // each side is striped.
    const size_t both = std::min(self.size(), target.size());
    // With a, b, c against x, this loop adds a and x, both striped as k is 0. The rest loop then
    // adds b plain and c striped, since k carries on from the shared part.
    for (size_t k = 0; k < both; ++k) {
        lines.emplace_back(self[k], k % 2 == 0);
        lines.emplace_back(target[k], k % 2 == 0);
    }
    // At equal lengths the target is picked, but then no line is left for the loop to add.
    const auto& longer = self.size() > target.size() ? self : target;
    for (size_t k = both; k < longer.size(); ++k) lines.emplace_back(longer[k], k % 2 == 0);
    for (const auto& [text, stripe] : lines) {
        auto line = QXRefDataBaseExtension::Instantiate<QXRefData>(*table, kLines, kLineTemplate);
        if (!line) continue;
        line->gameObject().SetActive(true);
        Ext::SetText(*line, kLineText, text);
        Ext::SetVisiable(*line, kStripe, stripe);
    }
    QXRefLayout::Reposition(*table, kLines, false);
}

// ---- the screen

void PlayerCompareView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    Ref<PlayerCompareView> self(this);
    // The name is registered once and later invoked with a delay. The Ref is tested because the
    // view may have gone by the time the call runs.
    RegisterInvokable(kClearRows, [self] {
        if (self) self->PlaceRows();
    });
}

void PlayerCompareView::_OnDestroy() {
    // Makes the number held by any running tween callback stale, so no further row is started for
    // a closing view.
    ++generation_;
    QXSceneViewer::_OnDestroy();
}

// Takes the players and the kind of comparison from the members, so _targetUserId, _userId and
// CompareGeneralType must be set before the call. A general id of 0 means that no general is
// picked on that side.
void PlayerCompareView::Send(int8_t reqType, int32_t selfGeneral, int32_t targetGeneral) {
    RequestFactory::SendQX8_CompareRequest(reqType, _targetUserId, selfGeneral, targetGeneral,
                                           _userId, CompareGeneralType);
}

// SetCompareGeneralType has to come first, because the stored type decides which tab is fired at
// the end. An own id of 0 is replaced by the account's id, while the other player's id is taken as
// it is.
void PlayerCompareView::Init(const CompareDict& compareDict) {
    auto table = RefData();
    if (!table) return;
    if (auto it = compareDict.find(Type::Self); it != compareDict.end()) {
        _userId = it->second.UserId != 0 ? it->second.UserId : QXUserInfo::GameUserId();
        if (auto s = table->ProbeEngineElement<widgets::Sprite>(kSelfPortrait))
            QXGeneralIconLoader::Load(s, it->second.UserPoto, 0);
        // Row texts are coloured with bracket tags, and a player's name could contain the same
        // characters. Escaping makes them show as plain text.
        Ext::SetText(*table, kSelfName, widgets::EscapeMarkup(it->second.UserName));
    }
    if (auto it = compareDict.find(Type::Other); it != compareDict.end()) {
        _targetUserId = it->second.UserId;
        if (auto s = table->ProbeEngineElement<widgets::Sprite>(kTargetPortrait))
            QXGeneralIconLoader::Load(s, it->second.UserPoto, 0);
        Ext::SetText(*table, kTargetName, widgets::EscapeMarkup(it->second.UserName));
    }
    const int32_t tab = CompareGeneralType != 1 ? kGeneralsTab : kChildrenTab;
    // Comes last because firing the tab can lead to OnFunction and a request, which needs both
    // user ids stored above.
    if (auto trigger = table->ProbeEngineElement<QXUIEventTrigger>(tab))
        trigger->HandleTriggers(true, false);
}

void PlayerCompareView::ClearSelections() {
    for (auto* side : {&leftClick, &rightClick}) {
        if (*side) (*side)->Select(false);
        *side = nullptr;
    }
}

// The code is both the tab and the comparison type sent to the server: 1 stands for children,
// other values show the lord button. Both branches lead to a kButtons request, directly for
// children and through the lord button's callback otherwise.
void PlayerCompareView::OnFunction(int32_t code) {
    CompareGeneralType = static_cast<int8_t>(code);
    auto table = RefData();
    if (!table) return;
    if (code == 1) {
        if (characterButton) characterButton->gameObject().SetActive(false);
        ClearSelections();
        Send(kButtons, 0, 0);
        return;
    }
    // The lord button is created once and then only hidden or shown. It belongs to neither button
    // list, so ClearButtons leaves it alone, and index 0 keeps it ahead of the buttons in the same
    // list.
    if (!characterButton) {
        characterButton = QXRefDataBaseExtension::Instantiate<PlayerCompareButton>(
            *table, kSelfList, kLordTemplate);
        if (!characterButton) return;
        characterButton->transform().SetSiblingIndex(0);
    }
    characterButton->gameObject().SetActive(true);
    ClearSelections();
    Ref<PlayerCompareView> self(this);
    // Must be set before Init below, which calls it at once and so sends the request.
    characterButton->CallBack = [self](PlayerCompareButton& b) {
        if (self) self->OnCharacterClick(b);
    };
    // A button without a message never calls back, so the lord gets a small one made here. The
    // request itself does not read this id; it uses _targetUserId.
    auto lord = std::make_shared<msg::CompareGeneralMsg>();
    lord->set_General_id(_targetUserId);
    characterButton->Init(ButtonType::Character, lord, Dir::None);
}

// Picking the lords drops both side picks and asks for the button lists again with no generals, so
// the answer rebuilds the buttons as well as any rows it carries.
void PlayerCompareView::OnCharacterClick(PlayerCompareButton& button) {
    ClearSelections();
    button.Select(true);
    if (auto table = RefData()) QXRefLayout::Reposition(*table, kTargetList);
    Send(kButtons, 0, 0);
}

void PlayerCompareView::OnSideClick(PlayerCompareButton& button) {
    if (characterButton) characterButton->Select(false);
    // The side is found by looking the button up by address among the own ones; a button that is
    // not there counts as the other player's.
    const bool mine = std::any_of(mineButtons.begin(), mineButtons.end(),
                                  [&](const auto& b) { return b.Raw() == &button; });
    auto& side = mine ? leftClick : rightClick;
    if (side && side.Raw() != &button) side->Select(false);
    side = Ref<PlayerCompareButton>(&button);
    button.Select(true);
    // A pair needs a pick on both sides. If the first press is on the right, the first own button
    // is selected for the left. A side with an empty list stays without a pick and is sent as 0.
    for (auto [pick, list] : {std::pair{&leftClick, &mineButtons}, {&rightClick, &otherButtons}})
        if (!*pick && !list->empty()) {
            *pick = list->front();
            (*pick)->Select(true);
        }
    const auto id = [](const Ref<PlayerCompareButton>& b) {
        return b && b->Response ? b->Response->get_General_id() : 0;
    };
    Send(kPair, id(leftClick), id(rightClick));
}

void PlayerCompareView::ClearButtons(std::vector<Ref<PlayerCompareButton>>& list) {
    for (auto& b : list)
        if (b) Destroy(*b);
    list.clear();
}

// A null list leaves the old buttons standing, while an empty one clears them. The side's pick is
// dropped before its button is destroyed, so that no selection outlives the button it points to.
void PlayerCompareView::FillButtons(int32_t listId,
                                    const std::shared_ptr<std::vector<CompareGeneralPtr>>& list,
                                    std::vector<Ref<PlayerCompareButton>>& into, bool left) {
    auto table = RefData();
    if (!table || !list) return;
    if (left)
        leftClick = nullptr;
    else
        rightClick = nullptr;
    ClearButtons(into);
    Ref<PlayerCompareView> self(this);
    // The kind follows the tab that is set when the answer arrives; the messages themselves are
    // not asked for it.
    const ButtonType type = CompareGeneralType != 0 ? ButtonType::Child : ButtonType::General;
    for (const auto& message : *list) {
        auto b = QXRefDataBaseExtension::Instantiate<PlayerCompareButton>(*table, listId,
                                                                          kButtonTemplate);
        if (!b) continue;
        b->gameObject().SetActive(true);
        b->CallBack = [self](PlayerCompareButton& pressed) {
            if (self) self->OnSideClick(pressed);
        };
        b->Init(type, message, left ? Dir::Left : Dir::Right);
        b->Select(false);
        into.push_back(b);
    }
    QXRefLayout::Reposition(*table, listId);
}

void PlayerCompareView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& record = QXThriftData();
    if (!record) return;
    // A kButtons answer replaces both lists and may bring rows too. A kPair answer touches only
    // the rows, so the two selected buttons survive it. Other types are ignored.
    switch (record->get_RespType()) {
        case kButtons:
            FillButtons(kSelfList, record->get_CompareGeneralMsgList(), mineButtons, true);
            FillButtons(kTargetList, record->get_TargetCompareGeneralMsgList(), otherButtons,
                        false);
            if (record->get_CompareMsgList()) RebuildRows(record->get_CompareMsgList());
            // The children tab has no lord button to start from, so the first own child is pressed
            // in code. OnSideClick then fills in the right side and sends the kPair request, which
            // is why both lists must be filled beforehand.
            if (CompareGeneralType == 1 && !mineButtons.empty()) mineButtons.front()->OnClick();
            break;
        case kPair:
            if (record->get_CompareMsgList()) RebuildRows(record->get_CompareMsgList());
            break;
        default:
            break;
    }
}

// The map's key is only compared, not dereferenced; the arrow is turned through the matching entry
// of detailItems. For that reason this has to run while the rows still exist.
void PlayerCompareView::ClosePanels() {
    for (auto& [row, panel] : detailPanelDict) {
        if (panel) Destroy(*panel);
        for (auto& r : detailItems)
            if (r.Raw() == row) r->TurnArrow(false);
    }
    detailPanelDict.clear();
}

void PlayerCompareView::RebuildRows(const std::shared_ptr<std::vector<CompareMsgPtr>>& list) {
    auto table = RefData();
    if (!table) return;
    ClosePanels();
    if (auto scroll = table->ProbeEngineElement<widgets::ScrollView>(kScroll))
        scroll->ResetPosition();
    // The older answer's rows stop flying; only this one's land.
    ++generation_;
    // The chain just made stale returns before it reaches its own reset, so the flag is cleared
    // here.
    flying_ = false;
    pendingRows_ = list;
    // Two answers within kClearDelay lead to a single placement: the earlier call is cancelled and
    // pendingRows_ already holds the newer list.
    CancelInvoke(kClearRows);
    Invoke(kClearRows, kClearDelay);
}

void PlayerCompareView::PlaceRows() {
    // The old rows stay on screen until this delayed call, and go even when the new list turns out
    // to be empty.
    for (auto& row : detailItems)
        if (row) Destroy(*row);
    detailItems.clear();
    // Takes the list out of the member, so it cannot be placed twice.
    const auto list = std::exchange(pendingRows_, nullptr);
    if (!list || list->empty()) return;
    auto table = RefData();
    if (!table) return;
    const float n = static_cast<float>(list->size());
    // The start lies one step below the last row. With three rows, the last one rests at -45 - 182
    // = -227 and all of them start from -45 - 273 = -318.
    startPos = engine::Vector3(kRowX, kFirstRowY - kRowStep * n, 0);
    Ref<PlayerCompareView> self(this);
    for (const auto& message : *list) {
        auto row = QXRefDataBaseExtension::Instantiate<PlayerCompareDetailItem>(*table, kRows,
                                                                                kRowTemplate);
        if (!row) continue;
        // All rows are built now but hidden; FlyRow shows each when its turn comes. A row that
        // could not be created is left out of detailItems, which is the list that i counts
        // through.
        row->gameObject().SetActive(false);
        row->CallBack = [self](PlayerCompareDetailItem& pressed) {
            if (self) self->OnRowClick(pressed);
        };
        row->Init(message);
        detailItems.push_back(row);
    }
    i = 0;
    flying_ = true;
    FlyRow(generation_);
}

// Moves row i to its place and starts the next when it lands, so at 0.1 seconds each, ten rows
// take about a second. flying_ drops once i passes the last row.
void PlayerCompareView::FlyRow(uint64_t generation) {
    if (generation != generation_) return;
    if (i >= detailItems.size()) {
        flying_ = false;
        return;
    }
    auto row = detailItems[i];
    // A vanished row is skipped, but i still counts it, so the rows after it keep their own
    // places.
    if (!row) {
        ++i;
        FlyRow(generation);
        return;
    }
    auto& go = row->gameObject();
    go.SetActive(true);
    go.transform().set_localPosition(startPos);
    auto t = go.GetOrAddComponent<widgets::TweenPosition>();
    t->from = startPos;
    t->to = engine::Vector3(kRowX, kFirstRowY - kRowStep * static_cast<float>(i), 0);
    t->duration = kFlySeconds;
    t->delay = 0;
    // Leftover callbacks on a reused tween would advance i more than once per landing.
    t->onFinished.clear();
    Ref<PlayerCompareView> self(this);
    t->onFinished.push_back(widgets::EventDelegate(
        [self, generation] {
            // An older tween can still finish after a new answer. Without this test it would
            // advance the index of the new list and skip a row.
            if (!self || generation != self->generation_) return;
            ++self->i;
            self->FlyRow(generation);
        },
        true));
    t->ResetToBeginning();
    t->PlayForward();
}

// Toggles the row's panel, and opening one closes any other. If either side's detail list is
// absent, it returns before anything is closed or turned.
void PlayerCompareView::OnRowClick(PlayerCompareDetailItem& row) {
    auto table = RefData();
    if (!table || !row.Response) return;
    if (auto open = detailPanelDict.find(&row); open != detailPanelDict.end()) {
        if (open->second) Destroy(*open->second);
        detailPanelDict.erase(open);
        row.TurnArrow(false);
    } else {
        if (!row.Response->get_SelfDetailsInfo() || !row.Response->get_TargetDetailsInfo()) return;
        ClosePanels();
        row.TurnArrow(true);
        auto panel = QXRefDataBaseExtension::Instantiate<PlayerCompareDetailDataPanel>(
            *table, kRows, kPanelTemplate);
        if (!panel) return;
        panel->gameObject().SetActive(true);
        panel->FillData(*row.Response);
        // Puts the panel directly below its row. The index is read after ClosePanels, since
        // removing a panel higher up shifts the rows that follow it.
        panel->transform().SetSiblingIndex(row.transform().GetSiblingIndex() + 1);
        detailPanelDict[&row] = panel;
    }
    // Needed after opening and after closing, as the rows below have to move either way.
    QXRefLayout::Reposition(*table, kRows, false);
    const bool last = !detailItems.empty() && detailItems.back().Raw() == &row;
    // The last row's panel opens beneath the visible part of a long list, so it is scrolled into
    // view. The lookup is repeated because this point is also reached after closing, when no panel
    // is left.
    if (last && detailItems.size() > kRowsInView)
        if (auto open = detailPanelDict.find(&row); open != detailPanelDict.end() && open->second)
            QXRefLayout::MovePanelToHotArea(
                *table, kScroll, Ref<engine::Transform>(&open->second->transform()), false);
}

void RegisterPlayerCompare() {
    engine::ComponentTypes::RegisterOnce<PlayerCompareView>("PlayerCompareView");
    engine::ComponentTypes::RegisterOnce<PlayerCompareButton>("PlayerCompareButton");
    engine::ComponentTypes::RegisterOnce<PlayerCompareDetailItem>("PlayerCompareDetailItem");
    engine::ComponentTypes::RegisterOnce<PlayerCompareDetailDataPanel>(
        "PlayerCompareDetailDataPanel");
    // These names are the strings by which triggers find the methods, so renaming a method does
    // not change them.
    QXTriggerDelegate::Register<PlayerCompareView>("OnFunction", &PlayerCompareView::OnFunction);
    QXTriggerDelegate::Register<PlayerCompareView>("OnClose", &PlayerCompareView::OnClose);
    QXTriggerDelegate::Register<PlayerCompareButton>("OnClick", &PlayerCompareButton::OnClick);
    QXTriggerDelegate::Register<PlayerCompareDetailItem>("OnClick",
                                                         &PlayerCompareDetailItem::OnClick);
    auto& services = QXServices::Instance();
    // Keeps a manager that is already registered, along with its state, when this function runs
    // again.
    if (!services.GetService<IPlayerCompareManager>())
        services.Regist<IPlayerCompareManager>(std::make_shared<PlayerCompareManager>());
}

}  // namespace qx::features::shop
