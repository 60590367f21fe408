/*
 * Turns the server's privilege record into rows and turns button presses back into requests or
 * goto commands. The view asks for a tab's record; when one arrives it updates the level and value
 * and passes the record to the column panel, which rebuilds its entries or refreshes those it
 * holds. Each row draws from a shared WrapData entry, which also decides whether its button claims
 * or runs a command. Entries outlive a single record, so a refresh or an activation changes them
 * in place and binds the rows again.
 */
#include "shell/qq/QQPrivilegesView.h"

#include <algorithm>
#include <utility>

#include "engine/ComponentTypes.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/XLogger.h"
#include "protocol/BigFunLeftResource.h"
#include "protocol/BigFunRightResource.h"
#include "requests/RequestFactory.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/Markup.h"

namespace qx::shell::qq {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

namespace {

// The order matters: from Ticket on, Collect derives the template id of an entry's command from
// its distance to Ticket, so a kind inserted among these shifts the commands of those after it.
enum class Entry { Invest, Week, OutOfPrint, Ticket, Senior, Share, Birthday, Customer };

// One entry as the record carries it.
struct Source {
    Entry kind;
    int32_t id = 0;
    // A single award goes in one, a list in many. When both are null the record has no such entry
    // and Collect passes it over.
    HoverResourcePtr one;
    std::shared_ptr<HoverResourceList> many;
    int8_t state = 0;
    std::string name;
    bool Present() const { return one || many; }
};

std::vector<Source> LeftSources(const msg::BigFunLeftResource& l) {
    return {
        {Entry::Invest, l.get_InvestId(), l.get_InvestResource(), nullptr, l.get_InvestGet(),
         l.get_InvestName().value_or(std::string())},
        {Entry::Week, l.get_WeekId(), nullptr, l.get_WeekResources(), l.get_WeekGet(),
         l.get_WeekName().value_or(std::string())},
        {Entry::OutOfPrint, l.get_OutOfPrintId(), nullptr, l.get_OutOfPrintResources(),
         l.get_OutOfPrintGet(), l.get_OutOfPrintName().value_or(std::string())},
    };
}

std::vector<Source> RightSources(const msg::BigFunRightResource& r) {
    return {
        {Entry::Ticket, r.get_TicketId(), r.get_TicketResource(), nullptr, r.get_TicketGet(),
         r.get_TicketName().value_or(std::string())},
        {Entry::Senior, r.get_SeniorId(), r.get_SeniorResources(), nullptr, r.get_SeniorGet(),
         r.get_SeniorName().value_or(std::string())},
        {Entry::Share, r.get_ShareId(), r.get_ShareResource(), nullptr, r.get_ShareGet(),
         r.get_ShareName().value_or(std::string())},
        {Entry::Birthday, r.get_BirthdayId(), r.get_BirthdayResources(), nullptr,
         r.get_BirthdayGet(), r.get_BirthdayrName().value_or(std::string())},
        {Entry::Customer, r.get_CustomerServiceId(), r.get_CustomerServiceResources(), nullptr,
         r.get_CustomerServiceGet(), r.get_CustomerName().value_or(std::string())},
    };
}

struct Labels {
    std::string claim;
    std::string go;
};

bool LeadsElsewhere(Entry k) {
    return k == Entry::Ticket || k == Entry::Senior || k == Entry::Share || k == Entry::Birthday;
}

// The fields of an entry that follow its state.
void ApplyState(WrapData& w, Entry k, int8_t s, const Labels& labels) {
    switch (k) {
        case Entry::Invest:
        case Entry::Customer:
            w.IsGoto = s == 2;
            w.ButtonName = s == 1 ? labels.claim : s == 2 ? labels.go : std::string();
            break;
        // At state 2 the button keeps the claim label but is disabled. A state above 2 keeps the
        // label with both flags false, and the row then leaves the trigger's state as it is.
        case Entry::Week:
        case Entry::OutOfPrint:
            w.IsGoto = false;
            w.ButtonName = s < 1 ? std::string() : labels.claim;
            w.ButtonNormal = s == 1;
            w.ButtonDisable = s == 2;
            break;
        default:
            w.IsGoto = s == 1;
            w.ButtonName = s == 1 ? labels.go : std::string();
            break;
    }
}

// Cmd, PrivilegesType, InitButtonName and HasGoto are left from the entry's creation, so a
// refreshed entry can still run its command.
void Refill(WrapData& w, const Source& src) {
    w.Data = src.one;
    w.Datas = src.many;
    w.State = src.state;
    w.Name = src.name;
}

// New entries (isUpdate false) or refreshed ones matched by id, in the column's order.
void Collect(std::vector<WrapDataPtr>& column, const std::vector<Source>& sources, bool isUpdate,
             const Labels& labels, int32_t privilegesType, const std::string& investCmd,
             IQXRefData& table) {
    // A refresh never adds or removes entries: a source whose id is not in the column is dropped,
    // and an entry the record leaves out keeps its old values.
    if (!isUpdate) column.clear();
    for (const auto& src : sources) {
        if (!src.Present()) continue;
        if (isUpdate) {
            auto found = std::find_if(column.begin(), column.end(), [&](const WrapDataPtr& w) {
                return w && w->ItemId == src.id;
            });
            if (found == column.end()) continue;
            Refill(**found, src);
            ApplyState(**found, src.kind, src.state, labels);
            if (src.kind == Entry::Invest) (*found)->Cmd = investCmd;
            continue;
        }
        auto w =
            src.one ? WrapData::Convert(src.one, src.name) : WrapData::Convert(src.many, src.name);
        w->State = src.state;
        ApplyState(*w, src.kind, src.state, labels);
        w->PrivilegesType = privilegesType;
        w->ItemId = src.id;
        w->InitButtonName = LeadsElsewhere(src.kind) ? labels.go : labels.claim;
        if (src.kind == Entry::Invest) {
            w->Cmd = investCmd;
        } else if (src.kind >= Entry::Ticket) {
            // Share, for example, is two places after Ticket, so its command is read from 2222 + 2
            // = 2224; Customer reads 2226.
            w->Cmd = TemplateText(
                table, QQPlayerPrivilegesBPanel::kCommandBase +
                           (static_cast<int>(src.kind) - static_cast<int>(Entry::Ticket)));
            w->HasGoto = true;
        }
        column.push_back(std::move(w));
    }
}

void RunGoto(const std::string& cmd, GotoSource source) {
    if (cmd.empty()) return;
    GotoRunner::Goto(cmd, source, nullptr);
}

void BindRows(QXRefBehaviour& owner, int parentId, int templateId,
              std::vector<Ref<QQPlayerPrivilegesItem>>& rows,
              const std::vector<WrapDataPtr>& entries, bool isActive, bool setSide) {
    // The callback holds its own copy of the list, so it does not depend on the caller's vector
    // when it runs.
    auto list = entries;
    Ext::UpdateListRef<QQPlayerPrivilegesItem, WrapDataPtr>(
        owner, parentId, templateId, rows, list,
        [list, isActive, setSide](Ref<QQPlayerPrivilegesItem> row, const WrapDataPtr& entry) {
            if (!row) return;
            const auto at = std::find(list.begin(), list.end(), entry);
            row->Index = static_cast<int32_t>(at - list.begin());
            // The side goes in before Init, since Init hands it to the cells. With setSide false
            // the row keeps the side it had.
            if (setSide) row->HoverTipsDir = HoverDir::Left;
            row->Init(entry, isActive);
        },
        nullptr, nullptr, true);
}

}  // namespace

std::string TemplateText(IQXRefData& table, int id) {
    if (table.IsThat<std::string>(id)) return table.GetElement<std::string>(id);
    return Ext::GetText(table, id);
}

WrapDataPtr WrapData::Convert(HoverResourcePtr data, std::string name) {
    auto w = std::make_shared<WrapData>();
    w->Data = std::move(data);
    w->Name = std::move(name);
    return w;
}

WrapDataPtr WrapData::Convert(std::shared_ptr<HoverResourceList> datas, std::string name) {
    auto w = std::make_shared<WrapData>();
    w->Datas = std::move(datas);
    w->Name = std::move(name);
    return w;
}

// ---- a row

void QQPlayerPrivilegesItem::Init(const WrapDataPtr& d, bool isActive) {
    Resp = d;
    _isActive = isActive;
    auto table = RefData();
    if (!table || !d) return;
    auto& t = *table;
    // A row may go from a single award to a list or back, so both forms are hidden before the
    // matching one is shown.
    for (int id : {kSingleMount, kCells, kDesc2, kSingleShown}) Ext::SetVisiable(t, id, false);
    Ext::SetVisiable(t, kButton, isActive);
    if (d->Datas) {
        Ext::SetVisiable(t, kCells, true);
        const HoverDir side = HoverTipsDir;
        Ref<QQPlayerPrivilegesItem> self(this);
        Ext::UpdateListRef<QQPlayerPropItem, HoverResourcePtr>(
            *this, kCells, kCellTemplate, _propItems, *d->Datas,
            [self, side](Ref<QQPlayerPropItem> cell, const HoverResourcePtr& award) {
                if (!cell) return;
                cell->Dir = side;
                cell->Init(award);
                // The cells share the row's one description field, so of several described awards
                // the one bound last stays; an award without text does not overwrite it.
                const std::string desc = award ? award->get_Desc().value_or(std::string()) : "";
                if (!desc.empty() && self)
                    if (auto rowTable = self->RefData())
                        Ext::SetText(*rowTable, kDesc, widgets::EscapeMarkup(desc));
                cell->transform().set_localScale(
                    engine::Vector3(kListCellScale, kListCellScale, kListCellScale));
            },
            nullptr, nullptr, true);
    } else if (d->Data) {
        for (int id : {kSingleMount, kDesc2, kSingleShown}) Ext::SetVisiable(t, id, true);
        const std::string desc = d->Data->get_Desc().value_or(std::string());
        if (!desc.empty()) {
            // Only the first # splits the text: a#b#c gives a and b#c. Without a # the cut is
            // npos, and substr yields the whole text.
            const auto cut = desc.find('#');
            Ext::SetText(t, kDesc, widgets::EscapeMarkup(desc.substr(0, cut)));
            // Without a second part the row keeps no second text of an earlier entry.
            Ext::SetText(t, kDesc2,
                         cut == std::string::npos ? std::string()
                                                  : widgets::EscapeMarkup(desc.substr(cut + 1)));
        }
        // The single cell is made once and then reused with new data. Its hover callback is
        // attached on creation but reads _isActive at each hover, so it follows later calls of
        // Init.
        if (_propItem) {
            _propItem->Init(d->Data);
        } else if (auto cell = QXRefDataBaseExtension::Instantiate<QQPlayerPropItem>(
                       t, kSingleMount, kCellTemplate)) {
            cell->gameObject().SetActive(true);
            _propItem = cell;
            cell->Init(d->Data);
            Ref<QQPlayerPrivilegesItem> self(this);
            cell->OnHover = [self](bool over) {
                if (!self) return;
                if (auto rowTable = self->RefData())
                    Ext::SetVisiable(*rowTable, kHighlight, over && self->_isActive);
            };
            cell->Dir = HoverTipsDir;
        }
    }
    Ext::SetText(t, kName, widgets::EscapeMarkup(d->Name));
    if (d->ButtonName.empty()) {
        Ext::SetVisiable(t, kButton, false);
    } else {
        Ext::SetButtonText(t, kButton, d->ButtonName);
    }
    // ApplyState sets these flags for week and out of print only. For the other kinds both stay
    // false and the trigger's state is not touched.
    if (d->ButtonDisable) {
        Ext::SetButtonState(t, kButton, QXUITriggerState::ShowButDisable);
    } else if (d->ButtonNormal) {
        Ext::SetButtonState(t, kButton, QXUITriggerState::Normal);
    }
}

// A goto entry runs its command and sends no claim; with an empty Cmd the press does nothing.
// Other entries send their privilege type and id, and the row itself is not changed here.
void QQPlayerPrivilegesItem::OnFunction(int32_t code) {
    if (code != kButtonKey || !Resp) return;
    if (Resp->IsGoto) {
        RunGoto(Resp->Cmd, GotoSource::Server);
        return;
    }
    RequestFactory::SendQX8_PlayerBigFunRequest(QQPlayerPrivilegesView::kReqClaim,
                                                Resp->PrivilegesType, Resp->ItemId);
}

// ---- the columns

void QQPlayerPrivilegesBPanel::Init(const BigFunPtr& data, bool isUpdate) {
    auto table = RefData();
    if (!table || !data) return;
    auto& t = *table;
    // The command alone decides whether the columns are active: a nonempty one hides the row
    // buttons and is what the panel's own button runs.
    _cmd = data->get_Cmd().value_or(std::string());
    const bool isActive = _cmd.empty();
    Ext::SetVisiable(t, kActive, isActive);
    Ext::SetVisiable(t, kInactive, !isActive);
    const Labels labels{TemplateText(t, kClaimLabel), TemplateText(t, kGotoLabel)};
    if (const auto& left = data->get_LeftResource()) {
        Collect(wrapDatasLeft, LeftSources(*left), isUpdate, labels, data->get_OpenBigFunType(),
                left->get_InvestCmd().value_or(std::string()), t);
        BindLeft(isActive, true);
    }
    if (const auto& right = data->get_RightResource())
        Collect(wrapDatasRight, RightSources(*right), isUpdate, labels, data->get_OpenBigFunType(),
                std::string(), t);
    // Bound even when the record has no right part, so the entries already held follow the new
    // isActive.
    BindRight(isActive, true);
}

void QQPlayerPrivilegesBPanel::BindLeft(bool isActive, bool setSide) {
    BindRows(*this, kLeftRows, kLeftTemplate, leftItems, wrapDatasLeft, isActive, setSide);
}

// The number of entries picks the layout, each with its own parent, template and row list. Three
// entries use parent 6, template 2 and the rows in dic3[3], so rows made under one parent are not
// reused under another. With no entries nothing is shown; a count without a layout, such as 1,
// also shows nothing but is logged.
void QQPlayerPrivilegesBPanel::BindRight(bool isActive, bool setSide) {
    auto table = RefData();
    if (!table) return;
    for (const auto& [count, parent] : dic1) Ext::SetVisiable(*table, parent, false);
    const int n = static_cast<int>(wrapDatasRight.size());
    const auto parent = dic1.find(n);
    if (parent == dic1.end()) {
        if (n != 0)
            XLogger::LogErrorFormat("QQPlayerPrivilegesBPanel: no layout for {0} right entries", n);
        return;
    }
    Ext::SetVisiable(*table, parent->second, true);
    // The three maps need the same keys: for a count known only to dic1, operator[] would quietly
    // add a template id of 0.
    BindRows(*this, parent->second, dic2[n], dic3[n], wrapDatasRight, isActive, setSide);
}

// Opens the columns without rebuilding the entries. Each one takes state 1 and its starting label,
// and those with HasGoto switch to their command; this comes before the binds because the rows
// read the entries there.
void QQPlayerPrivilegesBPanel::Active() {
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kActive, true);
    Ext::SetVisiable(*table, kInactive, false);
    for (auto* column : {&wrapDatasLeft, &wrapDatasRight}) {
        for (auto& w : *column) {
            if (!w) continue;
            w->State = 1;
            w->ButtonName = w->InitButtonName;
            if (w->HasGoto) w->IsGoto = true;
        }
    }
    BindLeft(true, false);
    BindRight(true, false);
}

