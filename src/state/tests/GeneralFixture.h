#pragma once
// The general mirror's test bench: records built as the server sends them and decoded through the
// real response path, a bag of counts behind the mirror's own bag seam, recorders for the store
// and attribute notifications, the game events, the requests and the seams' calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ResponseFeed.h"
#include "framework/QXServices.h"
#include "framework/QXSingletonHelper.h"
#include "network/GameEventManager.h"
#include "network/NetMgr.h"
#include "network/Wrappers.h"
#include "protocol/GeneralStarResponse.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_GeneralListResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_PlayerBagItemUpdateResponse.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "protocol/WeaponBagResponse.h"
#include "protocol/WeaponDetailResponse.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/embattle/DiffAttributeMgr.h"
#include "state/generals/GeneralMgr.h"

namespace qx::generaltest {

namespace msg = com::tolvo::messages;

// Wraps the items in the shared vector that the list fields take. The vector is moved in, and the
// records themselves stay shared with the caller.
template <class T>
std::shared_ptr<std::vector<std::shared_ptr<T>>> ListOf(std::vector<std::shared_ptr<T>> items) {
    return std::make_shared<std::vector<std::shared_ptr<T>>>(std::move(items));
}

// The instance id is ten times the general id, so general 7 has instance 70; code that mixes up
// the two ids finds nothing instead of passing by luck.
inline std::shared_ptr<msg::QX8_GeneralResponse> General(int32_t id, int16_t level = 10,
                                                         int32_t state = 0) {
    auto g = std::make_shared<msg::QX8_GeneralResponse>();
    g->set_General_instance_id(id * 10);
    g->set_General_id(id);
    g->set_Name("general " + std::to_string(id));
    g->set_Level(level);
    g->set_State(state);
    return g;
}

// Sets the 32-bit slot and leaves the others unset. Which slot is set matters, as the store picks
// the width of an update by it.
inline std::shared_ptr<msg::UpdateGeneralAttributeResponse> Attr32(int32_t general, int16_t id,
                                                                   int32_t value) {
    auto a = std::make_shared<msg::UpdateGeneralAttributeResponse>(general, id);
    a->set_Attribute_value(value);
    return a;
}
// As Attr32, but for the 64-bit slot. The same id may be sent in either width, and the two are
// kept apart.
inline std::shared_ptr<msg::UpdateGeneralAttributeResponse> Attr64(int32_t general, int16_t id,
                                                                   int64_t value) {
    auto a = std::make_shared<msg::UpdateGeneralAttributeResponse>(general, id);
    a->set_Attribute_value_long(value);
    return a;
}
// For text attributes such as the name; no numeric slot is set.
inline std::shared_ptr<msg::UpdateGeneralAttributeResponse> AttrText(int32_t general, int16_t id,
                                                                     std::string value) {
    auto a = std::make_shared<msg::UpdateGeneralAttributeResponse>(general, id);
    a->set_Attribute_str(std::move(value));
    return a;
}

// A soul item of the general: `need` souls of item `itemId`.
inline void WithSoul(msg::QX8_GeneralResponse& g, int32_t itemId, int32_t need, int32_t potential) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>();
    r->set_Type(1);
    r->set_Resource_id(itemId);
    r->set_Num(need);
    g.set_ItemResource(r);
    // Overwrites a potential that the caller set earlier on the same record.
    g.set_Potential(potential);
}

inline std::shared_ptr<msg::WeaponDetailResponse> Weapon(int32_t weaponId, int32_t requiredLevel,
                                                         int32_t itemId, int32_t itemNum) {
    auto w = std::make_shared<msg::WeaponDetailResponse>();
    w->set_WeaponId(weaponId);
    w->set_Name("weapon " + std::to_string(weaponId));
    w->set_Description("");
    w->set_RequiredLevel(requiredLevel);
    w->set_ItemId(itemId);
    w->set_ItemNum(itemNum);
    return w;
}

