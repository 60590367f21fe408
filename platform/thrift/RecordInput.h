#pragma once
// The reader and writer that generated record code goes through. Over a BinaryProtocol it reads the
// memory buffer directly (field headers, scalars, texts and collection headers inline, no virtual
// call); anything out of the ordinary there (too few bytes, a negative or oversized length, a type
// byte out of range) and every other protocol goes through the protocol itself, so results, byte
// counts and failures stay exactly the protocol's. Output does the same for writing: in place while
// the buffer has room, through the protocol (which grows the buffer) otherwise. For generated
// record sources only.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "thrift/Protocol.h"

namespace qx::thrift::detail {

// A vector object of any element type, kept in a slab shared by the lists of one message.
struct ListSlot {
    alignas(std::vector<char>) unsigned char bytes[sizeof(std::vector<char>)];
    void (*destroy)(void*);
};

// The owners of one shared block (of records or of list objects), for the pointers handed out
// into it. Releasing pointers of one control block one after another stalls each release on the
// one before (libstdc++ writes one count, then reads both counts as one word); a block that hands
// out many pointers spreads them over four owners in turn, so consecutive releases touch different
// counts. The three extra owners are small blocks that each keep the first one.
class OwnerRing {
  public:
    static constexpr uint32_t kOwners = 4;
    // Pointers handed out of one owner before the others are made: a small block stays one
    // allocation.
    static constexpr uint32_t kSpreadFrom = 8;

    void Reset(std::shared_ptr<void> block) {
        for (auto& owner : owners_) owner.reset();
        owners_[0] = std::move(block);
        handed_ = 0;
    }
    explicit operator bool() const { return owners_[0] != nullptr; }
    const std::shared_ptr<void>& Next() {
        const uint32_t i = handed_++;
        if (i < kSpreadFrom) return owners_[0];
        if (i == kSpreadFrom) Spread();
        return owners_[i % kOwners];
    }

  private:
    void Spread() {
        for (uint32_t k = 1; k < kOwners; ++k)
            owners_[k] = std::shared_ptr<void>(std::make_shared<std::shared_ptr<void>>(owners_[0]),
                                               owners_[0].get());
    }
    std::shared_ptr<void> owners_[kOwners];
    uint32_t handed_ = 0;
};

class Input {
  public:
    explicit Input(TProtocol* protocol);
    // Hands the read position back to the buffer, on every way out.
    ~Input() { Store(); }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    TProtocol& Protocol() const { return *protocol_; }

    [[gnu::always_inline]] uint32_t FieldBegin(TType& type, int16_t& id) {
        if (pos_ != end_) {
            auto raw = pos_[0];
            if (raw == 0) {
                ++pos_;
                type = apache::thrift::protocol::T_STOP;
                id = 0;
                return 1;
            }
            if (raw <= kLastType && end_ - pos_ >= 3) {
                type = static_cast<TType>(raw);
                id = static_cast<int16_t>(Be16(pos_ + 1));
                pos_ += 3;
                return 3;
            }
        }
        return SlowFieldBegin(type, id);
    }

