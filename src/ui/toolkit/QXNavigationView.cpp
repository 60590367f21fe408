/*
 * Builds a tabbed screen in two asynchronous stages: first the row of tabs, then, on a click, the
 * sub-component that tab names. _OnStart requests one object per function entry, onTabLoaded
 * collects them as they arrive, and the last arrival runs LoadFinish, which sorts, places and
 * activates the row. ShowSubComponent takes a kept panel from components or loads one, and both
 * ways end in show. Load callbacks test their Ref to the view before use, because the screen may
 * be gone when an object arrives.
 */
#include "ui/toolkit/QXNavigationView.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/Messages.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "ui/framework/QXSceneGoto.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/Controls.h"
#include "widgets/Layout.h"
#include "widgets/Widget.h"

namespace qx {

namespace {
using engine::GameObject;
using engine::Ref;
using engine::Transform;

void Place(const Ref<GameObject>& go, const Ref<Transform>& parent) {
    TransformExtension::Default(Ref<Transform>(&go->transform()), parent, true);
}

template <class F>
void LoadComponent(int32_t id, F onLoaded) {
    try {
        // Unguarded on purpose: an object that arrives after the screen has gone is destroyed
        // instead of being left as a stray root.
        QXLoader::Load<GameObject>(id, QXLResType::TemplateUIComponent,
                                   QXLoader::OnLoaded<GameObject>(std::move(onLoaded)), {},
                                   NavigationView::LoadPrority, true, false);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
}

void Discard(const Ref<GameObject>& go) {
    if (!go) return;
    go->SetActive(false);
    engine::DestroyImmediate(Ref<engine::Object>(go));
}
}  // namespace

void NavigationView::_OnStart() {
    // Comes before the base start, so while tabs are outstanding tabsLoading_ is already set and a
    // goto handled from there on is parked.
    LoadNagationItem(ConfigureID(), NavigationItemTemplateID());
    Load3DModelBackGround();
    Load3DModel();
    QXSceneViewerNoneResponse::_OnStart();
}

void NavigationView::LoadNagationItem(int8_t functionId, int32_t navigationItemTemplateID) {
    std::vector<std::shared_ptr<FunctionItem>> entries;
    if (auto table = QXServices::Instance().GetService<IQXFunctionTable>())
        entries = table->getFunctions(functionId);
    // Null entries go before the count is taken, since each remaining entry stands for one tab.
    // With none left, LoadFinish and its post-process hook are not run from here.
    std::erase(entries, nullptr);
    if (entries.empty()) return;
    tabsLoading_ = true;
    // Shared by the callbacks of this call and set to the full number before the first request, so
    // an early arrival cannot reach zero too soon. With 3 entries the arrivals bring it to 2, 1
    // and 0, and the third runs LoadFinish.
    auto outstanding = std::make_shared<int>(static_cast<int>(entries.size()));
    Ref<NavigationView> self(this);
    for (const auto& entry : entries) {
        LoadComponent(navigationItemTemplateID,
                      [self, entry, outstanding](const Ref<GameObject>& go, bool error) {
                          // A failed tab does not count down: the row then never shows, and
                          // an awaited press goes the usual way.
                          if (error || !go) {
                              if (self) self->stopAwaitingTabs();
                              return;
                          }
                          if (!self) {
                              Discard(go);
                              return;
                          }
                          self->onTabLoaded(go, entry, outstanding);
                      });
    }
}

void NavigationView::onTabLoaded(const Ref<GameObject>& go, std::shared_ptr<FunctionItem> entry,
                                 const std::shared_ptr<int>& outstanding) {
    auto item = go->GetComponent<UINavigationItem>();
    if (!item) item = go->AddComponent<UINavigationItem>();
    item->Data = std::move(entry);
    Ref<NavigationView> self(this);
    item->OnItemClick = Callback<void(UINavigationItem&)>(Token(), [self](UINavigationItem& tab) {
        if (self) self->ShowSubComponent(tab);
    });
    go->SetActive(false);
    uINavigationItems.push_back(item);
    if (--*outstanding == 0) LoadFinish();
}

// Works on the tabs loaded so far; by NavigationItemPostProcess the row is complete. Id 12 with
// guid 0 gives the name "tab-12" and trigger guid 12; with guid 700 the trigger gets 700 and the
// name stays.
void NavigationView::NameTabsByFunction() {
    for (auto& tab : uINavigationItems) {
        if (!tab || !tab->Data) continue;
        if (auto widget = tab->gameObject().GetComponent<widgets::Widget>())
            widget->set_elementId("tab-" + std::to_string(tab->Data->get_Id()));
        if (auto trigger = tab->Trigger()) {
            const int32_t guid = tab->Data->get_Guid();
            trigger->SetGuid(guid != 0 ? guid : tab->Data->get_Id());
        }
    }
}

void NavigationView::LoadFinish() {
    // Tabs destroyed since they arrived must go first, as the comparison and the loop below
    // dereference each one.
    std::erase_if(uINavigationItems, [](const auto& tab) { return !tab; });
    // Arrival order depends on the loader, so ids decide: 30, 10, 20 becomes 10, 20, 30. Equal ids
    // keep their arrival order.
    std::stable_sort(uINavigationItems.begin(), uINavigationItems.end(),
                     [](const Ref<UINavigationItem>& a, const Ref<UINavigationItem>& b) {
                         const int32_t ia = a->Data ? a->Data->get_Id() : 0;
                         const int32_t ib = b->Data ? b->Data->get_Id() : 0;
                         return ia < ib;
                     });
    if (auto parent = ItemParent()) {
        for (auto& tab : uINavigationItems) {
            Place(Ref<GameObject>(&tab->gameObject()), parent);
            tab->gameObject().SetActive(true);
            tab->Init();
        }
        if (auto table = parent->gameObject().GetComponent<widgets::Table>())
            table->Reposition();
        else if (auto grid = parent->gameObject().GetComponent<widgets::Grid>())
            grid->Reposition();
    }
    NavigationItemPostProcess();
    // Last, so that guide ids set by the post-process hook are in place when a parked goto looks
    // for its tab.
    stopAwaitingTabs();
}

void NavigationView::stopAwaitingTabs() {
    tabsLoading_ = false;
    // Emptied before the call, so a parked function is pressed once; 0 means none is parked.
    if (const int32_t awaited = std::exchange(awaitedFunction_, 0))
        QXSceneViewerNoneResponse::HandleGotoFunction(awaited);
}

void NavigationView::HandleGotoFunction(int32_t functionId) {
    if (tabsLoading_) {
        // There is one slot: of two gotos made while loading, say 5 and then 9, only 9 is carried
        // out.
        awaitedFunction_ = functionId;
        return;
    }
    QXSceneViewerNoneResponse::HandleGotoFunction(functionId);
}

void NavigationView::ShowSubComponent(UINavigationItem& obj) {
    if (!obj.Data || !obj.Data->get_Cmd()) return;
    auto list = scenegoto::ReadList(*obj.Data->get_Cmd());
    const auto* first = scenegoto::CommandAt(list, 0);
    if (!first) return;
    // Hides every child of the content parent, not just the current panel, so nothing that must
    // stay visible may sit under it. A tab without a command has returned above and leaves the
    // shown panel alone.
    DisableComponent();
    // Read before the flag is set below, to tell the callback whether another load was under way
    // at the click. If 501 is clicked and then 502 before 501 arrives, 502 carries true and is
    // discarded, while 501 is kept and shown.
    const bool loadWasRunning = isLoading;
    const int32_t id = first->get_ExtraId();
    auto kept = components.find(id);
    // An entry whose object is gone falls through to a new load, which overwrites it.
    if (kept != components.end() && kept->second) {
        kept->second->SetActive(true);
        show(kept->second);
        return;
    }
    isLoading = true;
    Ref<NavigationView> self(this);
    LoadComponent(id, [self, id, loadWasRunning](const Ref<GameObject>& go, bool error) {
        if (!self) {
            if (!error) Discard(go);
            return;
        }
        // Cleared before the error check; a failed load would otherwise leave it set and have the
        // next panel discarded.
        self->isLoading = false;
        if (error || !go) return;
        self->onComponentLoaded(go, id, loadWasRunning);
    });
}

void NavigationView::onComponentLoaded(const Ref<GameObject>& go, int32_t id, bool loadWasRunning) {
    // A click made while another load ran gives way to that one.
    if (loadWasRunning) {
        Discard(go);
        return;
    }
    // Both maps are filled before show, so its hooks can already find the panel by either key.
    components[id] = go;
    componentIds[go->GetInstanceID()] = id;
    Place(go, ComponetParent());
    show(go);
}

void NavigationView::show(const Ref<GameObject>& panel) {
    currentShowItem = panel;
    LoadPanelFinish(panel);
    if (panel) ReadyFinish(panel);
}

void NavigationView::ReadyFinish(const Ref<GameObject>& subComponent) {
    if (subComponent)
        subComponent->SendMessage(ComponentLoadFinish, std::string(),
                                  engine::SendMessageOptions::DontRequireReceiver);
}

void NavigationView::DisableComponent() {
    auto parent = ComponetParent();
    if (!parent) return;
    for (const auto& child : parent->children()) child->gameObject().SetActive(false);
}

void NavigationView::DestoryComponents() {
    for (auto& [id, go] : components)
        if (go) engine::DestroyImmediate(Ref<engine::Object>(go));
    // With both maps emptied, the next click on a tab loads its panel anew.
    components.clear();
    componentIds.clear();
}

void NavigationView::_OnEable() {
    QXSceneViewerNoneResponse::_OnEable();
    // Puts back the toggles that _OnCachePush took out. Both read IsPushToggleState, so it must
    // keep its value between the two.
    if (IsPushToggleState) {
        for (auto& tab : uINavigationItems)
            if (tab)
                if (auto toggle = tab->gameObject().GetComponent<widgets::Toggle>())
                    widgets::Toggle::AddToList(toggle);
    }
    // The screen's enable runs before its children join the active hierarchy, where a named
    // message would not reach them yet: a panel switched on in itself hears it directly.
    if (currentShowItem && currentShowItem->activeSelf()) {
        for (auto& b : currentShowItem->GetComponents<engine::Behaviour>())
            if (b) engine::Messages::Deliver(*b, ViewEnable, {});
    }
}

void NavigationView::_OnCachePush() {
    if (auto tags = QXServices::Instance().GetService<INewTagExtraId>()) tags->SetExtraId(0);
    for (auto& [id, go] : components)
        if (go)
            go->SendMessage(ComponentCachePush, std::string(),
                            engine::SendMessageOptions::DontRequireReceiver);
    if (IsPushToggleState) {
        for (auto& tab : uINavigationItems)
            if (tab)
                if (auto toggle = tab->gameObject().GetComponent<widgets::Toggle>())
                    widgets::Toggle::RemoveFromList(toggle.Get());
    }
    QXSceneViewerNoneResponse::_OnCachePush();
}

}  // namespace qx