inline std::shared_ptr<msg::GeneralStarResponse> Star(
    int32_t general, std::vector<std::shared_ptr<msg::WeaponDetailResponse>> weapons) {
    auto s = std::make_shared<msg::GeneralStarResponse>();
    s->set_General_id(general);
    s->set_RequiredWeapon(ListOf(std::move(weapons)));
    return s;
}

// The detail is built with zero requirements, so a worn weapon asks for no level and no items.
inline std::shared_ptr<msg::WeaponBagResponse> Worn(int32_t general, int32_t weaponId) {
    auto w = std::make_shared<msg::WeaponBagResponse>();
    w->set_Weapon_id(weaponId);
    w->set_GeneralID(general);
    w->set_Detail(Weapon(weaponId, 0, 0, 0));
    return w;
}

// The player's bag as the server fills it: one stack per item kind (instance id = item id), added
// with 307 and counted with 310.
class Bag {
  public:
    // The first call for an item adds its stack, and later calls change the count of the stack
    // that is held. On an empty bag, Set(5, 3) goes out as 307 and a following Set(5, 1) as 310.
    // Both act on the PlayerBagMgr singleton, so the content doesn't belong to this object and a
    // singleton reset affects it.
    void Set(int32_t itemId, int32_t count) {
        auto& bag = PlayerBagMgr::Instance();
        // The lookup is by item id, while the count change below names an instance id; one number
        // serves for both because the stack is added with them equal.
        if (!bag.GetByK1(itemId)) {
            msg::QX8_PlayerBagResponse added;
            added.set_BagResponse(
                std::make_shared<msg::QX8_BagResponse>(itemId, 77, itemId, 1, count, 0, 0, 0));
            auto decoded = feed::Decode(307, added);
            // An ASSERT returns from this function only. The calling test runs on, with the
            // failure recorded.
            ASSERT_TRUE(decoded);
            bag.Update(*decoded);
            return;
        }
        msg::QX8_PlayerBagItemUpdateResponse change(0, count);
        change.set_Instance_id(itemId);
        auto decoded = feed::Decode(310, change);
        ASSERT_TRUE(decoded);
        bag.UpdateItemNum(*decoded);
    }
    size_t Listening(int32_t itemId) { return PlayerBagMgr::Instance().DesignatedCount(itemId); }
};

// The general differences as the difference store hands them on.
class Diffs final : public IDiffAttributeListener {
  public:
    // The defaulted comparison lets a test compare the whole list of differences, order included,
    // in one EXPECT_EQ.
    struct Pushed {
        int32_t attribute;
        int64_t oldVal, newVal;
        int32_t general;
        bool operator==(const Pushed&) const = default;
    };
    void UpdateDiffAttribute(DiffAttribute& d) override {
        // Differences of other parents arrive through the same listener and are dropped. The
        // numbers are copied out because the difference belongs to the caller.
        if (d.parent == DiffAttribute::ParentType::General)
            pushed.push_back({d.attributeId, d.oldVal, d.newVal, d.generalId});
    }
    std::vector<Pushed> pushed;
};

class Formations final : public IGeneralFormations {
  public:
    bool IsInEmbatle(int32_t type, int32_t generalId) override {
        // Answers for the PVE formation alone; for other types the result is false, even if the
        // general is listed in `pve`.
        return type == PVE && std::find(pve.begin(), pve.end(), generalId) != pve.end();
    }
    std::vector<int32_t> pve;
};

// Records the calls that would open screens. Each list keeps the order of the calls, and the
// pointers are the ones the store passed, so a test can check for the same object and not just for
// equal content.
class Screens final : public IGeneralScreens {
  public:
    void OpenNotOwned(const GeneralRecordPtr& g) override { notOwned.push_back(g); }
    void OpenInformation(const GeneralRecordPtr& clicked,
                         const std::vector<GeneralRecordPtr>& ordered) override {
        // The ordered list is copied, so a later change to the caller's vector doesn't alter what
        // was recorded.
        information.push_back({clicked, ordered});
    }
    void QueueGeneralDialog(const GeneralRecordPtr& g, int32_t component, const std::string& extra,
                            int8_t visit) override {
        dialogs.push_back({g, component, extra, visit});
    }
    struct Opened {
        GeneralRecordPtr clicked;
        std::vector<GeneralRecordPtr> ordered;
    };
    struct Dialog {
        GeneralRecordPtr general;
        int32_t component;
        std::string extra;
        int8_t visit;
    };
    std::vector<GeneralRecordPtr> notOwned;
    std::vector<Opened> information;
    std::vector<Dialog> dialogs;
};

