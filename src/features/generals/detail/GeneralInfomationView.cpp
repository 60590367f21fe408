/*
 * Runs the detail screen of one general: a flippable card, a grid of buttons, and tabbed pages
 * that are shown, parked or loaded on demand. Selection funnels into CurrentSelectGeneralInfo,
 * which sets currentGeneral and hands it to the card, the quality picture, the open page and the
 * buttons. Button keys enter through OnFunction, which steps through the list, opens another scene
 * or makes a page current through usePage or switchBasePage. Game events and attribute changes act
 * on that same currentGeneral and currentPage. Work that finishes later holds an engine::Ref to
 * the screen and tests it before use, because the screen may be gone by then.
 */
#include "features/generals/detail/GeneralInfomationView.h"

#include <algorithm>
#include <functional>
#include <typeindex>

#include "app/AppSeams.h"
#include "app/probes/QXMemoryMonitor.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/generals/biography/GeneralBiographyView.h"
#include "features/generals/pages/GeneralAwakenPage.h"
#include "features/generals/pages/GeneralCombinePanel.h"
#include "features/generals/pages/GeneralEquipmentPage.h"
#include "features/generals/pages/GeneralStarPage.h"
#include "features/generals/swap/GeneralSwapView.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameCache.h"
#include "protocol/GeneralStarResponse.h"
#include "protocol/QX8_GeneralSwapResponse.h"
#include "requests/RequestFactory.h"
#include "shell/functions/NewTagMgr.h"
#include "shell/tutorial/GuideManager.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
// Seconds between the two layout passes of _OnForceground.
constexpr float kRelayoutAgain = 2.0f;
constexpr int32_t kPageLoadPriority = 50;
// Where unchosen base pages are parked. They are moved far along x rather than made invisible, so
// they stay alive and keep their state; the chosen one sits at the origin.
const engine::Vector3 kHidePos{90000, 0, 0};
// One key per handler this screen registers, so unregistering names exactly those.
constexpr size_t kEventCount = 7;
const char kEventKeys[kEventCount] = {};

// The component each loaded page comes from, by key; its mount is the key's element (the godhead
// and mastery pages mount at ten times their key).
int32_t PageComponent(int32_t key) {
    // The component ids do not run in step with the keys: 12 gives 16000202 and 17 gives 16000207,
    // but 18 gives 16000210 and 21 gives 16000214, so adding a fixed offset would fail from 18 on.
    // Zero means that the key has no page, and OnFunction then opens nothing.
    switch (key) {
        case 12:
            return 16000202;
        case 13:
            return 16000203;
        case 14:
            return 16000204;
        case 15:
            return 16000205;
        case 16:
            return 16000206;
        case 17:
            return 16000207;
        case 18:
            return 16000210;
        case 19:
            return 16000211;
        case 20:
            return 16000212;
        case 21:
            return 16000214;
        default:
            return 0;
    }
}

// Reads the first event argument as an integer. A null input or an argument of another type gives
// 0 instead of an exception leaving the event handler; for the frozen event that 0 means an
// unfrozen card.
int32_t IntArg(const InputPtr& in) {
    if (!in) return 0;
    try {
        return in->GetParam<int32_t>(0);
    } catch (const std::bad_any_cast&) {
        return 0;
    }
}
}  // namespace

// Each registration is paired with a flag or list (listening_, signalled_, handlers_) that
// teardown reads, so what was never registered is not unregistered and the cache can drop one
// listener while keeping the others.
void GeneralInfomationView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    if (auto table = RefData()) QXRefLayout::RepositionAll(*table, kButtonGrid, true, true);
    DiffAttributeMgr::Instance().Regist(this);
    listening_ = true;
    QXSimpleSignals::Instance().Add(this, std::type_index(typeid(QXGCMemLevel)));
    signalled_ = true;
    registerEvents();
}

// Frees loaded pages when memory runs low, but just while the screen lies in the cache, where
// nobody is looking at them. The pointer form of any_cast gives null for a signal of another type,
// so foreign payloads are ignored without throwing.
void GeneralInfomationView::OnHandleSignal(const std::any& value) {
    const auto* level = std::any_cast<QXGCMemLevel>(&value);
    if (!level || *level != QXGCMemLevel::GC_Low || !IsInCache) return;
    // The medal, skill-review and godhead pages (and the screen's own panel) stay.
    for (int32_t key : {12, 13, 14, 15, 16, 17, 21}) {
        auto it = loadedPages.find(key);
        if (it == loadedPages.end()) continue;
        // The page interface does not give the game object itself, so the cast reaches the
        // behaviour that owns it, and destroying that object takes the whole page with it.
        if (auto* behaviour = dynamic_cast<engine::Behaviour*>(it->second.Get()))
            engine::DestroyImmediate(engine::Ref<engine::Object>(&behaviour->gameObject()));
        // currentPage must not outlive the page it names. Erasing the map entry as well makes
        // openPage load the page afresh the next time its key is pressed.
        if (currentPage == it->second) currentPage = nullptr;
        loadedPages.erase(it);
    }
}

