#pragma once
// A growth page of the character screen (war flag, mounts, war drum ...) open over the dev world:
// the role's money pushed as on entry, every request that leaves answered by the gear world and
// each answer (refusals too) framed and routed through the client's response path.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "features/gear/tests/GearScreenFixture.h"
#include "framework/QXServices.h"
#include "network/FrameCodec.h"
#include "protocol/UpdatePLayerAttributeListResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/player/PlayerMgr.h"
#include "testing/devserver/ArmyWorld.h"
#include "testing/devserver/GearWorld.h"
#include "thrift/Protocol.h"
#include "ui/framework/PlayerStateService.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::features::gear::test {

class GrowthPageFixture : public GearScreenFixture {
  protected:
    static constexpr int16_t kAttributeList = 38, kWarning = 27;

    void SetUp() override {
        GearScreenFixture::SetUp();
        PlayerMgr::Instance().Clear(false);
        ui::RegisterPlayerStateService();
        SetMoney(devserver::GearWorld::kStartMoney);
    }
    void TearDown() override {
        GearScreenFixture::TearDown();
        QXServices::Instance().Regist<IUIPlayerState>(nullptr);
        QXServices::Instance().Regist<IItemCellPlayer>(nullptr);
        PlayerMgr::Instance().Clear(false);
    }
    static void SetMoney(int64_t money) {
        auto push = std::make_shared<msg::UpdatePlayerAttributeResponse>(
            devserver::GearWorld::kMoneyAttribute);
        push->set_Attribute_value(static_cast<int32_t>(money));
        Answer(
            msg::UpdatePLayerAttributeListResponse(
                std::make_shared<std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>>(
                    std::vector{push})),
            kAttributeList);
    }
    static int64_t Money() {
        return PlayerMgr::Instance().GetAttributeI64(static_cast<int32_t>(PlayerAttribute::money));
    }
    // Answers every request sent since the last call, and those its answers make the page send
    // (a bounded number of rounds); the requests of `type` are returned in order.
    std::vector<RequestWrapperPtr> Serve(int16_t type) {
        std::vector<RequestWrapperPtr> kept;
        for (int round = 0; round < 50; ++round) {
            auto sent = testsupport::Sent();
            if (sent.empty()) break;
            answer(sent, type, kept);
        }
        return kept;
    }

  private:
    void answer(const std::vector<RequestWrapperPtr>& sent, int16_t type,
                std::vector<RequestWrapperPtr>& kept) {
        for (const auto& rw : sent) {
            if (rw->requestType == type) kept.push_back(rw);
            ParsedRequest parsed;
            parsed.type = rw->requestType;
            parsed.body = thrift::Serialize(*rw->request);
            std::vector<std::pair<int16_t, std::string>> answers;
            // Each world its own request types (the war drum's are the army world's).
            devserver::FeatureWorld* owner = nullptr;
            for (devserver::FeatureWorld* w : {static_cast<devserver::FeatureWorld*>(&world),
                                               static_cast<devserver::FeatureWorld*>(&army)}) {
                const auto types = w->RequestTypes();
                if (std::find(types.begin(), types.end(), rw->requestType) != types.end())
                    owner = w;
            }
            if (!owner || !owner->OnRequest(role, parsed, [&](const auto& a) { answers = a; }))
                continue;
            for (const auto& [t, bytes] : answers) {
                if (t == kWarning) warnings.push_back(bytes);
                const auto frame = ResponseFrameBuilder::Build({{t, bytes}}, 0);
                EXPECT_TRUE(NetMgr::Instance().AddInData(frame.data(), 0, frame.size()));
                while (auto in = NetMgr::Instance().Dequeue())
                    dispatch::ResponseParser::Instance().parse(*in);
                Frames(2);
            }
        }
    }

  protected:
    template <class Page>
    engine::Ref<Page> OpenPage(int32_t tab, int32_t templateId) {
        screen = OpenCharacter();
        if (!screen) return {};
        for (auto& t : screen->uINavigationItems)
            if (t->Data && t->Data->get_Id() == tab) screen->ShowSubComponent(*t);
        Frames(4);
        auto it = screen->components.find(templateId);
        return it == screen->components.end() || !it->second ? engine::Ref<Page>{}
                                                             : it->second->GetComponent<Page>();
    }

    devserver::GearWorld world;
    devserver::ArmyWorld army;
    std::string role = "Captain";
    std::vector<std::string> warnings;
};

}  // namespace qx::features::gear::test
