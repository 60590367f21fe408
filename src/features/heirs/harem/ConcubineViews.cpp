/*
 * Runs the concubine screens: the card list, the single concubine screen, the favour screen and
 * the attribute summary. A server reply reaches ConcubineListView, which sorts the records and
 * puts a card into each slot; a tapped card is scrolled into view and then opens ConcubineView
 * with its record. Cards and screens share that record by pointer, so
 * ConcubineListItem::UpdateData merges an update once and then asks the open screens to redraw.
 * Loads, delays and animations finish later, so their callbacks test their references again, and
 * counters or flags drop late results. Heart sliders are lent from one screen's element table to
 * the next before the first draw.
 */
#include "features/heirs/harem/ConcubineViews.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Random.h"
#include "features/heirs/children/ChildView.h"
#include "features/heirs/harem/ConcubineEvents.h"
#include "features/heirs/harem/HaremEntryView.h"
#include "framework/QXLoader.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "protocol/ChildrenData.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/BattleRequests.h"
#include "state/tables/GeneralTalkManager.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/FeedbackInformationContrl.h"
#include "ui/toolkit/ObtainGuide.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Events.h"
#include "widgets/Markup.h"
#include "widgets/UIRoot.h"
#include "widgets/Widget.h"

namespace qx::features::heirs {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
constexpr int32_t kClanNames = 100056;
constexpr int32_t kCostCellTemplate = 100010000;

int64_t Owned(const fmsg::QX8_ResourceResponse& r) { return ItemData6::GetQX8_ResourceNum(r); }

// The whole text has to parse as a number above 0. Text such as "1.5x" stops before its end and
// "0" fails the last test, so both give the fallback.
float ConstFloat(int32_t id, float fallback) {
    const std::string& text = ConstDict::Instance().Get(id);
    float v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && p == text.data() + text.size() && v > 0 ? v : fallback;
}

void PlayHeart(const Ref<widgets::Slider>& heart, bool play) {
    if (!heart) return;
    auto group = heart->gameObject().GetComponent<nTweenGroup>();
    if (!group) return;
    // Rewound before either branch, so a heart bound again by a refresh does not carry on from the
    // middle of its last run.
    group->ResetToBegin();
    if (play)
        group->OnSafeStart(false, 1);
    else
        group->Clear();
}

// The caller's vector holds the labels between refreshes, so two groups of labels on one screen
// need a vector each, as ConcubineView does for its attributes.
void BindLabels(IQXRefDataBehaviour& owner, int32_t parent, int32_t templ,
                std::vector<Ref<widgets::Label>>& labels, const std::vector<std::string>& texts) {
    Ext::UpdateListRef<widgets::Label, std::string>(
        owner, parent, templ, labels, texts,
        [](Ref<widgets::Label> l, const std::string& t) { l->set_text(t); }, nullptr, nullptr,
        true);
}
}  // namespace

// HeartRow decides the values and which heart animates; this puts them on sliders. A `size` of 0
// or less leaves the sliders' own dimensions alone, while the concubine screen passes 50 and the
// favour screen 60.
void BindHearts(IQXRefDataBehaviour& owner, int32_t parent, int32_t heart,
                std::vector<Ref<widgets::Slider>>& hearts, int32_t relationLevel,
                int32_t relationMaxLevel, int32_t size) {
    const auto row = HeartRow(relationLevel, relationMaxLevel);
    Ext::UpdateListRef<widgets::Slider, Heart>(
        owner, parent, heart, hearts, row,
        [size](Ref<widgets::Slider> s, const Heart& h) {
            if (size > 0) {
                // The heart and its fill take one size, so a full heart fills its own outline.
                if (auto w = s->gameObject().GetComponent<widgets::Widget>()) {
                    w->set_width(size);
                    w->set_height(size);
                }
                // The heart's outline behind the fill takes the size too.
                for (const auto& back :
                     s->gameObject().GetComponentsInChildren<widgets::Sprite>(true))
                    if (back && back.Get() != s->foreground.Get()) {
                        // The foreground is left out of this loop because its width may depend on
                        // the heart's value and is set below.
                        back->set_width(size);
                        back->set_height(size);
                    }
                if (auto& fill = s->foreground) {
                    auto* sprite = dynamic_cast<widgets::Sprite*>(fill.Get());
                    const bool filled = sprite && sprite->type() == widgets::SpriteType::Filled;
                    // A plain fill shows the value as its share of the heart's width.
                    if (!filled) s->fullWidth = size;
                    // A filled sprite shows its value through its fill, so it keeps the full
                    // width; shrinking it as well would apply the value twice. At size 50 and
                    // value 0.5, a plain fill becomes 25 wide and a filled one stays 50.
                    const float share = filled ? 1.f : std::clamp(h.value, 0.f, 1.f);
                    fill->set_width(
                        static_cast<int>(std::lround(share * static_cast<float>(size))));
                    fill->set_height(size);
                }
            }
            s->set_value(h.value);
            PlayHeart(s, h.animates);
        },
        nullptr, nullptr, true);
}

// ---- card

void ConcubineListItem::Init(const BelleRecord& d) {
    // Stored before the checks, so the card has its record even when there is no element table to
    // draw into. It is the same object the list sorted and the concubine screen receives, not a
    // copy.
    Resp = d;
    auto t = RefData();
    if (!t || !d) return;
    Ext::SetText(*t, kRelation, widgets::StripMarkup(d->get_RelationName().value_or("")));
    // State 0 means not won, and any other value counts as won on the card.
    const bool won = d->get_State() != 0;
    const std::string name = d->get_Name().value_or("");
    // Both name labels are written each time and one of them is blanked, so a card whose concubine
    // has just been won does not show the name twice.
    Ext::SetText(*t, kWonName, won ? name : "");
    Ext::SetText(*t, kUnwonName, won ? "" : name);
    Ext::SetTexture(*t, kPortrait, d->get_Image(), QXLResType::TextureRoleHalfImage);
    Ext::SetTextureGray(*t, kPortrait, !won);
    Ext::SetVisiable(*t, kWinBar, !won);
    Ext::SetSpriteName(*t, kRelationSprite, d->get_RelationImg());
    UpdateProgressData();
    // Null children are dropped before binding, so the row has one mark per real child. A record
    // without a children list leaves the marks already there untouched.
    if (const auto& kids = d->get_ChildrenDataList()) {
        std::vector<int32_t> sexes;
        for (const auto& c : *kids)
            if (c) sexes.push_back(c->get_Sex());
        Ext::UpdateListRef<widgets::Sprite, int32_t>(
            *this, kChildren, kChildIcon, _childs, sexes,
            [](Ref<widgets::Sprite> s, const int32_t& sex) { s->set_spriteName(ChildMark(sex)); },
            nullptr, nullptr, true);
    }
    const auto& cost = d->get_ResourceList();
    if (!won && cost && !cost->empty() && cost->front()) {
        // Owning 30 of 50 shows "30/50" and a bar at 0.6. Owning 80 of 50 still shows "80/50", but
        // the bar stops at 1.
        const int64_t owned = Owned(*cost->front());
        const int32_t num = cost->front()->get_Num();
        Ext::SetText(*t, kWinText, std::to_string(owned) + "/" + std::to_string(num));
        // A required amount of 0 leaves the bar empty.
        Ext::SetSliderValue(*t, kWinBar, num > 0 ? std::min(1.f, float(owned) / float(num)) : 0.f);
    }
}

