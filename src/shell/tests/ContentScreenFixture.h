#pragma once
// Screens over the built content: its tables with the constants as built, the UI's components,
// the shell's services and the goto routes, on the scene fixture's real screen stack (the screen
// host's content step). Suites that link the built content (QX_CONTENT_DIR) derive from it and
// add their own services.
#include <memory>
#include <vector>

#include "network/NetMgr.h"
#include "testing/screenhost/FeatureHost.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"

namespace qx::shell::test {

class ContentScreenFixture : public scenetest::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        scenetest::StartContent(*this);
    }

    // Takes every request sent so far and answers those of type T.
    template <class T>
    static std::vector<std::shared_ptr<T>> SentOf() {
        std::vector<std::shared_ptr<T>> out;
        while (auto rw = NetMgr::Instance().TakeRequest())
            if (auto typed = std::dynamic_pointer_cast<T>(rw->request)) out.push_back(typed);
        return out;
    }
};

}  // namespace qx::shell::test
