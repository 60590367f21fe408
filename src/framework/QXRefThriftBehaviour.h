#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/PoolUnit.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXServices.h"
#include "framework/ResponseWrapper.h"
#include "framework/XLogger.h"

namespace qx {

namespace detail {
// The response handler table registered by the network layer, or none (then logged).
IResponseParseHelper* ResponseTable();
}  // namespace detail

namespace detail {
// What both record-bound views share: the stored record, taking any record or a response, and
// the handler registration. Derived supplies SetQXThriftData, which differs between them.
template <class Base, class Derived, class T1>
class RecordView : public Base, public IResponseParser {
  public:
    const std::shared_ptr<T1>& QXThriftData() const { return ___thriftData; }
    // Any record: a T1 becomes the view's record, another kind is ignored.
    void SetTBase(const std::shared_ptr<thrift::Record>& value) { _OnProcessTBase(value); }

    void OnParseResponse(const ResponseWrapper& resp) override { SetTBase(resp.response); }

  protected:
    virtual bool _OnProcessTBase(const std::shared_ptr<thrift::Record>& record) {
        auto typed = std::dynamic_pointer_cast<T1>(record);
        if (!typed) return false;
        static_cast<Derived*>(this)->SetQXThriftData(std::move(typed));
        return true;
    }
    virtual void _OnPreprocesseData(const std::shared_ptr<T1>& newData) { (void)newData; }
    virtual void _OnInit() {}
    virtual void _OnRegistResponseHandler(int16_t responseType) {
        if (auto* table = ResponseTable()) {
            table->Regist(responseType, this);
            if (std::find(registered_.begin(), registered_.end(), responseType) ==
                registered_.end())
                registered_.push_back(responseType);
        }
    }
    virtual void _OnUnregistResponseHandler(int16_t responseType) {
        if (auto* table = ResponseTable()) table->Unregist(responseType, this);
        registered_.erase(std::remove(registered_.begin(), registered_.end(), responseType),
                          registered_.end());
    }

    // The table holds the view by address: a view that goes while still registered takes itself
    // out, so the table never calls into freed memory.
    ~RecordView() override {
        if (registered_.empty()) return;
        if (auto table = QXServices::Instance().GetService<IResponseParseHelper>())
            for (int16_t type : registered_) table->Unregist(type, this);
    }

    std::shared_ptr<T1> ___thriftData;

  private:
    std::vector<int16_t> registered_;
};
}  // namespace detail

// A view bound to one protocol record of type T1: assigning the record runs the pre-processing
// hook, stores it (the view keeps the record it was given, not a copy) and then runs _OnInit.
// The view can take responses of a registered type directly.
template <class T1>
class QXBaseRefThriftBehaviour
    : public detail::RecordView<QXBaseRefBehaviour, QXBaseRefThriftBehaviour<T1>, T1> {
  public:
    void SetQXThriftData(std::shared_ptr<T1> value) {
        this->_OnPreprocesseData(value);
        this->___thriftData = std::move(value);
        if (___IsValidThriftData) this->_OnInit();
    }

  protected:
    // Runs with the new record while the old one is still stored; may clear ___IsValidThriftData
    // to skip _OnInit for this one assignment.
    void _OnPreprocesseData(const std::shared_ptr<T1>& newData) override {
        (void)newData;
        ___IsValidThriftData = true;
    }

    bool ___IsValidThriftData = true;
};

// The same for pooled views (list cells, item icons): every assignment runs _OnInit.
template <class T1>
class QXBaseRefThriftPoolBehaviour
    : public detail::RecordView<QXBaseRefPoolBehaviour, QXBaseRefThriftPoolBehaviour<T1>, T1> {
  public:
    void SetQXThriftData(std::shared_ptr<T1> value) {
        this->_OnPreprocesseData(value);
        this->___thriftData = std::move(value);
        this->_OnInit();
    }
};

template <class T1>
class QXRefThriftBehaviour : public QXBaseRefThriftBehaviour<T1> {};
template <class T1>
class QXRefThriftPoolBehaviour : public QXBaseRefThriftPoolBehaviour<T1> {};

}  // namespace qx
