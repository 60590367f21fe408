/*
 * Checks how screens that hold several records sort an incoming record into the right slot, and
 * which hooks run on the way. The Recording templates wrap a screen class and log its hooks to
 * `calls`, which the tests read and clear between steps. Records come in through a parsed
 * response, directly, through a setter, or as a broadcast. The broadcast tests share one signal
 * hub, so their listener counts hold only if no earlier screen is still subscribed for the same
 * type.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "network/ResponseParseHelper.h"
#include "ui/framework/QXSceneViewerMulti.h"
#include "uirecords/QXGotoCmd.h"
#include "uirecords/QXPlayerAttribute.h"
#include "uirecords/QXUIElement.h"
#include "uirecords/QXUIRect.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using A = msg::QXUIRect;
using B = msg::QXPlayerAttribute;
using C = msg::QXUIElement;
using D = msg::QXGotoCmd;

template <class P>
const char* Set(const P& p) {
    return p ? "set" : "none";
}

// Records every hook as "<hook>:<record set>" so a test reads the order and what was stored.
template <class Base>
class Recording : public Base {
  public:
    // Public so that tests can clear it and look at one step alone.
    std::vector<std::string> calls;
    using Base::_OnProcessTBase;

  protected:
    void _OnInit() override { calls.push_back(std::string("init1:") + Set(this->QXThriftData())); }
};

// Adds the hooks of the second record, so the base must be a screen with at least two.
template <class Base>
class Recording2 : public Recording<Base> {
  protected:
    // Logs two words, the arriving record and then the stored one. "pre2:setnone" therefore proves
    // that the hook runs before the new record is stored.
    void _OnPreprocesseData2(const std::shared_ptr<B>& v) override {
        this->calls.push_back(std::string("pre2:") + Set(v) + Set(this->QXThriftData2()));
    }
    void _OnInit2() override {
        this->calls.push_back(std::string("init2:") + Set(this->QXThriftData2()));
    }
};

// Logs a preprocess hook for the third record but none for the fourth, so a fourth record leaves
// only its init entry.
template <class Base>
class Recording4 : public Recording2<Base> {
  protected:
    void _OnPreprocesseData3(const std::shared_ptr<C>& v) override {
        this->calls.push_back(std::string("pre3:") + Set(v));
    }
    void _OnInit3() override {
        this->calls.push_back(std::string("init3:") + Set(this->QXThriftData3()));
    }
    void _OnInit4() override {
        this->calls.push_back(std::string("init4:") + Set(this->QXThriftData4()));
    }
};

using Double = Recording2<QXSceneViewerDoubleResponse<A, B>>;
using Quadra = Recording4<QXSceneViewerQuadraResponse<A, B, C, D>>;
using AutoA = Recording<QXSceneViewerAutoBind<A>>;
using AutoAB = Recording2<QXSceneViewerDoubleResponseAutoBind<A, B>>;

template <class T>
Ref<T> Screen() {
    return engine::GameObject::Create("Screen")->AddComponent<T>();
}

TEST(MultiRecordScreen, EachRecordGoesToTheFirstTypeItIs) {
    auto screen = Screen<Double>();
    auto b = std::make_shared<B>();
    ResponseWrapper delivered;
    delivered.response = b;
    screen->OnParseResponse(delivered);
    EXPECT_EQ(screen->QXThriftData2(), b);
    EXPECT_FALSE(screen->QXThriftData());
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"pre2:setnone", "init2:set"}));

    screen->calls.clear();
    // A record of neither type is refused: the result is false, no hook runs and the stored
    // records stay.
    EXPECT_FALSE(screen->_OnProcessTBase(std::make_shared<C>()));
    EXPECT_TRUE(screen->calls.empty());
    auto a = std::make_shared<A>();
    EXPECT_TRUE(screen->_OnProcessTBase(a));
    EXPECT_EQ(screen->QXThriftData(), a);
    EXPECT_EQ(screen->QXThriftData2(), b);
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"init1:set"}));
}

TEST(MultiRecordScreen, FourRecordsChainInOrder) {
    auto screen = Screen<Quadra>();
    struct Case {
        std::shared_ptr<thrift::Record> record;
        const char* hook;
    };
    // Fed from the last type to the first, so every record but the final one has to pass the types
    // before its own.
    const Case cases[] = {
        {std::make_shared<D>(), "init4:set"},
        {std::make_shared<C>(), "init3:set"},
        {std::make_shared<B>(), "init2:set"},
        {std::make_shared<A>(), "init1:set"},
    };
    for (const auto& c : cases) {
        screen->calls.clear();
        EXPECT_TRUE(screen->_OnProcessTBase(c.record));
        ASSERT_FALSE(screen->calls.empty());
        // Only the last entry is compared, because the second and third records log a preprocess
        // entry first: the third gives "pre3:set" and then "init3:set".
        EXPECT_EQ(screen->calls.back(), c.hook);
    }
    EXPECT_FALSE(screen->_OnProcessTBase(std::make_shared<msg::QXGotoCmdList>()));
}

TEST(MultiRecordScreen, SettingAnExtraRecordToNoneStillRunsItsInit) {
    auto screen = Screen<Quadra>();
    screen->SetQXThriftData3(std::make_shared<C>());
    screen->calls.clear();
    // Clearing is not a silent reset. Both hooks run with nothing stored, so an override must cope
    // with a null record.
    screen->SetQXThriftData3(nullptr);
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"pre3:none", "init3:none"}));
    screen->calls.clear();
    screen->SetQXThriftData4(nullptr);
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"init4:none"}));
}

TEST(SelfBindingScreen, TakesEveryBroadcastOfItsTypeFromWakeToDestruction) {
    auto& hub = QXSimpleSignals::Instance();
    auto screen = Screen<AutoA>();
    // The screen is subscribed as soon as it has been created on an active object.
    EXPECT_EQ(hub.Count(typeid(A)), 1u);
    auto first = std::make_shared<A>();
    hub.SendRecord(first);
    EXPECT_EQ(screen->QXThriftData(), first);
    // Cached screens are inactive and still listen.
    screen->gameObject().SetActive(false);
    auto second = std::make_shared<A>();
    hub.SendRecord(second);
    EXPECT_EQ(screen->QXThriftData(), second);
    EXPECT_EQ(screen->calls.size(), 2u);
    engine::DestroyImmediate(Ref<engine::Object>(&screen->gameObject()));
    EXPECT_EQ(hub.Count(typeid(A)), 0u);
    // A broadcast with no listener left must pass quietly, without reaching the destroyed screen.
    hub.SendRecord(std::make_shared<A>());
}

TEST(SelfBindingScreen, AMultiRecordFormListensToItsFirstTypeOnly) {
    auto& hub = QXSimpleSignals::Instance();
    auto screen = Screen<AutoAB>();
    hub.SendRecord(std::make_shared<B>());
    EXPECT_FALSE(screen->QXThriftData2());
    EXPECT_EQ(hub.Count(typeid(B)), 0u);
    // A B handed to it directly is still taken, as from its response types.
    auto b = std::make_shared<B>();
    // Wrapped as a pointer to the base record, because std::any gives its content back only as the
    // exact type put in.
    screen->OnHandleSignal(std::any(std::shared_ptr<thrift::Record>(b)));
    EXPECT_EQ(screen->QXThriftData2(), b);
    // A signal that holds no record is ignored, and the stored one is kept.
    screen->OnHandleSignal(std::any(42));
    EXPECT_EQ(screen->QXThriftData2(), b);
}

// Subscribing is tied to waking, not to being added: an inactive object delays it until its first
// activation.
TEST(SelfBindingScreen, AScreenThatNeverWokeIsNotSubscribed) {
    auto go = engine::GameObject::Create("Screen");
    go->SetActive(false);
    auto screen = go->AddComponent<AutoA>();
    EXPECT_FALSE(screen->IsSubscribed());
    EXPECT_EQ(QXSimpleSignals::Instance().Count(typeid(A)), 0u);
    go->SetActive(true);
    EXPECT_TRUE(screen->IsSubscribed());
}

}  // namespace
}  // namespace qx