// Undoes what _OnStart set up, before the base class tears down. The event handlers capture a bare
// `this`, so they have to be gone before the screen is.
void GeneralInfomationView::_OnDestroy() {
    if (signalled_ && QXSimpleSignals::HasInstance())
        QXSimpleSignals::Instance().Remove(this, std::type_index(typeid(QXGCMemLevel)));
    signalled_ = false;
    if (listening_) DiffAttributeMgr::Instance().Unregist(this);
    listening_ = false;
    shell::functions::NewTagMgr::Instance().SetExtraId(0);
    // Only this screen's handlers: the pages and the result screen register on the same ids.
    unregisterEvents();
    QXSceneViewerNoneResponse::_OnDestroy();
}

void GeneralInfomationView::_OnBackground(bool topViewerIsfullScreen, int32_t topSceneId) {
    QXSceneViewerNoneResponse::_OnBackground(topViewerIsfullScreen, topSceneId);
    if (currentPage) currentPage->OnBackground();
}

// Lays the kRelaid elements out at once and again after two seconds. The table is fetched anew for
// the second pass, since the screen or its table may have gone in between.
void GeneralInfomationView::_OnForceground(bool topViewerIsfullScreen) {
    QXSceneViewerNoneResponse::_OnForceground(topViewerIsfullScreen);
    if (currentPage) currentPage->OnForceground();
    auto table = RefData();
    if (!table) return;
    QXRefLayout::RepositionAll(*table, kRelaid, true, true);
    engine::Ref<GeneralInfomationView> self(this);
    StartRoutineWaitForSeconds(kRelayoutAgain, Action([self] {
                                   if (auto t = self ? self->RefData() : nullptr)
                                       QXRefLayout::RepositionAll(*t, kRelaid, true, true);
                               }));
}

// A cached screen stops listening for attribute changes and drops the hints it held back, so old
// texts do not appear when it returns. The memory signal and the event handlers stay registered;
// OnHandleSignal depends on that, as it acts just while the screen is cached.
void GeneralInfomationView::_OnCachePush() {
    shell::functions::NewTagMgr::Instance().SetExtraId(0);
    if (listening_) DiffAttributeMgr::Instance().Unregist(this);
    listening_ = false;
    dicDiffAttribute.clear();
    QXSceneViewerNoneResponse::_OnCachePush();
}

void GeneralInfomationView::_OnCachePop() {
    QXSceneViewerNoneResponse::_OnCachePop();
    if (!listening_) DiffAttributeMgr::Instance().Regist(this);
    listening_ = true;
    // Forgetting the current page lets the next CurrentSelectGeneralInfo with setDefaultPage
    // trigger the default tab again. loadedPages is kept, so pages that survived are reused rather
    // than loaded again.
    currentPage = nullptr;
}