// Runs the command that came last, through Init or UpdateCmd; an empty one is ignored.
void QQPlayerPrivilegesBPanel::OnFunction(int32_t code) {
    if (code == kGotoKey && !_cmd.empty()) RunGoto(_cmd, GotoSource::Server);
}

// ---- the screen

void QQPlayerPrivilegesView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    tips_.Attach(*this, &HoverTipHost::HideAllTips);
}

void QQPlayerPrivilegesView::_OnStart() {
    QXSceneViewer::_OnStart();
    auto table = RefData();
    if (!table) return;
    if (auto trigger = table->GetEngineElement<QXUIEventTrigger>(kFirstTab))
        trigger->HandleTriggers(true, false);
}

void QQPlayerPrivilegesView::_OnDestroy() {
    tips_.Detach();
    QXSceneViewer::_OnDestroy();
}

void QQPlayerPrivilegesView::_OnFunction(int key) {
    if (key >= 1 && key <= 4) {
        // Remembered so that _OnForceground can ask for the same tab when the screen returns to
        // the top.
        type = static_cast<int8_t>(key);
        RequestFactory::SendQX8_PlayerBigFunRequest(kReqData, key, 0);
        return;
    }
    if (key == kGotoKey)
        if (auto table = RefData()) RunGoto(TemplateText(*table, kGotoText), GotoSource::Config);
}

