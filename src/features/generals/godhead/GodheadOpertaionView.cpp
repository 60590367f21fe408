/*
 * Drives the godhead pop-up: it fills the labels and cells from a record, and turns button codes
 * into requests, events or callbacks. Records come from an opener through the setters, or from an
 * answer that _OnInit reads, which fills the recast side and the cost rows itself. Cells and cost
 * bars load asynchronously behind a loading flag, and when one arrives it takes the member's
 * current value, so a newer record or cost list wins over the one that started the load. Commands
 * act on _itemData; the recast record is kept apart and only displayed.
 */
#include "features/generals/godhead/GodheadOpertaionView.h"

#include <any>
#include <utility>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/ConfirmmationResponse.h"
#include "requests/ItemRequests.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

// Dictionary ids used by the two label builders below; the ids that the members need are in the
// class.
constexpr int32_t kRequiredLevel = 6236, kNeed = 6237, kObtainTitle = 6238, kSpecialTitle = 6240;
constexpr int32_t kNothing = 21407;

const std::string& Text(int32_t id) { return ConstDict::Instance().Get(id); }

// Empty pieces are dropped: "a##b#" split at "#" gives "a" and "b", and an empty text gives no
// pieces. After a trailing separator the loop runs once more with from equal to the size, adds
// nothing and stops.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    size_t from = 0;
    while (from <= text.size()) {
        const size_t at = text.find(sep, from);
        const size_t end = at == std::string::npos ? text.size() : at;
        if (end > from) out.push_back(text.substr(from, end - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    return out;
}

// The builders below end their rows with a newline, and this takes the last one off. A text of
// blanks alone returns early, as there is no first character to cut from.
std::string Trim(const std::string& text) {
    const char* space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The brackets are shown as they are, not read as a markup tag ("[Blade]" would be one).
std::string Bracketed(const std::optional<std::string>& text) {
    // Only the opening bracket is doubled, so "Blade" becomes "[[Blade]"; an absent text gives
    // "[[]".
    return "[[" + text.value_or("") + "]";
}

// The state text of a godhead; `needSet` asks for the record to carry the field at all.
std::string StateText(const msg::QX8_WuQiDetailResponse& d, bool needSet) {
    // Without this test a record that never carried the field would be judged by whatever value
    // the getter returns. SetItem asks for it, SetRecastItem does not.
    if (needSet && !d.__isset.identifyState) return {};
    if (d.get_IdentifyState() == 0) return Bracketed(Text(GodheadOpertaionView::kUnidentified));
    if (d.get_IdentifyState() == 1) return Bracketed(Text(GodheadOpertaionView::kIdentified));
    // A state other than 0 or 1 gives an empty text, which blanks the label.
    return {};
}

// The pointer is borrowed and stays valid only while the entry keeps its detail. A null entry and
// an entry without detail both give null, so callers need one test.
const msg::QX8_WuQiDetailResponse* DetailOf(const GodheadOpertaionView::Entry& e) {
    return e ? e->get_Detail().get() : nullptr;
}
}  // namespace

namespace godhead {

// Cuts at the first "#", treats the part before it specially and splits the rest. "[7CE1D9]Force
// 5##Wind" gives "Force 5" and "Wind": the first eight characters go with the tag, and the empty
// piece between the two "#" is dropped.
std::vector<std::string> AttributePieces(const std::string& text) {
    // The colour tag is looked for in the first piece as split, an empty one too ("#[..]x"
    // keeps its tag on the second piece).
    const size_t cut = text.find('#');
    // Without a "#", cut is npos and substr takes the whole text, so a single attribute is handled
    // as the first piece.
    std::string first = text.substr(0, cut);
    // A colour tag "[RRGGBB]" leads the first piece; too short to carry one, nothing is left.
    if (first.find('[') != std::string::npos)
        first = first.size() > 8 ? first.substr(8) : std::string();
    std::vector<std::string> pieces;
    if (!first.empty()) pieces.push_back(std::move(first));
    if (cut != std::string::npos)
        for (auto& piece : Split(text.substr(cut + 1), '#')) pieces.push_back(std::move(piece));
    return pieces;
}

// The comma wins when both separators occur: "a#b,c" gives "a#b" and "c". An empty text comes back
// as one empty piece, so the caller tests for empty first.
std::vector<std::string> ObtainPieces(const std::string& text) {
    if (text.find(',') != std::string::npos) return Split(text, ',');
    if (text.find('#') != std::string::npos) return Split(text, '#');
    return {text};
}

// Builds the label from top to bottom: level, need, one coloured row for each attribute piece,
// then what the godhead grants. SetItem and SetRecastItem both use it, so the two sides of a
// comparison have the same layout.
std::string MainAttributeText(const Detail& d) {
    std::string out = Format("{0}: [E9E3D5]{1}[-]", Text(kRequiredLevel), d.get_RequiredLevel());
    out += "\n";
    out += Text(kNeed) + ": [E9E3D5]" + d.get_NeedStr().value_or("") + "[-]\n";
    for (const auto& piece : AttributePieces(d.get_AttributeStr().value_or("")))
        out += "[7CE1D9]" + piece + "\n";
    out += Text(kObtainTitle) + ":\n";
    // Tested before splitting, because ObtainPieces would turn an empty text into a blank row
    // instead of the placeholder.
    const std::string obtain = d.get_ObtainAttributeStr().value_or("");
    if (obtain.empty()) {
        out += "[E9E3D5]" + Text(kNothing) + "[-]\n";
    } else {
        for (const auto& piece : ObtainPieces(obtain)) out += piece + "\n";
    }
    return Trim(out);
}

// Unlike the main attributes, the pieces go out as they come, with no colour tag removed or added:
// "A##B" gives the rows "A" and "B" under the heading.
std::string SpecialAttributeText(const Detail& d) {
    std::string out = Text(kSpecialTitle) + ":\n";
    const std::string special = d.get_SpecialAttributeStr().value_or("");
    if (special.empty()) {
        out += "[DCF7FF]" + Text(kNothing) + "[-]";
    } else {
        for (const auto& piece : Split(special, '#')) out += piece + "\n";
    }
    return Trim(out);
}

}  // namespace godhead

// ---- layout

void GodheadOpertaionView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    // Openers switch buttons on one by one, so the screen starts with all of them hidden. Ids that
    // the scene lacks are skipped by show.
    for (int32_t id = kFirstButton; id <= kLastButton; ++id) show(id, false);
    show(kBuildNode, false);
    show(kIdentifyNode, false);
    show(kPanel, false);
    // The single view is the default; a recast answer swaps the two nodes in _OnInit.
    show(kSingle, true);
    show(kCompare, false);
}

void GodheadOpertaionView::_OnDestroy() {
    _item = nullptr;
    _item1 = nullptr;
    _contrl = nullptr;
    forgeContrl_ = nullptr;
    QXSceneViewer::_OnDestroy();
}

// Tolerates a missing table or id, so callers can name elements without checking that this scene
// has them.
void GodheadOpertaionView::show(int32_t id, bool visible) {
    auto table = RefData();
    if (table && table->Exist(id)) Ext::SetVisiable(*table, id, visible);
}

void GodheadOpertaionView::text(int32_t id, const std::string& value) {
    auto table = RefData();
    if (table && table->Exist(id)) Ext::SetText(*table, id, value);
}

void GodheadOpertaionView::SetTitle1(const std::string& title) { text(kTitle1, title); }

// The second title sits on the scene under two ids, so both are written together.
void GodheadOpertaionView::SetTitle2(const std::string& title) {
    text(kTitle2a, title);
    text(kTitle2b, title);
}

void GodheadOpertaionView::SetIdentificationName(const std::string& name) {
    text(kIdentifyName, name);
}

// Three cases: an existing cell is simply rebound; a load in progress is left to finish, since its
// callback reads the member and not this argument; otherwise a pooled cell is requested. The
// caller must therefore store the entry in its member before calling.
void GodheadOpertaionView::bindCell(engine::Ref<ItemData6>& cell, bool& loading, int32_t mount,
                                    const Entry& entry) {
    if (cell) {
        cell->SetResponse(entry);
        return;
    }
    auto table = RefData();
    if (loading || !table || !table->Exist(mount)) return;
    // Set before the request, since a callback that ran at once would clear the flag and a later
    // assignment would leave it stuck.
    loading = true;
    engine::Ref<GodheadOpertaionView> self(this);
    // The callback chooses its members by this flag. The reference parameters point into the view,
    // which may be gone when the cell arrives, so they are not captured.
    const bool main = mount == kCell;
    Ext::InstantiatePoolUnit<ItemData6>(
        *table, mount, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
        Callback<void(engine::Ref<ItemData6>)>([self, main](engine::Ref<ItemData6> made) {
            if (!made) return;
            // With the screen gone nothing would own the cell, so it is destroyed here.
            if (!self) {
                engine::Destroy(engine::Ref<engine::Object>(&made->gameObject()));
                return;
            }
            (main ? self->itemLoading_ : self->item1Loading_) = false;
            made->SetMode(ItemData6::Mode::Simple);
            // The entry bound now, which may have changed while the cell loaded.
            made->SetResponse(main ? self->_itemData : self->recast_);
            (main ? self->_item : self->_item1) = made;
        }));
}

// A record without detail is ignored and the former godhead stays on show. Otherwise the record
// replaces _itemData, which the commands, events and callbacks use from then on.
void GodheadOpertaionView::SetItem(dispatch::steps::WuQiRecord data) {
    const auto* d = DetailOf(data);
    if (!d) return;
    // Moving the shared pointer does not move the detail, so d remains valid below. The member
    // must be set before bindCell, whose callback reads it.
    _itemData = std::move(data);
    bindCell(_item, itemLoading_, kCell, _itemData);
    text(kName, d->get_Name().value_or(""));
    text(kArms, Bracketed(d->get_ArmsName()));
    text(kBodyPart, Bracketed(d->get_BodyPartStr()));
    text(kState, StateText(*d, true));
    text(kMainText, godhead::MainAttributeText(*d));
    text(kSpecialText, godhead::SpecialAttributeText(*d));
    // The build and identify rows appear only when the record carries their names; hiding them
    // also keeps a name left by an earlier record out of sight.
    show(kBuildNode, d->__isset.buildName);
    if (d->__isset.buildName) text(kBuildName, d->get_BuildName().value_or(""));
    show(kIdentifyNode, d->__isset.identifyName);
    if (d->__isset.identifyName) text(kIdentifyName, d->get_IdentifyName().value_or(""));
}

// Only the detail is put into the new entry, so the instance id that the requests use is that of a
// fresh entry.
void GodheadOpertaionView::SetItem(const std::shared_ptr<godhead::Detail>& detail) {
    if (!detail) return;
    auto entry = std::make_shared<msg::QX8_WuQiBagResponse>();
    entry->set_Detail(detail);
    SetItem(entry);
}

// Fills the comparison side and leaves _itemData alone, so the buttons still act on the first
// godhead.
void GodheadOpertaionView::SetRecastItem(dispatch::steps::WuQiRecord data) {
    const auto* d = DetailOf(data);
    if (!d) return;
    recast_ = std::move(data);
    bindCell(_item1, item1Loading_, kCell2, recast_);
    text(kName2, d->get_Name().value_or(""));
    text(kArms2, Bracketed(d->get_ArmsName()));
    text(kState2, StateText(*d, false));
    text(kBodyPart2, Bracketed(d->get_BodyPartStr()));
    text(kMainText2, godhead::MainAttributeText(*d));
}

// Keeps one cost bar for the screen's lifetime and moves it between mounts. A missing mount
// returns before anything is stored, so the former row stays as it was.
void GodheadOpertaionView::SetBottomConsume(dispatch::steps::ResourceList resources,
                                            int32_t parentId) {
    auto table = RefData();
    if (!table) return;
    auto parent = table->Exist(parentId) ? table->GetEngineElementTransform(parentId) : nullptr;
    if (!parent) return;
    // The answer's costs stay what the furnace and the fitting are handed; these are the row's.
    bottomCosts_ = resources;
    contrlParent_ = parentId;
    // A request for another mount carries the bar over instead of loading a second one.
    if (_contrl) {
        if (_contrl->transform().parent() != parent.Get())
            _contrl->transform().SetParent(parent.Get(), false);
        _contrl->Build(resources);
        return;
    }
    // The new costs and mount are stored above, so the load already running will apply them.
    if (contrlLoading_) return;
    contrlLoading_ = true;
    engine::Ref<GodheadOpertaionView> self(this);
    Utils::LoadConsumable(parent, [self](engine::Ref<ConsumableTemplateContrl> c) {
        if (!self) return;
        self->contrlLoading_ = false;
        if (!c) return;
        // Set before the call below, which then takes the branch for an existing bar and cannot
        // start another load.
        self->_contrl = c;
        // The latest request, which may have moved while the bar loaded.
        self->SetBottomConsume(self->bottomCosts_, self->contrlParent_);
    });
}

void GodheadOpertaionView::SetButtonState(int32_t id, int32_t state) {
    auto table = RefData();
    if (table) Ext::SetButtonState(*table, id, static_cast<QXUITriggerState>(state));
}

// A missing table, id or trigger reads as Null, so the comparison in OnFunction fails and the
// button counts as an ordinary one.
int32_t GodheadOpertaionView::GetButtonState(int32_t id) {
    auto table = RefData();
    if (!table || !table->Exist(id)) return static_cast<int32_t>(QXUITriggerState::Null);
    auto trigger = table->ProbeEngineElement<QXUIEventTrigger>(id);
    return static_cast<int32_t>(trigger ? trigger->State() : QXUITriggerState::Null);
}

// ---- commands

int32_t GodheadOpertaionView::targetUser() const {
    // The id is optional, so that "no user named" differs from any number; without one the
    // player's own id is used.
    return _userId ? *_userId : QXUserInfo::GameUserId();
}

int32_t GodheadOpertaionView::instanceId() const {
    return _itemData ? _itemData->get_Instance_id() : 0;
}

// Both values must be non-zero: trait 5 with state 1 passes, trait 5 with state 0 does not, and a
// missing record never does.
bool GodheadOpertaionView::identifiable() const {
    const auto* d = DetailOf(_itemData);
    return d && d->get_Trait() != 0 && d->get_IdentifyState() != 0;
}

// Two routes for the same text: the screen's own hint rows, asked for by button 15 alone, or the
// shared dialog manager.
void GodheadOpertaionView::hint(int32_t textId, bool ownRows) {
    if (ownRows)
        AddHint(Text(textId));
    else
        DialogMgr::Instance().AddHint(Text(textId), 0, 0, true, 2, 0);
}

// The order is a contract: record, costs, odds text. The values travel as std::any, whose cast
// needs the exact type, so changing a member's type here breaks the receivers too.
void GodheadOpertaionView::handOver(int32_t eventId) {
    GameEventManager::Instance().Dispatch(
        eventId, std::make_shared<InputEventParam>(
                     std::vector<std::any>{_itemData, _consumeList, _succesRatio}));
}

void GodheadOpertaionView::close() {
    if (closing_) return;
    OnBack();
}

void GodheadOpertaionView::OnBack() {
    if (closing_) return;
    // Set before the callback, so a handler that closes the screen again returns at once and is
    // not called twice.
    closing_ = true;
    if (OnCloseInvoke) OnCloseInvoke(_itemData);
    QXSceneViewer::OnBack();
}

// The code is the button's, while the first request argument is the operation, and the two often
// differ: button 3 sends 16, button 9 sends 8, buttons 8 and 15 send 11. Commands that need a
// record return silently without one.
void GodheadOpertaionView::OnFunction(int32_t code) {
    namespace RF = RequestFactory;
    const int32_t own = QXUserInfo::GameUserId();
    switch (code) {
        case 1: {
            if (!_itemData) return;
            if (!identifiable()) return hint(kNotIdentifiable, false);
            engine::Ref<GodheadOpertaionView> self(this);
            // The hand-over and the closing wait for the goto's callback. The screen may be gone
            // by then, hence the check inside.
            GotoRunner::Goto(Text(kEvaluateGoto), GotoSource::Config, [self] {
                if (!self) return;
                self->handOver(GameEventConst::GODHEAD_PLAN_PUT_IN_FITTING);
                self->close();
            });
            return;
        }
        case 2:
            // A grey button can still be pressed; it then explains itself with the opener's Tip
            // and equips nothing.
            if (GetButtonState(2) == static_cast<int32_t>(QXUITriggerState::GrayButEnable)) {
                DialogMgr::Instance().AddHint(Tip, 0, 0, true, 2, 0);
                return;
            }
            // The callback runs before the screen closes, and OnCloseInvoke follows with the same
            // record.
            if (OnEquip) OnEquip(_itemData);
            return close();
        case 3:
            if (!_itemData) return;
            RF::SendQX8_ArtifactMakeRequest(16, 0, instanceId(), targetUser(), nullptr, 0);
            return;
        case 4:
            handOver(GameEventConst::GODHEAD_PLAN_PUT_IN_FURNACE);
            return close();
        case 5:
            return togglePanel(false);
        case 6:
            if (!_itemData) return;
            return pickContact();
        case 7:
            handOver(GameEventConst::GODHEAD_PLAN_PUT_IN_FITTING);
            return close();
        // Both buttons send operation 11 for the player's own id, not the target user's; they
        // differ only in where the refusal is shown.
        case 8:
        case 15:
            if (!_itemData) return;
            if (!identifiable()) return hint(kNotIdentifiable, code == 15);
            RF::SendQX8_ArtifactMakeRequest(11, 0, instanceId(), own, nullptr, 0);
            return;
        case 9:
            if (!_itemData) return;
            RF::SendQX8_ArtifactMakeRequest(8, 0, instanceId(), targetUser(), nullptr, 0);
            return;
        case 12:
            if (!_itemData) return;
            RF::SendQX8_ArtifactMakeRequest(12, 0, instanceId(), 0, nullptr, 0);
            return close();
        case 13: {
            if (!_itemData) return;
            auto ask =
                std::make_shared<msg::ConfirmmationResponse>(0, 0, Text(kDropConfirm), false);
            engine::Ref<GodheadOpertaionView> self(this);
            // Taken now, so the request concerns the godhead the player was asked about even if
            // the record changes meanwhile. A yes is sent even when the screen has gone; only the
            // closing depends on it.
            const int32_t instance = instanceId();
            DialogMgr::Instance().OpenConfirmmationDialog(ask, [self, instance](bool ok) {
                if (!ok) return;
                RF::SendQX8_ArtifactMakeRequest(13, 0, instance, 0, nullptr, 0);
                if (self) self->close();
            });
            return;
        }
        case 14:
            if (OnChange) OnChange(_itemData);
            return close();
        case 16:
            return togglePanel(true);
        default:
            return;
    }
}

// Loads the contacts picker under its mount. The flag stops a second press from loading another,
// and both the arrival and the failure callback clear it, so a failed load can be tried again.
void GodheadOpertaionView::pickContact() {
    auto table = RefData();
    if (pickerLoading_ || !table || !table->Exist(kPicker)) return;
    pickerLoading_ = true;
    engine::Ref<GodheadOpertaionView> self(this);
    const int32_t instance = instanceId();
    Utils::LoadComponent<engine::GameObject>(
        IEmailContactsPanel::ComponentId, table->GetEngineElementTransform(kPicker),
        [self, instance](engine::Ref<engine::GameObject> go) {
            if (self) self->pickerLoading_ = false;
            if (!go) return;
            IEmailContactsPanel* picker = nullptr;
            // The panel is found by its interface among the object's components, so no concrete
            // panel type is needed here.
            for (auto& c : go->GetComponents<engine::Component>())
                if ((picker = dynamic_cast<IEmailContactsPanel*>(c.Get()))) break;
            if (!picker) {
                XLogger::LogWarning("godhead screen: the contacts picker has no panel");
                return;
            }
            // Captures the instance id and not the view, so a confirmation still goes out after
            // this screen has closed.
            picker->SetConfirm([instance](int32_t userId, const std::string&) {
                RequestFactory::SendQX8_ArtifactMakeRequest(7, QXUserInfo::GameUserId(), instance,
                                                            userId, nullptr, 0);
            });
            picker->ConfiromButton(true);
            picker->Open();
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            if (self) self->pickerLoading_ = false;
        });
}

// ---- the attribute panel

void GodheadOpertaionView::togglePanel(bool recastTitle) {
    // The flag covers closing as well as opening: presses are ignored until finishPanel clears it.
    if (isOpening) return;
    auto table = RefData();
    if (!table) return;
    isOpening = true;
    const bool opening = !isOpen;
    // Opening shows the panel before the animation so that it can be seen; closing hides it
    // afterwards, in finishPanel. Button 16 also sets the title, while button 5 leaves it as it
    // was.
    if (opening) {
        if (recastTitle) SetTitle2(Text(kAttributesTitle));
        show(kPanel, true);
    }
    const int32_t group = opening ? kOpenPanel : kClosePanel;
    // Without its animation the panel switches at once; waiting would ignore every later press.
    if (!table->ProbeEngineElement<nTweenGroup>(group)) return finishPanel(opening);
    engine::Ref<GodheadOpertaionView> self(this);
    Ext::StartAnimation(*table, group, true, true, Ext::OnFinish([self, opening] {
        if (self) self->finishPanel(opening);
    }));
}

void GodheadOpertaionView::finishPanel(bool opened) {
    isOpen = opened;
    isOpening = false;
    if (!opened) show(kPanel, false);
}

// ---- answers 391

void GodheadOpertaionView::_OnInit() {
    const auto& answer = QXThriftData();
    if (!answer) return;
    // Stored before the branches, because showForgeCost builds from the member. An answer without
    // costs replaces the former list too.
    _consumeList = answer->get_ConsumeResource();
    const int8_t type = answer->get_RespType();
    const bool hasCost = _consumeList && !_consumeList->empty();
    if (type == 3 && hasCost) {
        showForgeCost();
    } else if ((type == 10 || type == 11) && answer->get_IdentifyResource()) {
        SetTitle1(Text(kRecastTitle1));
        SetTitle2(Text(kRecastTitle2));
        SetRecastItem(answer->get_IdentifyResource());
        show(kPanel, true);
        show(kCompare, true);
        show(kSingle, false);
        // The recast leaves three choices: button 12 sends operation 12, button 13 sends operation
        // 13 after a question, and button 8 sends operation 11 again.
        for (int32_t id : {12, 13, 8}) Button(id, true);
        for (int32_t id : {5, 7, 14, 15, 16, 3, 10}) Button(id, false);
        Label102(false);
        SetBottomConsume(_consumeList, kCostMount1);
        // Both flags are reset so that the toggle below opens the panel and plays its animation.
        // With isOpen still true it would close the panel, and with isOpening still true it would
        // do nothing.
        isOpen = false;
        isOpening = false;
        OnFunction(5);
    }
    // An answer that lacks the field keeps the earlier odds text, which handOver goes on sending.
    if (answer->__isset.buildOddsStr) _succesRatio = answer->get_BuildOddsStr().value_or("");
}

void GodheadOpertaionView::showForgeCost() {
    auto table = RefData();
    if (!table || !table->Exist(kForgeCost)) return;
    // One forge bar, rebuilt by each answer: a bar per answer piled up under the mount.
    auto build = [](GodheadOpertaionView& view, ConsumableTemplateContrl& bar) {
        // The lambda captures nothing and gets the view as an argument, so the load callback can
        // hold a copy and pass in the view it has just checked.
        auto t = view.RefData();
        bar.SetTemplateItemId(kForgeCellTemplate);
        bar.StyleItemScale(kForgeCellScale);
        // The spacing is optional in the scene's table; without it the bar keeps its own padding.
        if (t && t->IsThat<engine::Vector3>(kCostSpacing)) {
            const auto spacing = t->GetElement<engine::Vector3>(kCostSpacing);
            bar.StyleItemPadding({spacing.x, spacing.y, 0});
        }
        bar.StyleColumns(3);
        // Reads the member rather than a captured list, so an answer that arrives while the bar
        // loads is the one shown.
        bar.Build(view._consumeList);
    };
    if (forgeContrl_) return build(*this, *forgeContrl_);
    if (forgeLoading_) return;
    forgeLoading_ = true;
    engine::Ref<GodheadOpertaionView> self(this);
    Utils::LoadComponent<ConsumableTemplateContrl>(
        ConsumableTemplateContrl::BarTemplate, table->GetEngineElementTransform(kForgeCost),
        [self, build](engine::Ref<ConsumableTemplateContrl> c) {
            if (!self || !c) return;
            self->forgeLoading_ = false;
            self->forgeContrl_ = c;
            build(*self, *c);
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            // Clearing the flag lets the next answer with costs try the load again.
            XLogger::LogError("godhead screen: the forge cost row did not load");
            if (self) self->forgeLoading_ = false;
        });
}

// Methods are registered under string names, so renaming a method here must not change the strings
// that refer to it.
void RegisterGodheadOpertaionView() {
    engine::ComponentTypes::RegisterOnce<GodheadOpertaionView>("GodheadOpertaionView");
    QXTriggerDelegate::Register<GodheadOpertaionView>("OnFunction",
                                                      &GodheadOpertaionView::OnFunction);
    QXTriggerDelegate::Register<GodheadOpertaionView>("OnBack", &GodheadOpertaionView::OnBack);
}

}  // namespace qx::features::generals
