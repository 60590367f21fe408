/*
 * Runs a timed quiz from server replies. _OnInit takes in whatever parts a reply carries: ranking,
 * question list, a judged question or the time left. FillQuestInfo picks the first open question,
 * ShowQuestion types it out and offers the answers, and a tap sends the answer and locks the
 * buttons until a reply or a timeout. fData is the question in play; a delayed ShowQuestion
 * compares against it, so one queued for an older question drops out. When the questions or the
 * time run out, EndQuestions clears it.
 */
#include "features/activity/minigames/AnswerView.h"

#include <algorithm>

#include "app/AppSeams.h"
#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/activity/ActivityTexts.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/RankingSeams.h"
#include "ui/toolkit/items/AwardReview.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Player = AnswerView::Player;
using Quest = AnswerView::Quest;

// Reads a number stored on the layout; 0 stands in when the element isn't an int32.
int32_t IntAt(IQXRefData& t, int32_t id) {
    return t.IsThat<int32_t>(id) ? static_cast<int32_t>(t.GetElement<int32_t>(id)) : 0;
}
}  // namespace

// ---- rows

void AnswerRankRow::Init(const Player& entry) {
    Response = entry;
    if (!entry) return;
    // The ranking feature's row shows the entry; without it the row stays as its template.
    for (const auto& c : gameObject().GetComponents<engine::Component>())
        if (auto* row = dynamic_cast<IConciseRankRow*>(c.Get())) {
            row->ConciseInit(entry);
            return;
        }
}

// Builds the answer in the form it is sent: letter A and text Paris give A.Paris. A button without
// its data gives an empty string.
std::string AnswerView::Rebuilt(ActionItem& button) {
    auto t = button.RefData();
    if (!t) return std::string();
    return Ext::GetText(*t, kAnswerLetter) + "." + Ext::GetText(*t, kAnswerText);
}

bool AnswerView::TapEnabled(ActionItem& button) {
    auto t = button.RefData();
    return t && Ext::GetBoxColliderEnable(*t, kAnswerCollider);
}

// ---- the screen

void AnswerView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    if (auto t = RefData()) {
        Ext::SetVisiable(*t, kTimeOver, false);
        Ext::SetVisiable(*t, kAllDone, false);
        Ext::SetVisiable(*t, kSelf, false);
    }
}

void AnswerView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    // Whatever comes back, an answer is no longer waiting for its judgement.
    const bool wasAwaiting = awaiting_;
    awaiting_ = false;
    if (answerTimeout_) answerTimeout_->Dispose();

    // The back stays hidden until its picture is there: an empty slot reads as a broken screen.
    if (r->__isset.back_image) {
        Ref<AnswerView> self(this);
        Ext::SetTexture(
            *t, kBack, r->get_Back_image(), QXLResType::TextureUIImage,
            [self] {
                if (self && self->RefData()) Ext::SetVisiable(*self->RefData(), kBack, true);
            },
            50);
    }
    // A field that wasn't sent keeps its earlier value, so a ranking reply without help text
    // doesn't wipe it.
    if (r->__isset.content) helpContent = r->get_Content().value_or(std::string());
    if (r->__isset.type_id) _typeId = r->get_Type_id();
    if (const auto& top = r->get_Top()) {
        FillRankingData(*top);
        // The refresh starts once, with the first ranking; without the flag each further ranking
        // would start another timer. _typeId is read when the timer fires, so a later value is
        // used.
        if (!_startReckontime) {
            _startReckontime = true;
            Ref<AnswerView> self(this);
            rankRefresh_ = QXTickHelper::Repeat(
                QXTickHelper::Action(Token(),
                                     [self] {
                                         if (self)
                                             RequestFactory::SendQX8_ActivityQuestRequest(
                                                 kRankKind, 0, std::string(), self->_typeId);
                                     }),
                kRankEvery, kRankEvery, this);
        }
    }
    bool shown = false;
    if (r->get_QuestInfoList() && r->__isset.duration) {
        // A list is taken in just when time is left; with a duration of 0 it is skipped, and the
        // countdown below ends the quiz on its first tick.
        _tickTime = r->get_Duration();
        if (_tickTime > 0) {
            questInfos = *r->get_QuestInfoList();
            hasQuestList = true;
            FillQuestInfo(false);
            shown = true;
        }
    }
    if (const auto& judged = r->get_QuestInfo(); judged && hasQuestList) {
        UpdateQuestionsData(judged);
        shown = true;
    }
    if (r->__isset.duration) {
        _tickTime = r->get_Duration();
        // disposable stays set after the countdown stops, so the timer is started once; later
        // replies just correct _tickTime under it.
        if (!disposable && !countdownOver_) StartCountdown();
    }
    // Without this the buttons would stay locked after a reply that brings no question to show.
    if (wasAwaiting && !shown) Release("the answer brought no judged question");
}