// Redraws the hearts alone. It is separate from Init so the list can restart the hearts of the
// other cards without binding their texts and pictures again.
void ConcubineListItem::UpdateProgressData() {
    if (Resp)
        BindHearts(*this, kHearts, kHeart, _progressList, Resp->get_RelationLevel(),
                   Resp->get_RelationMaxLevel());
}

// The merge has to come first, since everything after it reads the shared record. It works in
// place: replacing Resp with a new object would leave the open screens on the old one and make the
// pointer comparisons below fail.
void ConcubineListItem::UpdateData(const fmsg::BelleData& update) {
    if (!Resp) return;
    MergeConcubine(*Resp, update);
    Init(Resp);
    auto& stack = SceneMgr::Instance();
    // This screen redraws from its own current record, so it needs no comparison: if it shows
    // another concubine, it simply draws that one again. The other two screens refresh only when
    // they hold this very record.
    if (auto screen = stack.Get<ConcubineView>(ConcubineView::SceneId)) screen->UpdateData();
    if (auto favour = stack.Get<ConcubineUpLVView>(ConcubineUpLVView::SceneId))
        if (favour->resp == Resp) favour->UpdateData(true);
    if (auto events = stack.Get<ConcubineEventListView>(ConcubineEventListView::SceneId))
        if (events->Resp == Resp) events->UpdateData(true);
}

// A tap does not open the screen directly. It goes to the callback set in putCard, so the list can
// bring the card into view first.
void ConcubineListItem::OnFunction(int32_t code) {
    if (code != 0 || !Resp || !OnDragScroll) return;
    InvokeGuarded(OnDragScroll, Ref<ConcubineListItem>(this));
}

// The screen loads asynchronously, so the card may be gone by the time it arrives; the callback
// then leaves the screen without a record.
void ConcubineListItem::OpenConcubineView(bool isToggle) {
    Ref<ConcubineListItem> self(this);
    SceneMgr::Instance().LoadAsync(
        ConcubineView::SceneId, SceneMgr::OnLoadedFn([self, isToggle](Ref<IQXSceneViewer> v) {
            auto* screen = v ? dynamic_cast<ConcubineView*>(v.Get()) : nullptr;
            if (!screen || !self) return;
            // The heart slider must be in the screen's table before Init, because Init draws the
            // heart row and uses that slider as its template.
            if (auto t = self->RefData())
                screen->SetHeartElement(t->ProbeEngineElement<widgets::Slider>(kHeart));
            // The screen gets the card's stepping callbacks, so its previous and next buttons lead
            // back to the list, which knows the neighbours.
            screen->OnNext = self->OnNext;
            screen->OnPrev = self->OnPrev;
            // The record is read when the screen is ready, not when the card was tapped. The
            // animation follows because its end starts the talk text, which needs the record set
            // here.
            screen->Init(self->Resp);
            screen->OpenViewAnimation(isToggle);
        }),
        false, false);
}

// Clears the guide id before a card is bound again. If the new record is null, SetFunctionId
// returns early and the id stays 0 instead of naming the previous concubine.
void ConcubineListItem::OnReset() {
    if (auto trigger = gameObject().GetComponent<QXUIEventTrigger>()) trigger->SetGuid(0);
}

// Has to run after Init, which sets the record whose id is used. The guide id is offset by
// kGuideBase; the object's name uses the plain id.
void ConcubineListItem::SetFunctionId() {
    if (!Resp) return;
    if (auto trigger = gameObject().GetComponent<QXUIEventTrigger>())
        trigger->SetGuid(Resp->get_Id() + kGuideBase);
    gameObject().set_name("concubine-card-" + std::to_string(Resp->get_Id()));
}

void ConcubineListItem::StartCardAnimation() {
    if (auto t = RefData()) Ext::StartAnimation(*t, kEntryTween, false, true);
}

// ---- list

void ConcubineListView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    if (!r) return;
    // A full list and a single updated record are handled one after the other, so one reply may
    // carry both.
    if (r->get_RespType() == kConcubines && r->get_BelleDataList()) {
        auto& list = *r->get_BelleDataList();
        // Sorts the reply's own vector in place. FillItem then takes a copy of the vector, but its
        // pointers still lead to the same records.
        SortConcubines(list, Owned);
        FillItem(list);
    }
    const auto& update = r->get_BelleData();
    if (!update) return;
    auto card = CardOf(update->get_Id());
    // An update for a concubine without a card ends here; no card is created for it.
    if (!card) return;
    card->UpdateData(*update);
    // The updated card has just rewound its heart animation, so the others are rewound in the same
    // pass and their hearts beat together.
    for (const auto& other : concubineItems)
        if (other && other != card) other->UpdateProgressData();
}

// Cards without a record are passed over. An empty reference means no card holds the id.
Ref<ConcubineListItem> ConcubineListView::CardOf(int32_t id) const {
    for (const auto& c : concubineItems)
        if (c && c->Resp && c->Resp->get_Id() == id) return c;
    return {};
}

// Fills one slot. A card already under it, active or not, is bound again; otherwise one is made
// from the template. The order matters: the guide id is cleared, the callbacks are set, and the
// record is bound before SetFunctionId reads it.
void ConcubineListView::putCard(const Ref<AnimationGlueItem>& slot, const BelleRecord& d) {
    auto card = slot->gameObject().GetComponentInChildren<ConcubineListItem>(true);
    if (!card) {
        auto t = RefData();
        if (!t) return;
        card = Ext::Instantiate<ConcubineListItem>(Ref<engine::Transform>(&slot->transform()),
                                                   t->GetEngineElementSceneObject(kCardTemplate));
        if (!card) return;
        concubineItems.push_back(card);
        // Played when the card is created and not when it is bound again, so a refreshed list does
        // not replay its entrance.
        card->StartCardAnimation();
    }
    Ref<ConcubineListView> self(this);
    card->OnReset();
    // The callbacks go through the list's Token and also test the list reference, since a card or
    // a screen it opened may call them after the list has closed.
    card->OnDragScroll =
        Callback<void(Ref<ConcubineListItem>)>(Token(), [self](Ref<ConcubineListItem> c) {
            if (self && c) self->ScrollAndOpen(c);
        });
    card->OnPrev = Callback<void(int32_t)>(Token(), [self](int32_t id) {
        if (self) self->OnPrev(id);
    });
    card->OnNext = Callback<void(int32_t)>(Token(), [self](int32_t id) {
        if (self) self->OnNext(id);
    });
    card->Init(d);
    card->SetFunctionId();
}