// Registers the screen's handlers once; a second call finds handlers_ filled and returns, so no
// event is handled twice.
void GeneralInfomationView::registerEvents() {
    if (!handlers_.empty()) return;
    auto on = [this](int32_t id, auto body) {
        // The address of a kEventKeys element, not its content, tells the handlers apart. The
        // index is the number of handlers already stored, so the first takes element 0 and the
        // seventh element 6. An eighth handler would wrap to 0 and share the first one's key
        // unless kEventCount grows with it.
        GameEventHandler h(
            Token(),
            [body](const InputPtr& in) -> OutPtr {
                body(in);
                return nullptr;
            },
            static_cast<const void*>(&kEventKeys[handlers_.size() % kEventCount]));
        GameEventManager::Instance().Register(id, h, false);
        handlers_.emplace_back(id, h);
    };
    on(GameEventConst::General_Frozen,
       [this](const InputPtr& in) { UpgradeGeneral_Frozen(IntArg(in)); });
    on(GameEventConst::General_UpdateFakeLevel,
       [this](const InputPtr& in) { UpgradeGeneralFakeLevel(IntArg(in)); });
    // A payload that is missing or of another type leaves `general` null and the selection
    // untouched. A valid one is selected like a click, with its list index looked up again.
    on(GameEventConst::GENERAL_SOUL_CHANGE, [this](const InputPtr& in) {
        GeneralRecordPtr general;
        try {
            general = in ? in->GetParam<GeneralRecordPtr>(0) : nullptr;
        } catch (const std::bad_any_cast&) {
        }
        if (general) CurrentSelectGeneralInfo(general, true, true, 0);
    });
    // RespType picks the outcome: 2 with a general shows a dialog and refreshes the open page, 0
    // opens the swap scene for the general saved by the swap button, and 1 hands a new list to the
    // swap scene if it is already open.
    on(GameEventConst::GENERAL_SWAP, [this](const InputPtr& in) {
        std::shared_ptr<msg::QX8_GeneralSwapResponse> swap;
        try {
            swap = in ? in->GetParam<std::shared_ptr<msg::QX8_GeneralSwapResponse>>(0) : nullptr;
        } catch (const std::bad_any_cast&) {
        }
        if (!swap) return;
        if (swap->get_RespType() == 2 && swap->get_GeneralResponse()) {
            DialogMgr::Instance().SetData(swap->get_GeneralResponse(), 80002, "", 0);
            if (currentPage) currentPage->SetGeneral(currentGeneral);
        } else if (swap->get_RespType() == 0 && swapGeneral) {
            // The saved general is moved to a local and cleared, because the scene loads later and
            // one press should open one view. After two quick presses the first answer uses the
            // copy, and the second finds swapGeneral empty and opens nothing.
            auto general = swapGeneral;
            auto cost = swap->get_Resource();
            swapGeneral = nullptr;
            SceneMgr::Instance().LoadAsync(
                GeneralSwapView::SceneId,
                [general, cost](SceneMgr::Viewer viewer) {
                    if (auto view = viewer.As<GeneralSwapView>()) view->Init(general, cost);
                },
                false, false);
        } else if (swap->get_RespType() == 1) {
            auto open = SceneMgr::Instance().Get(GeneralSwapView::SceneId);
            if (auto view = open.As<GeneralSwapView>())
                view->SetListViewData(swap->get_GeneralSwapInfoList());
        }
    });
    on(GameEventConst::REQUEST_GENERAL_UPGREADE,
       [this](const InputPtr&) { OnFunction(kLevelUpDialog); });
    on(GameEventConst::ATTRIBUTE_DELAY_EVENT, [this](const InputPtr&) { ShowAttributeDelay(); });
    on(GameEventConst::ATTRIBUTE_TRAIN_DELAY_EVENT,
       [this](const InputPtr&) { ShowAttributeTrainDelay(); });
}

void GeneralInfomationView::unregisterEvents() {
    for (auto& [id, h] : handlers_) GameEventManager::Instance().UnRegister(id, h);
    handlers_.clear();
}

// The list is stored before the selection because the selection looks up its index in it. With a
// null clickGeneral the list is replaced but the shown general stays.
void GeneralInfomationView::Init(const std::vector<GeneralRecordPtr>& generals,
                                 const GeneralRecordPtr& clickGeneral, bool setDefaultPage,
                                 int32_t extraId) {
    _GeneralResponses = generals;
    if (clickGeneral) CurrentSelectGeneralInfo(clickGeneral, true, setDefaultPage, extraId);
}

// extraId is a general's id here, not the extra id that Init passes on. The full list is taken
// from the mirror so that previous and next work from this general; no default tab is triggered.
void GeneralInfomationView::HandleGotoExtraEvent(int32_t extraId) {
    QXSceneViewerNoneResponse::HandleGotoExtraEvent(extraId);
    auto general = GeneralMgr::Instance().GetGeneralResponse(extraId);
    if (!general) {
        XLogger::LogWarning("general detail: no general " + std::to_string(extraId) + " to show");
        return;
    }
    _GeneralResponses = GeneralMgr::Instance().GetGenerals();
    CurrentSelectGeneralInfo(general, true, false, 0);
}

// Puts a general on the loaded card and returns the card to its resting state: unfrozen, front
// face up and clickable. generalHalfItem must be set, which both callers see to.
void GeneralInfomationView::bindCard(const GeneralRecordPtr& general) {
    generalHalfItem->SetFrozen(false);
    generalHalfItem->SetGeneral(general, true);
    // Reset to its start, the flip shows the front face again.
    if (auto cardTable = generalHalfItem->RefData())
        if (cardTable->Exist(kCardFlipForward))
            Ext::StopAnimation(*cardTable, kCardFlipForward, true);
    backFace_ = false;
    engine::Ref<GeneralInfomationView> self(this);
    generalHalfItem->SetClickEvent([self](QXGeneralCard& c) {
        if (self) self->OnClickCard(c);
    });
}