void AnswerView::FillRankingData(const std::vector<Player>& top) {
    auto t = RefData();
    if (!t) return;
    auto preview = [](AnswerRankRow& row) {
        std::vector<std::shared_ptr<msg::QX8_ResourceResponse>> awards;
        if (const auto& list = row.Response->get_ResourceList())
            for (const auto& a : *list)
                if (a) awards.push_back(std::make_shared<msg::QX8_ResourceResponse>(*a));
        AwardReview::Review(std::move(awards), ConstDict::Instance().Get(kAwardsTitle));
    };
    Ext::UpdateListRef<AnswerRankRow, Player>(
        *this, kRanks, kRankRow, rankingItems, top,
        Ext::SetMethod<AnswerRankRow, Player>(
            [preview](const Ref<AnswerRankRow>& row, const Player& entry) {
                if (!row) return;
                row->Init(entry);
                row->OnItemClick = preview;
            }),
        nullptr, nullptr, true);
    const int32_t me = QXUserInfo::GameUserId();
    auto own = std::find_if(top.begin(), top.end(),
                            [me](const Player& p) { return p && p->get_User_id() == me; });
    Ext::SetVisiable(*t, kSelf, own != top.end());
    if (own != top.end()) {
        // The player's own row is created once and filled again by each ranking that lists them;
        // kSelf hides it when they aren't listed.
        if (!_self) {
            _self = QXRefDataBaseExtension::Instantiate<AnswerRankRow>(*t, kSelf, kRankRow);
            if (_self) {
                _self->gameObject().SetActive(true);
                _self->gameObject().set_name("AnswerOwnRank");
            }
        }
        if (_self) {
            _self->Init(*own);
            _self->OnItemClick = preview;
            if (auto st = _self->RefData())
                Ext::SetSpriteName(*st, kSelfMark, IntAt(*t, kSelfSprite));
        }
    }
}

// State 1 is answered and scored, 2 answered without a score, 0 still open: states 1, 2, 0 give
// answered 2, scored 1, total 3. An empty list has 0 of 0 answered and so counts as finished. A
// null entry adds to the total but not to the answered, so such a list doesn't finish.
AnswerView::Counts AnswerView::CalculationCount(const std::vector<Quest>* quests) {
    Counts c;
    if (!quests) return c;
    c.total = static_cast<int32_t>(quests->size());
    for (const auto& q : *quests) {
        if (!q) continue;
        if (q->get_State() == 1 || q->get_State() == 2) ++c.answered;
        if (q->get_State() == 1) ++c.scored;
    }
    c.finished = c.answered == c.total;
    return c;
}

// Shows the counts and moves on to the next open question. A fresh list shows its question at
// once; after a judgement the pause stored on the layout runs first, or none if it isn't a float.
void AnswerView::FillQuestInfo(bool isUpdate) {
    auto t = RefData();
    if (!t) return;
    const auto c = CalculationCount(hasQuestList ? &questInfos : nullptr);
    if (hasQuestList) {
        Ext::SetText(*t, kAnswered, Format("{0}/{1}", c.answered, c.total));
        Ext::SetText(*t, kScored, Format("{0}", c.scored));
    }
    // Once the time is over a late judgement only counts.
    if (countdownOver_) return;
    if (c.finished) {
        EndQuestions(kAllDone);
        return;
    }
    auto open = std::find_if(questInfos.begin(), questInfos.end(),
                             [](const Quest& q) { return q && q->get_State() == 0; });
    fData = open == questInfos.end() ? nullptr : *open;
    if (!fData) return;
    if (pause_) pause_->Dispose();
    if (!isUpdate) {
        ShowQuestion(fData);
        return;
    }
    const float pause =
        t->IsThat<float>(kPause) ? static_cast<float>(t->GetElement<float>(kPause)) : 0.f;
    Ref<AnswerView> self(this);
    // The question is captured so that ShowQuestion can tell, when the pause ends, whether it is
    // still the current one.
    Quest next = fData;
    pause_ = QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                        [self, next] {
                                                            if (self) self->ShowQuestion(next);
                                                        }),
                                   pause, this, false);
}