    uint32_t Bool(bool& v) {
        if (pos_ != end_) {
            v = *pos_++ != 0;
            return 1;
        }
        return SlowBool(v);
    }
    uint32_t Byte(int8_t& v) {
        if (pos_ != end_) {
            v = static_cast<int8_t>(*pos_++);
            return 1;
        }
        return SlowByte(v);
    }
    uint32_t I16(int16_t& v) {
        if (end_ - pos_ >= 2) {
            v = static_cast<int16_t>(Be16(pos_));
            pos_ += 2;
            return 2;
        }
        return SlowI16(v);
    }
    uint32_t I32(int32_t& v) {
        if (end_ - pos_ >= 4) {
            v = static_cast<int32_t>(Be32(pos_));
            pos_ += 4;
            return 4;
        }
        return SlowI32(v);
    }
    uint32_t I64(int64_t& v) {
        if (end_ - pos_ >= 8) {
            v = static_cast<int64_t>(Be64(pos_));
            pos_ += 8;
            return 8;
        }
        return SlowI64(v);
    }
    uint32_t Double(double& v) {
        if (end_ - pos_ >= 8) {
            uint64_t bits = Be64(pos_);
            std::memcpy(&v, &bits, sizeof v);
            pos_ += 8;
            return 8;
        }
        return SlowDouble(v);
    }
    uint32_t String(std::string& v) {
        if (uint32_t n = FastText(v)) return n;
        return SlowString(v);
    }
    uint32_t Binary(std::string& v) {
        if (uint32_t n = FastText(v)) return n;
        return SlowBinary(v);
    }
    // A text field, or the next text of a list: made from the bytes at once rather than made
    // empty and then assigned.
    uint32_t String(std::optional<std::string>& v) {
        if (uint32_t n =
                FastText([&](auto&&... text) { v.emplace(std::forward<decltype(text)>(text)...); }))
            return n;
        return SlowString(v.emplace());
    }
    uint32_t Binary(std::optional<std::string>& v) {
        if (uint32_t n =
                FastText([&](auto&&... text) { v.emplace(std::forward<decltype(text)>(text)...); }))
            return n;
        return SlowBinary(v.emplace());
    }
    uint32_t String(std::vector<std::string>& list) {
        if (uint32_t n = FastText(
                [&](auto&&... text) { list.emplace_back(std::forward<decltype(text)>(text)...); }))
            return n;
        return SlowString(list.emplace_back());
    }
    uint32_t Binary(std::vector<std::string>& list) {
        if (uint32_t n = FastText(
                [&](auto&&... text) { list.emplace_back(std::forward<decltype(text)>(text)...); }))
            return n;
        return SlowBinary(list.emplace_back());
    }

    uint32_t ListBegin(TType& elem, uint32_t& size) {
        if (end_ - pos_ >= 5 && pos_[0] <= kLastType && FastCount(pos_ + 1, 5, 1, size)) {
            elem = static_cast<TType>(pos_[0]);
            pos_ += 5;
            return 5;
        }
        return SlowListBegin(elem, size);
    }
    uint32_t SetBegin(TType& elem, uint32_t& size) {
        if (end_ - pos_ >= 5 && pos_[0] <= kLastType && FastCount(pos_ + 1, 5, 1, size)) {
            elem = static_cast<TType>(pos_[0]);
            pos_ += 5;
            return 5;
        }
        return SlowSetBegin(elem, size);
    }
    uint32_t MapBegin(TType& key, TType& value, uint32_t& size) {
        if (end_ - pos_ >= 6 && pos_[0] <= kLastType && pos_[1] <= kLastType &&
            FastCount(pos_ + 2, 6, 2, size)) {
            key = static_cast<TType>(pos_[0]);
            value = static_cast<TType>(pos_[1]);
            pos_ += 6;
            return 6;
        }
        return SlowMapBegin(key, value, size);
    }
    // A list of fixed-width scalars (Wire on the wire, T in memory: the same type or an enum over
    // it) read in one run, the position kept in a local. False, with nothing read, when the run
    // does not lie whole in the buffer: the caller then reads element by element, so a short
    // message fails exactly as the protocol fails it.
    template <class Wire, class T>
    bool ReadFixed(std::vector<T>& list, uint32_t size, uint32_t& xfer) {
        constexpr std::size_t kWidth = sizeof(Wire);
        if (!buffer_ || static_cast<uint64_t>(size) * kWidth > static_cast<uint64_t>(end_ - pos_))
            return false;
        // Built from the bytes in one pass: no zero-filling first.
        list.assign(Run<Wire, T>{pos_}, Run<Wire, T>{pos_ + std::size_t{size} * kWidth});
        pos_ += std::size_t{size} * kWidth;
        xfer += static_cast<uint32_t>(size * kWidth);
        return true;
    }