// Makes the slots at once but fills each one later: CalculateDelay gives a slot its waiting time
// from its place in the order, and putCard runs when that time is over.
void ConcubineListView::FillItem(std::vector<BelleRecord> list) {
    Ref<ConcubineListView> self(this);
    int32_t index = 0;
    Ext::UpdateListRef<AnimationGlueItem, BelleRecord>(
        *this, kList, kSlotTemplate, animationGlueItems, list,
        [self, &index](Ref<AnimationGlueItem> slot, const BelleRecord& d) {
            if (!self) return;
            if (auto t = self->RefData()) Ext::Reposition(*t, kList);
            // `index` is captured by reference and lives in this call, so the slot callback must
            // run before UpdateListRef returns. The nested callbacks run later and therefore
            // capture by value.
            slot->CalculateDelay(
                index++, std::any(d),
                [self, slot](float delay, Ref<engine::Transform>, const std::any& a) {
                    // The cast must name exactly the type put into the std::any above; any other
                    // type would throw.
                    const auto c = std::any_cast<BelleRecord>(a);
                    QXTickHelper::Waitfor(
                        [self, slot, c] {
                            // The screen or the slot may have gone during the delay, so both are
                            // tested again.
                            if (self && slot) self->putCard(slot, c);
                        },
                        delay, self.Get());
                });
        });
}

// Finds the neighbour of concubine `id` among the cards that are active, so hidden ones are
// skipped, and opens it through the same callback as a tap.
void ConcubineListView::step(int32_t id, int by) {
    std::vector<Ref<ConcubineListItem>> shown;
    // Stands for "not found". It is never below the number of shown cards, so it cannot be
    // mistaken for a real position.
    size_t at = concubineItems.size();
    for (const auto& c : concubineItems)
        if (c && c->gameObject().activeSelf()) shown.push_back(c);
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i]->Resp && shown[i]->Resp->get_Id() == id) at = i;
    const auto to = StepIndex(at, shown.size(), by);
    if (!to) return;
    auto card = shown[*to];
    if (card->Resp && card->OnDragScroll) InvokeGuarded(card->OnDragScroll, card);
}

void ConcubineListView::ScrollAndOpen(const Ref<ConcubineListItem>& card) {
    auto t = RefData();
    // The list is covered while stepping inside the concubine screen: open at once.
    if (!t || !gameObject().activeInHierarchy()) {
        card->OpenConcubineView(true);
        return;
    }
    // The clipping panel is looked for on the list's parent, so the list has to sit directly under
    // it in the layout.
    auto list = t->GetEngineElementTransform(kList);
    auto clip = list && list->parent() ? list->parent()->gameObject().GetComponent<widgets::Panel>()
                                       : Ref<widgets::Panel>{};
    // Without a clipping panel the spring would never finish, and the card never open.
    if (!clip || !clip->clips()) {
        card->OpenConcubineView(false);
        return;
    }
    // A tap while a spring runs redirects it; only the last card tapped opens.
    const int32_t scroll = ++scrolls_;
    Ref<ConcubineListView> self(this);
    QXRefLayout::MovePanelTo(
        *t, clip, Ref<engine::Transform>(&card->transform()), true,
        QXRefLayout::OnFinish(Token(),
                              [self, target = card, scroll] {
                                  if (self && target && scroll == self->scrolls_)
                                      target->OpenConcubineView(false);
                              }),
        true, kScrollStrength);
}

void ConcubineListView::OnPrev(int32_t id) { step(id, -1); }
void ConcubineListView::OnNext(int32_t id) { step(id, 1); }

void ConcubineListView::OnFunction(int32_t code) {
    (void)code;
    // Nothing opens until the list has its own data. The summary request is sent after the screen
    // has loaded, so the screen is there when the reply comes.
    if (!QXThriftData()) return;
    SceneMgr::Instance().LoadAsync(kSummaryScreen, SceneMgr::OnLoadedFn([](Ref<IQXSceneViewer> v) {
                                       if (v) RequestFactory::SendQX8_FamilyRequest(kSummary, 0, 0);
                                   }),
                                   false, false);
}

void ConcubineAttributeView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    // Other kinds of reply, and a summary without its list, leave the labels as they are.
    if (!r || r->get_RespType() != ConcubineListView::kSummary || !r->get_AttrUpdateList()) return;
    BindLabels(*this, kList, kLabelTemplate, labels, *r->get_AttrUpdateList());
}

// ---- concubine screen

void ConcubineView::SetHeartElement(const Ref<widgets::Slider>& slider) {
    // Takes the slider from another screen's table, but does not replace one this screen already
    // has. It must be called before the first UpdateData, which binds the hearts from it.
    auto t = RefData();
    if (t && slider && !t->Exist(kHeart)) t->SetElement(kHeart, slider);
}

// UpdateData works on `_current`, so the record is stored first. A null record draws nothing and
// leaves the extra tag id as it was.
void ConcubineView::Init(const BelleRecord& d) {
    _current = d;
    UpdateData();
    if (d) SetNewTagExtraId(d->get_Id());
}

void ConcubineView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    // TalkContent starts and cancels this method by its name as a string, so the spelling here
    // must match the Invoke and CancelInvoke calls exactly. Correcting it in one place would stop
    // the talk text from hiding.
    RegisterInvokable("DealyAnimation", [this] { DealyAnimation(); });
}

void ConcubineView::_OnDestroy() {
    // The extra id was set for the concubine on show; clearing it keeps it from outliving the
    // screen.
    SetNewTagExtraId(0);
    QXSceneViewer::_OnDestroy();
}

// Plays one group when stepping between concubines and another when coming from the list. The talk
// text waits for the end of the animation, so it does not appear over a screen still moving.
void ConcubineView::OpenViewAnimation(bool isToggle) {
    auto t = RefData();
    if (!t) return;
    Ref<ConcubineView> self(this);
    Ext::StartAnimation(*t, isToggle ? kOpenStepping : kOpenAfterScroll, false, true,
                        Ext::OnFinish(Token(), [self] {
                            if (self) self->TalkContent();
                        }));
}

