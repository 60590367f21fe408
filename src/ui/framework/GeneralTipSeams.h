#pragma once
// What the general and child tips ask of the general, ward and heir services that come later:
// the recruitment requests, the ward page's dungeon, the share screen and the random-name table.
// Their owners register them in QXServices; while one is missing, its step is skipped.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "framework/QXServices.h"

namespace com::tolvo::messages {
class QX8_GeneralResponse;
}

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

// The general roster's cards (the icon card and the half-length card): the behaviour on their
// pooled templates that the tips drive.
class QXGeneralCard : public QXBaseBehaviour {
  public:
    // The roster list's look.
    static constexpr int32_t GeneralListMode = 10;

    virtual void SetMode(int32_t mode) = 0;
    // Adds to the parts already hidden.
    virtual void AddHiddenParts(const std::vector<int32_t>& parts) = 0;
    virtual void SetInvisiableConfig(const std::vector<int32_t>& parts) = 0;
    virtual void SetGeneralId(int32_t generalId, bool listen) = 0;
    virtual void SetGeneral(std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse> g,
                            bool listen) = 0;
    virtual void SetStarLevel(int32_t level) = 0;
};

}  // namespace qx
