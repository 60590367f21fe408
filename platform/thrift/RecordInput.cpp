#include "thrift/RecordInput.h"

#include <typeinfo>

namespace qx::thrift::detail {

namespace {

// The read position and the message-size budget are protected in libthrift's buffer; reading the
// buffer in place needs both, and moving them is all that consume() would do.
struct BufferAccess : TMemoryBuffer {
  static uint8_t*& Base(TMemoryBuffer& buffer) { return buffer.*(&BufferAccess::rBase_); }
  static long& Remaining(TMemoryBuffer& buffer) { return buffer.*(&BufferAccess::remainingMessageSize_); }
};

// Puts the position back into the Input however the protocol call ends.
class Reload {
 public:
  explicit Reload(void (*load)(void*), void* self) : load_(load), self_(self) {}
  ~Reload() { load_(self_); }
  Reload(const Reload&) = delete;
  Reload& operator=(const Reload&) = delete;

 private:
  void (*load_)(void*);
  void* self_;
};

}  // namespace

Input::Input(TProtocol* protocol) : protocol_(protocol) {
  if (typeid(*protocol) == typeid(BinaryProtocol)) {
    auto* binary = static_cast<BinaryProtocol*>(protocol);
    buffer_ = &binary->Buffer();
    remaining_ = &BufferAccess::Remaining(*buffer_);
    stringLimit_ = binary->StringLimit();
    Load();
  }
}

void Input::Store() {
  if (buffer_ && pos_) BufferAccess::Base(*buffer_) = const_cast<uint8_t*>(pos_);
}

void Input::Load() {
  if (!buffer_) return;
  uint32_t size = buffer_->available_read();
  pos_ = buffer_->borrow(nullptr, &size);
  end_ = pos_ ? pos_ + size : nullptr;
}

#define QX_INPUT_SLOW(call)                                                        \
  Store();                                                                         \
  Reload reload([](void* self) { static_cast<Input*>(self)->Load(); }, this);       \
  return call

uint32_t Input::SlowFieldBegin(TType& type, int16_t& id) {
  std::string name;
  QX_INPUT_SLOW(protocol_->readFieldBegin(name, type, id));
}
uint32_t Input::SlowBool(bool& v) { QX_INPUT_SLOW(protocol_->readBool(v)); }
uint32_t Input::SlowByte(int8_t& v) { QX_INPUT_SLOW(protocol_->readByte(v)); }
uint32_t Input::SlowI16(int16_t& v) { QX_INPUT_SLOW(protocol_->readI16(v)); }
uint32_t Input::SlowI32(int32_t& v) { QX_INPUT_SLOW(protocol_->readI32(v)); }
uint32_t Input::SlowI64(int64_t& v) { QX_INPUT_SLOW(protocol_->readI64(v)); }
uint32_t Input::SlowDouble(double& v) { QX_INPUT_SLOW(protocol_->readDouble(v)); }
uint32_t Input::SlowString(std::string& v) { QX_INPUT_SLOW(protocol_->readString(v)); }
uint32_t Input::SlowBinary(std::string& v) { QX_INPUT_SLOW(protocol_->readBinary(v)); }
uint32_t Input::SlowListBegin(TType& elem, uint32_t& size) { QX_INPUT_SLOW(protocol_->readListBegin(elem, size)); }
uint32_t Input::SlowSetBegin(TType& elem, uint32_t& size) { QX_INPUT_SLOW(protocol_->readSetBegin(elem, size)); }
uint32_t Input::SlowMapBegin(TType& key, TType& value, uint32_t& size) {
  QX_INPUT_SLOW(protocol_->readMapBegin(key, value, size));
}
uint32_t Input::SlowStructBegin() {
  std::string name;
  return protocol_->readStructBegin(name);
}
uint32_t Input::Skip(TType type) { QX_INPUT_SLOW(qx::thrift::Skip(*protocol_, type)); }

#undef QX_INPUT_SLOW

}  // namespace qx::thrift::detail