void ConcubineView::TalkContent() {
    auto t = RefData();
    if (!t || !_current) return;
    auto& talks = GeneralTalkManager::Instance();
    const auto row = talks.GetItem(static_cast<int16_t>(kTalkEvent));
    // The table holds milliseconds and Invoke takes seconds: 3000 becomes 3. Without a row the
    // time is 0, so hiding is due at once.
    const float duration = row ? static_cast<float>(row->get_Duration()) / 1000.0f : 0.0f;
    const auto lines = talks.GetTalkDicByEventId(kTalkEvent, _current->get_Icon(), kOwnSide);
    if (!lines || lines->empty()) {
        // Blanks the label, so a concubine with no lines does not keep the words of the one shown
        // before.
        Ext::SetText(*t, kTalk, "");
        return;
    }
    // Relies on Range leaving out its upper bound: with three lines it may give 0, 1 or 2.
    Ext::SetText(
        *t, kTalk,
        (*lines)[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(lines->size())))]);
    Ext::StartAnimation(*t, kTalkShown, false, true);
    // A second tap while a line is showing would otherwise be cut short by the first tap's timer.
    // Cancelling first gives the new line its full time.
    CancelInvoke("DealyAnimation");
    Invoke("DealyAnimation", duration);
}

void ConcubineView::DealyAnimation() {
    if (auto t = RefData()) Ext::StartAnimation(*t, kTalkHidden, false, true);
}

void ConcubineView::OnClickBeauty() {
    auto t = RefData();
    if (!t || !_current) return;
    Ext::StartAnimation(*t, kFigureTapped, false, true);
    TalkContent();
}

// Expects `_current` to be set, which UpdateData checks before calling. It binds one icon per
// child and records which child each icon stands for.
void ConcubineView::showChilds() {
    const auto& kids = _current->get_ChildrenDataList();
    if (!kids) return;
    // The map is keyed by sprite address, and sprites may be bound to other children on a refresh,
    // so old entries must go before new ones are added.
    _childDict.clear();
    std::vector<std::shared_ptr<fmsg::ChildrenData>> shown;
    for (const auto& c : *kids)
        if (c) shown.push_back(c);
    Ref<ConcubineView> self(this);
    int32_t index = 0;
    Ext::UpdateListRef<widgets::Sprite, std::shared_ptr<fmsg::ChildrenData>>(
        *this, kChildren, kChildIcon, _childs, shown,
        [self, &index](Ref<widgets::Sprite> s, const std::shared_ptr<fmsg::ChildrenData>& c) {
            QXGeneralIconLoader::Load(s, c->get_Icon(), 0, false);
            self->_childDict[s.Get()] = c;
            s->gameObject().set_name("concubine-child-" + std::to_string(index++));
            auto listener = s->gameObject().GetOrAddComponent<widgets::EventListener>();
            // Assigned rather than added, so a sprite bound again has one handler and one tap
            // opens one panel.
            listener->onClickFn = [self, icon = s] {
                if (self) self->ClickChildItem(icon);
            };
        },
        nullptr, nullptr, true);
}

void ConcubineView::ClickChildItem(const Ref<widgets::Sprite>& sprite) {
    auto t = RefData();
    // A sprite that is not in the current map has no child to show, so its tap is ignored.
    if (!t || !sprite || !_childDict.count(sprite.Get())) return;
    auto mount = t->GetEngineElementTransform(kChildInfoMount);
    if (!mount) return;
    // One panel at a time: a second tap replaces the first instead of piling panels up.
    if (childInfo) engine::Destroy(Ref<engine::Object>(childInfo));
    childInfo = {};
    // Covers a panel still loading, which the Destroy above cannot reach. After two quick taps the
    // first load carries 1 and the counter stands at 2, so the first panel is destroyed on
    // arrival.
    const int32_t load = ++childInfoLoads_;
    Ref<ConcubineView> self(this);
    QXLoader::Load<engine::GameObject>(
        kChildInfoTemplate, QXLResType::TemplateUIComponent,
        QXLoader::OnLoaded<engine::GameObject>(
            [self, sprite, mount, load](Ref<engine::GameObject> go, bool) {
                if (!go) return;
                if (!self || !mount || load != self->childInfoLoads_) {
                    engine::DestroyImmediate(Ref<engine::Object>(go));
                    return;
                }
                TransformExtension::Default(Ref<engine::Transform>(&go->transform()), mount, true);
                go->set_name("concubine-child-info");
                // Kept before the placement checks below, so that even a panel left at its mount's
                // position is found and removed by the next tap.
                self->childInfo = go;
                const auto it = std::find(self->_childs.begin(), self->_childs.end(), sprite);
                auto panel = go->GetComponent<ChildInfoPanel>();
                auto table = panel ? panel->RefData() : Ref<IQXRefData>{};
                if (it == self->_childs.end() || !sprite || !table) return;
                auto anchor = table->GetEngineElementTransform(kChildInfoAnchor);
                if (!anchor) return;
                // The icon's place in the row picks the side on which the panel opens, so
                // `_childs` has to stay in display order.
                const auto i = static_cast<int32_t>(it - self->_childs.begin());
                auto at = sprite->transform().position();
                // Beside the icon, never over it, and whole on the stage.
                float halfW = 0, halfH = 0;
                if (auto body = anchor->gameObject().GetComponent<widgets::Widget>()) {
                    const auto scale = anchor->lossyScale();
                    // Widget sizes are local, while the icon's position and the stage are compared
                    // in world units, so the scale is applied: a width of 400 at scale 0.5 gives a
                    // half of 100. The absolute value keeps a mirrored panel from giving a
                    // negative size. Without a widget both halves stay 0 and just the centre is
                    // kept on the stage.
                    halfW = static_cast<float>(body->width()) * std::fabs(scale.x) / 2;
                    halfH = static_cast<float>(body->height()) * std::fabs(scale.y) / 2;
                }
                // The panel's own half width is added to the offset, so the gap is measured from
                // the icon to the panel's near edge and does not shrink for a wider panel.
                at.x = ChildInfoAt(at.x, ChildInfoSide(i), kChildInfoOffset + halfW, halfW,
                                   widgets::UIRoot::activeWidth() / 2);
                // With an offset of 0 the side makes no difference: the panel stays level with the
                // icon unless its top or bottom would leave the stage.
                at.y = ChildInfoAt(at.y, 1, 0, halfH, widgets::UIRoot::activeHeight() / 2);
                anchor->set_position(at);
            }),
        {}, QXLoader::DefaultPrority, true, false);
}