void QQPlayerPrivilegesView::_OnForceground(bool topViewerIsfullScreen) {
    QXSceneViewer::_OnForceground(topViewerIsfullScreen);
    // The first time on top the tab press of the start asks; each return asks again.
    if (!_isInit) RequestFactory::SendQX8_PlayerBigFunRequest(kReqData, type, 0);
    _isInit = false;
}

void QQPlayerPrivilegesView::_OnInit() {
    const auto& data = QXThriftData();
    auto table = RefData();
    if (!data || !table) return;
    auto& t = *table;
    if (data->__isset.bigFunType) {
        const int32_t level = data->get_BigFunType();
        // Compared before _pType is overwritten. The first level has nothing to compare with, so
        // _isUp stays false; 0 followed by 1 makes it true, and another 1 makes it false again.
        if (_pType) _isUp = *_pType < level;
        _pType = level;
        Ext::SetText(t, kLevel, TemplateText(t, kLevelNameBase + level));
    }
    if (data->__isset.bigFunValue) Ext::SetText(t, kValue, std::to_string(data->get_BigFunValue()));
    auto columns = t.GetEngineElement<QQPlayerPrivilegesBPanel>(kColumns);
    if (!columns) return;
    // Type 0 rebuilds the entries, 1 refreshes those already there, and 2 leaves the record's
    // entries aside and handles only the command and the step to active.
    switch (data->get_ReqType()) {
        case 0:
            columns->Init(data, false);
            break;
        case 1:
            columns->Init(data, true);
            break;
        case 2:
            if (data->__isset.cmd) columns->UpdateCmd(data->get_Cmd().value_or(std::string()));
            // Only a rise to level 1 opens the columns: going from 1 to 2 sets _isUp but fails the
            // last test.
            if (_isUp && data->__isset.bigFunType && data->get_BigFunType() == 1) columns->Active();
            break;
        default:
            break;
    }
}

void RegisterPrivilegeComponents() {
    using engine::ComponentTypes;
    // One name stands for all three, since they are registered together; a second call changes
    // nothing.
    if (ComponentTypes::Contains("QQPlayerPrivilegesView")) return;
    ComponentTypes::Register<QQPlayerPrivilegesView>("QQPlayerPrivilegesView");
    ComponentTypes::Register<QQPlayerPrivilegesBPanel>("QQPlayerPrivilegesBPanel");
    ComponentTypes::Register<QQPlayerPrivilegesItem>("QQPlayerPrivilegesItem");
    QXTriggerDelegate::Register<QQPlayerPrivilegesView>("OnFunction",
                                                        &QQPlayerPrivilegesView::_OnFunction);
    QXTriggerDelegate::Register<QQPlayerPrivilegesBPanel>("OnFunction",
                                                          &QQPlayerPrivilegesBPanel::OnFunction);
    QXTriggerDelegate::Register<QQPlayerPrivilegesItem>("OnFunction",
                                                        &QQPlayerPrivilegesItem::OnFunction);
}

}  // namespace qx::shell::qq
