#pragma once
// The chat screen's red envelope panel: the kinds of envelope by channel group, each with the
// button its state allows (send, buy, or where to get it), and the four small screens that buy,
// send and open one and list who received what. The server keeps the envelopes and decides every
// result; the panel asks (request 205) and shows what comes back (369).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_RedPacketsResponse.h"
#include "protocol/RedPacketsInfo.h"
#include "protocol/RedPacketsReceive.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::social {

using PacketKind = std::shared_ptr<com::tolvo::messages::RedPacketsInfo>;
using PacketResult = std::shared_ptr<com::tolvo::messages::RedPacketsReceive>;

// What a kind's `buyStr` shows and how it orders: "3#left" counts 3 and shows "3left"; a text
// without "#" counts 0 and shows unchanged; a count that is no whole number counts 0 and the
// text shows unchanged.
struct EnvelopeCount {
    int32_t number = 0;
    std::string shown;
};
EnvelopeCount ReadEnvelopeCount(const std::string& buyStr);

// A count within [minNum, maxNum]; below the minimum gives the minimum, else above the maximum
// the maximum.
int32_t ClampEnvelopeCount(int64_t value, int32_t minNum, int32_t maxNum);

class RedenvelopePanel;

// A channel-group tab: element 1 its name, 100 its trigger.
class RedenvelopeChannelItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kTrigger = 100;
    std::function<void(RedenvelopeChannelItem&)> OnClickItem;
    int32_t Channel = 0;

    void Init(int32_t channel, const std::string& name);
    void OnFunction();
    // Presses the tab's trigger in code: its entries run and its toggle switches on quietly.
    void OnSelectClick();
};

// One kind of envelope: icon 1, name 2, count 3, the state button 4 with the icons of its
// states in int elements 100-102.
class RedenvelopeItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kName = 2, kCount = 3, kButton = 4, kSendIcon = 100,
                             kBuyIcon = 101, kFindIcon = 102;
    static constexpr int32_t kSendText = 6131, kBuyText = 6064, kFindText = 6209;
    static constexpr int8_t kSend = 1, kBuy = 2, kFind = 3;
    static constexpr int32_t kDetailDialog = 79992;

    std::function<void(RedenvelopeItem&)> OnAction;
    PacketKind Response;
    int32_t Number = 0;

    void Init(const PacketKind& kind);
    void OnFunction();
    void OnShowDetail();
};

class RedenvelopePanel : public QXRefThriftBehaviour<com::tolvo::messages::QX8_RedPacketsResponse> {
  public:
    static constexpr int16_t kResponse = 369;
    static constexpr int32_t kKinds = 1, kKindTemplate = 2, kTabs = 3, kTabTemplate = 4,
                             kFrame = 10, kScroll = 11;
    static constexpr int32_t kOpenAnimation = 1000, kCloseAnimation = 1001;
    static constexpr int32_t kTabOfChannel = 24108;
    static constexpr int32_t kBuyScreen = 60012, kOpenScreen = 60013, kRankingScreen = 60014,
                             kSendScreen = 60015;
    static constexpr int8_t kList = 0, kSendEnvelope = 1, kOpenEnvelope = 3;
    static constexpr int8_t kFullList = 0, kChangedKinds = 1, kOpenResult = 2;

    bool IsShow = false;
    std::vector<engine::Ref<RedenvelopeItem>> items;
    std::vector<engine::Ref<RedenvelopeChannelItem>> channelItems;
    std::shared_ptr<std::vector<PacketKind>> allRedPachets;

    void Open();
    void Close();
    int8_t ExtraData() const { return extraData; }
    // The chat screen's selected channel: it picks the tab (ConstDict 24108) and is the channel
    // of the next envelope sent.
    void SetExtraData(int8_t chatType);
    void OnClickItem(RedenvelopeItem& item);
    int32_t SelectIndex() const { return _selectIdx; }

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void bindTabs(const OrderedMap<int32_t, std::string>& groups);
    void onTabClick(RedenvelopeChannelItem& tab);
    void selectTab();
    void showResult(const PacketResult& result);

    int8_t extraData = 0;
    int32_t _selectIdx = 0;
    size_t tabCount_ = 0;
};

void RegisterRedenvelopes();

}  // namespace qx::features::social