// The one place where the shown general changes. setDefaultPage matters just when no page is open,
// since an open page simply receives the new general. getCurrentIndex is false for previous and
// next, which have already set the index. An extraId of 1 or more ends in the combine panel.
void GeneralInfomationView::CurrentSelectGeneralInfo(const GeneralRecordPtr& general,
                                                     bool getCurrentIndex, bool setDefaultPage,
                                                     int32_t extraId) {
    if (!general) return;
    currentGeneral = general;
    shell::functions::NewTagMgr::Instance().SetExtraId(general->get_General_id());
    // Cancels a star upgrade in progress for the earlier general: the callback in
    // UpdateGeneralStar compares this id and then opens the result with false.
    upgradeGeneralId = 0;
    auto table = RefData();
    if (generalHalfItem) {
        bindCard(general);
    } else if (_loadingCard) {
        _cacheCurrentGeneral = general;
    } else if (table) {
        _loadingCard = true;
        engine::Ref<GeneralInfomationView> self(this);
        Ext::InstantiatePoolUnit<QXGeneralHalfImageItem>(
            *table, kCardMount, kBigCard, QXLResType::TemplateUIComponent,
            Callback<void(engine::Ref<QXGeneralHalfImageItem>)>(
                [self, general](engine::Ref<QXGeneralHalfImageItem> card) {
                    if (!self || !card) return;
                    card->SetMode(QXGeneralCard::BigCardMode);
                    self->generalHalfItem = card;
                    // The general chosen while it loaded wins over the one it was made for.
                    auto shown = self->_cacheCurrentGeneral ? self->_cacheCurrentGeneral : general;
                    self->_cacheCurrentGeneral = nullptr;
                    self->bindCard(shown);
                }));
    }
    showQuality(kQualityTexture, general);
    if (currentPage) {
        currentPage->SetGeneral(currentGeneral);
    } else if (setDefaultPage && table) {
        // The tab is opened by firing its own trigger, so it takes the same path as a press. An
        // extraId of 1 or more picks kExtraTab, otherwise the configured default is used, with
        // kDefaultTab as the fallback.
        const int32_t tab =
            extraId >= 1 ? kExtraTab : ConstDict::Instance().GetI32(kDefaultTabConfig, kDefaultTab);
        if (auto trigger = table->ProbeEngineElement<QXUIEventTrigger>(tab))
            trigger->HandleTriggers();
    }
    // A general that is not in the list gets index -1. From there previous goes to the last entry
    // and next to the first, so both stay usable.
    if (getCurrentIndex) {
        auto it = std::find(_GeneralResponses.begin(), _GeneralResponses.end(), general);
        currentIndex = it == _GeneralResponses.end()
                           ? -1
                           : static_cast<int32_t>(it - _GeneralResponses.begin());
    }
    // The buttons' visibility is settled before the grid is laid out, because which buttons show
    // decides how the grid should look.
    ButtonStateCheck();
    if (table) QXRefLayout::RepositionAll(*table, kButtonGrid, true, true);
    if (extraId >= 1) OnFunction(kCombine);
}

// Picks the picture by the general's trait, with texture 0 when the dictionary has no entry, and
// loads it into the given element. The back-face test applies to kQualityTexture alone, so the
// star picture appears whichever face is up, and it is made when the load ends because the card
// may have been flipped meanwhile.
void GeneralInfomationView::showQuality(int32_t element, const GeneralRecordPtr& general) {
    auto table = RefData();
    if (!table || !general || !table->Exist(element)) return;
    const int32_t texture =
        ConstDict::Instance().GetI32DictValue(kQualityTextures, general->get_Trait(), 0);
    // Hidden while its picture loads (and for good when it never comes), so no empty frame
    // shows; shown once it has come, unless the card shows its back face.
    Ext::SetVisiable(*table, element, false);
    engine::Ref<GeneralInfomationView> self(this);
    Ext::SetTexture(*table, element, texture, QXLResType::TextureUIImage,
                    Ext::OnFinish([self, element] {
                        if (!self || (element == kQualityTexture && self->backFace_)) return;
                        if (auto t = self->RefData()) Ext::SetVisiable(*t, element, true);
                    }),
                    50);
}

// Brings the tab toggles in line with a key that may not have come from a tab, such as the combine
// panel opened by CurrentSelectGeneralInfo. Toggles of other groups are skipped, and a key that no
// tab's trigger carries leaves the tabs as they are.
void GeneralInfomationView::markTab(int32_t keyCode) {
    for (auto& tab : gameObject().GetComponentsInChildren<widgets::Toggle>(true)) {
        if (!tab || tab->group != kTabGroup) continue;
        auto trigger = tab->gameObject().GetComponent<QXUIEventTrigger>();
        if (!trigger) continue;
        for (const auto& t : trigger->triggers)
            if (t.arg == keyCode) {
                tab->Set(true, false);
                return;
            }
    }
}