    // The ends and struct markers carry no bytes in the binary protocol.
    uint32_t StructBegin() { return buffer_ ? 0 : SlowStructBegin(); }
    uint32_t StructEnd() { return buffer_ ? 0 : protocol_->readStructEnd(); }
    uint32_t FieldEnd() { return buffer_ ? 0 : protocol_->readFieldEnd(); }
    uint32_t ListEnd() { return buffer_ ? 0 : protocol_->readListEnd(); }
    uint32_t SetEnd() { return buffer_ ? 0 : protocol_->readSetEnd(); }
    uint32_t MapEnd() { return buffer_ ? 0 : protocol_->readMapEnd(); }

    uint32_t Skip(TType type);

    // A new empty list (or set, or vector of pairs) for a collection read from the wire. Lists at
    // one nesting level of one message share slabs of up to 28 (one allocation per slab instead of
    // one per list); each list is its own object behind an aliasing pointer, and one kept alive
    // keeps its slab. A slab holds only lists of one level and a list owns only what lies deeper,
    // so no slab can come to own itself.
    template <class V>
    std::shared_ptr<V> NewList() {
        // (std::vector<bool> is larger than the others and goes on its own.)
        if constexpr (sizeof(V) > sizeof(ListSlot::bytes) || alignof(V) > alignof(ListSlot)) {
            return std::make_shared<V>();
        } else {
            if (level_ >= kSlabLevels) return std::make_shared<V>();
            Slab& slab = slabs_[level_];
            if (slab.used == slab.capacity) NextSlab(slab);
            ListSlot& slot = slab.slots[*slab.count];
            V* list = new (slot.bytes) V();
            slot.destroy = [](void* p) { static_cast<V*>(p)->~V(); };
            ++*slab.count;
            ++slab.used;
            return std::shared_ptr<V>(slab.owners.Next(), list);
        }
    }

    // Held while a collection's entries are read: what they contain lies one level deeper.
    class Deeper {
      public:
        explicit Deeper(Input& in) : in_(in) { ++in_.level_; }
        ~Deeper() { --in_.level_; }
        Deeper(const Deeper&) = delete;
        Deeper& operator=(const Deeper&) = delete;

      private:
        Input& in_;
    };

    // What a collection may reserve for the count its header announced: BinaryProtocol has already
    // bounded it by the bytes left; another protocol's count is taken for no more than a small
    // start.
    uint32_t ReserveFor(uint32_t count) const { return buffer_ || count < 256 ? count : 256; }

  private:
    static constexpr uint8_t kLastType = 31;

    static uint16_t Be16(const uint8_t* p) {
        uint16_t v;
        std::memcpy(&v, p, sizeof v);
        return __builtin_bswap16(v);
    }
    static uint32_t Be32(const uint8_t* p) {
        uint32_t v;
        std::memcpy(&v, p, sizeof v);
        return __builtin_bswap32(v);
    }
    static uint64_t Be64(const uint8_t* p) {
        uint64_t v;
        std::memcpy(&v, p, sizeof v);
        return __builtin_bswap64(v);
    }

    template <class Wire>
    static Wire Decode(const uint8_t* p) {
        if constexpr (std::is_same_v<Wire, int8_t>) {
            return static_cast<int8_t>(*p);
        } else if constexpr (std::is_same_v<Wire, int16_t>) {
            return static_cast<int16_t>(Be16(p));
        } else if constexpr (std::is_same_v<Wire, int32_t>) {
            return static_cast<int32_t>(Be32(p));
        } else if constexpr (std::is_same_v<Wire, int64_t>) {
            return static_cast<int64_t>(Be64(p));
        } else {
            static_assert(std::is_same_v<Wire, double>);
            uint64_t bits = Be64(p);
            double v;
            std::memcpy(&v, &bits, sizeof v);
            return v;
        }
    }