// Loaded figures are kept by image id and switched on and off, so coming back to a concubine needs
// no second load. `_cur` is the one figure switched on.
void ConcubineView::showFigure() {
    auto t = RefData();
    if (!t || !_current) return;
    const int32_t image = _current->get_Image();
    if (auto it = _dict.find(image); it != _dict.end() && it->second) {
        // The previous figure is hidden only if it is a different one, so a refresh of the same
        // concubine does not turn its figure off and on.
        if (_cur && _cur != it->second) _cur->SetActive(false);
        it->second->SetActive(true);
        _cur = it->second;
        return;
    }
    // A figure that failed to load is not asked for again: it would fail again, every refresh.
    if (failedFigures_.count(image)) {
        if (_cur) _cur->SetActive(false);
        _cur = {};
        return;
    }
    // One load at a time; whoever is shown when it ends gets their own figure next.
    if (loadingImage_ != 0) return;
    auto mount = t->GetEngineElementTransform(kFigureMount);
    if (!mount) return;
    // Set before the load starts, so a refresh in the meantime does not start another. The
    // previous figure stays visible until this load ends.
    loadingImage_ = image;
    Ref<ConcubineView> self(this);
    QXLoader::Load<engine::GameObject>(
        image, static_cast<QXLResType>(kFigureType),
        QXLoader::OnLoaded<engine::GameObject>([self, image, mount](Ref<engine::GameObject> go,
                                                                    bool) {
            if (!self) {
                // With the screen gone nobody else would own the loaded object, so it is destroyed
                // here.
                if (go) engine::DestroyImmediate(Ref<engine::Object>(go));
                return;
            }
            // Must be cleared before showFigure is called below, which would otherwise take the
            // load as still running and return.
            self->loadingImage_ = 0;
            if (go && mount) {
                TransformExtension::Default(Ref<engine::Transform>(&go->transform()), mount, true);
                // Stored switched off, because the player may have stepped on during the load.
                // showFigure then decides which figure to switch on.
                go->SetActive(false);
                self->_dict[image] = go;
            } else {
                if (go) engine::DestroyImmediate(Ref<engine::Object>(go));
                // Noting the failure is also what ends the cycle: the showFigure call below would
                // otherwise request the same image again, without end.
                self->failedFigures_.insert(image);
            }
            // If image 5 was loading when the player stepped to image 7, 5 is now stored unseen
            // and this call starts loading 7.
            if (self->_current) self->showFigure();
        }),
        {}, 50, true, false);
}

// The list under key 0 fills the first block and key 1 the second. Won and unwon concubines have
// separate parents for them. Expects `_current` to be set.
void ConcubineView::showAttributes() {
    const auto& attrs = _current->get_AttrList();
    if (!attrs) return;
    const bool won = _current->get_State() != 0;
    // A missing key and a null list both come back as an empty list, so the code below has one
    // case to test.
    auto texts = [&attrs](int8_t key) {
        auto it = attrs->find(key);
        return it != attrs->end() && it->second ? *it->second : std::vector<std::string>{};
    };
    const auto first = texts(0);
    // Without a first list the second is not drawn either.
    if (first.empty()) return;
    BindLabels(*this, won ? kAttrWon : kAttrUnwon, kAttrTemplate, _attbrites, first);
    const auto second = texts(1);
    if (!second.empty())
        BindLabels(*this, won ? kAttr2Won : kAttr2Unwon, kAttrTemplate, _attbrites2, second);
}

// The first call loads the cost bar and later calls rebuild the one kept in costBar. While it
// loads, further calls return at once, so a refresh cannot put a second bar on the mount.
void ConcubineView::acquireItem() {
    auto t = RefData();
    if (!t || costLoading_) return;
    // A record without resources is built as an empty list, so Build gets a list object in either
    // case.
    auto list = _current->get_ResourceList()
                    ? _current->get_ResourceList()
                    : std::make_shared<ConsumableTemplateContrl::ResourceList>();
    if (costBar) {
        costBar->Build(list);
        return;
    }
    auto mount = t->GetEngineElementTransform(kCostMount);
    if (!mount) return;
    costLoading_ = true;
    Ref<ConcubineView> self(this);
    Utils::LoadConsumable(mount, [self](Ref<ConsumableTemplateContrl> bar) {
        if (!self || !bar) return;
        self->costLoading_ = false;
        self->costBar = bar;
        bar->SetTemplateItemId(kCostCellTemplate);
        bar->StyleItemScale(1);
        // The template, scale and cell callback are set before Build, which then works with all of
        // them in place.
        bar->GetConcretenessItem(
            Callback<void(Ref<ItemData6>)>(self->Token(), [self](Ref<ItemData6> cell) {
                if (self) self->showCost(cell);
            }));
        // Read again rather than captured, because the player may have stepped to another
        // concubine while the bar was loading.
        const auto& c = self->_current;
        bar->Build(c && c->get_ResourceList()
                       ? c->get_ResourceList()
                       : std::make_shared<ConsumableTemplateContrl::ResourceList>());
    });
}

// Each cell passed in overwrites the text, the bar and the click action, so with several cells the
// last one is what the screen shows. Owning 3 of 12 gives "3/12".
void ConcubineView::showCost(const Ref<ItemData6>& cell) {
    auto t = RefData();
    if (!t || !cell) return;
    const int64_t owned = cell->ItemNum();
    const int32_t need = cell->ItemNumReq();
    Ext::SetText(*t, kCostText, std::to_string(owned) + "/" + std::to_string(need));
    // A required amount of 0 leaves the bar empty rather than dividing by it.
    Ext::SetSliderValue(*t, kCostBar, need > 0 ? Ext::Ratio(owned, need) : 0.f);
    // The screen's own text carries the amounts; the cell's would repeat them.
    if (auto ct = cell->RefData(); ct && ct->Exist(kCellAmount)) Ext::SetText(*ct, kCellAmount, "");
    // The screen's own button passes its tap to the cell, so both do the same thing. Until a cell
    // has arrived onAdd is unset and ClickCostItem does nothing.
    onAdd = [cell] {
        if (cell) cell->OnFunction();
    };
}

void ConcubineView::ClickCostItem() {
    if (onAdd) onAdd();
}