// Entry for the screen's buttons and tabs, and for code that wants the same effect. The switch
// takes the special keys first; what is left is tried as a base page and then as a loaded page,
// and an unknown key opens nothing. Held-back hints are dropped on each call, since they belong to
// the animation of the page being left.
void GeneralInfomationView::OnFunction(int32_t keyCode) {
    dicDiffAttribute.clear();
    markTab(keyCode);
    const auto count = static_cast<int32_t>(_GeneralResponses.size());
    switch (keyCode) {
        case kPrevious: {
            XLogger::Log("general detail: previous from index " + std::to_string(currentIndex));
            std::string ids;
            for (const auto& g : _GeneralResponses)
                ids += (ids.empty() ? "" : ",") + (g ? std::to_string(g->get_General_id()) : "-");
            XLogger::Log("general detail: list " + ids);
            XLogger::Log("general detail: count " + std::to_string(count));
            // Wraps at the front: with three generals, index 0 or -1 becomes 2, and 2 becomes 1.
            // An empty list gives -1, and the count test below keeps that from being used as an
            // index.
            currentIndex = currentIndex <= 0 ? count - 1 : currentIndex - 1;
            if (count > 0)
                CurrentSelectGeneralInfo(_GeneralResponses[currentIndex], false, true, 0);
            return;
        }
        case kNext:
            // Wraps at the end: with three generals, index 2 becomes 0, and -1 also becomes 0.
            // With an empty list the index is set to 0 but nothing is read from it.
            currentIndex = currentIndex >= count - 1 ? 0 : currentIndex + 1;
            if (count > 0)
                CurrentSelectGeneralInfo(_GeneralResponses[currentIndex], false, true, 0);
            return;
        case kCombine: {
            ShowSelectPanel(kCombine);
            auto table = RefData();
            auto panel =
                table ? table->ProbeEngineElement<QXBaseBehaviour>(kCombinePanel) : nullptr;
            // The panel opens on its equipment rows each time its tab is chosen.
            if (auto* combine = dynamic_cast<GeneralCombinePanel*>(panel.Get()))
                combine->IsInit = false;
            if (auto page = panel.As<IGeneralPage>()) usePage(page);
            return;
        }
        case kSwap:
            if (!currentGeneral) return;
            // A deep copy keeps the general as it was when the button was pressed, so a later
            // selection or change does not alter what the swap scene receives. It waits in
            // swapGeneral until the GENERAL_SWAP answer of type 0 takes it.
            swapGeneral =
                std::make_shared<msg::QX8_GeneralResponse>(Utils::DeepCopyByBin(*currentGeneral));
            RequestFactory::SendQX8_GeneralSwapRequest(0, currentGeneral->get_General_id(), 0);
            return;
        case kBiography:
            SceneMgr::Instance().LoadAsync(GeneralBiographyView::SceneId, nullptr, false, false);
            return;
        case kLevelUpDialog: {
            if (!currentGeneral) return;
            // Held by the load callback, so the dialog gets the general shown at the press even if
            // another is selected while the scene loads.
            auto general = currentGeneral;
            SceneMgr::Instance().LoadAsync(
                kLevelUpDialogScene,
                [general](SceneMgr::Viewer viewer) {
                    if (auto dialog = viewer.As<QXSceneViewer<msg::QX8_GeneralResponse>>())
                        dialog->SetQXThriftData(general);
                },
                false, false);
            return;
        }
        default:
            break;
    }
    if (keyCode >= kFirstBasePage && keyCode <= kLastBasePage) {
        switchBasePage(keyCode);
        return;
    }
    if (const int32_t component = PageComponent(keyCode)) {
        ShowSelectPanel(keyCode);
        // Keys below 20 mount at the element of the same number; from 20 on the mount is ten times
        // the key, so 21 mounts at 210. ShowSelectPanel uses the same rule to show the mount and
        // must change together with this line.
        openPage(keyCode, keyCode < 20 ? keyCode : keyCode * 10, component);
    }
}

// Makes a page current even when no general is chosen yet; CurrentSelectGeneralInfo hands it the
// general later because it finds currentPage set.
void GeneralInfomationView::usePage(const engine::Ref<IGeneralPage>& page) {
    if (!page) return;
    currentPage = page;
    if (currentGeneral) page->SetGeneral(currentGeneral);
}