// One attribute notification as a listener heard it.
struct Heard {
    // The kind is kept beside the value because it can't be worked out from it: a cell of 300 is
    // told with the 8-bit kind.
    int32_t general;
    int32_t attribute;
    AttributeValue value, old;
    AttributeValueType kind;
    bool operator==(const Heard&) const = default;
};

// A store listener that also hears attributes; an optional action runs inside each notice.
class Recorder : public IUpdateListener<GeneralItemPtr, int32_t>, public IGeneralUpdateListener {
  public:
    // Without a journal only the recorder's own lists are filled. A shared journal is needed just
    // to see the order among several recorders; it isn't owned and must outlive them.
    explicit Recorder(std::string name = "r", std::vector<std::string>* journal = nullptr)
        : name_(std::move(name)), journal_(journal) {}
    void UpdateItem(const GeneralItemPtr& item, const int32_t& key, EUpdateType type) override {
        // The notice is recorded before note() runs the action, so notices that the action causes
        // come after this one.
        items.push_back({key, type});
        note("item");
        (void)item;
    }
    void UpdateItemList(OrderedMap<int32_t, GeneralItemPtr>& all) override {
        // Keeps the size only, as the map is handed over by reference and may change later.
        lists.push_back(all.size());
        note("list");
    }
    void UpdateGeneralAttribute(const AttributeValue& value, const AttributeValue& old,
                                int32_t general, int32_t attribute,
                                AttributeValueType kind) override {
        heard.push_back({general, attribute, value, old, kind});
        note("attr");
    }
    // `key` is empty unless a test sets it. With it empty, the attribute tests hear generals 1 and
    // 2 alike.
    std::optional<int32_t> ListenedGeneralId() const override { return key; }
    std::optional<int32_t> key;
    std::vector<std::pair<int32_t, EUpdateType>> items;
    std::vector<size_t> lists;
    std::vector<Heard> heard;
    std::function<void()> during;

  private:
    void note(const char* what) {
        if (journal_) journal_->push_back(name_ + " " + what);
        if (during) {
            // Calls a copy, so the action may replace or clear `during` while it runs without
            // destroying the function being executed.
            auto f = during;
            f();
        }
    }
    std::string name_;
    std::vector<std::string>* journal_;
};

// Requests as the network manager is handed them.
class Requests final : public IMonitor {
  public:
    bool OnMonitorRequest(const RequestWrapper& rw) override {
        // Keeps the request pointer with its type, so a test can look into the request object
        // itself, before any encoding.
        sent.push_back({rw.requestType, rw.request});
        return true;
    }
    bool OnMonitorResponse(const ResponseWrapper&) override { return true; }
    std::vector<std::pair<int16_t, TBasePtr>> sent;
};

