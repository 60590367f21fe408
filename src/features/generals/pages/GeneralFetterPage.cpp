/*
 * Shows the fetters of one general as rows on a page, and opens a dialog from which a fetter is
 * activated or raised. The page sends a query and its _OnInit fills the rows from the answer. A
 * pressed row goes through OpenFetterUpgradeView to the dialog, whose button sends the act
 * request. An answer that carries a single changed fetter is written back into its row and into
 * the dialog, once that is loaded. Rows and dialog take their numbered states from the functions
 * in the fetters namespace, which get recruit state and star level passed in as functions.
 */
#include "features/generals/pages/GeneralFetterPage.h"

#include <algorithm>
#include <exception>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "features/generals/cards/GeneralWidgets.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "requests/RequestFactory.h"
#include "state/generals/GeneralAttribute.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Widget.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
using A = GeneralAttribute;
namespace msg = com::tolvo::messages;
// Template of the own card and of the other members' cards alike, in the rows and in the dialog.
constexpr int32_t kIconCard = 100020000;

// Zero is the value RowState accepts as present; anything else counts the member as missing.
int32_t RecruitState(int32_t id) {
    return GeneralMgr::Instance().GetAttributeI32(id, static_cast<int32_t>(A::state));
}
int32_t StarLevel(int32_t id) {
    return GeneralMgr::Instance().GetAttributeI32(id, static_cast<int32_t>(A::star_lvl));
}
// An absent list reads as a shared empty one, so callers can loop without a check. The result is a
// reference, to be used only while the record is alive.
const std::vector<int32_t>& Members(const FetterRecord& fetter) {
    static const std::vector<int32_t> none;
    return fetter.get_General_list() ? *fetter.get_General_list() : none;
}
// A key without a text gives an empty string, never a null to dereference.
std::string MapText(int32_t map, int32_t key) {
    const auto* text = ConstDict::Instance().GetStringDictValue(map, key);
    return text ? *text : std::string();
}
// A whole number written at a table's element; `fallback` when there is none or it is below 1.
int32_t NumberAt(IQXRefData& table, int32_t element, int32_t fallback) {
    if (!table.Exist(element)) return fallback;
    const int32_t v = table.GetElement(element).As<int32_t>();
    return v >= 1 ? v : fallback;
}

// A member card: the hidden parts, the scale, and the mirror's record of the member. A member
// the mirror lacks has no record to show, so its card stays hidden.
void ShowMember(const engine::Ref<QXGeneralIconItem>& card, int32_t id, float scale) {
    if (!card) return;
    card->AddHiddenParts(fetters::MemberHiddenParts());
    if (scale != 1.f) card->SetScale(scale);
    auto record = GeneralMgr::Instance().GetGeneralResponse(id);
    // Set both ways, so a card hidden for one member shows again when it is given a member with a
    // record.
    card->gameObject().SetActive(static_cast<bool>(record));
    if (record) card->SetGeneral(record, false);
}

// The own card under `mount`, made once.
void ShowHost(QXBaseRefBehaviour& owner, engine::Ref<QXGeneralIconItem>& host, bool& loading,
              int32_t mount, const GeneralRecordPtr& general, float scale) {
    auto table = owner.RefData();
    if (!table || !table->Exist(mount)) return;
    // A card that exists is only given the new general; parts and scale were settled when it was
    // made. A null general leaves it as it is.
    if (host) {
        if (general) host->SetGeneral(general, false);
        return;
    }
    if (loading) return;
    // Raised before the request, so an answer arriving within the call itself still ends with the
    // flag down, and a second call meanwhile does not make a second card.
    loading = true;
    // The callback writes through these raw pointers, so host and loading must be fields of the
    // owner whose token the callback carries, never locals of the caller.
    auto* hostSlot = &host;
    auto* loadingFlag = &loading;
    Ext::InstantiatePoolUnit<QXGeneralIconItem>(
        *table, mount, kIconCard, QXLResType::TemplateUIComponent,
        Callback<void(engine::Ref<QXGeneralIconItem>)>(
            dynamic_cast<engine::Object&>(owner).Token(),
            [hostSlot, loadingFlag, general, scale](engine::Ref<QXGeneralIconItem> card) {
                *loadingFlag = false;
                // The flag is already down here, so a load that brought no card can be tried again
                // by the next call.
                if (!card) return;
                *hostSlot = card;
                card->AddHiddenParts(fetters::MemberHiddenParts());
                if (scale != 1.f) card->SetScale(scale);
                if (general) card->SetGeneral(general, false);
            }));
}
}  // namespace