// Draws the whole screen from `_current`. It runs on opening and after each merged update, so the
// parts it calls must cope with being repeated; figure and cost bar keep what they have loaded.
void ConcubineView::UpdateData() {
    auto t = RefData();
    if (!t || !_current) return;
    const auto& c = *_current;
    Ext::SetVisiable(*t, kUnwon, c.get_State() == 0);
    // Tested against 1 rather than "not 0", so a state other than 0 or 1 hides both groups.
    Ext::SetVisiable(*t, kWon, c.get_State() == 1);
    const auto* clan = ConstDict::Instance().GetStringDictValue(kClanNames, c.get_Clan_id());
    Ext::SetText(*t, kClan, clan ? *clan : std::string());
    Ext::SetText(*t, kName, c.get_Name().value_or(""));
    Ext::SetSpriteName(*t, kTrait, c.get_Trait_img());
    showFigure();
    Ext::SetText(*t, kDesc, c.get_BelleDesc().value_or(""));
    showChilds();
    showAttributes();
    acquireItem();
    // Favour of 80 out of 100 is not full; 100 out of 100 is, and so is 0 out of 0, because full
    // means no longer below the maximum.
    const bool notFull = c.get_FavorDegree() < c.get_MaxFavorDegree();
    Ext::SetVisiable(*t, kNotFull, notFull);
    Ext::SetVisiable(*t, kFull, !notFull);
    Ext::SetText(*t, kRelationName, c.get_RelationName().value_or(""));
    Ext::SetText(*t, kNextRelation, notFull ? "" : c.get_NextRelationName().value_or(""));
    // Stays empty while favour can still grow. The empty list is bound all the same, so the labels
    // of a full concubine do not remain after stepping to one that is not.
    std::vector<std::string> favour;
    if (!notFull) {
        favour = {c.get_CurrentAttr().value_or(""), c.get_NextAttr().value_or("")};
        lastAttbrite = c.get_NextAttr().value_or("");
    }
    BindLabels(*this, kFavourAttrs, kAttrTemplate, _attbrites1, favour);
    BindHearts(*this, kHearts, kHeart, _progressList, c.get_RelationLevel(),
               c.get_RelationMaxLevel(), 50);
    Ext::SetText(*t, kFavourText,
                 "(" + std::to_string(c.get_FavorDegree()) + "/" +
                     std::to_string(c.get_MaxFavorDegree()) + ")");
    Ext::SetVisiable(*t, kNotFullMark, notFull);
    Ext::SetVisiable(*t, kFullMark, !notFull);
    if (const auto& kids = c.get_ChildrenStr()) {
        // Pairs past the last slot would write into the screen's other elements (100 on).
        int32_t n = 20;
        // Texts use elements from 20 on and icons the element ten lower, so the first pair goes to
        // 10 and 20 and the next to 11 and 21.
        for (const auto& [icon, text] : *kids) {
            if (n >= 20 + kMaxChildPairs) break;
            // Skipping happens before `n` moves on, so an entry without an icon leaves no gap in
            // the row.
            if (icon <= 0) continue;
            if (auto s = t->GetEngineElement<widgets::Sprite>(n - 10, false))
                QXGeneralIconLoader::Load(s, icon, 1, false);
            // Escaped so that markup characters in the text are shown as written instead of
            // changing the label's style.
            Ext::SetText(*t, n, widgets::EscapeMarkup(text));
            ++n;
        }
    }
    if (auto event = SceneMgr::Instance().Get<ConcubineEventView>(ConcubineEventView::SceneId)) {
        event->UpdateData();
        // True marks a refresh of an event screen already open; openCurrentEvent passes false when
        // it opens one.
        event->UpdateLvPanelData(_current, true);
    }
}

// Each button of the screen sends its own code. The branches that open another screen do their
// work in the load callback, because that screen does not exist before then.
void ConcubineView::OnFunction(int32_t code) {
    if (!_current) return;
    if (code == kPrevCode || code == kNextCode) {
        if (auto t = RefData()) {
            // The talk text belongs to the concubine being left, so its animations are stopped and
            // it is made invisible before the next one is shown.
            for (int32_t group : {kTalkShown, kTalkHidden, kFigureTapped})
                Ext::StopAnimation(*t, group, false, true);
            Ext::SetAlpha(*t, kTalk, 0);
        }
        // A hide still pending from the old talk text would otherwise strike the next concubine's
        // line.
        CancelInvoke("DealyAnimation");
        // The id and the callback are copied first. Stepping may bind this same screen to another
        // card, which replaces `_current`, OnPrev and OnNext while the callback is still running.
        const int32_t id = _current->get_Id();
        auto go = code == kPrevCode ? OnPrev : OnNext;
        if (go) InvokeGuarded(go, id);
        SetNewTagExtraId(0);
    } else if (code == kEventCode || code == kCurrentEventCode) {
        openCurrentEvent();
    } else if (code == kInteractionCode) {
        const int32_t id = _current->get_Id();
        SceneMgr::Instance().LoadAsync(kInteractionScreen,
                                       SceneMgr::OnLoadedFn([id](Ref<IQXSceneViewer> v) {
                                           if (v) RequestFactory::SendQX8_FamilyRequest(5, id, 0);
                                       }),
                                       false, false);
    } else if (code == kEventListCode) {
        // Captured at the tap, so the list opens for this concubine even if the screen has changed
        // by the time it loads.
        BelleRecord shown = _current;
        Ref<ConcubineView> self(this);
        SceneMgr::Instance().LoadAsync(
            ConcubineEventListView::SceneId,
            SceneMgr::OnLoadedFn([self, shown](Ref<IQXSceneViewer> v) {
                auto* list = v ? dynamic_cast<ConcubineEventListView*>(v.Get()) : nullptr;
                if (!list) return;
                // If this screen is gone the heart slider cannot be lent, but the list still gets
                // its record.
                if (auto t = self ? self->RefData() : Ref<IQXRefData>{})
                    list->SetHeartElement(t->ProbeEngineElement<widgets::Slider>(kHeart));
                list->Init(shown);
            }),
            false, false);
    } else if (code == kFavourCode) {
        BelleRecord shown = _current;
        SceneMgr::Instance().LoadAsync(
            kFavourScreen, SceneMgr::OnLoadedFn([shown](Ref<IQXSceneViewer> v) {
                auto* f = v ? dynamic_cast<ConcubineUpLVView*>(v.Get()) : nullptr;
                if (!f) return;
                if (auto screen = SceneMgr::Instance().Get<ConcubineView>(SceneId))
                    if (auto t = screen->RefData())
                        f->SetHeartElement(t->ProbeEngineElement<widgets::Slider>(kHeart));
                f->Init(shown);
            }),
            false, false);
    }
}

// Opens the event whose id the record names as current. Expects `_current` to be set, which
// OnFunction checks.
void ConcubineView::openCurrentEvent() {
    const auto& events = _current->get_BelleEventList();
    if (!events) return;
    EventRecord event;
    // The loop runs to the end, so if an id occurs twice the later entry is taken.
    for (const auto& e : *events)
        if (e && e->get_Id() == _current->get_Event_id()) event = e;
    if (!event) return;
    BelleRecord shown = _current;
    Ref<ConcubineView> self(this);
    SceneMgr::Instance().LoadAsync(
        ConcubineEventView::SceneId,
        SceneMgr::OnLoadedFn([self, shown, event](Ref<IQXSceneViewer> v) {
            auto* screen = v ? dynamic_cast<ConcubineEventView*>(v.Get()) : nullptr;
            if (!screen) return;
            if (auto t = self ? self->RefData() : Ref<IQXRefData>{})
                screen->SetHeartElement(t->ProbeEngineElement<widgets::Slider>(kHeart));
            // The event is set before UpdateData draws from it; the relation panel gets the
            // concubine's record separately.
            screen->Resp = event;
            screen->UpdateData();
            screen->UpdateLvPanelData(shown, false);
        }),
        false, false);
}