// gtest builds a new fixture for each test, but the registries it plugs into live on across tests.
// Whatever SetUp registers has to be undone in TearDown, or later tests would be told through
// objects that are gone.
class GeneralTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bag_ = std::make_shared<Bag>();
        diffs_ = std::make_shared<Diffs>();
        formations_ = std::make_shared<Formations>();
        screens_ = std::make_shared<Screens>();
        requests_ = std::make_shared<Requests>();
        events_.clear();
        rec_ = Recorder();
        feed::UseContentResponseTypes();
        // Comes before the registrations, since a reset after them could drop the listeners just
        // added.
        QXSingletonHelper::SingletonReset();
        auto& services = QXServices::Instance();
        // Registered as a raw pointer: diffs_ has to stay alive until TearDown takes it out, so a
        // test shouldn't replace it.
        DiffAttributeMgr::Instance().Regist(diffs_.get());
        services.Regist<IGeneralFormations>(formations_);
        services.Regist<IGeneralScreens>(screens_);
        NetMgr::Instance().Regist(requests_);
        // One handler per event id. Each captures its id by value, as the loop variable is gone by
        // the time an event arrives, and all append to events_, which keeps the order across ids.
        for (int32_t id :
             {GameEventConst::GENERAL_SKILL_CHANGE, GameEventConst::UPDATE_GENERAL_LEVEL,
              GameEventConst::UPDATE_GENERAL_UPDATE_SKILL_REVIEW})
            GameEventManager::Instance().Register(
                id, GameEventHandler([this, id](const InputPtr& in) -> OutPtr {
                    events_.push_back({id, in});
                    return nullptr;
                }));
    }
    void TearDown() override {
        // The recorder and the differences are held by raw pointer, so they leave their stores
        // before the fixture is destroyed.
        mgr_.Unregist(&rec_);
        DiffAttributeMgr::Instance().Unregist(diffs_.get());
        QXSingletonHelper::SingletonReset();
        NetMgr::Instance().Unregist(requests_);
        NetMgr::Instance().reset();
        // The handlers capture `this`; any that stayed would write to a destroyed fixture.
        GameEventManager::Instance().ClearAll();
        auto& services = QXServices::Instance();
        services.Regist<IGeneralFormations>(nullptr);
        services.Regist<IGeneralScreens>(nullptr);
    }

    // Response 305 through the real path, handed to the mirror as the parser does.
    void Load(std::vector<std::shared_ptr<msg::QX8_GeneralResponse>> generals) {
        msg::QX8_GeneralListResponse list;
        list.set_GeneralList(ListOf(std::move(generals)));
        auto decoded = feed::Decode(305, list);
        ASSERT_TRUE(decoded);
        // The store gets the decoded records, so later changes to the objects passed in have no
        // effect; a test reads the state through mgr_.
        mgr_.Init(decoded->get_GeneralList());
    }
    // Response 309.
    std::shared_ptr<msg::QX8_GeneralResponse> Send(const msg::QX8_GeneralResponse& g) {
        // Returns the decoded record, the very object given to the store, so a test can compare
        // pointers. It is null if decoding failed, and the store is left alone then.
        auto decoded = feed::Decode(309, g);
        EXPECT_TRUE(decoded);
        if (decoded) mgr_.Update(decoded);
        return decoded;
    }
    // Response 41.
    void Push(const msg::UpdateGeneralAttributeResponse& u) {
        auto decoded = feed::Decode(41, u);
        // A failed decode ends this helper but not the test, whose next expectation then fails
        // too; the first message is the one to read.
        ASSERT_TRUE(decoded);
        mgr_.UpdateAttribute(*decoded);
    }
    std::vector<int32_t> EventIds() const {
        std::vector<int32_t> out;
        for (auto& [id, in] : events_) out.push_back(id);
        return out;
    }
    // A negative argument, the default, lists every attribute heard in order. With an id, the
    // result repeats that id, so its size is the number of notices for it.
    std::vector<int32_t> HeardIds(int32_t attribute = -1) const {
        std::vector<int32_t> out;
        for (auto& h : rec_.heard)
            if (attribute < 0 || h.attribute == attribute) out.push_back(h.attribute);
        return out;
    }

    // Bound when the fixture is constructed, before SetUp resets the singletons, so the fixture
    // relies on the store staying the same object across a reset.
    GeneralMgr& mgr_ = GeneralMgr::Instance();
    std::shared_ptr<Bag> bag_ = std::make_shared<Bag>();
    std::shared_ptr<Diffs> diffs_ = std::make_shared<Diffs>();
    std::shared_ptr<Formations> formations_ = std::make_shared<Formations>();
    std::shared_ptr<Screens> screens_ = std::make_shared<Screens>();
    std::shared_ptr<Requests> requests_ = std::make_shared<Requests>();
    std::vector<std::pair<int32_t, InputPtr>> events_;
    Recorder rec_;
};

}  // namespace qx::generaltest
