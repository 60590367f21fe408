#pragma once
// The chat screens as the client runs them: the built content's templates, scene rows and
// constants, the real screen stack, the player's level, the channel store fed through the
// response rows, and the requests and hints as they leave.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "dispatch/ResponseParser.h"
#include "dispatch/Routes.h"
#include "engine/Loop.h"
#include "features/social/SocialAreas.h"
#include "features/social/chat/ChatMgr.h"
#include "features/social/chat/NewChatViewer.h"
#include "network/NetMgr.h"
#include "network/ResponseParseHelper.h"
#include "protocol/ChatAllResponse.h"
#include "protocol/ChatRequest.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "shell/tests/ContentScreenFixture.h"
#include "state/player/PlayerMgr.h"
#include "testing/EngineSteps.h"
#include "testing/feed/ResponseFeed.h"
#include "testing/feed/RouteFeed.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "uirecords/UIHintItem.h"
#include "widgets/Markup.h"
#include "widgets/Sprite.h"

namespace qx::features::social::test {

namespace msg = com::tolvo::messages;

inline constexpr int32_t kOwnId = 90001;

struct LineShape {
    int64_t id;
    int8_t channel;
    std::string text;
    int32_t user = 5;
    int8_t msgType = 0;
    int32_t state = 0;
    std::string gotoCmd = {};
    bool named = true;
};

inline ChatRecord Line(const LineShape& s) {
    auto r = std::make_shared<msg::ChatResponse>();
    r->set_Id(s.id);
    r->set_ChatType(s.channel);
    r->set_Content(s.text);
    r->set_User_id(s.user);
    r->set_User_name(s.named ? "P" + std::to_string(s.user) : std::string());
    if (s.msgType) r->set_Msg_type(s.msgType);
    if (s.state) r->set_Msg_state(s.state);
    if (!s.gotoCmd.empty()) r->set_GotoCmd(s.gotoCmd);
    return r;
}

class SocialFixture : public shell::test::ContentScreenFixture {
  protected:
    std::vector<std::string> hints;
    GameEventHandler hintHandler;

    void SetUp() override {
        ContentScreenFixture::SetUp();
        RegisterAll();
        feed::UseContentResponseTypes();
        ResponseParseHelper::Instance();
        dispatch::ResponseParser::Create();
        for (int32_t id : {NewChatViewer::SceneId, 6005510, 60042})
            loader->Add(id, uitest::ContentTemplate(id));
        QXUserInfo::GameUserId() = kOwnId;
        Level(60);
        ChatMgr::Instance().Clear();
        NewChatViewer::InitChannelData();
        NewChatViewer::ResetSelectDefault();
        hintHandler = GameEventHandler([this](const InputPtr& in) {
            hints.push_back(
                in->GetParam<std::shared_ptr<msg::UIHintItem>>(0)->get_Message().value_or(""));
            return OutPtr();
        });
        GameEventManager::Instance().Register(GameEventConst::ADD_HINT, hintHandler);
    }
    void TearDown() override {
        GameEventManager::Instance().UnRegister(GameEventConst::ADD_HINT, hintHandler);
        Stack().ClearAll();
        Frames();
        feed::DropRequests();
        ChatMgr::Instance().Clear();
        QXGeneralIconLoader::Release();
        SceneFixture::TearDown();
    }

    static void Level(int32_t level) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(
            static_cast<int16_t>(NewChatViewer::kLevelAttribute));
        r->set_Attribute_value(level);
        PlayerMgr::Instance().Update(NewChatViewer::kLevelAttribute, r, true);
    }
    // A batch of lines as the server pushes them, decoded and routed as the client routes it.
    static void Push(const std::vector<LineShape>& lines, int8_t batchType = 0) {
        msg::ChatAllResponse batch(batchType);
        auto list = std::make_shared<std::vector<ChatRecord>>();
        for (const auto& s : lines) list->push_back(Line(s));
        batch.set_ChatResponseList(list);
        const auto decoded = feed::Frame({{131, &batch}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::AllRoutes().at(131)(*decoded.front());
    }
    engine::Ref<NewChatViewer> OpenChat() {
        Stack().LoadAsync(NewChatViewer::SceneId, nullptr, false, false);
        return AwaitChat(30, 5);
    }
    // The chat screen once it stands on the stack (within `steps` frames), `settle` frames later.
    engine::Ref<NewChatViewer> AwaitChat(int steps, int settle) {
        engine::Ref<NewChatViewer> got;
        ::qx::testing::StepUntil(
            [&] {
                got = Stack().Get<NewChatViewer>(NewChatViewer::SceneId);
                return static_cast<bool>(got);
            },
            steps, scenetest::kFrame);
        Frames(settle);
        return got;
    }
    static std::vector<std::string> RowTexts(NewChatViewer& view) {
        std::vector<std::string> out;
        for (const auto& row : view.Rows())
            if (auto t = row->RefData())
                out.push_back(
                    widgets::StripMarkup(QXRefDataExtension::GetText(*t, NewChatItem::kText)));
        return out;
    }
    static engine::Ref<ChannelItem> Button(NewChatViewer& view, int8_t type) {
        for (const auto& item : view.ChannelItems())
            if (item->channelType && item->channelType->Type == type) return item;
        return {};
    }
    // The requests of one class queued since the last take (the others are dropped).
    template <class T>
    static std::vector<std::shared_ptr<T>> SentOf() {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto typed = std::dynamic_pointer_cast<T>(rw->request)) out.push_back(typed);
        return out;
    }
    static std::vector<std::shared_ptr<msg::ChatRequest>> SentChats() {
        return SentOf<msg::ChatRequest>();
    }
    // An answer as the server sends it, through the client's decoding and handler table.
    static void Parse(int16_t type, const thrift::Record& record) {
        const auto decoded = feed::Frame({{type, &record}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
    }
    // General `icon`'s cached atlas of icon type `type`, as the preload leaves it.
    static engine::Ref<widgets::Atlas> CacheGeneralIcon(int32_t icon, int32_t type) {
        auto atlas =
            engine::GameObject::Create("Icon" + std::to_string(icon) + "-" + std::to_string(type))
                ->AddComponent<widgets::Atlas>();
        QXGeneralIconLoader::SaveUIAtlas(QXGeneralIconLoader::GetUIAtlasId(type), icon, atlas);
        return atlas;
    }
    // Whether sprite element `id` draws the general icon of `atlas`.
    static bool ShowsGeneralIcon(IQXRefData& t, int32_t id,
                                 const engine::Ref<widgets::Atlas>& atlas) {
        auto sprite = t.GetEngineElement<widgets::Sprite>(id, false);
        return sprite && sprite->ownAtlas() == atlas &&
               sprite->spriteName() == QXGeneralIconLoader::GENERAL_ICON_SPRITE_NAME;
    }
    // The screen once the stack has it open.
    template <class T>
    engine::Ref<T> Opened(int32_t id) {
        engine::Ref<T> got;
        ::qx::testing::StepUntil(
            [&] {
                got = Stack().Get<T>(id);
                return static_cast<bool>(got);
            },
            30, scenetest::kFrame);
        Frames(2);
        return got;
    }
};

}  // namespace qx::features::social::test