// ---- favour items

void ConcubineUpLVItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // The values the members already have serve as fallbacks, so a missing or unreadable table
    // entry changes nothing.
    longPressingMaxTime = ConstFloat(kMaxHoldText, longPressingMaxTime);
    longPressingIntervalMaxTime = ConstFloat(kIntervalText, longPressingIntervalMaxTime);
}

// Binds one favour item. Its resource cell is requested once and kept in `item`; later calls put
// new data into it. The counts are refreshed on every path that gets past the first checks,
// whether or not the cell has arrived.
void ConcubineUpLVItem::Init(const std::shared_ptr<fmsg::UpdateBelleResource>& d) {
    Resp = d;
    auto t = RefData();
    if (!t || !d) return;
    Ext::SetText(
        *t, kFavour,
        ConstDict::Instance().Get(kFavourFormat) + "+" + std::to_string(d->get_FavorDegree()));
    Ext::SetText(*t, kButton, d->get_BttonName().value_or(""));
    if (item) {
        if (d->get_Resource()) item->SetData(*d->get_Resource());
        count();
        return;
    }
    // A refresh while the cell is on its way waits for that one instead of asking for another.
    if (cellLoading_) {
        count();
        return;
    }
    cellLoading_ = true;
    Ref<ConcubineUpLVItem> self(this);
    Ext::InstantiatePoolUnit<ItemData6>(
        *t, kCellMount, kCostCellTemplate, QXLResType::TemplateUIComponent,
        Callback<void(Ref<ItemData6>)>(Token(), [self](Ref<ItemData6> cell) {
            if (!self) return;
            // Lowered before the null test, so a cell that failed to arrive can be requested again
            // by the next Init.
            self->cellLoading_ = false;
            if (!cell) return;
            self->item = cell;
            // The cell shows the item and its name; the button's own labels give the counts.
            cell->SetMode(ItemData6::Mode::Simple);
            cell->SetClickEvent(ItemData6::OnClick(self->Token(), [](ItemData6* pressed) {
                if (!pressed) return;
                if (auto r = pressed->GetResponse<com::tolvo::messages::QX8_ResourceResponse>())
                    FindView::OpenFindView(r, 0);
            }));
            // Uses the record held now, since another Init may have replaced it while the cell was
            // on its way.
            if (self->Resp && self->Resp->get_Resource())
                cell->SetData(*self->Resp->get_Resource());
            self->count();
        }));
    count();
}

// Writes the amounts a tenth of a second later and reads the record at that point, so an Init in
// between is taken into account. Having none shows a red 0; a resource needing 1 is shown as its
// name followed by "-1".
void ConcubineUpLVItem::count() {
    Ref<ConcubineUpLVItem> self(this);
    QXTickHelper::Waitfor(
        [self] {
            if (!self || !self->Resp || !self->Resp->get_Resource()) return;
            auto t = self->RefData();
            if (!t) return;
            const auto& r = *self->Resp->get_Resource();
            const int64_t owned = Owned(r);
            Ext::SetText(*t, kOwned,
                         owned < 1 ? "[FF0000]0[-]" : Utils::GetValString(owned, 99999));
            Ext::SetText(*t, kName,
                         r.get_Resource().value_or("") + "-" + std::to_string(r.get_Num()));
        },
        0.1f, this);
}

// The server is told the item's position in the record's resource list, not a resource id, so
// Index must follow that list's order as BindFavourItems counts it.
void ConcubineUpLVItem::send(int8_t kind) {
    RequestFactory::SendQX8_FamilyRequest(kind, ConcubineId, Index);
}

// The start of a press sends nothing yet. A short press sends on release and a long one from Tick,
// so sending here would use an item twice. When favour is full, the press runs OnFullTrigger
// instead and leaves no press running.
void ConcubineUpLVItem::OnFunction(int32_t code) {
    (void)code;
    if (IsFull) {
        if (OnFullTrigger) InvokeGuarded(OnFullTrigger);
        isPress = isLongPress = WaitServerCallBack = false;
        return;
    }
    isPress = true;
    isLongPress = false;
    pressTime = engine::Time::time();
    // Each press holds from nothing: an earlier hold's time does not carry over.
    longPressingTime = 0;
}

// Turns a press into a hold and repeats uses while it lasts. During a hold isPress is false, so
// while an answer is awaited neither branch runs and the hold time stands still; Rebound sets it
// going again.
void ConcubineUpLVItem::Tick(float dt) {
    if (isLongPress && !WaitServerCallBack) {
        longPressingTime += dt;
        // Checked before the repeat, so at the limit one kUseMost request ends the hold in place
        // of another single use.
        if (longPressingTime >= longPressingMaxTime) {
            longPressingIntervalTime = longPressingTime = 0;
            isLongPress = false;
            send(kUseMost);
            return;
        }
        longPressingIntervalTime += dt;
        if (longPressingIntervalTime >= longPressingIntervalMaxTime) {
            longPressingIntervalTime = 0;
            // Raised before sending, so no second use goes out until the answer to this one has
            // been processed.
            WaitServerCallBack = true;
            send(kUse);
        }
    } else if (isPress && engine::Time::time() - pressTime >= kLongPressTime) {
        isPress = false;
        isLongPress = true;
        pressTime = 0;
        // Starts the interval already full, so the first use goes out on the next tick: with an
        // interval of 0.2 the count starts at 0.2 and any further time passes it.
        longPressingIntervalTime = longPressingIntervalMaxTime;
    }
}

// isPress is still set only if the press never became a hold, so a short tap sends one use here.
// After a hold the uses have already gone out and release just clears the flags.
void ConcubineUpLVItem::OnFunctionRelease() {
    if (isPress) send(kUse);
    isPress = isLongPress = WaitServerCallBack = false;
}

// Ends a press or hold like a release does, but without sending the use a short press would still
// owe.
void ConcubineUpLVItem::StopLongPress() { isPress = isLongPress = WaitServerCallBack = false; }

// Sends one use at once, without the press timing, and makes a running hold wait for the answer as
// after its own uses.
void ConcubineUpLVItem::OnPressHanle() {
    WaitServerCallBack = true;
    send(kUse);
}

// Called for each item when an update arrives. Lowering the wait flag lets a hold that is still
// running send its next use.
void ConcubineUpLVItem::Rebound(bool full) {
    WaitServerCallBack = false;
    // A full favour ends a hold that is running: nothing more can be given.
    if (full) isPress = isLongPress = false;
}

void ConcubineUpLVView::SetHeartElement(const Ref<widgets::Slider>& slider) {
    // As on the concubine screen, the slider has to be lent before Init, and one already present
    // is kept.
    auto t = RefData();
    if (t && slider && !t->Exist(kHeart)) t->SetElement(kHeart, slider);
}