    // The values of a fixed-width run as they are read: a forward iterator, so that
    // std::vector::assign sizes the vector once from the distance.
    template <class Wire, class T>
    struct Run {
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = T;
        const uint8_t* p;
        T operator*() const { return static_cast<T>(Decode<Wire>(p)); }
        Run& operator++() {
            p += sizeof(Wire);
            return *this;
        }
        Run operator++(int) {
            Run before = *this;
            p += sizeof(Wire);
            return before;
        }
        bool operator==(const Run& other) const { return p == other.p; }
    };

    // A count of zero or less is an empty collection; a positive one must fit the bytes after the
    // header at minEach bytes per entry, else the protocol reports it.
    bool FastCount(const uint8_t* at, std::ptrdiff_t header, uint32_t minEach,
                   uint32_t& size) const {
        auto count = static_cast<int32_t>(Be32(at));
        if (count <= 0) {
            size = 0;
            return true;
        }
        if (static_cast<uint64_t>(count) * minEach > static_cast<uint64_t>(end_ - pos_ - header))
            return false;
        size = static_cast<uint32_t>(count);
        return true;
    }

    // 0 when the text has to go the protocol's way (a length header counts 4, so 0 means "not
    // read").
    uint32_t FastText(std::string& v) {
        return FastText([&](auto&&... text) { v.assign(std::forward<decltype(text)>(text)...); });
    }
    template <class Store>
    uint32_t FastText(Store&& store) {
        if (end_ - pos_ < 4) return 0;
        auto size = static_cast<int32_t>(Be32(pos_));
        if (size < 0 || size > end_ - pos_ - 4 || (stringLimit_ > 0 && size > stringLimit_))
            return 0;
        if (size > 0) {
            // The buffer counts text bytes against the message size limit as the protocol does.
            if (*remaining_ < size) return 0;
            *remaining_ -= size;
            // A text received into a string of its own is taken, not copied from the bytes.
            if (placed_) [[unlikely]] {
                if (auto* text = placed_->Take(pos_ + 4, static_cast<std::size_t>(size))) {
                    store(std::move(*text));
                    pos_ += 4 + size;
                    return 4 + static_cast<uint32_t>(size);
                }
            }
        }
        store(reinterpret_cast<const char*>(pos_ + 4), static_cast<std::size_t>(size));
        pos_ += 4 + size;
        return 4 + static_cast<uint32_t>(size);
    }

    void Store();
    void Load();
    struct Slab {
        OwnerRing owners;
        ListSlot* slots = nullptr;
        uint32_t* count = nullptr;  // constructed slots, which the slab destroys
        uint32_t used = 0;
        uint32_t capacity = 0;
    };
    static constexpr uint32_t kSlabLevels = 4;
    static void NextSlab(Slab& slab);

    uint32_t SlowFieldBegin(TType& type, int16_t& id);
    uint32_t SlowBool(bool& v);
    uint32_t SlowByte(int8_t& v);
    uint32_t SlowI16(int16_t& v);
    uint32_t SlowI32(int32_t& v);
    uint32_t SlowI64(int64_t& v);
    uint32_t SlowDouble(double& v);
    uint32_t SlowString(std::string& v);
    uint32_t SlowBinary(std::string& v);
    uint32_t SlowListBegin(TType& elem, uint32_t& size);
    uint32_t SlowSetBegin(TType& elem, uint32_t& size);
    uint32_t SlowMapBegin(TType& key, TType& value, uint32_t& size);
    uint32_t SlowStructBegin();

