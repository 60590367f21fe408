#pragma once
// Adapts a record to apache::thrift::TBase for libthrift APIs that take one.
#include <thrift/TBase.h>

#include "thrift/Record.h"

namespace qx::thrift {

class TBaseRef final : public apache::thrift::TBase {
  public:
    explicit TBaseRef(Record& record) : record_(record) {}
    uint32_t read(apache::thrift::protocol::TProtocol* iprot) override {
        return record_.read(iprot);
    }
    uint32_t write(apache::thrift::protocol::TProtocol* oprot) const override {
        return record_.write(oprot);
    }

  private:
    Record& record_;
};

}  // namespace qx::thrift
