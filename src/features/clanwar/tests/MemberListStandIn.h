#pragma once
// The social feature's member list (68085) stood in for, so its template loads in the clan war's
// tests: the list's class and its row's, with the methods its buttons name.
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

namespace qx::features::clanwar::test {

class FakeMemberList : public QXSceneViewerNoneResponse, public IClanMemberList {
  public:
    void ShowMembers(std::shared_ptr<std::vector<Member>> members) override {
        shown = std::move(members);
    }
    void SetOnPick(std::function<void(int32_t)> pick) override { onPick = std::move(pick); }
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
    QXTriggerDelegate::Register<FakeMemberList>("OnClose", &FakeMemberList::OnClose);
    QXTriggerDelegate::Register<FakeMemberList>("Sort", &FakeMemberList::Sort);
    QXTriggerDelegate::Register<FakeMemberRow>("OnFunction", &FakeMemberRow::OnFunction);
}

}  // namespace qx::features::clanwar::test
