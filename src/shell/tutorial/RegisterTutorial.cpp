#include <memory>

#include "framework/QXServices.h"
#include "shell/ShellAreas.h"
#include "shell/tutorial/GuideServices.h"
#include "ui/framework/QXSceneGoto.h"

namespace qx::shell::tutorial {

namespace {

template <class I, class S>
void RegistMissing(QXServices& services, const std::shared_ptr<S>& service) {
    if (!services.GetService<I>()) services.Regist<I>(std::static_pointer_cast<I>(service));
}

}  // namespace

void Register() {
    auto& services = QXServices::Instance();
    auto guide = services.GetService<IAppGuide>();
    auto ours = std::dynamic_pointer_cast<GuideServices>(guide);
    if (!ours) ours = std::make_shared<GuideServices>();
    RegistMissing<IAppGuide>(services, ours);
    RegistMissing<IGuideButtons>(services, ours);
    RegistMissing<IGuideConditions>(services, ours);
    RegistMissing<IPlayerGuideConditions>(services, ours);
    RegistMissing<ISceneGuideReport>(services, ours);
    RegistMissing<dispatch::IGuideManager>(services, ours);
    RegistMissing<IGuideScreenHost>(services, ours);
    // The screen stack's own search stands in until the registry is there; the registry finds
    // the buttons the tutorial knows, and falls back to that search itself.
    auto press = services.GetService<IGotoGuide>();
    if (!press || std::dynamic_pointer_cast<SceneGotoGuide>(press))
        services.Regist<IGotoGuide>(std::static_pointer_cast<IGotoGuide>(ours));

    auto tags = std::make_shared<NewTagServices>();
    RegistMissing<dispatch::INewTagMgr>(services, tags);
    RegistMissing<INewTags>(services, tags);
    RegistMissing<INewTagExtraId>(services, tags);
}

}  // namespace qx::shell::tutorial