void ConcubineUpLVView::AttributeBubble(const std::vector<std::string>& texts) {
    FloatAttributeBubbles(*this, kBubbles, texts);
}

void ConcubineUpLVView::Init(const BelleRecord& d) {
    resp = d;
    // False because this is the first draw and not an answer from the server, so no item is told
    // to end its wait.
    UpdateData(false);
}

void ConcubineUpLVView::UpdateData(bool isUpdate) {
    auto t = RefData();
    if (!t || !resp) return;
    BindHearts(*this, kHearts, kHeart, _progressList, resp->get_RelationLevel(),
               resp->get_RelationMaxLevel(), 60);
    // Reaching the maximum counts as full, the same limit the concubine screen uses, so the two
    // agree on when an item can no longer be given.
    const bool full = resp->get_FavorDegree() >= resp->get_MaxFavorDegree();
    Ext::SetVisiable(*t, kFullMark, full);
    Ref<ConcubineUpLVView> self(this);
    BindFavourItems(
        *this, kItems, kItemTemplate, _items, resp, isUpdate, full,
        Callback<void()>(Token(), [self] {
            if (!self) return;
            // This screen is closed first, and then the concubine screen, if it is open, carries
            // on with the next step.
            self->OnBack();
            if (auto screen = SceneMgr::Instance().Get<ConcubineView>(ConcubineView::SceneId))
                screen->OnFunction(101);
        }));
}

// Does nothing when there are no texts or the element is missing, so callers need not check. The
// feedback component is added on first use and found again on later calls.
void FloatAttributeBubbles(IQXRefDataBehaviour& owner, int32_t el,
                           const std::vector<std::string>& texts) {
    auto t = owner.RefData();
    if (texts.empty() || !t || !t->Exist(el)) return;
    auto mount = t->GetEngineElementTransform(el);
    if (!mount) return;
    auto feedback = mount->gameObject().GetComponent<FeedbackInformationContrl>();
    if (!feedback) feedback = mount->gameObject().AddComponent<FeedbackInformationContrl>();
    if (feedback) feedback->AddInfo(texts, mount);
}

// Binds one item per resource, in list order. A record without resources leaves the items
// untouched. `index` and `onFull` are captured by reference, so the item callback must run before
// UpdateListRef returns.
void BindFavourItems(IQXRefDataBehaviour& owner, int32_t parent, int32_t templ,
                     std::vector<Ref<ConcubineUpLVItem>>& items, const BelleRecord& belle,
                     bool isUpdate, bool full, Callback<void()> onFull) {
    if (!belle || !belle->get_UpdateResources()) return;
    int32_t index = 0;
    const int32_t id = belle->get_Id();
    Ext::UpdateListRef<ConcubineUpLVItem, std::shared_ptr<fmsg::UpdateBelleResource>>(
        owner, parent, templ, items, *belle->get_UpdateResources(),
        [isUpdate, full, id, &index, &onFull](Ref<ConcubineUpLVItem> b,
                                              const std::shared_ptr<fmsg::UpdateBelleResource>& r) {
            // Runs for updates alone: an ordinary bind must not end the wait of a hold whose
            // answer is still due.
            if (isUpdate) b->Rebound(full);
            b->ConcubineId = id;
            // Counted from 0 along the resource list, and sent to the server to say which item is
            // used.
            b->Index = index;
            b->gameObject().set_name("favour-item-" + std::to_string(index));
            ++index;
            b->IsFull = full;
            b->OnFullTrigger = onFull;
            b->Init(r);
        },
        nullptr, nullptr, true);
}

// Binds component and method names, given as strings, to the types and methods here. The strings
// are the lookup keys, so renaming a C++ method does not change its key, and odd spellings such as
// OnPressHanle are part of the binding.
void RegisterConcubines() {
    engine::ComponentTypes::RegisterOnce<ConcubineListView>("ConcubineListView");
    engine::ComponentTypes::RegisterOnce<ConcubineListItem>("ConcubineListItem");
    engine::ComponentTypes::RegisterOnce<ConcubineAttributeView>("ConcubineAttributeView");
    engine::ComponentTypes::RegisterOnce<ConcubineView>("ConcubineView");
    engine::ComponentTypes::RegisterOnce<ConcubineUpLVView>("ConcubineUpLVView");
    engine::ComponentTypes::RegisterOnce<ConcubineUpLVItem>("ConcubineUpLVItem");
    QXTriggerDelegate::Register<ConcubineListView>("OnFunction", &ConcubineListView::OnFunction);
    QXTriggerDelegate::Register<ConcubineListView>("OnClose", &ConcubineListView::OnClose);
    QXTriggerDelegate::Register<ConcubineListItem>("OnFunction", &ConcubineListItem::OnFunction);
    QXTriggerDelegate::Register<ConcubineAttributeView>("OnClose",
                                                        &ConcubineAttributeView::OnClose);
    QXTriggerDelegate::Register<ConcubineView>("OnFunction", &ConcubineView::OnFunction);
    QXTriggerDelegate::Register<ConcubineView>("OnClose", &ConcubineView::OnClose);
    QXTriggerDelegate::Register<ConcubineView>("OnClickBeauty", &ConcubineView::OnClickBeauty);
    QXTriggerDelegate::Register<ConcubineView>("ClickCostItem", &ConcubineView::ClickCostItem);
    QXTriggerDelegate::Register<ConcubineUpLVView>("OnClose", &ConcubineUpLVView::OnClose);
    QXTriggerDelegate::Register<ConcubineUpLVItem>("OnFunction", &ConcubineUpLVItem::OnFunction);
    QXTriggerDelegate::Register<ConcubineUpLVItem>("OnFunctionRelease",
                                                   &ConcubineUpLVItem::OnFunctionRelease);
    QXTriggerDelegate::Register<ConcubineUpLVItem>("StopLongPress",
                                                   &ConcubineUpLVItem::StopLongPress);
    QXTriggerDelegate::Register<ConcubineUpLVItem>("OnPressHanle",
                                                   &ConcubineUpLVItem::OnPressHanle);
}

void ConcubineListView::OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) {
    // The base class handles the background before the tap rule is applied to it. The three
    // screens below follow the same order.
    QXSceneViewer::OnLoadedBackgroundComp(background);
    KeepOpenOnBackgroundTap(background);
}

void ConcubineAttributeView::OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) {
    QXSceneViewer::OnLoadedBackgroundComp(background);
    KeepOpenOnBackgroundTap(background);
}

void ConcubineView::OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) {
    QXSceneViewer::OnLoadedBackgroundComp(background);
    KeepOpenOnBackgroundTap(background);
}

void ConcubineUpLVView::OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) {
    QXSceneViewer::OnLoadedBackgroundComp(background);
    KeepOpenOnBackgroundTap(background);
}

}  // namespace qx::features::heirs
