/*
 * Fills a tab bar with one button per function of a group, switches the active tab on, and passes
 * tab clicks on to whoever listens. UINavigation hands each button its record and its place in the
 * bar, then finds the active one by that place. Clicks come in through OnFunction, registered by
 * name at the end, and a tab item reports them to OnItemClick only while its toggle is on.
 */
#include "ui/toolkit/QXNavigation.h"

#include <charconv>
#include <string>
#include <system_error>

#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "framework/SceneExtensions.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "widgets/EventDelegate.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"

namespace qx {

namespace {
using X = QXRefDataExtension;

// Accepts a string only if all of it is a number. The leading plus is skipped by hand because
// from_chars does not take one; "12a" fails as the end is not reached, and a value too large for
// 64 bits fails through ec. Use out only after a true result, since "12a" has already written 12
// to it.
bool ParseInt(const std::string& s, int64_t& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e;
}
}  // namespace

engine::Ref<QXUIEventTrigger> QXMenuItem::Trigger() {
    // Looked up on first use and then kept; as long as none is found, each call looks again.
    if (!trigger_) trigger_ = gameObject().GetComponent<QXUIEventTrigger>();
    return trigger_;
}

void QXMenuItem::VisitFields(engine::FieldVisitor& v) {
    QXRefThriftBehaviour<FunctionItem>::VisitFields(v);
    v.Field("Trigger", trigger_);
    v.Field("Index", Index);
}

void UINavigation::InitNavigationButton(int32_t groupId, int32_t activeIndex) {
    // The index is kept in 8 bits, where -1 becomes 255, the value of kNone. On a bar that was
    // never filled such a call therefore ends at the next line.
    const auto active = static_cast<uint8_t>(activeIndex);
    if (active == currentActive) return;
    auto table = RefData();
    std::vector<std::shared_ptr<FunctionItem>> functions;
    // Without the service the list stays empty, and the update below still runs with no entries.
    if (auto source = QXServices::Instance().GetService<IQXFunctionTable>())
        functions = source->getFunctions(static_cast<int8_t>(groupId));
    // Numbers the buttons in the order they are filled, from 0. The lambda holds it by reference,
    // so fill must not be kept beyond this call.
    int32_t running = 0;
    QXRefList::SetMethod<QXMenuItem, std::shared_ptr<FunctionItem>> fill =
        [&running](engine::Ref<QXMenuItem> button, const std::shared_ptr<FunctionItem>& f) {
            button->SetQXThriftData(f);
            button->Index = running++;
            auto own = button->RefData();
            if (!own) return;
            auto first = own->GetEngineElement<widgets::Sprite>(kTabSprite, false);
            auto second = own->GetEngineElement<widgets::Sprite>(kSecondSprite, false);
            int64_t n = 0;
            // The second sprite's name is the first one's number plus one: "41" gives "42". A name
            // that is not a whole number leaves the second sprite as it is, and leading zeros are
            // lost, "007" giving "8".
            if (first && second && ParseInt(first->spriteName(), n))
                second->set_spriteName(std::to_string(n + 1));
        };
    QXRefList::UpdateListRef<QXMenuItem, std::shared_ptr<FunctionItem>>(
        *this, kList, kButton, menuItems, functions, fill, nullptr, nullptr, false, 0);
    if (table) QXRefList::RepositionAll(*table, kList, true, false);
    for (auto& button : menuItems) {
        // Surplus views stay hidden with their old index.
        if (!button || !button->gameObject().activeSelf()) continue;
        if (button->Index != static_cast<int32_t>(active)) continue;
        if (auto own = button->RefData()) X::SetToggleValue(*own, kToggle, true);
        break;
    }
    // Set last, so code that runs while the buttons are filled or toggled still sees the former
    // index.
    currentActive = active;
}

void UINavigation::Offset(float x, float y, float z) {
    auto table = RefData();
    if (!table) return;
    auto panel = table->GetEngineElement<widgets::Panel>(kPanel, false);
    if (!panel || panel->clipping != widgets::Clipping::SoftClip) return;
    // The position and the clip offset must change together. With x = 30 the panel moves to 30 and
    // its clip region to -30 within it, so at unit scale the visible window stays where it was
    // while the content shifts by 30. The values are absolute, so repeating a call adds nothing.
    panel->transform().set_localPosition(engine::Vector3(x, y, z));
    panel->clipOffset = engine::Vector2(-x, -y);
}

void UINavigation::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("menuItems", menuItems);
    // The visitor works on a 32-bit local, and the copy back afterwards is what lets a value it
    // writes reach the 8-bit field.
    int32_t active = currentActive;
    v.Field("currentActive", active);
    currentActive = static_cast<uint8_t>(active);
}

// Data must be set before this call: it is handed to the base as the bound record. A record
// without a name clears the text, while no record at all leaves the text alone.
void UINavigationItem::Init() {
    SetQXThriftData(Data);
    auto table = RefData();
    if (table && Data) X::SetText(*table, kName, Data->get_FuncName().value_or(""));
}

void UINavigationItem::OnSelectionToggle() {
    if (auto trigger = gameObject().GetComponent<QXUIEventTrigger>())
        trigger->HandleTriggers(true, false, std::nullopt);
}

void UINavigationItem::OnFunction() {
    auto trigger = Trigger();
    // Switching a tab off may run this too; the toggle check keeps that, and an item without a
    // trigger, from reaching the listener.
    if (!trigger || !trigger->ToggleValue()) return;
    if (OnItemClick) InvokeGuarded(OnItemClick, *this);
}

void UINavigationLabelItem::Init() {
    // Has to come first, because it binds the record that QXThriftData reads back below.
    UINavigationItem::Init();
    auto table = RefData();
    auto record = QXThriftData();
    if (table && record) X::SetText(*table, kSecondName, record->get_FuncName().value_or(""));
}

void UINavigationLabelItem::OnFunction() {
    auto trigger = Trigger();
    if (trigger && trigger->ToggleValue()) UINavigationItem::OnFunction();
}

void RegisterNavigationComponents() {
    engine::ComponentTypes::Register<QXMenuItem>("QXMenuItem");
    engine::ComponentTypes::Register<UINavigation>("UINavigation");
    engine::ComponentTypes::Register<UINavigationItem>("UINavigationItem");
    engine::ComponentTypes::Register<UINavigationLabelItem>("UINavigationLabelItem");
    // Templates bind a button's trigger to its function by this name.
    QXTriggerDelegate::Register<QXMenuItem>("OnFunction", &QXMenuItem::OnFunction);
    // The registered method is virtual, so binding it once on QXMenuItem also reaches the
    // overrides of the tab item classes.
    widgets::EventDelegate::Register<QXMenuItem>("OnFunction", &QXMenuItem::OnFunction);
}

}  // namespace qx
