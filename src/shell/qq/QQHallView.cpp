/*
 * Drives the privilege hall screen: a row of tabs, one loaded panel per tab, and the awards each
 * panel offers to claim. A response of type 0 builds the tabs, then loads a panel for each button;
 * when the last panel has arrived, the tab matching s_currentId is toggled. A click on a tab hides
 * the old panel, asks the server for the chosen tab's halls and shows the new panel, and a
 * response of type 1 fills whichever panel is current. Claims go out with the hall's id together
 * with s_currentId, so that static must name the tab on screen. The panels answer hover events
 * only while they are enabled.
 */
#include "shell/qq/QQHallView.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "base/StaticReset.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/Markup.h"

namespace qx::shell::qq {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

// Being static, the selection outlives the screen: a type 0 response that carries no button id
// leaves the tab chosen last in place.
int32_t QQPlayerPrivilegesHallView::s_currentId = 0;

namespace {

// Puts the selection back to 0 when the registered static resets run.
const StaticResetRegistration kResetCurrentTab([] { QQPlayerPrivilegesHallView::s_currentId = 0; });

// A missing hall or a hall without awards is bound as an empty list, so the cell list is still
// updated.
void BindCells(QXRefBehaviour& owner, int parentId, int templateId,
               std::vector<Ref<QQPlayerPropItem>>& cells, const HallPtr& hall, float scale) {
    static const HoverResourceList kNone;
    const auto& awards = hall && hall->get_HoverList() ? *hall->get_HoverList() : kNone;
    Ext::UpdateListRef<QQPlayerPropItem, HoverResourcePtr>(
        owner, parentId, templateId, cells, awards,
        [scale](Ref<QQPlayerPropItem> cell, const HoverResourcePtr& award) {
            if (!cell) return;
            // The tip opens on the right of the cell, which shows the right frame and uses the
            // anchor at 12.
            cell->Dir = HoverDir::Right;
            cell->Init(award);
            cell->transform().set_localScale(engine::Vector3(scale, scale, scale));
        },
        nullptr, nullptr, true);
}

// The number at element 333, written as a whole or a decimal number; 1 without one.
float CellScaleOf(IQXRefData& table) {
    constexpr int kScale = QQPlayerPrivilegesHall_6701402_Item::kCellScale;
    if (table.IsThat<float>(kScale)) return table.GetElement<float>(kScale);
    if (table.IsThat<int32_t>(kScale)) return static_cast<float>(table.GetElement<int32_t>(kScale));
    return 1.0f;
}

}  // namespace

// State 0 shows the claim button greyed out, 1 makes it clickable, and any other value hides it.
// With state 2 the button is therefore gone while the done mark shows in its place.
QXUITriggerState HallButtonState(int8_t hallState) {
    switch (hallState) {
        case 0:
            return QXUITriggerState::ShowButDisable;
        case 1:
            return QXUITriggerState::Normal;
        default:
            return QXUITriggerState::Hide;
    }
}

// ---- tabs

void QQPlayerPrivilegesHallButtonItem::Init(const HallButtonPtr& d) {
    // Stored before the table check, so the tab can be matched by its button id even when its
    // label cannot be set.
    Resp = d;
    auto table = RefData();
    if (!table || !d) return;
    Ext::SetText(*table, kLabel,
                 widgets::EscapeMarkup(d->get_ButtonName().value_or(std::string())));
}

void QQPlayerPrivilegesHallButtonItem::SetGuild(int32_t guid) {
    auto table = RefData();
    if (!table) return;
    if (auto trigger = table->GetEngineElement<QXUIEventTrigger>(kTrigger)) trigger->SetGuid(guid);
}

// Selects the tab from code by way of its trigger instead of calling the screen directly.
void QQPlayerPrivilegesHallButtonItem::OnToggleTrigger() {
    auto table = RefData();
    if (!table) return;
    if (auto trigger = table->GetEngineElement<QXUIEventTrigger>(kTrigger))
        trigger->HandleTriggers(true, false);
}

void QQPlayerPrivilegesHallButtonItem::_OnFunction(int key) {
    (void)key;
    // The key is ignored: whatever function the trigger sends counts as a click. The tab passes
    // itself so that the screen can read the button from its Resp.
    if (OnClickButton) OnClickButton(Ref<QQPlayerPrivilegesHallButtonItem>(this));
}

// ---- the screen

void QQPlayerPrivilegesHallView::_OnInit() {
    const auto& data = QXThriftData();
    if (!data) return;
    switch (data->get_RespType()) {
        case 0: {
            // Assigned only when the server sent the field, so an absent id does not overwrite the
            // current selection.
            if (data->__isset.buttonID) s_currentId = data->get_ButtonID();
            const auto& list = data->get_HallButtonList();
            if (!list) return;
            // A copy, because the callbacks below hold on to the list and may run after this
            // method has returned.
            auto buttons = *list;
            Ref<QQPlayerPrivilegesHallView> self(this);
            Ext::UpdateListRef<QQPlayerPrivilegesHallButtonItem, HallButtonPtr>(
                *this, kTabs, kTabTemplate, qPlayerPrivilegesHallButtonItems, buttons,
                [self, buttons](Ref<QQPlayerPrivilegesHallButtonItem> tab,
                                const HallButtonPtr& button) {
                    if (!tab || !self) return;
                    tab->OnClickButton = [self](Ref<QQPlayerPrivilegesHallButtonItem> t) {
                        if (self) self->ButtonClick(t);
                    };
                    tab->Init(button);
                    const auto at = std::find(buttons.begin(), buttons.end(), button);
                    // The guide number follows the button's place in the list: the first tab gets
                    // kFirstTabGuid, the third kFirstTabGuid + 2.
                    tab->SetGuild(kFirstTabGuid + static_cast<int32_t>(at - buttons.begin()));
                },
                Ext::OnFinish(Token(),
                              [self, buttons] {
                                  // Panels are started only after the tabs are bound, since the
                                  // last panel to arrive searches those tabs for the one to
                                  // toggle.
                                  if (self) self->OnTabsBound(buttons);
                              }),
                nullptr, true);
            break;
        }
        case 1:
            // The halls go to the panel that is current when they arrive; without one they are
            // dropped.
            if (_currentPanel) _currentPanel->ServerInit(data->get_HallList());
            break;
        default:
            break;
    }
}

void QQPlayerPrivilegesHallView::OnTabsBound(const std::vector<HallButtonPtr>& buttons) {
    // The old panels are destroyed first, and the current reference is emptied so that it does not
    // point at one of them.
    ClearPanels();
    _currentPanel = {};
    // Marks loads still under way as outdated: a panel asked for under fill 1 that arrives when
    // fill_ is 2 is destroyed on arrival. The counters below are reset before the new loads start
    // because the arrival callback reads them.
    ++fill_;
    buttonCount = static_cast<int32_t>(buttons.size());
    createCount = 0;
    for (const auto& button : buttons)
        if (button) InstancePanel(button);
}

void QQPlayerPrivilegesHallView::ClearPanels() {
    for (auto& [id, panel] : panles)
        if (panel)
            if (auto go = panel->PanleGo()) engine::Destroy(Ref<engine::Object>(go));
    panles.clear();
}

// The button's id does double duty: it is the template id of the panel to load and the key under
// which the panel is kept.
void QQPlayerPrivilegesHallView::InstancePanel(const HallButtonPtr& button) {
    auto table = RefData();
    auto mount = table ? table->GetEngineElementTransform(kPanels) : Ref<engine::Transform>{};
    Ref<QQPlayerPrivilegesHallView> self(this);
    const int fill = fill_;
    auto arrived = [self, button, fill](Ref<engine::GameObject> obj, bool error) {
        if (error || !obj || !self) return;
        // An outdated panel is turned away before it touches the map or the counter, which by now
        // belong to a newer list of tabs.
        if (fill != self->fill_) {
            engine::Destroy(Ref<engine::Object>(obj));
            return;
        }
        // The panel takes the screen's layer, so the screen's camera shows it and sends it input.
        if (auto t = self->RefData())
            TransformExtension::Default(Ref<engine::Transform>(&obj->transform()),
                                        t->GetEngineElementTransform(kPanels), true);
        // Found through the shared interface, so the screen does not need to know which panel
        // class the template carries.
        auto panel = obj->GetComponent<IQQHallPanel>();
        if (!panel) {
            XLogger::LogErrorFormat("QQ hall panel [{0}] has no panel component",
                                    button->get_ButtonID());
            engine::Destroy(Ref<engine::Object>(obj));
            return;
        }
        panel->Init(button);
        self->panles[button->get_ButtonID()] = panel;
        // Each panel stays hidden until its tab is clicked, or toggled below.
        panel->Hide();
        // Holds the toggle back until the last panel is in. With three tabs, the first two
        // arrivals return here and the third goes on, so the click that follows finds its panel
        // whichever tab it is.
        if (++self->createCount != self->buttonCount) return;
        for (auto& tab : self->qPlayerPrivilegesHallButtonItems) {
            // Inactive tabs are passed over, so a hidden one that carries the same id is not
            // toggled in place of the visible one.
            if (tab && tab->gameObject().activeSelf() && tab->Resp &&
                tab->Resp->get_ButtonID() == s_currentId) {
                tab->OnToggleTrigger();
                break;
            }
        }
    };
    try {
        QXLoader::Load<engine::GameObject>(
            button->get_ButtonID(), QXLResType::TemplateUIComponent, engine::Vector3::zero(),
            engine::Quaternion::identity(), mount.Get(),
            QXLoader::OnLoaded<engine::GameObject>(Token(), arrived), {}, kLoadPriority, true);
    } catch (const std::exception& e) {
        // Logged here so that the loop in OnTabsBound goes on to load the remaining panels.
        XLogger::LogException(e);
    }
}

// Clicking the tab already open runs the same steps, which asks the server for its halls again.
void QQPlayerPrivilegesHallView::ButtonClick(Ref<QQPlayerPrivilegesHallButtonItem> tab) {
    if (!tab || !tab->Resp) return;
    if (_currentPanel) _currentPanel->Hide();
    s_currentId = tab->Resp->get_ButtonID();
    const auto found = panles.find(s_currentId);
    _currentPanel = found != panles.end() ? found->second : Ref<IQQHallPanel>{};
    // A click that comes before its panel has loaded records the id but sends nothing. The toggle
    // after the last arrival then looks for that id.
    if (!_currentPanel) return;
    // The hall id is 0 because a selection concerns the whole tab. _currentPanel is already set,
    // as the type 1 response is handed to it.
    RequestFactory::SendQX8_QQHallRequest(kReqSelect, 0, s_currentId);
    _currentPanel->Show();
}

// ---- panels

void QQHallPanelBase::_OnEable() {
    QXRefBehaviour::_OnEable();
    // Tied to enabling, so a disabled panel does not open tips for a cell hovered in another one.
    // Attaching also hides tips left open from before.
    tips_.Attach(*this, &HoverTipHost::HideKindTips);
}

void QQHallPanelBase::_OnDisable() {
    tips_.Detach();
    QXRefBehaviour::_OnDisable();
}

float QQHallPanelBase::CellScale(IQXRefData& table) { return CellScaleOf(table); }

// The tab id is read when the claim is sent, not stored in the panel, so it is the tab selected at
// that moment.
void QQHallPanelBase::ClaimFrom(int32_t hallId) {
    RequestFactory::SendQX8_QQHallRequest(QQPlayerPrivilegesHallView::kReqClaim, hallId,
                                          QQPlayerPrivilegesHallView::s_currentId);
}

void QQPlayerPrivilegesHall_6701402_Item::Init(const HallPtr& hall) {
    Resp = hall;
    auto table = RefData();
    if (!table || !hall) return;
    // The name comes from the server and is escaped so that markup characters in it show as plain
    // text.
    Ext::SetText(*table, kName,
                 widgets::EscapeMarkup(hall->get_HallName().value_or(std::string())));
    // Needs the cell template in the row's own table; the panel puts it there before it calls this
    // Init.
    BindCells(*this, kCells, kCellTemplate, _items, hall, CellScaleOf(*table));
    Ext::SetVisiable(*table, kDone, hall->get_HallState() == 2);
    Ext::SetButtonState(*table, kClaim, HallButtonState(hall->get_HallState()));
}

void QQPlayerPrivilegesHall_6701402_Item::_OnFunction(int key) {
    // Other keys are ignored, and so is a click on a row that has not yet been given a hall.
    if (key != kClaimKey || !Resp) return;
    RequestFactory::SendQX8_QQHallRequest(QQPlayerPrivilegesHallView::kReqClaim, Resp->get_HallID(),
                                          QQPlayerPrivilegesHallView::s_currentId);
}

// Sets only the picture; the rows come later with ServerInit.
void QQPlayerPrivilegesHall_6701402_Panel::Init(const HallButtonPtr& button) {
    auto table = RefData();
    if (!table || !button) return;
    Ext::SetTexture(*table, kPicture, button->get_Icon(), QXLResType::TextureUIImage, nullptr,
                    QQPlayerPrivilegesHallView::kLoadPriority);
}

void QQPlayerPrivilegesHall_6701402_Panel::ServerInit(const HallList& halls) {
    // An empty answer leaves the rows as they are instead of clearing them.
    if (!halls || halls->empty()) return;
    auto table = RefData();
    if (!table) return;
    const QXRefValue cellTemplate = table->GetElement(kCellTemplate);
    Ref<QQPlayerPrivilegesHall_6701402_Panel> self(this);
    Ext::UpdateListRef<QQPlayerPrivilegesHall_6701402_Item, HallPtr>(
        *this, kRows, kRowTemplate, _items, *halls,
        [cellTemplate](Ref<QQPlayerPrivilegesHall_6701402_Item> row, const HallPtr& hall) {
            if (!row) return;
            // The row clones its cells from the panel's template.
            if (auto rowTable = row->RefData()) rowTable->SetElement(kCellTemplate, cellTemplate);
            row->Init(hall);
        },
        Ext::OnFinish(Token(),
                      [self] {
                          // Runs once the rows are bound and scrolls to the first visible one that
                          // can be claimed. With states 2, 1, 1 that is the second row; with 2, 2,
                          // 0 the list is not moved.
                          if (!self) return;
                          auto t = self->RefData();
                          if (!t) return;
                          for (auto& row : self->_items) {
                              if (!row || !row->gameObject().activeSelf() || !row->Resp) continue;
                              if (row->Resp->get_HallState() != 1) continue;
                              Ext::MovePanelTo(*t, kScroll,
                                               Ref<engine::Transform>(&row->transform()), true,
                                               nullptr, true, kScrollStrength);
                              break;
                          }
                      }),
        nullptr, true);
}

void QQPlayerPrivilegesHall_6701403_Panel::Init(const HallButtonPtr& button) {
    auto table = RefData();
    if (!table || !button) return;
    Ext::SetText(*table, kDescription,
                 widgets::EscapeMarkup(button->get_Desc().value_or(std::string())));
    // The state is not known until ServerInit, so neither the done mark nor the claim button shows
    // before then.
    Ext::SetVisiable(*table, kDone, false);
    Ext::SetVisiable(*table, kClaim, false);
    // The same figure is kept instead of being loaded again. The check follows the text and the
    // marks, so those are refreshed in either case.
    if (skeletonId == button->get_Icon()) return;
    if (go) engine::DestroyImmediate(Ref<engine::Object>(go));
    go = {};
    const int32_t wanted = button->get_Icon();
    // Recorded before the load because the arrival compares against it. If icon 7 is asked for and
    // a later Init wants 9, a late 7 no longer matches and is destroyed.
    skeletonId = wanted;
    auto mount = table->GetEngineElementTransform(kFigure);
    Ref<QQPlayerPrivilegesHall_6701403_Panel> self(this);
    auto arrived = [self, wanted](Ref<engine::GameObject> figure, bool error) {
        if (error || !figure || !self) return;
        // A figure asked for before a later Init changed it is not kept.
        if (self->skeletonId != wanted) {
            engine::Destroy(Ref<engine::Object>(figure));
            return;
        }
        self->go = figure;
    };
    try {
        QXLoader::Load<engine::GameObject>(wanted, QXLResType::Template2DBoneAnimation,
                                           engine::Vector3::zero(), engine::Quaternion::identity(),
                                           mount.Get(),
                                           QXLoader::OnLoaded<engine::GameObject>(Token(), arrived),
                                           {}, QQPlayerPrivilegesHallView::kLoadPriority, true);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
}

// Only the first hall of the list counts for this panel. An empty list, or a null first entry,
// keeps the previous state and id.
void QQPlayerPrivilegesHall_6701403_Panel::ServerInit(const HallList& halls) {
    if (!halls || halls->empty() || !halls->front()) return;
    auto table = RefData();
    if (!table) return;
    const auto& hall = halls->front();
    // Kept for the claim button, whose handler is not told which hall it belongs to.
    id = hall->get_HallID();
    Ext::SetVisiable(*table, kDone, hall->get_HallState() == 2);
    Ext::SetButtonState(*table, kClaim, HallButtonState(hall->get_HallState()));
    BindCells(*this, kCells, kCellTemplate, _propItems, hall, CellScale(*table));
}

void QQPlayerPrivilegesHall_6701403_Panel::_OnFunction(int key) {
    (void)key;
    // Any key claims; the hall is the one from the latest ServerInit that carried one.
    ClaimFrom(id);
}

void RegisterHallComponents() {
    using engine::ComponentTypes;
    // A repeated call does nothing. The first name stands for the whole set, so the registrations
    // have to stay together behind this check.
    if (ComponentTypes::Contains("QQPlayerPrivilegesHallView")) return;
    ComponentTypes::Register<QQPlayerPrivilegesHallView>("QQPlayerPrivilegesHallView");
    ComponentTypes::Register<QQPlayerPrivilegesHallButtonItem>("QQPlayerPrivilegesHallButtonItem");
    ComponentTypes::Register<QQPlayerPrivilegesHall_6701402_Panel>(
        "QQPlayerPrivilegesHall_6701402_Panel");
    ComponentTypes::Register<QQPlayerPrivilegesHall_6701402_Item>(
        "QQPlayerPrivilegesHall_6701402_Item");
    ComponentTypes::Register<QQPlayerPrivilegesHall_6701403_Panel>(
        "QQPlayerPrivilegesHall_6701403_Panel");
    ComponentTypes::Register<QQPlayerPrivilegesHall_6701404_Panel>(
        "QQPlayerPrivilegesHall_6701404_Panel");
    ComponentTypes::Register<QQPlayerPrivilegesHall_6701405_Panel>(
        "QQPlayerPrivilegesHall_6701405_Panel");
    // Binds the function name used by the triggers to each class's handler. The 6701402 panel is
    // not among them, since its claims are handled by its rows.
    QXTriggerDelegate::Register<QQPlayerPrivilegesHallButtonItem>(
        "OnFunction", &QQPlayerPrivilegesHallButtonItem::_OnFunction);
    QXTriggerDelegate::Register<QQPlayerPrivilegesHall_6701402_Item>(
        "OnFunction", &QQPlayerPrivilegesHall_6701402_Item::_OnFunction);
    QXTriggerDelegate::Register<QQPlayerPrivilegesHall_6701403_Panel>(
        "OnFunction", &QQPlayerPrivilegesHall_6701403_Panel::_OnFunction);
    QXTriggerDelegate::Register<QQPlayerPrivilegesHall_6701404_Panel>(
        "OnFunction", &QQPlayerPrivilegesHall_6701404_Panel::_OnFunction);
    QXTriggerDelegate::Register<QQPlayerPrivilegesHall_6701405_Panel>(
        "OnFunction", &QQPlayerPrivilegesHall_6701405_Panel::_OnFunction);
}

}  // namespace qx::shell::qq