void AnswerView::ShowQuestion(const Quest& quest) {
    auto t = RefData();
    // Once the time is over or the question was replaced, the pause shows nothing.
    if (!t || !quest || quest != fData || countdownOver_) return;
    const std::string text = quest->get_Content().value_or(std::string());
    const auto chars = qx::activity::Utf8Prefixes(text);
    // The time per character shrinks as the text grows: with 20 characters each gets a twentieth
    // of kTypeTime. Empty text gets 0, which avoids dividing by zero.
    PlayTextAnimation(chars.empty() ? 0.f : kTypeTime / static_cast<float>(chars.size()), text);
    const auto& answers = quest->get_AnswerList();
    if (!answers) return;
    const int32_t icon = IntAt(*t, kRestIcon);
    Ref<AnswerView> self(this);
    Ext::UpdateListRef<ActionItem, std::string>(
        *this, kAnswers, kAnswer, actionItems, *answers,
        Ext::SetMethod<ActionItem, std::string>([self, icon](const Ref<ActionItem>& button,
                                                             const std::string& answer) {
            if (!button) return;
            button->SetSprite(icon);
            button->SetText(answer);
            button->OnItemClick = Callback<void(Ref<ActionItem>)>([self](const Ref<ActionItem>& b) {
                if (self && b) self->OnAnswerClick(*b);
            });
        }),
        Ext::OnFinish([self] {
            // The last tap locked the buttons; they open once the list is filled, so a tap can't
            // hit an old answer.
            if (self) self->EnableAnswers(true);
        }),
        nullptr, true);
}

// Shows the first character at once and the rest over time. prefixes holds the byte length up to
// the end of each character, so a cut doesn't split one: for "aé" that is 1 and 3.
void AnswerView::PlayTextAnimation(float t, const std::string& text) {
    if (typing_) typing_->Dispose();
    auto table = RefData();
    if (!table) return;
    const auto prefixes = qx::activity::Utf8Prefixes(text);
    if (prefixes.empty()) {
        Ext::SetText(*table, kQuestion, std::string());
        return;
    }
    Ext::SetText(*table, kQuestion, text.substr(0, prefixes.front()));
    if (prefixes.size() == 1) return;
    // One more character after each wait of t, however many waits a frame holds.
    auto shown = std::make_shared<size_t>(1);
    auto elapsed = std::make_shared<float>(0.f);
    Ref<AnswerView> self(this);
    typing_ = QXTickHelper::Update(
        QXTickHelper::DeltaAction(
            Token(),
            [self, shown, elapsed, prefixes, text, t](float dt) {
                auto tt = self ? self->RefData() : nullptr;
                if (!tt) return;
                *elapsed += dt;
                // With t 0.1 and 0.35 elapsed this gives 1 + 3 = 4 characters. A t of 0 or less
                // makes the whole text due, and min keeps the index below within prefixes.
                const size_t due =
                    t > 0.f ? 1 + static_cast<size_t>(*elapsed / t) : prefixes.size();
                const size_t now = std::min(due, prefixes.size());
                if (now > *shown) {
                    *shown = now;
                    Ext::SetText(*tt, kQuestion, text.substr(0, prefixes[now - 1]));
                }
                if (*shown >= prefixes.size() && self->typing_) self->typing_->Dispose();
            }),
        this);
}

// Locks the buttons before the request goes out, so a second tap can't send another answer to the
// same question. The wait ends with the next reply or, failing that, when kAnswerTimeout has
// passed and Release frees the buttons.
void AnswerView::OnAnswerClick(ActionItem& button) {
    auto t = RefData();
    if (!t) return;
    const std::string answer = Rebuilt(button);
    button.SetSprite(IntAt(*t, kChosenIcon));
    EnableAnswers(false);
    if (!fData) return;
    RequestFactory::SendQX8_ActivityQuestRequest(kAnswerKind, fData->get_Quest_id(), answer, 0);
    awaiting_ = true;
    if (answerTimeout_) answerTimeout_->Dispose();
    Ref<AnswerView> self(this);
    answerTimeout_ =
        QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                   [self] {
                                                       if (self && self->awaiting_)
                                                           self->Release("no judgement came");
                                                   }),
                              kAnswerTimeout, this, false);
}

