#pragma once
// What the single-step rows ask of feature managers and screens that stand above the dispatch
// library or are not built yet. A manager is a service its owner registers in QXServices (found
// with Target<I>); a screen serves its interface itself (found with ScreenIfOpen<I>). While none
// is there the row logs once and goes on.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/QXServices.h"
#include "thrift/Record.h"

namespace com::tolvo::messages {
class Artifice;
class ChallengeAllResponse;
class ListActivityResponse;
class MonthQianDaoResponse;
class QX8_CrossServiceFightResponse;
class QX8_GeneralVisitAllResponse;
class QX8_PlayerPrestigeResponse;
class QX8_WuQiBagResponse;
class RenownInfo;
class TimingStrengthListResponse;
}  // namespace com::tolvo::messages

namespace qx::dispatch {

namespace msg = com::tolvo::messages;

// The general visits and wards (response 321).
class IVisitManager : public IService {
  public:
    virtual void Init(const std::shared_ptr<msg::QX8_GeneralVisitAllResponse>& record) = 0;
    virtual void UpdateData(const std::shared_ptr<msg::QX8_GeneralVisitAllResponse>& record) = 0;
};

// The alliance activities held in the city (response 322, whatever its record).
class IAllyManager : public IService {
  public:
    virtual void ProcessNetData(const std::shared_ptr<thrift::Record>& record) = 0;
};

// The equipment bag (response 325).
class IEquipBagManager : public IService {
  public:
    using Item = std::shared_ptr<msg::QX8_WuQiBagResponse>;
    using ItemList = std::shared_ptr<std::vector<Item>>;
    virtual void AdornEquip(const Item& item) = 0;
    virtual void UnsnatchEquip(const Item& item) = 0;
    virtual void Remove(const std::shared_ptr<std::vector<int32_t>>& instanceIds) = 0;
    virtual void Add(const Item& item) = 0;
    virtual void Init(const ItemList& items) = 0;
    virtual void RedDotCheckPrompt() = 0;
};

// The player's prestige levels (response 343).
class IPlayerPrestigeManager : public IService {
  public:
    virtual void Update(const std::shared_ptr<msg::QX8_PlayerPrestigeResponse>& record) = 0;
};

// The techniques (response 372).
class ITechniqueManager : public IService {
  public:
    using ArtificeList = std::shared_ptr<std::vector<std::shared_ptr<msg::Artifice>>>;
    virtual void UpdateData(const ArtificeList& artificeList,
                            const std::shared_ptr<msg::RenownInfo>& renownInfo,
                            int8_t respType) = 0;
    // The kept list the technique pages read.
    virtual void SetLocalData(const ArtificeList& artificeList) = 0;
};

// The cross-server contest (response 374).
class ILegendOfEmpireManager : public IService {
  public:
    virtual void Process(const std::shared_ptr<msg::QX8_CrossServiceFightResponse>& record) = 0;
};

// The activity screens 69011 and 69012 and the panels they hold.
class IHuoDongUI {
  public:
    virtual ~IHuoDongUI() = default;
    virtual void XianshiResponse(const std::shared_ptr<msg::ListActivityResponse>& record) = 0;
    virtual void TiliResponse(const std::shared_ptr<msg::TimingStrengthListResponse>& record) = 0;
    virtual void MonthResponse(const std::shared_ptr<msg::MonthQianDaoResponse>& record) = 0;
    virtual void ChallengeAllResponse(const std::shared_ptr<msg::ChallengeAllResponse>& record) = 0;
};

}  // namespace qx::dispatch