// ---- the rules

namespace fetters {

const std::vector<int32_t>& MemberHiddenParts() {
    static const std::vector<int32_t> parts = {5, 8, 9, 10, 11, 12, 14, 15, 16, 17, 21, 22};
    return parts;
}

// State of a fetter not yet active: 0 when at least one member is missing, 2 when all are there.
// An empty member list gives 2, as nobody is missing.
int32_t RowState(const FetterRecord& fetter, const std::function<int32_t(int32_t)>& recruitState) {
    const auto& ids = Members(fetter);
    const bool missing =
        std::any_of(ids.begin(), ids.end(), [&](int32_t id) { return recruitState(id) != 0; });
    return missing ? 0 : 2;
}

// States of the dialog: 0 and 2 as in RowState while inactive, 3 when the next level can be had, 4
// when a member's star is too low, 5 at the top. The order matters: the top is tested before the
// stars, so a full fetter is 5 whatever its members have.
int32_t DialogState(const FetterRecord& fetter, int32_t maxLevel,
                    const std::function<int32_t(int32_t)>& recruitState,
                    const std::function<int32_t(int32_t)>& star) {
    if (fetter.get_State() == 0) return RowState(fetter, recruitState);
    const int32_t level = fetter.get_Level();
    if (level >= maxLevel) return 5;
    const auto& ids = Members(fetter);
    // Every member's star must exceed the current level. At level 2 with stars 3, 4 and 2 the last
    // one is behind and the state is 4; once it reaches 3 the state is 3.
    const bool behind =
        std::any_of(ids.begin(), ids.end(), [&](int32_t id) { return star(id) <= level; });
    return behind ? 4 : 3;
}

// Keeps the order of the list, and drops every entry equal to self, so the own card is not shown
// twice.
std::vector<int32_t> Others(const FetterRecord& fetter, int32_t self) {
    std::vector<int32_t> out;
    for (int32_t id : Members(fetter))
        if (id != self) out.push_back(id);
    return out;
}

// Turns a backslash followed by the letter n, two characters in the text, into one real line
// break. The four characters a, backslash, n, b come out as three. Any other backslash, including
// one at the very end, is copied unchanged.
std::string DialogText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace fetters

// ---- one row

void QX8FetterItem::_OnInit() {
    auto table = RefData();
    const auto& fetter = QXThriftData();
    if (!table || !fetter) return;
    // Server text, shown as text.
    if (table->Exist(kName)) Ext::SetText(*table, kName, fetter->get_Name().value_or(""));
    if (table->Exist(kDesc)) Ext::SetText(*table, kDesc, fetter->get_Desc().value_or(""));
    // The level points and the state text exclude each other: an active fetter shows its level, an
    // inactive one why it is or is not ready.
    const bool active = fetter->get_State() != 0;
    if (table->Exist(kLevel)) Ext::SetVisiable(*table, kLevel, active);
    if (table->Exist(kState)) Ext::SetVisiable(*table, kState, !active);
    if (active) {
        if (auto points = table->ProbeEngineElement<QXGeneralPoints>(kLevel))
            points->SetSimpleLevel(fetter->get_Level());
    } else {
        state = fetters::RowState(*fetter, RecruitState);
        if (table->Exist(kState)) Ext::SetText(*table, kState, MapText(kStateTexts, state));
    }
    ShowHost(*this, host, hostLoading_, kHostMount, General, kCardScale);
    if (table->Exist(kOthers)) {
        // Without a general the id to leave out is 0, so members with real ids all stay in the
        // list.
        const auto ids = fetters::Others(*fetter, General ? General->get_General_id() : 0);
        // The finish handler may run after the row is gone, so it holds a reference it can test
        // instead of a bare this.
        engine::Ref<QX8FetterItem> self(this);
        Ext::UpdateListPoolUnitRef<QXGeneralIconItem, int32_t>(
            *this, kOthers, kIconCard, QXLResType::TemplateUIComponent, others, ids,
            [](engine::Ref<QXGeneralIconItem> card, const int32_t& id) {
                ShowMember(card, id, kCardScale);
            },
            Ext::OnFinish([self] {
                if (!self) return;
                if (auto t = self->RefData(); t && t->Exist(kOthersAnim))
                    Ext::StartAnimation(*t, kOthersAnim, true, true);
            }),
            true);
    }
    // The page numbers rows from 1, so the first row gets kGuideBase + 1.
    if (auto trigger = table->ProbeEngineElement<QXUIEventTrigger>(kTrigger))
        trigger->SetGuid(Index + kGuideBase);
    // Built from the fetter's own id, not its position: id 7 gives "fetter-7" wherever the row
    // stands.
    if (auto press = table->ProbeEngineElement<widgets::Widget>(kTrigger))
        press->set_elementId("fetter-" + std::to_string(fetter->get_Fetter_id()));
}

void QX8FetterItem::OnFunction() {
    if (OnClickCallBack) OnClickCallBack(engine::Ref<QX8FetterItem>(this));
}

// ---- the dialog

void QXGeneralFetterView::PlayAnimOn() {
    // A refresh in place does not replay the opening.
    if (IsUpdateData) {
        // Valid for one refresh only; left standing, it would also swallow the animation of the
        // next real opening.
        IsUpdateData = false;
        return;
    }
    AbstractDialogView::PlayAnimOn();
}

int32_t QXGeneralFetterView::MaxLevel() {
    auto table = RefData();
    // The table may carry its own maximum; a missing element or a value below 1 falls back to the
    // default.
    return table ? NumberAt(*table, kMaxLevel, kDefaultMaxLevel) : kDefaultMaxLevel;
}

void QXGeneralFetterView::_OnInit() {
    AbstractDialogView::_OnInit();
    const auto& item = Data();
    // The view is reused from row to row, so both are cleared first and nothing of the previous
    // row survives an item that lacks them.
    General = nullptr;
    fetter = nullptr;
    if (item) {
        // The general travels as the first extra, put there by showDialog. The pointer form of
        // any_cast gives null for another type instead of throwing.
        if (!item->extra.empty())
            if (const auto* g = std::any_cast<GeneralRecordPtr>(&item->extra[0])) General = *g;
        // Data of another kind becomes null here, and the check below then leaves the dialog
        // unfilled.
        fetter = std::dynamic_pointer_cast<FetterRecord>(item->data);
    }
    auto table = RefData();
    if (!table || !fetter) return;
    if (table->Exist(kName)) Ext::SetText(*table, kName, fetter->get_Name().value_or(""));
    if (table->Exist(kText))
        Ext::SetText(*table, kText, fetters::DialogText(fetter->get_Total_desc().value_or("")));
    state = fetters::DialogState(*fetter, MaxLevel(), RecruitState, StarLevel);
    // States 3 to 5 belong to an active fetter, 0 and 2 to an inactive one.
    const bool active = state >= 3;
    QXUITriggerState button = QXUITriggerState::ShowButDisable;
    // Only 2, ready to activate, and 3, ready to raise, light the button; in 0, 4 and 5 it is
    // shown but disabled.
    if (state == 2 || state == 3) button = QXUITriggerState::EnableAndHightLight;
    if (table->Exist(kAction)) {
        Ext::SetEventTrigger(*table, kAction, button, MapText(kLabels, active ? 3 : 1));
        if (auto widget = table->ProbeEngineElement<widgets::Widget>(kAction))
            widget->set_elementId("fetter-action");
    }
    if (table->Exist(kLevelText)) {
        // Names the level to be reached, not the current one: at level 2 the text gets 3.
        if (state == 3 || state == 4)
            Ext::SetText(
                *table, kLevelText,
                qx::Format(ConstDict::Instance().Get(kNextLevel), fetter->get_Level() + 1));
        else if (state == 5)
            Ext::SetText(*table, kLevelText, ConstDict::Instance().Get(kAtMaximum));
    }
    if (state == 5) {
        // Nothing left to pay for.
        if (contrl) engine::Destroy(engine::Ref<engine::Object>(&contrl->gameObject()));
        // Cleared so that showCost loads a new control when a later row is below the top.
        contrl = nullptr;
    } else {
        showCost();
    }
    ShowHost(*this, host, hostLoading_, kHostMount, General, 1.f);
    if (table->Exist(kOthers)) {
        const auto ids = fetters::Others(*fetter, General ? General->get_General_id() : 0);
        Ext::UpdateListPoolUnitRef<QXGeneralIconItem, int32_t>(
            *this, kOthers, kIconCard, QXLResType::TemplateUIComponent, others, ids,
            [](engine::Ref<QXGeneralIconItem> card, const int32_t& id) {
                ShowMember(card, id, 1.f);
            },
            nullptr, true);
    }
}

void QXGeneralFetterView::showCost() {
    // A loaded control is simply rebuilt with the current fetter's cost.
    if (contrl) {
        if (fetter) contrl->Build(fetter->get_ListResponse());
        return;
    }
    auto table = RefData();
    if (costLoading_ || !table || !table->Exist(kCostMount)) return;
    auto mount = table->GetEngineElementSceneObject(kCostMount);
    if (!mount) return;
    costLoading_ = true;
    // The answer reads the fetter held at that moment, so if another row was opened during the
    // load, that row's cost is built.
    engine::Ref<QXGeneralFetterView> self(this);
    Utils::LoadConsumable(&mount->transform(), [self](engine::Ref<ConsumableTemplateContrl> c) {
        if (!self) return;
        self->costLoading_ = false;
        if (!c) return;
        self->contrl = c;
        // The first opening's cost too, unless it has reached the top since.
        if (self->fetter && self->state != 5) c->Build(self->fetter->get_ListResponse());
    });
}

void QXGeneralFetterView::OnFunction() {
    // Passing true makes the callback set in showDialog send the act request.
    if (const auto& item = Data()) InvokeGuarded(item->callback, true);
}

void QXGeneralFetterView::OnClose() {
    // Kept under the page for the next row: only hidden.
    engine::Ref<QXGeneralFetterView> self(this);
    // Runs at once when there is no closing animation, otherwise when it finishes, by which time
    // the view may be gone; hence the check.
    auto hide = [self] {
        if (self) self->gameObject().SetActive(false);
    };
    if (!closeAnim) {
        hide();
        return;
    }
    closeAnim->ResetToBegin();
    closeAnim->SetFinish(hide);
    closeAnim->OnSafeStart(true, 1);
}

// ---- the page

void QXGeneralFetterPageComp::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kFetterAnswer);
}

