#pragma once
// What the general and child tips ask of the general, ward and heir services that come later:
// the recruitment requests, the ward page's dungeon, the share screen and the random-name table.
// Their owners register them in QXServices; while one is missing, its step is skipped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXRefThriftBehaviour.h"
#include "framework/QXServices.h"
#include "protocol/QX8_GeneralResponse.h"
#include "state/StateValues.h"

namespace qx {

class IGeneralRecruitRequests : public IService {
  public:
    // The new-general request: type 1, id 0, the general, no content, page 0.
    virtual void SendNewGeneral(int32_t generalId) = 0;
    // The visit request of type 0 for the ward page's dungeon.
    virtual void SendVisit(int32_t dungeonId) = 0;
    // The general award request of type 99.
    virtual void SendGeneralAward(int32_t generalId) = 0;
    // The dungeon the ward page shows now.
    virtual int32_t WardDungeonId() = 0;
    // Opens the share screen with the general as its record.
    virtual void ShowShareGeneral(std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse> g) = 0;
};

// One row of the random-name table: the first, second and third name parts it offers.
struct RandomNameColumns {
    std::vector<std::string> first, second, third;
};

class IRandomNames : public IService {
  public:
    // The name parts of the rows from `firstRow` up to, not including, `endRow` (0: to the last
    // row): the screen's start and end row elements as they are.
    virtual RandomNameColumns GetNames(int32_t firstRow, int32_t endRow) = 0;
};

// The heir icons' marks for a formation type, set once for every heir icon filled after it
// (the board fight's type also shows each heir's hit points and rage from `data` when given, the
// heirs' current values). The roster feature serves it beside its heir icon.
class IHeirIconMarks : public IService {
  public:
    virtual void SetRelevantNodes(int32_t embattleType, std::shared_ptr<thrift::Record> data) = 0;
    virtual void ClearRelevantNodes() = 0;
};

// The general cards (icons, half-length cards, big cards): a pooled view bound to one general
// record. The roster feature serves the concrete cards on its pooled templates; every other
// screen places them through this interface alone.
class QXGeneralCard : public QXRefThriftPoolBehaviour<com::tolvo::messages::QX8_GeneralResponse> {
  public:
    // Display modes; a card turns them into the parts it leaves alone.
    static constexpr int32_t NormalMode = 1, EmbattleMode = 2, SimpleMode = 3;
    static constexpr int32_t GeneralListMode = 10;
    static constexpr int32_t BigCardMode = 20, BigCardNotOwnMode = 21;
    static constexpr int32_t OtherPlayerGeneralListMode = 22, EntertainGeneralMode = 23;

    // An attribute change of the shown general that reached the card (attribute, value kind,
    // value).
    using AttributeChange = std::function<void(int32_t, AttributeValueType, const AttributeValue&)>;
    using Click = std::function<void(QXGeneralCard&)>;

    virtual void SetMode(int32_t mode) = 0;
    // Adds to the parts already hidden.
    virtual void AddHiddenParts(const std::vector<int32_t>& parts) = 0;
    virtual void SetInvisiableConfig(const std::vector<int32_t>& parts) = 0;
    virtual void SetGeneralId(int32_t generalId, bool listen) = 0;
    virtual void SetGeneral(std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse> g,
                            bool listen) = 0;
    virtual void SetStarLevel(int32_t level) = 0;
    // Draws a record that is no general of the mirror (a campaign's enemy), as it stands, without
    // listening; a card showing another record before redraws.
    virtual void ShowRecord(std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse> g) {
        SetGeneral(std::move(g), false);
    }
    // The troops the general has now, shown against its most: a record carries none the card
    // reads, so a caller that knows them sets them.
    virtual void SetHp(int64_t) {}
    // Shows the click area exactly while a callback is set.
    virtual void SetClickEvent(Click) {}
    virtual void SetScale(float) {}
    // Stops listening to the general mirror and drops the attribute callback.
    virtual void UnRegister() {}
    virtual void SetOnAttributeChange(AttributeChange) {}
    // Holds the general's changes back while set; releasing replays them in arrival order.
    virtual void SetFrozen(bool) {}
    virtual bool Frozen() const { return false; }
    // Redraws from the record the mirror holds now.
    virtual void RefreshAttribute() {}
    virtual int32_t GeneralId() const { return 0; }
};

}  // namespace qx
