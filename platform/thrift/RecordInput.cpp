/*
 * Lets Input and Output work directly on the memory of a BinaryProtocol's buffer, and hands single
 * operations to the protocol through the Slow methods. Each object caches a position and an end,
 * so the buffer's own pointer lags behind in between. Store writes the position back before a
 * protocol call and Load fetches it again afterwards, also when the call throws. With another
 * protocol no buffer is attached, and both do nothing. The file also supplies the slabs in which
 * Input keeps its lists.
 */
#include "thrift/RecordInput.h"

#include <typeinfo>

namespace qx::thrift::detail {

namespace {

// The read position and the message-size budget are protected in libthrift's buffer; reading the
// buffer in place needs both, and moving them is all that consume() would do.
struct BufferAccess : TMemoryBuffer {
    // Naming the member through the derived class is what gives access to it; the member pointer
    // then works on any TMemoryBuffer, and no BufferAccess object is ever made. The result is a
    // reference, so assigning to it moves the buffer itself.
    static uint8_t*& Base(TMemoryBuffer& buffer) { return buffer.*(&BufferAccess::rBase_); }
    static uint8_t*& WriteBase(TMemoryBuffer& buffer) { return buffer.*(&BufferAccess::wBase_); }
    static uint8_t*& WriteBound(TMemoryBuffer& buffer) { return buffer.*(&BufferAccess::wBound_); }
    static long& Remaining(TMemoryBuffer& buffer) {
        return buffer.*(&BufferAccess::remainingMessageSize_);
    }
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
    // BinaryProtocol is final, so comparing the exact type misses no subclass.
    if (typeid(*protocol) == typeid(BinaryProtocol)) {
        auto* binary = static_cast<BinaryProtocol*>(protocol);
        buffer_ = &binary->Buffer();
        // A pointer to the buffer's own budget, so both sides see each change. The string limit
        // and placed texts below are copied once: setting them on the protocol later does not
        // reach this Input.
        remaining_ = &BufferAccess::Remaining(*buffer_);
        stringLimit_ = binary->StringLimit();
        placed_ = binary->Placed();
        Load();
    }
}

void Input::Store() {
    if (buffer_ && pos_) BufferAccess::Base(*buffer_) = const_cast<uint8_t*>(pos_);
}

// Asks for all unread bytes, so that the pointer covers everything up to end_. If none is given,
// both ends are null and no byte counts as readable in place.
void Input::Load() {
    if (!buffer_) return;
    uint32_t size = buffer_->available_read();
    pos_ = buffer_->borrow(nullptr, &size);
    end_ = pos_ ? pos_ + size : nullptr;
}

namespace {

template <uint32_t N>
struct ListSlab {
    // How many slots, from the first on, hold something to destroy. It is raised from outside
    // through the pointer MakeSlab hands out, and must not count a slot before that slot is
    // filled, since the destructor calls destroy on each one counted, last first.
    uint32_t count = 0;
    ListSlot slots[N];
    ListSlab() = default;
    ListSlab(const ListSlab&) = delete;
    ListSlab& operator=(const ListSlab&) = delete;
    ~ListSlab() {
        for (uint32_t i = count; i > 0; --i) slots[i - 1].destroy(slots[i - 1].bytes);
    }
};

// The first slab of a level is small, so a message with a few lists stays cheap; the second stays
// under the allocator's small-request size; a level with more lists than that takes larger ones.
template <uint32_t N>
void MakeSlab(OwnerRing& owners, ListSlot*& slots, uint32_t*& count, uint32_t& capacity) {
    auto slab = std::make_shared<ListSlab<N>>();
    // These pointers lead into the slab, so they are taken before it is moved away, and hold only
    // while an owner keeps it alive.
    slots = slab->slots;
    count = &slab->count;
    capacity = N;
    owners.Reset(std::move(slab));
}

}  // namespace

// Capacities run 4, 28, 124 and then 124 again. If each slab is filled before the next is
// requested, 40 lists take 4, then 28, and the last 8 go into one of 124.
void Input::NextSlab(Slab& slab) {
    if (slab.capacity >= 28) {
        MakeSlab<124>(slab.owners, slab.slots, slab.count, slab.capacity);
    } else if (slab.owners) {
        MakeSlab<28>(slab.owners, slab.slots, slab.count, slab.capacity);
    } else {
        MakeSlab<4>(slab.owners, slab.slots, slab.count, slab.capacity);
    }
    slab.used = 0;
}

// Being several statements, this must stand in a function body of its own, last in it. The
// returned count is worked out before Reload's destructor runs Load, so reloading cannot change
// it.
#define QX_INPUT_SLOW(call)                                                     \
    Store();                                                                    \
    Reload reload([](void* self) { static_cast<Input*>(self)->Load(); }, this); \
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
uint32_t Input::SlowListBegin(TType& elem, uint32_t& size) {
    QX_INPUT_SLOW(protocol_->readListBegin(elem, size));
}
uint32_t Input::SlowSetBegin(TType& elem, uint32_t& size) {
    QX_INPUT_SLOW(protocol_->readSetBegin(elem, size));
}
uint32_t Input::SlowMapBegin(TType& key, TType& value, uint32_t& size) {
    QX_INPUT_SLOW(protocol_->readMapBegin(key, value, size));
}
// The binary protocol has no bytes for the start of a struct, so the position does not move and
// needs no Store or Load.
uint32_t Input::SlowStructBegin() {
    std::string name;
    return protocol_->readStructBegin(name);
}
// The qualified name is needed, as the member Skip hides the free function. Nested values are read
// by the protocol too, and the position is fetched once at the end.
uint32_t Input::Skip(TType type) { QX_INPUT_SLOW(qx::thrift::Skip(*protocol_, type)); }

#undef QX_INPUT_SLOW

Output::Output(TProtocol* protocol) : protocol_(protocol) {
    if (typeid(*protocol) == typeid(BinaryProtocol)) {
        buffer_ = &static_cast<BinaryProtocol*>(protocol)->Buffer();
        Load();
    }
}

void Output::Store() {
    if (buffer_ && pos_) BufferAccess::WriteBase(*buffer_) = pos_;
}

// A protocol write may grow the buffer and move its memory, so both pointers are fetched anew; an
// address into the buffer from before a Slow call must not be used after it.
void Output::Load() {
    if (!buffer_) return;
    pos_ = BufferAccess::WriteBase(*buffer_);
    end_ = pos_ ? BufferAccess::WriteBound(*buffer_) : nullptr;
}

// Without Store first, the protocol would write over the bytes that Output has put in place since
// the last Load.
#define QX_OUTPUT_SLOW(call)                                                     \
    Store();                                                                     \
    Reload reload([](void* self) { static_cast<Output*>(self)->Load(); }, this); \
    return call

// The name matters only to protocols that write names; the binary one sends just type and id.
uint32_t Output::SlowFieldBegin(const char* name, TType type, int16_t id) {
    QX_OUTPUT_SLOW(protocol_->writeFieldBegin(name, type, id));
}
uint32_t Output::SlowFieldStop() { QX_OUTPUT_SLOW(protocol_->writeFieldStop()); }
uint32_t Output::SlowBool(bool v) { QX_OUTPUT_SLOW(protocol_->writeBool(v)); }
uint32_t Output::SlowByte(int8_t v) { QX_OUTPUT_SLOW(protocol_->writeByte(v)); }
uint32_t Output::SlowI16(int16_t v) { QX_OUTPUT_SLOW(protocol_->writeI16(v)); }
uint32_t Output::SlowI32(int32_t v) { QX_OUTPUT_SLOW(protocol_->writeI32(v)); }
uint32_t Output::SlowI64(int64_t v) { QX_OUTPUT_SLOW(protocol_->writeI64(v)); }
uint32_t Output::SlowDouble(double v) { QX_OUTPUT_SLOW(protocol_->writeDouble(v)); }
uint32_t Output::SlowString(const std::string& v) { QX_OUTPUT_SLOW(protocol_->writeString(v)); }
uint32_t Output::SlowBinary(const std::string& v) { QX_OUTPUT_SLOW(protocol_->writeBinary(v)); }
uint32_t Output::SlowListBegin(TType elem, uint32_t size) {
    QX_OUTPUT_SLOW(protocol_->writeListBegin(elem, size));
}
uint32_t Output::SlowSetBegin(TType elem, uint32_t size) {
    QX_OUTPUT_SLOW(protocol_->writeSetBegin(elem, size));
}
uint32_t Output::SlowMapBegin(TType key, TType value, uint32_t size) {
    QX_OUTPUT_SLOW(protocol_->writeMapBegin(key, value, size));
}

#undef QX_OUTPUT_SLOW

}  // namespace qx::thrift::detail