void QXGeneralFetterPageComp::_OnDestroy() {
    _OnUnregistResponseHandler(kFetterAnswer);
    QXRefThriftBehaviour::_OnDestroy();
}

// A null general is logged and the page keeps what it shows. For another general the entry
// animation is put back to its start, to be played when the list arrives.
void QXGeneralFetterPageComp::SetGeneral(const GeneralRecordPtr& general) {
    if (!general) {
        XLogger::LogError("武将数据为空----------------------->");
        return;
    }
    if (General && General->get_General_id() == general->get_General_id()) {
        // The same general again: a quiet refresh.
        General = general;
        // Holds for one list answer: _OnInit skips the entry animation once and raises the flag
        // again.
        startAnimation = false;
        RequestFactory::SendQX8GeneralFetterRequest(kQuery, _generalId, 0);
        return;
    }
    General = general;
    // Must be set before the answer is handled, since _OnInit compares against it.
    _generalId = general->get_General_id();
    RequestFactory::SendQX8GeneralFetterRequest(kQuery, _generalId, 0);
    if (auto table = RefData(); table && table->Exist(kAnim)) Ext::ResetAnimation(*table, kAnim);
}

// Changes only the id and asks for its data; General stays as it was.
void QXGeneralFetterPageComp::SetGeneralId(int32_t id) {
    _generalId = id;
    RequestFactory::SendQX8GeneralFetterRequest(kQuery, id, 0);
}