    TProtocol* protocol_;
    TMemoryBuffer* buffer_ = nullptr;  // set over a BinaryProtocol only
    const uint8_t* pos_ = nullptr;
    const uint8_t* end_ = nullptr;
    long* remaining_ = nullptr;
    PlacedTexts* placed_ = nullptr;
    int32_t stringLimit_ = 0;
    uint32_t level_ = 0;
    Slab slabs_[kSlabLevels];
};

class Output {
  public:
    explicit Output(TProtocol* protocol);
    // Hands the write position back to the buffer, on every way out.
    ~Output() { Store(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    TProtocol& Protocol() const { return *protocol_; }

    // The name is for protocols that write one; the binary protocol does not.
    uint32_t FieldBegin(const char* name, TType type, int16_t id) {
        if (end_ - pos_ >= 3) {
            pos_[0] = static_cast<uint8_t>(type);
            Be16(pos_ + 1, static_cast<uint16_t>(id));
            pos_ += 3;
            return 3;
        }
        return SlowFieldBegin(name, type, id);
    }
    uint32_t FieldStop() {
        if (pos_ != end_) {
            *pos_++ = 0;
            return 1;
        }
        return SlowFieldStop();
    }
    uint32_t Bool(bool v) {
        if (pos_ != end_) {
            *pos_++ = v ? 1 : 0;
            return 1;
        }
        return SlowBool(v);
    }
    uint32_t Byte(int8_t v) {
        if (pos_ != end_) {
            *pos_++ = static_cast<uint8_t>(v);
            return 1;
        }
        return SlowByte(v);
    }
    uint32_t I16(int16_t v) {
        if (end_ - pos_ >= 2) {
            Be16(pos_, static_cast<uint16_t>(v));
            pos_ += 2;
            return 2;
        }
        return SlowI16(v);
    }
    uint32_t I32(int32_t v) {
        if (end_ - pos_ >= 4) {
            Be32(pos_, static_cast<uint32_t>(v));
            pos_ += 4;
            return 4;
        }
        return SlowI32(v);
    }
    uint32_t I64(int64_t v) {
        if (end_ - pos_ >= 8) {
            Be64(pos_, static_cast<uint64_t>(v));
            pos_ += 8;
            return 8;
        }
        return SlowI64(v);
    }
    uint32_t Double(double v) {
        if (end_ - pos_ >= 8) {
            uint64_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            Be64(pos_, bits);
            pos_ += 8;
            return 8;
        }
        return SlowDouble(v);
    }
    uint32_t String(const std::string& v) {
        if (v.size() <= kMaxText && static_cast<std::size_t>(end_ - pos_) >= 4 + v.size())
            return FastText(v);
        return SlowString(v);
    }
    uint32_t Binary(const std::string& v) {
        if (v.size() <= kMaxText && static_cast<std::size_t>(end_ - pos_) >= 4 + v.size())
            return FastText(v);
        return SlowBinary(v);
    }
    uint32_t ListBegin(TType elem, uint32_t size) {
        if (end_ - pos_ >= 5) return FastHeader(elem, size);
        return SlowListBegin(elem, size);
    }
    uint32_t SetBegin(TType elem, uint32_t size) {
        if (end_ - pos_ >= 5) return FastHeader(elem, size);
        return SlowSetBegin(elem, size);
    }
    uint32_t MapBegin(TType key, TType value, uint32_t size) {
        if (end_ - pos_ >= 6) {
            *pos_++ = static_cast<uint8_t>(key);
            return 1 + FastHeader(value, size);
        }
        return SlowMapBegin(key, value, size);
    }
    // A list of fixed-width scalars written in runs, the position kept in a local: as many as the
    // buffer has room for at once, then one through the protocol, which grows the buffer.
    template <class Wire, class T>
    uint32_t WriteFixed(const std::vector<T>& list) {
        constexpr std::size_t kWidth = sizeof(Wire);
        const T* in = list.data();
        std::size_t left = list.size();
        while (left > 0) {
            const std::size_t run = std::min(left, static_cast<std::size_t>(end_ - pos_) / kWidth);
            uint8_t* p = pos_;
            for (std::size_t i = 0; i < run; ++i, p += kWidth) Encode(p, static_cast<Wire>(in[i]));
            pos_ = p;
            in += run;
            left -= run;
            if (left > 0) {
                SlowOne(static_cast<Wire>(*in));
                ++in;
                --left;
            }
        }
        return static_cast<uint32_t>(list.size() * kWidth);
    }

    uint32_t StructBegin(const char* name) {
        return buffer_ ? 0 : protocol_->writeStructBegin(name);
    }
    uint32_t StructEnd() { return buffer_ ? 0 : protocol_->writeStructEnd(); }
    uint32_t FieldEnd() { return buffer_ ? 0 : protocol_->writeFieldEnd(); }
    uint32_t ListEnd() { return buffer_ ? 0 : protocol_->writeListEnd(); }
    uint32_t SetEnd() { return buffer_ ? 0 : protocol_->writeSetEnd(); }
    uint32_t MapEnd() { return buffer_ ? 0 : protocol_->writeMapEnd(); }

  private:
    static constexpr std::size_t kMaxText =
        static_cast<std::size_t>(std::numeric_limits<int32_t>::max());

    static void Be16(uint8_t* p, uint16_t v) {
        v = __builtin_bswap16(v);
        std::memcpy(p, &v, sizeof v);
    }
    static void Be32(uint8_t* p, uint32_t v) {
        v = __builtin_bswap32(v);
        std::memcpy(p, &v, sizeof v);
    }
    static void Be64(uint8_t* p, uint64_t v) {
        v = __builtin_bswap64(v);
        std::memcpy(p, &v, sizeof v);
    }
    static void Encode(uint8_t* p, int8_t v) { *p = static_cast<uint8_t>(v); }
    static void Encode(uint8_t* p, int16_t v) { Be16(p, static_cast<uint16_t>(v)); }
    static void Encode(uint8_t* p, int32_t v) { Be32(p, static_cast<uint32_t>(v)); }
    static void Encode(uint8_t* p, int64_t v) { Be64(p, static_cast<uint64_t>(v)); }
    static void Encode(uint8_t* p, double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Be64(p, bits);
    }
    void SlowOne(int8_t v) { SlowByte(v); }
    void SlowOne(int16_t v) { SlowI16(v); }
    void SlowOne(int32_t v) { SlowI32(v); }
    void SlowOne(int64_t v) { SlowI64(v); }
    void SlowOne(double v) { SlowDouble(v); }
    uint32_t FastHeader(TType elem, uint32_t size) {
        pos_[0] = static_cast<uint8_t>(elem);
        Be32(pos_ + 1, size);
        pos_ += 5;
        return 5;
    }
    uint32_t FastText(const std::string& v) {
        Be32(pos_, static_cast<uint32_t>(v.size()));
        if (!v.empty()) std::memcpy(pos_ + 4, v.data(), v.size());
        pos_ += 4 + v.size();
        return 4 + static_cast<uint32_t>(v.size());
    }

    void Store();
    void Load();

    uint32_t SlowFieldBegin(const char* name, TType type, int16_t id);
    uint32_t SlowFieldStop();
    uint32_t SlowBool(bool v);
    uint32_t SlowByte(int8_t v);
    uint32_t SlowI16(int16_t v);
    uint32_t SlowI32(int32_t v);
    uint32_t SlowI64(int64_t v);
    uint32_t SlowDouble(double v);
    uint32_t SlowString(const std::string& v);
    uint32_t SlowBinary(const std::string& v);
    uint32_t SlowListBegin(TType elem, uint32_t size);
    uint32_t SlowSetBegin(TType elem, uint32_t size);
    uint32_t SlowMapBegin(TType key, TType value, uint32_t size);

    TProtocol* protocol_;
    TMemoryBuffer* buffer_ = nullptr;  // set over a BinaryProtocol only
    uint8_t* pos_ = nullptr;
    uint8_t* end_ = nullptr;
};

}  // namespace qx::thrift::detail
