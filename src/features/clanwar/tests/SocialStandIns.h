/*
 * Puts small recording classes behind the component and method names that the two screens'
 * templates refer to. The member list keeps what its opener hands it, the shared vector and the
 * pick callback, and a test then plays the user by calling Pick. The remaining handlers do
 * nothing, so pressing those buttons changes no state. The two Register functions are independent:
 * a fixture calls the one for the screen it loads.
 */
#pragma once
// The social feature's screens the clan war opens stood in for, so their templates load in the
// clan war's tests: the member list (68085), its class and its row's, and the country notice
// (68087), each with the methods its buttons name.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/ComponentTypes.h"
#include "ui/framework/ClanMemberListSeams.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "widgets/EventDelegate.h"

namespace qx::features::clanwar::test {

class FakeMemberList : public QXSceneViewerNoneResponse, public IClanMemberList {
  public:
    void ShowMembers(std::shared_ptr<std::vector<Member>> members) override {
        // Keeps the caller's own vector, not a copy. It stays null until the first call, which
        // tells a list still waiting from one answered with nobody.
        shown = std::move(members);
    }
    void SetOnPick(std::function<void(int32_t)> pick) override { onPick = std::move(pick); }
    // The callback runs before the list goes back, and without a callback the list just goes back.
    void Pick(int32_t user) {
        if (onPick) onPick(user);
        OnBack();
    }
    void OnFunction(int32_t) {}
    void Sort(int32_t) {}
    std::shared_ptr<std::vector<Member>> shown;
    std::function<void(int32_t)> onPick;
};
class FakeMemberRow : public QXRefBehaviour {
  public:
    void OnFunction() {}
};

inline void RegisterMemberListStandIn() {
    engine::ComponentTypes::RegisterOnce<FakeMemberList>("ClanPlayerListView");
    engine::ComponentTypes::RegisterOnce<FakeMemberRow>("PlayerItem");
    // OnClose is inherited from the viewer, but is registered under the derived class.
    QXTriggerDelegate::Register<FakeMemberList>("OnClose", &FakeMemberList::OnClose);
    QXTriggerDelegate::Register<FakeMemberList>("Sort", &FakeMemberList::Sort);
    QXTriggerDelegate::Register<FakeMemberRow>("OnFunction", &FakeMemberRow::OnFunction);
}

class FakeCountryNotice : public QXSceneViewerNoneResponse {
  public:
    void OnSubmitContent() {}
    void OnEditorNotice() {}
    void OnChangeContent() {}
};

inline void RegisterCountryNoticeStandIn() {
    engine::ComponentTypes::RegisterOnce<FakeCountryNotice>("CountryNoticeComponent");
    QXTriggerDelegate::Register<FakeCountryNotice>("OnSubmitContent",
                                                   &FakeCountryNotice::OnSubmitContent);
    QXTriggerDelegate::Register<FakeCountryNotice>("OnEditorNotice",
                                                   &FakeCountryNotice::OnEditorNotice);
    QXTriggerDelegate::Register<FakeCountryNotice>("OnClose", &FakeCountryNotice::OnClose);
    widgets::EventDelegate::Register<FakeCountryNotice>("OnChangeContent",
                                                        &FakeCountryNotice::OnChangeContent);
}

}  // namespace qx::features::clanwar::test
