#include "ui/framework/GotoSceneStack.h"

#include <memory>

#include "framework/QXTickHelper.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXSceneGoto.h"
#include "ui/framework/SceneMgr.h"

namespace qx {

namespace {

// Hands the rest of a command to the opened screen, in the screen's text form.
class ScreenGoto final : public IGotoScreen {
  public:
    explicit ScreenGoto(SceneMgr::Viewer viewer) : viewer_(std::move(viewer)) {}
    void Goto(const QXGotoCmdListPtr& data, int32_t index,
              std::function<void()> onFinish) override {
        if (viewer_) viewer_->Goto(GotoCodec::ToJson(*data), index, false, std::move(onFinish));
    }

  private:
    SceneMgr::Viewer viewer_;
};

// Opens `id` and answers once: with the screen, or with null when the stack let the load go
// (the stack drops its waiters then), which is seen when the id is neither loading nor held.
void Open(int32_t id, std::function<void(SceneMgr::Viewer)> answer) {
    struct State {
        bool answered = false;
        std::function<void(SceneMgr::Viewer)> answer;
    };
    auto state = std::make_shared<State>();
    state->answer = std::move(answer);
    auto& stack = SceneMgr::Instance();
    stack.LoadAsync(
        id,
        [state](SceneMgr::Viewer viewer) {
            if (state->answered) return;
            state->answered = true;
            state->answer(viewer);
        },
        false, false);
    if (state->answered) return;
    QXTickHelper::Repeat([] {}, 1, FramePoint::EndOfFrame,
                         [state, id] {
                             if (state->answered || !SceneMgr::HasInstance()) return true;
                             auto& mgr = SceneMgr::Instance();
                             return !mgr.IsPending(id) && !mgr.Contain(id) && !mgr.IsCached(id);
                         },
                         nullptr,
                         [state] {
                             if (state->answered) return;
                             state->answered = true;
                             state->answer(SceneMgr::Viewer());
                         });
}

}  // namespace

void SceneMgrGotoStack::LoadAsync(int32_t id, std::function<void(IGotoScreen*)> onLoaded) {
    Open(id, [onLoaded = std::move(onLoaded)](SceneMgr::Viewer viewer) {
        if (!viewer) {
            onLoaded(nullptr);
            return;
        }
        ScreenGoto screen(viewer);
        onLoaded(&screen);
    });
}

void SceneMgrGotoStack::LoadDialogHost(std::function<void(IDialogHost*)> onLoaded) {
    Open(DialogMgr::HostSceneId, [onLoaded = std::move(onLoaded)](SceneMgr::Viewer viewer) {
        onLoaded(viewer ? dynamic_cast<IDialogHost*>(viewer.Get()) : nullptr);
    });
}

void SceneMgrGotoStack::Goto(const std::string& commands, std::function<void()> onDone) {
    GotoRunner::Goto(commands, GotoSource::Config, std::move(onDone));
}

void RegistGotoServices() {
    auto stack = std::make_shared<SceneMgrGotoStack>();
    auto& services = QXServices::Instance();
    services.Regist<IGotoSceneStack>(std::static_pointer_cast<IGotoSceneStack>(stack));
    services.Regist<ISceneGotoRunner>(std::static_pointer_cast<ISceneGotoRunner>(stack));
    services.Regist<IGotoGuide>(std::make_shared<SceneGotoGuide>());
    // Served, not only the runner's fallback: the confirmation's link asks for it by name.
    services.Regist<IGotoActions>(std::make_shared<GotoPlatformActions>());
    RegistDialogService();
}

}  // namespace qx