// Shows a page from loadedPages or loads it under its mount. Until a load finishes, currentPage
// remains the page that was open before. An entry whose reference has become empty counts as not
// loaded.
void GeneralInfomationView::openPage(int32_t keyCode, int32_t mount, int32_t componentId) {
    if (auto it = loadedPages.find(keyCode); it != loadedPages.end() && it->second) {
        usePage(it->second);
        return;
    }
    auto table = RefData();
    if (!table || !table->Exist(mount)) return;
    // A second press while the page loads waits for that load instead of starting another.
    if (loadingPages_.count(keyCode)) return;
    auto mountPoint = table->GetEngineElementTransform(mount);
    if (!mountPoint) return;
    loadingPages_.insert(keyCode);
    engine::Ref<GeneralInfomationView> self(this);
    // Made under its mount, so the page wakes inside the screen.
    QXLoader::Load<engine::GameObject>(
        componentId, QXLResType::TemplateUIComponent, engine::Vector3::zero(),
        engine::Quaternion::identity(), mountPoint.Get(),
        QXLoader::OnLoaded<engine::GameObject>(
            [self, keyCode, mount](const engine::Ref<engine::GameObject>& go, bool error) {
                // With the screen gone nobody would own the new object, so it is destroyed here.
                // The same holds below when its mount has disappeared during the load.
                if (!self) {
                    if (go) engine::Destroy(engine::Ref<engine::Object>(go));
                    return;
                }
                // A page that failed to load is asked for again on the next press.
                self->loadingPages_.erase(keyCode);
                if (error || !go) return;
                auto t = self->RefData();
                auto parent = t ? t->GetEngineElementTransform(mount) : nullptr;
                if (!parent) {
                    engine::Destroy(engine::Ref<engine::Object>(go));
                    return;
                }
                TransformExtension::Default(engine::Ref<engine::Transform>(&go->transform()),
                                            parent, true);
                auto page = go->GetComponent<IGeneralPage>();
                if (!page) return;
                // The page is recorded before use, so the next press of its key finds it and skips
                // the load. usePage then gives it the general that is current now, not the one
                // from the time of the press.
                self->loadedPages[keyCode] = page;
                self->usePage(page);
            }),
        {}, kPageLoadPriority, true, false);
}

// Shows the panel of one key and hides the others. Panels of keys from 20 on lie outside the
// kFirstPanel to kLastPanel range, so the open one is remembered in panelId and hidden on the next
// call. For key 21, panelId becomes 210 and the whole low range is hidden. Key 0 hides the panels
// but leaves the base pages where they are, which switchBasePage relies on.
void GeneralInfomationView::ShowSelectPanel(int32_t triggerId) {
    auto table = RefData();
    if (!table) return;
    if (panelId) {
        if (table->Exist(*panelId)) Ext::SetVisiable(*table, *panelId, false);
        panelId.reset();
    }
    for (int32_t id = kFirstPanel; id <= kLastPanel; ++id)
        if (table->Exist(id)) Ext::SetVisiable(*table, id, triggerId < 20 && id == triggerId);
    if (triggerId >= 20) {
        panelId = triggerId * 10;
        if (table->Exist(*panelId)) Ext::SetVisiable(*table, *panelId, true);
    }
    // A loaded page takes the base page's place: the base pages park (alive, as between
    // themselves) instead of showing through it.
    if (triggerId != 0)
        for (int32_t id = kFirstBasePage; id <= kLastBasePage; ++id)
            if (table->Exist(id)) Ext::SetPosition(*table, id, kHidePos);
}

void GeneralInfomationView::switchBasePage(int32_t keyCode) {
    auto table = RefData();
    if (!table) return;
    // A base page takes the place of any loaded page's panel.
    ShowSelectPanel(0);
    for (int32_t id = kFirstBasePage; id <= kLastBasePage; ++id)
        if (table->Exist(id))
            Ext::SetPosition(*table, id, id == keyCode ? engine::Vector3{0, 0, 0} : kHidePos);
    // Base pages are looked up by their element, whose number is the key itself.
    auto behaviour = table->ProbeEngineElement<QXBaseBehaviour>(keyCode);
    auto page = behaviour.As<IGeneralPage>();
    // The star page is a component of its own, loaded under its base element when first chosen.
    if (!page && keyCode == kStarPage) {
        openPage(keyCode, keyCode, QXGeneralUpgradeStarPageComp::TemplateId);
        return;
    }
    if (!page) return;
    currentPage = page;
    if (currentGeneral) page->SetGeneral(currentGeneral);
}