void QXGeneralFetterPageComp::_OnInit() {
    const auto& data = QXThriftData();
    auto table = RefData();
    // Drops an answer for another general: after a switch from 101 to 102, a late answer for 101
    // must not fill the rows.
    if (!data || !table || data->get_General_id() != _generalId) return;
    if (const auto& list = data->get_ListGeneralFetter()) {
        const int32_t templ = NumberAt(*table, kRowTemplateElement, kRowTemplate);
        // Shared with the row callback, which may be copied or outlive this call; rows get 1, 2, 3
        // in the order they are filled.
        auto counter = std::make_shared<int32_t>(1);
        engine::Ref<QXGeneralFetterPageComp> self(this);
        std::vector<std::shared_ptr<FetterRecord>> rows;
        // Null entries are left out here, so the row callback can count on a record and the
        // numbering has no gaps.
        for (const auto& f : *list)
            if (f) rows.push_back(f);
        Ext::UpdateListPoolUnitRef<QX8FetterItem, std::shared_ptr<FetterRecord>>(
            *this, kRows, templ, QXLResType::TemplateUIComponent, items, rows,
            [self, counter](engine::Ref<QX8FetterItem> row,
                            const std::shared_ptr<FetterRecord>& f) {
                if (!row || !self) return;
                // The row's _OnInit reads General and Index, so both are in place before the
                // record is handed over.
                row->General = self->General;
                row->Index = (*counter)++;
                row->OnClickCallBack = [self](engine::Ref<QX8FetterItem> item) {
                    if (self) self->OpenFetterUpgradeView(item);
                };
                row->SetQXThriftData(f);
            },
            nullptr, true);
        if (startAnimation && table->Exist(kAnim)) Ext::StartAnimation(*table, kAnim);
        startAnimation = true;
    }
    if (const auto& changed = data->get_GeneralFetter()) {
        const int32_t id = changed->get_Fetter_id();
        for (auto& row : items) {
            if (!row || !row->QXThriftData() || row->QXThriftData()->get_Fetter_id() != id)
                continue;
            // General, Index and the click callback stay from the list pass; only the record is
            // replaced.
            row->SetQXThriftData(changed);
            if (generalFetterView) {
                // Raised before the dialog gets its new data, so the refresh does not replay the
                // opening.
                generalFetterView->IsUpdateData = true;
                OpenFetterUpgradeView(row);
            }
            break;
        }
    }
}

