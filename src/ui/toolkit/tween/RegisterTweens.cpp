/*
 * Enters the tween and label components and their handlers in the name tables of the engine and
 * the widgets through a single call, so that stored templates can refer to them by string.
 */
#include "ui/toolkit/tween/RegisterTweens.h"

#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "ui/toolkit/tween/GameTweeners.h"
#include "ui/toolkit/tween/LabelAnimation.h"
#include "ui/toolkit/tween/nTweenSequence.h"
#include "widgets/TweenKinds.h"

namespace qx {

void RegisterTweens() {
    widgets::RegisterTweenComponents();
    using engine::ComponentTypes;
    // The strings are the lookup keys, odd spellings such as "TweenVisiable" included; changing
    // one would break templates that still carry the old name.
    ComponentTypes::Register<nTweenGroup>("nTweenGroup");
    ComponentTypes::Register<nTweenSequence>("nTweenSequence");
    ComponentTypes::Register<nTweenAnimation>("nTweenAnimation");
    ComponentTypes::Register<nTweenNodeList>("nTweenNodeList");
    ComponentTypes::Register<nTweenHelper>("nTweenHelper");
    ComponentTypes::Register<nTween>("nTween");
    ComponentTypes::Register<TweenVisiable>("TweenVisiable");
    ComponentTypes::Register<TweenDelay>("TweenDelay");
    ComponentTypes::Register<TweenWaitForSignal>("TweenWaitForSignal");
    ComponentTypes::Register<TweenSendSignal>("TweenSendSignal");
    ComponentTypes::Register<TweenSendMessage>("TweenSendMessage");
    ComponentTypes::Register<TweenTimeScale>("TweenTimeScale");
    ComponentTypes::Register<TweenVolume>("TweenVolume");
    ComponentTypes::Register<TweenMaterialAlpha>("TweenMaterialAlpha");
    ComponentTypes::Register<LabelAnimation>("LabelAnimation");
    ComponentTypes::Register<LabelScrollView>("LabelScrollView");
    // OnEndPlay is registered as an engine message; the handlers below go to EventDelegate, the
    // type that TweenSendMessage keeps in its shots.
    engine::Messages::Register<nTweenHelper>("OnEndPlay", &nTweenHelper::OnEndPlay);
    widgets::EventDelegate::Register<nTweenGroup>("OnActive", &nTweenGroup::OnActive);
    widgets::EventDelegate::Register<nTweenGroup>("OnRevert", &nTweenGroup::OnRevert);
    widgets::EventDelegate::Register<nTweenGroup>("StopImmediate", &nTweenGroup::StopImmediate);
    widgets::EventDelegate::Register<nTweenGroup>("ResetToBegin", &nTweenGroup::ResetToBegin);
    // OnStart is registered once for each class, since a sequence and an animation each bring
    // their own method of that name.
    widgets::EventDelegate::Register<nTweenSequence>("OnStart", &nTweenSequence::OnStart);
    widgets::EventDelegate::Register<nTweenAnimation>("OnStart", &nTweenAnimation::OnStart);
}

}  // namespace qx