// Decides how the result screen opens after a star upgrade. On the equipment page of the same
// general it waits for that page's animation; for another general it opens at once with false.
// upgradeGeneralId marks the upgrade as belonging to the shown general, and UpgradeGeneral_Frozen
// later uses and clears it.
void GeneralInfomationView::UpdateGeneralStar(dispatch::steps::StarRecord star) {
    if (!star) return;
    auto results = app::Seam<dispatch::IGeneralWeaponUpgradeView>("showing a star upgrade");
    const int32_t id = star->get_General_id();
    if (auto* equipment = dynamic_cast<QX8GeneralEquipmentPage*>(currentPage.Get())) {
        if (equipment->GeneralId() != id) {
            if (results) results->Open(star, false);
            return;
        }
        upgradeGeneralId = id;
        engine::Ref<GeneralInfomationView> self(this);
        equipment->PlayUpgradeAnim([self, star, results, id] {
            // Evaluated when the animation ends, not when it starts. Choosing another general
            // meanwhile sets upgradeGeneralId to 0, so the second argument becomes false.
            if (results) results->Open(star, self && self->upgradeGeneralId == id);
        });
        return;
    }
    // Without an equipment page, the upgrade is tied to the shown general just when no page is
    // open or the combine panel is the open one.
    if (currentGeneral && currentGeneral->get_General_id() == id) {
        auto table = RefData();
        auto combine = table ? table->ProbeEngineElement<QXBaseBehaviour>(kCombinePanel) : nullptr;
        const bool combineOpen = combine && currentPage == combine.As<IGeneralPage>();
        if (!currentPage || combineOpen) upgradeGeneralId = id;
    }
    if (results) results->Open(star, upgradeGeneralId != 0);
}

// Value 1 freezes the card, 2 runs the closing effects of a star upgrade, and other values
// unfreeze it.
void GeneralInfomationView::UpgradeGeneral_Frozen(int32_t value) {
    if (value != 2) {
        if (generalHalfItem) generalHalfItem->SetFrozen(value == 1);
        return;
    }
    if (auto* equipment = dynamic_cast<QX8GeneralEquipmentPage*>(currentPage.Get()))
        equipment->LockButton();
    if (currentGeneral) showQuality(kStarQualityTexture, currentGeneral);
    if (generalHalfItem) generalHalfItem->SetFrozen(false);
    // Equipment is reset just when the upgrade recorded by UpdateGeneralStar is for the general
    // still shown. Clearing the id keeps a second such event from resetting again.
    if (currentGeneral && upgradeGeneralId == currentGeneral->get_General_id()) {
        GameEventManager::Instance().Dispatch(GameEventConst::General_ResetEquip);
        upgradeGeneralId = 0;
    }
    if (auto table = RefData(); table && table->Exist(kStarEffect)) {
        Ext::SetVisiable(*table, kStarEffect, true);
        Ext::StartAnimation(*table, kStarEffect, false, true);
    }
    if (!currentGeneral) return;
    engine::Ref<GeneralInfomationView> self(this);
    // The callback reads currentGeneral when the delay is over, so a general chosen during the
    // delay gets its own picture; showQuality accepts null.
    StartRoutineWaitForSeconds(kQualityRestoreDelay, Action([self] {
                                   if (self)
                                       self->showQuality(kQualityTexture, self->currentGeneral);
                               }));
}

void GeneralInfomationView::UpgradeGeneralFakeLevel(int32_t level) {
    if (generalHalfItem) generalHalfItem->SetLevelValue(level);
}

// Turns a change of the shown general's attribute into a hint. Changes of other generals and empty
// texts are dropped.
void GeneralInfomationView::UpdateDiffAttribute(DiffAttribute& diff) {
    if (!currentGeneral || diff.generalId != currentGeneral->get_General_id()) return;
    const std::string text = diff.GetText();
    if (text.empty()) return;
    // Held back while the advance or awakening animation runs; the first text of an attribute
    // stays.
    auto table = RefData();
    auto combine = table ? table->ProbeEngineElement<QXBaseBehaviour>(kCombinePanel) : nullptr;
    // currentPage is tested first because two empty references would compare equal and make the
    // panel seem open.
    const bool combineOpen = combine && currentPage && currentPage == combine.As<IGeneralPage>();
    if ((combineOpen && GameCache::IsOnclickAdvanced) ||
        (awakenOpen() && GameCache::IsOnclickImproveOrAwark)) {
        // emplace does not overwrite: if the same attribute changes twice during the animation,
        // one hint appears later, with the first text.
        dicDiffAttribute.emplace(diff.attributeId, text);
        return;
    }
    AddHint(text, 1, 0, true, 2, 0);
}

bool GeneralInfomationView::awakenOpen() const {
    return currentPage && dynamic_cast<GeneralAwakenPanel*>(currentPage.Get()) != nullptr;
}

void GeneralInfomationView::flushHeldHints() {
    for (const auto& [id, text] : dicDiffAttribute) AddHint(text, 1, 0, true, 2, 0);
    dicDiffAttribute.clear();
}

// Releases the hints held back during the awakening. Both the page and the flag must still match,
// so a late event after a change of page shows nothing. Clearing the flag lets later changes show
// at once again.
void GeneralInfomationView::ShowAttributeDelay() {
    if (!awakenOpen() || !GameCache::IsOnclickImproveOrAwark) return;
    flushHeldHints();
    GameCache::IsOnclickImproveOrAwark = false;
}