void QXGeneralFetterPageComp::showDialog(const engine::Ref<QX8FetterItem>& row) {
    if (!row || !generalFetterView || !row->QXThriftData()) return;
    generalFetterView->gameObject().SetActive(true);
    auto item = std::make_shared<QXDialogItem>();
    item->componentId = kDialogTemplate;
    // Must stay the first extra and keep its exact type, as the dialog's _OnInit looks for a
    // GeneralRecordPtr there.
    item->extra = {row->General};
    item->data = row->QXThriftData();
    // Both ids are copied now, so the button acts on the row that was opened even if the page has
    // moved to another general.
    const int32_t general = row->General ? row->General->get_General_id() : _generalId;
    const int32_t fetter = row->QXThriftData()->get_Fetter_id();
    item->callback = Callback<void(bool)>(Token(), [general, fetter](bool ok) {
        if (ok) RequestFactory::SendQX8GeneralFetterRequest(kAct, general, fetter);
    });
    generalFetterView->SetData(item);
}

void QXGeneralFetterPageComp::OpenFetterUpgradeView(engine::Ref<QX8FetterItem> row) {
    if (!row) return;
    if (generalFetterView) {
        showDialog(row);
        return;
    }
    // Remembered before the loading check, so of several presses during the load the last one is
    // shown.
    pendingRow_ = row;
    if (dialogLoading_) return;
    auto table = RefData();
    auto mount = table && table->Exist(kDialogMount)
                     ? table->GetEngineElementTransform(kDialogMount)
                     : engine::Ref<engine::Transform>();
    // Without a mount of its own in the table the dialog hangs directly under the page.
    if (!mount) mount = engine::Ref<engine::Transform>(&transform());
    dialogLoading_ = true;
    engine::Ref<QXGeneralFetterPageComp> self(this);
    Utils::LoadComponent<QXGeneralFetterView>(
        kDialogTemplate, mount,
        [self](engine::Ref<QXGeneralFetterView> view) {
            // The page went away during the load, so nobody would own the view and it is destroyed
            // at once.
            if (!self) {
                engine::Destroy(engine::Ref<engine::Object>(&view->gameObject()));
                return;
            }
            self->dialogLoading_ = false;
            // Stored before showDialog, which does nothing without a view.
            self->generalFetterView = view;
            self->showDialog(self->pendingRow_);
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            // The next row press tries again.
            XLogger::LogError("fetter page: the fetter dialog did not load");
            if (self) self->dialogLoading_ = false;
        });
}

void RegisterFetterPage() {
    engine::ComponentTypes::RegisterOnce<QXGeneralFetterPageComp>("QXGeneralFetterPageComp");
    engine::ComponentTypes::RegisterOnce<QX8FetterItem>("QX8FetterItem");
    engine::ComponentTypes::RegisterOnce<QXGeneralFetterView>("QXGeneralFetterView");
    // The delegates are registered by name; the casts pick the overload without parameters.
    QXTriggerDelegate::Register<QX8FetterItem>(
        "OnFunction", static_cast<void (QX8FetterItem::*)()>(&QX8FetterItem::OnFunction));
    QXTriggerDelegate::Register<QXGeneralFetterView>(
        "OnFunction",
        static_cast<void (QXGeneralFetterView::*)()>(&QXGeneralFetterView::OnFunction));
    QXTriggerDelegate::Register<QXGeneralFetterView>(
        "OnClose", static_cast<void (QXGeneralFetterView::*)()>(&QXGeneralFetterView::OnClose));
}

}  // namespace qx::features::generals
