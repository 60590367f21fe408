/*
 * Queues texts and shows one per interval as an animated entry. AddInfo fills a queue, sets the
 * mount point and colour shared by the component, and starts a routine if none is running. The
 * routine takes one item, passes it to show and waits. show prefers an idle entry from animations
 * and otherwise loads a new one, whose finish handler puts it into that list.
 */
#include "ui/toolkit/FeedbackInformationContrl.h"

#include <exception>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Label.h"

namespace qx {

namespace {
using engine::Ref;
using engine::Transform;

// Mount point and colour belong to the component, not to a queued text, so the latest add also
// decides where and in which colour the texts still waiting appear. A missing colour becomes an
// empty string, which withColor and show take as no mark-up.
void Append(FeedbackInformationContrl& self, const Ref<Transform>& point,
            const std::optional<std::string>& color) {
    self.mountPoint = point;
    self.color = color.value_or("");
}
}  // namespace

std::string FeedbackInformationContrl::AwardText(
    const com::tolvo::messages::QX8_ResourceResponse& tip) {
    std::string name;
    // A present item detail decides the name even when its goods name is missing; the currency map
    // is asked only without a detail. If neither gives a name, the line is formatted with an empty
    // one.
    if (const auto& detail = tip.get_ItemDetail()) {
        name = detail->get_GoodsName().value_or("");
    } else if (const auto* currency =
                   ConstDict::Instance().GetStringDictValue(CurrencyNameMapId, tip.get_Type())) {
        name = *currency;
    }
    return Format(ConstDict::Instance().Get(AwardFormatId), name, tip.get_Num());
}

void FeedbackInformationContrl::AddInfo(const Resource& tip, const Ref<Transform>& point,
                                        const std::optional<std::string>& c) {
    // Null entries are dropped here because awardRoutine dereferences what it takes from the
    // queue.
    if (tip) tips.push_back(tip);
    // Set before the start, since the routine reads mount point and colour as it shows a text.
    Append(*this, point, c);
    startAwards();
}

void FeedbackInformationContrl::AddInfo(const std::vector<Resource>& tip,
                                        const Ref<Transform>& point,
                                        const std::optional<std::string>& c) {
    for (const auto& t : tip)
        if (t) tips.push_back(t);
    Append(*this, point, c);
    startAwards();
}

void FeedbackInformationContrl::AddInfo(const std::string& bubbleTip, const Ref<Transform>& point,
                                        const std::optional<std::string>& c) {
    bubbleTips.push_back(bubbleTip);
    Append(*this, point, c);
    startBubbles();
}

void FeedbackInformationContrl::AddInfo(const std::vector<std::string>& bubbleTip,
                                        const Ref<Transform>& point,
                                        const std::optional<std::string>& c) {
    bubbleTips.insert(bubbleTips.end(), bubbleTip.begin(), bubbleTip.end());
    Append(*this, point, c);
    startBubbles();
}

// One routine at a time serves both queues. A routine that was stopped (its object left the
// active hierarchy) counts as ended, so the component keeps working once it is shown again.
void FeedbackInformationContrl::startAwards() {
    // During a running routine an add only queues. The award loop tests tips again after each
    // wait, so it also takes lines added meanwhile.
    if (IsPlaying() || tips.empty()) return;
    animationRoutine = StartRoutine(awardRoutine());
}

void FeedbackInformationContrl::startBubbles() {
    if (IsPlaying() || bubbleTips.empty()) return;
    animationRoutine = StartRoutine(bubbleRoutine());
}

engine::Routine FeedbackInformationContrl::awardRoutine() {
    while (!tips.empty()) {
        auto tip = tips.front();
        // Removed before the wait, so a routine stopped while waiting does not repeat this line,
        // and the lines behind it stay queued for the next start.
        tips.pop_front();
        std::string text;
        try {
            text = AwardText(*tip);
        } catch (const std::exception& e) {
            // A malformed format drops this line only.
            XLogger::LogException(e);
        }
        // A line that failed to format is still empty here: nothing is shown, but its interval
        // passes.
        if (!text.empty()) show(withColor(text));
        co_await engine::WaitForSeconds(intervalTime);
    }
    // The cleared handle lets the next add start a routine.
    animationRoutine = {};
}

engine::Routine FeedbackInformationContrl::bubbleRoutine() {
    // ClearInfos can empty the queue during the wait, so the test has to run again before front is
    // read.
    while (!bubbleTips.empty()) {
        auto text = bubbleTips.front();
        bubbleTips.pop_front();
        show(withColor(text));
        co_await engine::WaitForSeconds(intervalTime);
    }
    animationRoutine = {};
}

std::string FeedbackInformationContrl::withColor(const std::string& text) const {
    return color.empty() ? text : color + text;
}

// Hands out the entry that has been idle longest and drops references that have become empty on
// the way. Taking it off the list keeps two texts from sharing one entry while it plays.
Ref<nTweenGroup> FeedbackInformationContrl::takeIdle() {
    while (!animations.empty()) {
        auto group = animations.front();
        animations.erase(animations.begin());
        if (group) return group;
    }
    return {};
}

void FeedbackInformationContrl::play(nTweenGroup& group, const std::string& text, bool marked) {
    if (auto label = group.gameObject().GetComponentInChildren<widgets::Label>(true)) {
        // With a colour mark-up only the mark-up colours the text.
        if (marked) label->set_color(engine::Color::white());
        label->set_text(text);
    }
    // A reused entry has already run once, so it is rewound before it starts.
    group.ResetToBegin();
    group.OnStart(true, 1);
}

void FeedbackInformationContrl::show(const std::string& text) {
    if (auto idle = takeIdle()) {
        // The idle entry may have last played at another mount point, so it is placed at the
        // current one.
        TransformExtension::Default(Ref<Transform>(&idle->transform()), mountPoint, true);
        play(*idle, text, !color.empty());
        return;
    }
    Ref<FeedbackInformationContrl> self(this);
    // The entry goes where the text was shown from, even when a later add moves the mount point
    // before it arrives.
    Ref<Transform> mount = mountPoint;
    // Captured together with the text, which already carries its colour prefix; color may change
    // before the entry arrives.
    const bool marked = !color.empty();
    // An exception from starting the load is caught here, so it costs this text only and the
    // calling routine goes on with its queue.
    try {
        QXLoader::Load<engine::GameObject>(
            EntryTemplate, QXLResType::TemplateUIComponent,
            QXLoader::OnLoaded<engine::GameObject>(
                Token(),
                [self, text, mount, marked](Ref<engine::GameObject> go, bool error) {
                    if (error || !go) return;
                    if (!self || !mount) {
                        // Nowhere to show it: an entry with no parent would never be reused.
                        engine::Destroy(Ref<engine::Object>(go));
                        return;
                    }
                    TransformExtension::Default(Ref<Transform>(&go->transform()), mount, true);
                    auto group = go->GetComponent<nTweenGroup>();
                    if (!group) return;
                    // show applies Duration only when an entry is loaded; a later change does not
                    // reach entries that are being reused.
                    self->SetDuration(*group);
                    Ref<widgets::Label> label =
                        group->gameObject().GetComponentInChildren<widgets::Label>(true);
                    // Set before play, so the handler is in place however short the run is. It
                    // moves the label's parent back to its local origin before the entry counts as
                    // idle.
                    group->SetFinish([self, group, label] {
                        if (label && label->transform().parent())
                            label->transform().parent()->set_localPosition(engine::Vector3::zero());
                        if (self && group) self->animations.push_back(group);
                    });
                    self->play(*group, text, marked);
                }),
            {}, QXLoader::DefaultPrority, true, false);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
}

void FeedbackInformationContrl::SetDuration(nTweenGroup& animation) const {
    if (Duration <= 0) return;
    // Each step gets the whole value, not a share of it: with 0.5 and three steps, all three last
    // 0.5.
    for (auto& step : animation.tweens) step.tweener.duration = Duration;
}

void FeedbackInformationContrl::VisitFields(engine::FieldVisitor& v) {
    // The visited fields are settings; the queues, the idle entries and the routine handle are
    // running state and are left out.
    engine::Behaviour::VisitFields(v);
    v.Field("mountPoint", mountPoint);
    v.Field("intervalTime", intervalTime);
    v.Field("color", color);
    v.Field("Duration", Duration);
}

void RegisterFeedbackComponents() {
    engine::ComponentTypes::Register<FeedbackInformationContrl>("FeedbackInformationContrl");
}

}  // namespace qx
