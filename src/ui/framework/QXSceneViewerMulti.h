#pragma once
// Screens bound to two, three or four record types, and screens that bind themselves to every
// broadcast record of their first type. A record goes to the lowest-numbered of the screen's
// types that it is; each extra record has its own pre-processing and init hooks, which run on
// every set, also when the record is none.
#include <any>
#include <memory>
#include <typeindex>
#include <utility>

#include "network/ResponseParseHelper.h"
#include "thrift/Record.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {

namespace sceneviewer {
// The record pointer a broadcast argument carries, or none. Out of line on purpose: inlined into
// a caller whose argument is known to hold something else (a test's std::any(42)), gcc 12 takes
// the copy on the branch that cannot run for a read outside the argument (-Warray-bounds).
std::shared_ptr<thrift::Record> SignalRecord(const std::any& arg);
// A broadcast argument as a T: the record pointer the hub carries, or a T pointer given as is.
template <class T>
std::shared_ptr<T> SignalRecord(const std::any& arg) {
    if (auto record = SignalRecord(arg)) return std::dynamic_pointer_cast<T>(record);
    if (const auto* typed = std::any_cast<std::shared_ptr<T>>(&arg)) return *typed;
    return nullptr;
}
}  // namespace sceneviewer

template <class T1, class T2>
class QXSceneViewerDoubleResponse : public QXSceneViewer<T1> {
  public:
    const std::shared_ptr<T2>& QXThriftData2() const { return ___thriftData2; }
    void SetQXThriftData2(std::shared_ptr<T2> value) {
        _OnPreprocesseData2(value);
        ___thriftData2 = std::move(value);
        _OnInit2();
    }

  protected:
    bool _OnProcessTBase(const std::shared_ptr<thrift::Record>& data) override {
        if (QXSceneViewer<T1>::_OnProcessTBase(data)) return true;
        auto typed = std::dynamic_pointer_cast<T2>(data);
        if (!typed) return false;
        SetQXThriftData2(std::move(typed));
        return true;
    }
    virtual void _OnPreprocesseData2(const std::shared_ptr<T2>& newData) { (void)newData; }
    virtual void _OnInit2() {}

    std::shared_ptr<T2> ___thriftData2;
};

template <class T1, class T2, class T3>
class QXSceneViewerTripleResponse : public QXSceneViewerDoubleResponse<T1, T2> {
  public:
    const std::shared_ptr<T3>& QXThriftData3() const { return ___thriftData3; }
    void SetQXThriftData3(std::shared_ptr<T3> value) {
        _OnPreprocesseData3(value);
        ___thriftData3 = std::move(value);
        _OnInit3();
    }

  protected:
    bool _OnProcessTBase(const std::shared_ptr<thrift::Record>& data) override {
        if (QXSceneViewerDoubleResponse<T1, T2>::_OnProcessTBase(data)) return true;
        auto typed = std::dynamic_pointer_cast<T3>(data);
        if (!typed) return false;
        SetQXThriftData3(std::move(typed));
        return true;
    }
    virtual void _OnPreprocesseData3(const std::shared_ptr<T3>& newData) { (void)newData; }
    virtual void _OnInit3() {}

    std::shared_ptr<T3> ___thriftData3;
};

template <class T1, class T2, class T3, class T4>
class QXSceneViewerQuadraResponse : public QXSceneViewerTripleResponse<T1, T2, T3> {
  public:
    const std::shared_ptr<T4>& QXThriftData4() const { return ___thriftData4; }
    void SetQXThriftData4(std::shared_ptr<T4> value) {
        _OnPreprocesseData4(value);
        ___thriftData4 = std::move(value);
        _OnInit4();
    }

  protected:
    bool _OnProcessTBase(const std::shared_ptr<thrift::Record>& data) override {
        if (QXSceneViewerTripleResponse<T1, T2, T3>::_OnProcessTBase(data)) return true;
        auto typed = std::dynamic_pointer_cast<T4>(data);
        if (!typed) return false;
        SetQXThriftData4(std::move(typed));
        return true;
    }
    virtual void _OnPreprocesseData4(const std::shared_ptr<T4>& newData) { (void)newData; }
    virtual void _OnInit4() {}

    std::shared_ptr<T4> ___thriftData4;
};

// A screen subscribed to the signal hub for its first record type from its wake to its
// destruction (also while covered, hidden or cached); a broadcast record goes where a delivered
// response would, so records of no type of the screen are ignored.
template <class Base, class T1>
class QXSceneViewerAutoBindOf : public Base, public ISignalReciever, public ISignalReceiver<T1> {
  public:
    void OnHandleSignal(const std::any& arg) override {
        if (auto record = sceneviewer::SignalRecord(arg)) this->_OnProcessTBase(record);
    }
    bool IsSubscribed() const { return subscribed_; }

  protected:
    void _OnAwake() override {
        Base::_OnAwake();
        QXSimpleSignals::Instance().Add(this, std::type_index(typeid(T1)));
        subscribed_ = true;
    }
    void _OnDestroy() override {
        // The hub holds the screen by address: it leaves before anything else of it goes.
        if (subscribed_) QXSimpleSignals::Instance().Remove(this, std::type_index(typeid(T1)));
        subscribed_ = false;
        Base::_OnDestroy();
    }

  private:
    bool subscribed_ = false;
};

template <class T>
class QXSceneViewerAutoBind : public QXSceneViewerAutoBindOf<QXSceneViewer<T>, T> {};
template <class T1, class T2>
class QXSceneViewerDoubleResponseAutoBind
    : public QXSceneViewerAutoBindOf<QXSceneViewerDoubleResponse<T1, T2>, T1> {};
template <class T1, class T2, class T3>
class QXSceneViewerTripleResponseAutoBind
    : public QXSceneViewerAutoBindOf<QXSceneViewerTripleResponse<T1, T2, T3>, T1> {};
template <class T1, class T2, class T3, class T4>
class QXSceneViewerQuadraResponseAutoBind
    : public QXSceneViewerAutoBindOf<QXSceneViewerQuadraResponse<T1, T2, T3, T4>, T1> {};

}  // namespace qx