// Undoes a tap that wasn't judged: the buttons get their rest icon back and open again for the
// same question. With no question in play, as after the end, they are left as they are.
void AnswerView::Release(const char* why) {
    awaiting_ = false;
    if (answerTimeout_) answerTimeout_->Dispose();
    if (!fData) return;
    XLogger::LogWarningFormat("Quiz: the answers are free again: {0}", why);
    auto t = RefData();
    const int32_t icon = t ? IntAt(*t, kRestIcon) : 0;
    for (auto& b : actionItems)
        if (b) b->SetSprite(icon);
    EnableAnswers(true);
}

// Merges a judgement into the stored question with the same id, changing the object in place so
// fData still points to it. Content and answers are replaced just when sent; the state is always
// taken. If no id matches, FillQuestInfo still runs and, after its pause, shows the open question
// again, which unlocks the buttons.
void AnswerView::UpdateQuestionsData(const Quest& judged) {
    for (auto& q : questInfos) {
        if (!q || q->get_Quest_id() != judged->get_Quest_id()) continue;
        if (judged->__isset.content) q->set_Content(judged->get_Content().value_or(std::string()));
        if (judged->__isset.answerList) q->set_AnswerList(judged->get_AnswerList());
        q->set_State(judged->get_State());
        break;
    }
    FillQuestInfo(true);
}

void AnswerView::StartCountdown() {
    Ref<AnswerView> self(this);
    disposable = QXTickHelper::Repeat(QXTickHelper::Action(Token(),
                                                           [self] {
                                                               if (self) self->CountDown();
                                                           }),
                                      0.f, 1.f, this);
}

// Shows the time, then takes one off: with 3 left the ticks show 3, 2 and 1, and the third ends
// the quiz. A time of 0 or less ends it on the first tick.
void AnswerView::CountDown() {
    if (auto t = RefData())
        Ext::SetText(*t, kCountdown,
                     ConstDict::Instance().Get(kTimeText) + Utils::GetTimeResidue(_tickTime));
    --_tickTime;
    if (_tickTime >= 1) return;
    if (disposable) disposable->Dispose();
    // This flag keeps a late judgement from opening the next question and a later duration from
    // starting a new countdown.
    countdownOver_ = true;
    EndQuestions(kTimeOver);
}

void AnswerView::EndQuestions(int32_t panel) {
    auto t = RefData();
    if (!t) return;
    // Both timers stop before the text is cleared, or they could write a question back behind the
    // end panel.
    if (pause_) pause_->Dispose();
    if (typing_) typing_->Dispose();
    for (auto& b : actionItems)
        if (b) b->gameObject().SetActive(false);
    Ext::SetText(*t, kQuestion, std::string());
    Ext::SetVisiable(*t, panel, true);
    // Null marks that no question is in play, so a late answer timeout doesn't open the buttons
    // again.
    fData = nullptr;
}

void AnswerView::EnableAnswers(bool on) {
    for (auto& b : actionItems)
        if (b) b->RespondState(on);
}

void AnswerView::OnHelpContent() {
    if (auto viewer = app::Seam<ISceneHelpViewer>("The quiz's help"))
        viewer->OpenView(helpContent, false, ConstDict::Instance().Get(kHelpTitle));
}

void AnswerView::_OnFunction(int keyEvent) {
    QXSceneViewer::_OnFunction(keyEvent);
    if (keyEvent == 999) OnHelpContent();
}

void AnswerView::HandleGotoMsg(const std::string& msg) {
    QXSceneViewer::HandleGotoMsg(msg);
    if (auto t = RefData()) Ext::SetText(*t, kMessage, msg);
}

void AnswerView::_OnDestroy() {
    // The timers' actions use this screen, so they are stopped before the base teardown; a timer
    // added later belongs in this list too.
    for (auto* d : {&disposable, &rankRefresh_, &typing_, &pause_, &answerTimeout_})
        if (*d) (*d)->Dispose();
    QXSceneViewer::_OnDestroy();
}

void RegisterAnswerView() {
    engine::ComponentTypes::RegisterOnce<AnswerView>("AnswerView");
    engine::ComponentTypes::RegisterOnce<AnswerRankRow>("AnswerRankRow");
    QXTriggerDelegate::Register<AnswerView>("OnFunction", &AnswerView::OnFunction);
    QXTriggerDelegate::Register<AnswerView>("OnClose", &AnswerView::OnClose);
    QXTriggerDelegate::Register<AnswerRankRow>("OnFunction", &AnswerRankRow::OnFunction);
}

}  // namespace qx::features::activity