// The counterpart of ShowAttributeDelay for the combine panel, with IsOnclickAdvanced as its flag.
void GeneralInfomationView::ShowAttributeTrainDelay() {
    auto table = RefData();
    auto combine = table ? table->ProbeEngineElement<QXBaseBehaviour>(kCombinePanel) : nullptr;
    if (!combine || !currentPage || currentPage != combine.As<IGeneralPage>() ||
        !GameCache::IsOnclickAdvanced)
        return;
    flushHeldHints();
    GameCache::IsOnclickAdvanced = false;
}

// Reached by name through QXTriggerDelegate. It goes through the event instead of calling
// ShowAttributeTrainDelay directly, so other listeners of that event hear it too.
void GeneralInfomationView::AnimationTrainDelay() {
    GameEventManager::Instance().Dispatch(GameEventConst::ATTRIBUTE_TRAIN_DELAY_EVENT);
}

void GeneralInfomationView::restoreCardClick() {
    if (!generalHalfItem) return;
    engine::Ref<GeneralInfomationView> self(this);
    generalHalfItem->SetClickEvent([self](QXGeneralCard& c) {
        if (self) self->OnClickCard(c);
    });
}

// Flips the card. The face is read from the visibility of the card's kName2 element, not from
// backFace_, which changes just when a flip finishes. The click handler is taken off first and put
// back by the finish callback.
void GeneralInfomationView::OnClickCard(QXGeneralCard& card) {
    auto table = RefData();
    auto cardTable = card.RefData();
    if (!table || !cardTable) return;
    // No second flip while one plays.
    card.SetClickEvent(nullptr);
    engine::Ref<GeneralInfomationView> self(this);
    // A card without the flip's animation turns at once.
    auto play = [&](int32_t animation, std::function<void()> done) {
        if (!cardTable->Exist(animation)) {
            done();
            return;
        }
        Ext::StartAnimation(*cardTable, animation, false, true, Ext::OnFinish(std::move(done)));
    };
    // The flip's two faces: the back hides the function buttons and the quality texture.
    if (Ext::GetVisiable(*cardTable, QXGeneralAbstractItem::kName2)) {
        for (int32_t id : {kPotentialButton, kGeneralButton})
            if (table->Exist(id)) Ext::SetVisiable(*table, id, false);
        // The buttons vanish as the flip starts, the quality picture once it ends. From then on
        // backFace_ also keeps a picture that finishes loading late from appearing over the back.
        play(kCardFlipForward, [self] {
            if (!self) return;
            self->restoreCardClick();
            self->backFace_ = true;
            auto t = self->RefData();
            if (t && t->Exist(kQualityTexture)) Ext::SetVisiable(*t, kQualityTexture, false);
        });
    } else {
        play(kCardFlipBack, [self] {
            if (!self) return;
            self->restoreCardClick();
            // The buttons are not simply shown again: the check may keep one hidden, for example
            // when the general's potential is too low.
            self->ButtonStateCheck();
            self->backFace_ = false;
            auto t = self->RefData();
            if (t && t->Exist(kQualityTexture)) Ext::SetVisiable(*t, kQualityTexture, true);
        });
    }
}

// Each button needs its function to be in the Normal state and a general to be selected. The
// potential button also needs a potential strictly above kPotentialShown; a value equal to it
// keeps the button hidden.
void GeneralInfomationView::ButtonStateCheck() {
    auto table = RefData();
    if (!table) return;
    auto& guide = shell::tutorial::GuideManager::Instance();
    auto normal = [&](int32_t id) {
        return guide.GetFunctionState(Ext::GetEventTriggerFunctionId(*table, id)) ==
               QXUITriggerState::Normal;
    };
    if (table->Exist(kPotentialButton))
        Ext::SetVisiable(*table, kPotentialButton,
                         normal(kPotentialButton) && currentGeneral &&
                             currentGeneral->get_Potential() > kPotentialShown);
    if (table->Exist(kGeneralButton))
        Ext::SetVisiable(*table, kGeneralButton, normal(kGeneralButton) && currentGeneral);
}

// Makes the component known by name and binds the trigger names to methods. The strings are the
// lookup keys, so renaming a method must leave them unchanged for triggers that use them to keep
// working.
void RegisterGeneralDetail() {
    engine::ComponentTypes::RegisterOnce<GeneralInfomationView>("GeneralInfomationView");
    QXTriggerDelegate::Register<GeneralInfomationView>("OnFunction",
                                                       &GeneralInfomationView::OnFunction);
    QXTriggerDelegate::Register<GeneralInfomationView>("AnimationTrainDelay",
                                                       &GeneralInfomationView::AnimationTrainDelay);
    QXTriggerDelegate::Register<GeneralInfomationView>("OnClose", &GeneralInfomationView::OnClose);
}

}  // namespace qx::features::generals
