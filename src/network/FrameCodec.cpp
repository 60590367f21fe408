/*
 * Packs requests into frames and turns received bytes back into messages. On the way out,
 * RequestFrameWriter lays each body down with its RequestDigest and fills in the length and count
 * last. On the way in, FrameCutter gathers chunks until Next can hand out a whole frame, while
 * LongTextScanner finds long texts so that they land in strings of their own. ResponseFrameDecoder
 * then reads the messages of that frame, passing a compressed one through GzipInflater first.
 * Digest, cutter and inflater keep their buffers or contexts between calls, so pointers they hand
 * out last only until a later call reuses the memory.
 */
#include "network/FrameCodec.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "network/QXIOUtils.h"
#include "thrift/PlacedTexts.h"

namespace qx {

// One context serves every digest of the object, since EVP_DigestInit_ex starts it afresh each
// time. If the constructor throws over a null context, impl_ is already built and its destructor
// still runs; EVP_MD_CTX_free accepts null.
struct RequestDigest::Impl {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Impl() { EVP_MD_CTX_free(ctx); }
};

RequestDigest::RequestDigest() : impl_(std::make_unique<Impl>()) {
    if (!impl_->ctx) throw std::runtime_error("MD5 context unavailable");
}
// Defaulted here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares it.
RequestDigest::~RequestDigest() = default;

// Hashes the decimal digits of the body followed by the raw salt. The bytes 7, 42, 255 become the
// text 742255. An empty body hashes the salt alone. The 32 characters in out get no terminating
// zero.
void RequestDigest::Compute(const uint8_t* body, size_t size, std::string_view salt, char out[32]) {
    EVP_MD_CTX* ctx = impl_->ctx;
    if (EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 init failed");
    // The decimal text goes through a small buffer, so large bodies need no text of their own.
    char buffer[4096];
    size_t used = 0;
    for (size_t i = 0; i < size; ++i) {
        // A byte adds at most three digits, so the flush comes as soon as fewer than three places
        // are left: at used = 4093 the digits still fit in places 4093 to 4095, at 4094 the buffer
        // is emptied first.
        if (used > sizeof buffer - 3) {
            EVP_DigestUpdate(ctx, buffer, used);
            used = 0;
        }
        unsigned v = body[i];
        // Leading zeros are left out but inner ones stay: 205 gives 2, 0, 5 through the first
        // branch, 40 gives 4, 0 through the second, and 0 gives the single digit 0.
        if (v >= 100) {
            buffer[used++] = static_cast<char>('0' + v / 100);
            buffer[used++] = static_cast<char>('0' + v / 10 % 10);
        } else if (v >= 10) {
            buffer[used++] = static_cast<char>('0' + v / 10);
        }
        buffer[used++] = static_cast<char>('0' + v % 10);
    }
    if (used) EVP_DigestUpdate(ctx, buffer, used);
    EVP_DigestUpdate(ctx, salt.data(), salt.size());
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int mdLen = 0;
    if (EVP_DigestFinal_ex(ctx, md, &mdLen) != 1 || mdLen != 16)
        throw std::runtime_error("MD5 failed");
    static const char* hex = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        // High half first, so the byte 0xAF becomes the characters a and f.
        out[2 * i] = hex[md[i] >> 4];
        out[2 * i + 1] = hex[md[i] & 0x0F];
    }
}

std::string RequestDigest::Compute(std::string_view body, std::string_view salt) {
    std::string out(32, '0');
    Compute(reinterpret_cast<const uint8_t*>(body.data()), body.size(), salt, out.data());
    return out;
}

namespace {
void Put(std::vector<uint8_t>& out, const uint8_t* data, size_t size) {
    out.insert(out.end(), data, data + size);
}
template <size_t N>
void Put(std::vector<uint8_t>& out, const std::array<uint8_t, N>& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}
}  // namespace

// The header is 9 bytes: length (4), session id (4), count (1). Length and count are zero
// placeholders, as neither is known before the last Add; Finish writes them at offsets 0 and 8.
RequestFrameWriter::RequestFrameWriter(int32_t sessionId, RequestDigest& digest,
                                       std::string_view salt)
    : digest_(digest), salt_(salt) {
    out_.reserve(64);
    Put(out_, QXIOUtils::int2ByteArray(0));
    Put(out_, QXIOUtils::int2ByteArray(sessionId));
    out_.push_back(0);
}

// Appends type, body length, body and digest, which is 38 bytes on top of the body. Both limits
// are checked before anything is written, so a refused message leaves the frame as it was. The
// message limit comes from the count being a single byte.
void RequestFrameWriter::Add(int16_t type, std::string_view body) {
    if (count_ >= kMaxMessages) throw std::length_error("request frame is full");
    if (body.size() > static_cast<size_t>(INT32_MAX))
        throw std::length_error("request body too large");
    Put(out_, QXIOUtils::short2ByteArray(type));
    Put(out_, QXIOUtils::int2ByteArray(static_cast<int32_t>(body.size())));
    Put(out_, reinterpret_cast<const uint8_t*>(body.data()), body.size());
    char hex[32];
    digest_.Compute(reinterpret_cast<const uint8_t*>(body.data()), body.size(), salt_, hex);
    Put(out_, reinterpret_cast<const uint8_t*>(hex), sizeof hex);
    ++count_;
}

// The length field does not count its own four bytes: one message with a 10-byte body makes a
// frame of 9 + 48 = 57 bytes and a length of 53.
std::vector<uint8_t> RequestFrameWriter::Finish() {
    const auto length = QXIOUtils::int2ByteArray(static_cast<int32_t>(out_.size() - 4));
    std::copy(length.begin(), length.end(), out_.begin());
    out_[8] = static_cast<uint8_t>(count_);
    return std::move(out_);
}

namespace {
constexpr size_t kKeptCutterBuffer = size_t(4) << 20;
// A buffer grown past kKeptCutterBuffer is kept while large frames keep coming, and let go after
// this many frames in a row that would have fitted in a quarter of it.
constexpr uint32_t kSmallFramesBeforeRelease = 64;
}  // namespace

// Takes from the chunk only what the open text still lacks and moves data and size past it, so
// Append buffers just the remainder. The copy must come before Placed, which advances textFilled_
// and may close the text.
void FrameCutter::FillText(const uint8_t*& data, size_t& size) {
    auto& text = texts_.back().bytes;
    const size_t n = std::min(size, text.size() - textFilled_);
    std::memcpy(text.data() + textFilled_, data, n);
    Placed(n);
    data += n;
    size -= n;
}

// Bytes of an open text go first, because they come next in the stream. The rest is appended at
// size_, with head_ <= size_ <= capacity_ kept throughout. Moving the unread bytes to the front is
// harmless to a half-received frame, since text offsets and the scanner's position count from the
// frame's start.
void FrameCutter::Append(const uint8_t* data, size_t size) {
    if (textOpen_) FillText(data, size);
    if (size == 0) return;
    if (head_ == size_) {
        size_ = head_ = 0;
        // The large buffer is dropped only while it holds no unread bytes, and only if the
        // incoming chunk is small too; otherwise it would have to be allocated again at once.
        if (capacity_ > kKeptCutterBuffer && smallFrames_ >= kSmallFramesBeforeRelease &&
            size < capacity_ / 4) {
            bytes_.reset();
            capacity_ = 0;
            smallFrames_ = 0;
        }
    } else if (head_ >= size_ - head_) {
        // The consumed front outweighs the rest: one move of the rest keeps the cost linear.
        std::memmove(bytes_.get(), bytes_.get() + head_, size_ - head_);
        size_ -= head_;
        head_ = 0;
    }
    // With 4000 of 4096 bytes used, a chunk of 200 asks for 4200 and the doubling in Reserve makes
    // it 8192.
    if (capacity_ - size_ < size) Reserve(size_ + size);
    if (size == 1)
        bytes_[size_] = *data;
    else
        std::memcpy(bytes_.get() + size_, data, size);
    size_ += size;
}

// The room is above zero whenever a text is open, because Placed closes it on its last byte. A
// caller that writes here must report the bytes through Placed before it appends more.
uint8_t* FrameCutter::InPlaceRoom(size_t& room) {
    if (!textOpen_) {
        room = 0;
        return nullptr;
    }
    auto& text = texts_.back().bytes;
    room = text.size() - textFilled_;
    return reinterpret_cast<uint8_t*>(text.data()) + textFilled_;
}

// Advances size_ along with the text, so Buffered and the offsets within the frame stay true
// although the bytes went elsewhere. Next has grown the buffer to the whole frame before a text
// can open, so size_ stays within capacity_.
void FrameCutter::Placed(size_t size) {
    if (!textOpen_) return;
    const auto& text = texts_.back().bytes;
    size = std::min(size, text.size() - textFilled_);
    textFilled_ += size;
    // The frame's bytes under the text stay as they were: the buffer already holds the whole
    // frame's length, and nothing reads them.
    size_ += size;
    if (textFilled_ == text.size()) textOpen_ = false;
}

// Copies the unread bytes to the front of a new buffer, so head_ becomes 0 and pointers into the
// old buffer end with it. Without exact the capacity at least doubles, which keeps the cost of
// many small appends linear.
void FrameCutter::Reserve(size_t wanted, bool exact) {
    const size_t capacity = exact ? wanted : std::max({wanted, capacity_ * 2, size_t(4096)});
    auto next = std::make_unique_for_overwrite<uint8_t[]>(capacity);
    if (size_ > head_) std::memcpy(next.get(), bytes_.get() + head_, size_ - head_);
    size_ -= head_;
    head_ = 0;
    bytes_ = std::move(next);
    capacity_ = capacity;
}

// Also forgets a text that is partly received. The scanner itself needs no reset: with scanning_
// false, the next ScanFrame starts it again.
void FrameCutter::Clear() {
    if (capacity_ > kKeptCutterBuffer) {
        bytes_.reset();
        capacity_ = 0;
    }
    size_ = head_ = 0;
    smallFrames_ = 0;
    scanning_ = textOpen_ = false;
    textFilled_ = 0;
    texts_.clear();
    frameTexts_.clear();
}

// Called with at least six bytes buffered, as it reads the flag and count at offsets 4 and 5. The
// scanner starts once per frame and resumes on later calls. A frame size of 0 makes it report Done
// at once.
void FrameCutter::ScanFrame(size_t frameSize) {
    const uint8_t* frame = bytes_.get() + head_;
    if (!scanning_) {
        scanning_ = true;
        // A compressed frame's texts only exist once it is inflated.
        scanner_.Start(frame[4] == 0 ? frameSize : 0, frame[5]);
    }
    // The scanner already stands behind the open text, so there is nothing to walk until that text
    // is full.
    if (textOpen_) return;
    size_t at = 0, size = 0;
    while (scanner_.Scan(frame, Buffered(), at, size) == LongTextScanner::Step::Text) {
        auto& text = texts_.emplace_back(FrameText{at, thrift::UninitializedText(size)}).bytes;
        // The text's length field has been read, so at is never past the buffered bytes. With 1430
        // bytes buffered and a 100000-byte text at offset 30, 1400 are copied now and the other
        // 98600 arrive through FillText or InPlaceRoom.
        const size_t have = std::min(Buffered() - at, size);
        std::memcpy(text.data(), frame + at, have);
        textFilled_ = have;
        if (have < size) {
            textOpen_ = true;
            return;
        }
    }
}

// Hands out at most one frame per call, so a caller repeats it until it gets something other than
// Frame. Nothing is consumed on NeedMore or Invalid.
FrameCutter::Result FrameCutter::Next(const uint8_t*& frame, size_t& size, size_t maxFrame) {
    const size_t buffered = size_ - head_;
    if (buffered < 5) return Result::NeedMore;
    const uint8_t* head = bytes_.get() + head_;
    const uint64_t length = (static_cast<uint64_t>(head[0]) << 24) |
                            (static_cast<uint64_t>(head[1]) << 16) |
                            (static_cast<uint64_t>(head[2]) << 8) | head[3];
    // Worked out in 64 bits so that a length near the 32-bit maximum cannot wrap to a small frame.
    // A length of 256 means 260 bytes in all. The bounds are checked before Reserve, so an
    // announced length above maxFrame allocates nothing.
    const uint64_t frameSize = length + 4;
    if (frameSize < 6 || frameSize > maxFrame) return Result::Invalid;
    if (buffered < frameSize) {
        // The rest of the frame goes straight in behind what is there: the buffer grows once to
        // the announced length (already bounded by maxFrame), not by doubling with a copy each
        // time. Pages the frame never fills are never touched.
        if (capacity_ - head_ < frameSize) Reserve(static_cast<size_t>(frameSize), true);
        // Comes after Reserve, since an opened text relies on the buffer already having room for
        // the whole frame. The sixth byte is the message count, which the scanner needs to start.
        if (frameSize > LongTextScanner::kLongText && buffered >= 6)
            ScanFrame(static_cast<size_t>(frameSize));
        return Result::NeedMore;
    }
    // The rest of the walk (all of it for a frame that came in one read), so that which texts a
    // frame hands out never depends on how its bytes were cut into reads.
    if (frameSize > LongTextScanner::kLongText) ScanFrame(static_cast<size_t>(frameSize));
    frame = head;
    size = static_cast<size_t>(frameSize);
    head_ += size;
    // With an 8 MiB buffer, a frame above 2 MiB starts the count again and a smaller one adds to
    // it. The count stops at the threshold, so it cannot overflow.
    if (size * 4 > capacity_)
        smallFrames_ = 0;
    else if (smallFrames_ < kSmallFramesBeforeRelease)
        ++smallFrames_;
    // The swap replaces the previous frame's texts even when this frame has none, so FrameTexts
    // never shows texts of an older frame. The clear then drops the old ones.
    frameTexts_.swap(texts_);
    texts_.clear();
    scanning_ = textOpen_ = false;
    textFilled_ = 0;
    return Result::Frame;
}

namespace {
namespace wire {
// The binary protocol's type bytes.
constexpr uint8_t kBool = 2, kByte = 3, kDouble = 4, kI16 = 6, kI32 = 8, kI64 = 10, kString = 11,
                  kStruct = 12, kMap = 13, kSet = 14, kList = 15;
// Bytes of a fixed-width value, 0 for the others.
constexpr size_t Width(uint8_t type) {
    switch (type) {
        case kBool:
        case kByte:
            return 1;
        case kI16:
            return 2;
        case kI32:
            return 4;
        case kI64:
        case kDouble:
            return 8;
        default:
            return 0;
    }
}
// Width alone cannot tell a string or a collection from an unknown byte, as it gives 0 for both.
constexpr bool Known(uint8_t type) {
    return Width(type) > 0 || type == kString || type == kStruct || type == kMap || type == kSet ||
           type == kList;
}
int32_t Int(const uint8_t* p) { return QXIOUtils::byteArray2Int(p); }
}  // namespace wire
}  // namespace

// Position 6 is the first message header, behind length, flag and count. The budget covers the
// whole frame, not each message.
void LongTextScanner::Start(size_t frameSize, unsigned count) {
    frameSize_ = frameSize;
    pos_ = 6;
    bodyEnd_ = 0;
    messagesLeft_ = count;
    budget_ = kBudget;
    depth_ = 0;
    done_ = frameSize < 6;
}

// Keeps its nesting in levels_ instead of recursing, so it can stop wherever the bytes run out and
// go on from there in a later call. A break from the loop ends the walk for this frame; a NeedMore
// return leaves it resumable. pos_ may run ahead of available, because values are skipped by their
// size without being read.
LongTextScanner::Step LongTextScanner::Scan(const uint8_t* frame, size_t available, size_t& at,
                                            size_t& size) {
    // Only the frame's own bytes count, whatever follows it in the buffer.
    available = std::min(available, frameSize_);
    while (!done_) {
        if (depth_ == 0) {
            // Between messages: the next one's header, then its record.
            if (messagesLeft_ == 0 || frameSize_ - pos_ < 6) break;
            if (available < pos_ + 6) return Step::NeedMore;
            const int32_t length = wire::Int(frame + pos_ + 2);
            // The check above guarantees six bytes behind pos_, so the subtraction cannot wrap.
            // bodyEnd_ therefore never lies beyond the frame.
            if (length < 0 || static_cast<size_t>(length) > frameSize_ - pos_ - 6) break;
            pos_ += 6;
            bodyEnd_ = pos_ + static_cast<size_t>(length);
            --messagesLeft_;
            levels_[depth_++] = Level{};
            continue;
        }
        // Stays the enclosing level even if Value enters a new one, because levels_ is a fixed
        // array. The countdown after Value thus charges a nested value to its parent on entry, and
        // nothing is left to count when the child ends.
        Level& top = levels_[depth_ - 1];
        uint8_t type = 0;
        size_t header = 0;
        if (top.kind == Kind::Struct) {
            if (available < pos_ + 1) return Step::NeedMore;
            type = frame[pos_];
            if (type == 0) {
                ++pos_;
                // Leaving the outermost struct ends the message, and the walk jumps to the body's
                // end, where the next header starts. Leaving an inner struct just resumes its
                // parent.
                if (--depth_ == 0) {
                    // The record's end; bytes after it up to the body's end are not looked at.
                    if (pos_ > bodyEnd_) break;
                    pos_ = bodyEnd_;
                }
                continue;
            }
            if (available < pos_ + 3) return Step::NeedMore;
            header = 3;
        } else {
            // A finished collection has no end marker in the stream, so it is left without
            // consuming a byte.
            if (top.left == 0) {
                --depth_;
                continue;
            }
            type = top.kind == Kind::Map && top.keyNext ? top.key : top.elem;
        }
        // Each value costs one, including a struct or collection on entry; a whole collection of
        // fixed-width values also costs just one.
        if (budget_ == 0) break;
        const size_t from = pos_;
        pos_ += header;
        const Walk walk = Value(type, frame, available, at, size);
        if (walk == Walk::NeedMore) {
            // The value is walked again once its header has come.
            pos_ = from;
            return Step::NeedMore;
        }
        // Fixed-width values are skipped in Value without a bounds check, so an overrun of the
        // body is caught here.
        if (walk == Walk::GiveUp || pos_ > bodyEnd_) break;
        --budget_;
        if (top.kind != Kind::Struct) {
            --top.left;
            if (top.kind == Kind::Map) top.keyNext = !top.keyNext;
        }
        // Returned only after the bookkeeping, with pos_ already behind the text. The next call
        // thus goes on with the following value and never reads the buffer bytes under the text,
        // which may not have been filled.
        if (walk == Walk::Text) return Step::Text;
    }
    done_ = true;
    return Step::Done;
}

// One value of `type` at pos_: passed over (On), or a long text found (Text), or a struct or
// collection entered. NeedMore: its header has not all come.
LongTextScanner::Walk LongTextScanner::Value(uint8_t type, const uint8_t* frame, size_t available,
                                             size_t& at, size_t& size) {
    if (const size_t width = wire::Width(type)) {
        pos_ += width;
        return Walk::On;
    }
    // pos_ can already be past the body's end after a field header, so it is clamped to keep the
    // room at 0 instead of wrapping.
    const size_t room = bodyEnd_ - std::min(bodyEnd_, pos_);
    switch (type) {
        case wire::kString: {
            if (available < pos_ + 4) return Walk::NeedMore;
            const int32_t length = wire::Int(frame + pos_);
            // The test for four bytes must come before room - 4, which would wrap otherwise. A
            // length that overruns the body ends the walk before any string is allocated for it.
            if (length < 0 || room < 4 || static_cast<size_t>(length) > room - 4)
                return Walk::GiveUp;
            pos_ += 4;
            at = pos_;
            pos_ += static_cast<size_t>(length);
            // at is set for short texts too but means something only with Text. A text of 65535
            // bytes is passed over, one of 65536 is reported.
            if (static_cast<size_t>(length) < kLongText) return Walk::On;
            size = static_cast<size_t>(length);
            return Walk::Text;
        }
        case wire::kStruct:
            if (depth_ == kDepth) return Walk::GiveUp;
            levels_[depth_++] = Level{};
            return Walk::On;
        case wire::kList:
        case wire::kSet:
        case wire::kMap: {
            const bool map = type == wire::kMap;
            // A map's header is key type, value type and a 4-byte count; a list or set has one
            // element type before its count.
            const size_t header = map ? 6 : 5;
            if (available < pos_ + header) return Walk::NeedMore;
            const uint8_t key = frame[pos_];
            const uint8_t elem = frame[pos_ + (map ? 1 : 0)];
            const int32_t count = wire::Int(frame + pos_ + (map ? 2 : 1));
            pos_ += header;
            // A count of zero or less is an empty collection, whatever its types say.
            if (count <= 0) return Walk::On;
            // Every value takes at least one byte, even an empty struct with its stop byte, so
            // more values than bytes left cannot be real. A map of 10 entries counts as 20 values.
            const uint64_t values = static_cast<uint64_t>(count) * (map ? 2 : 1);
            if (!wire::Known(elem) || (map && !wire::Known(key)) || values > room ||
                depth_ == kDepth)
                return Walk::GiveUp;
            const size_t keyWidth = map ? wire::Width(key) : 0;
            const size_t elemWidth = wire::Width(elem);
            // Five map entries of a 4-byte key and an 8-byte value move pos_ by 60; a list of 100
            // i32 values moves it by 400, its key width being 0.
            if (elemWidth > 0 && (!map || keyWidth > 0)) {
                // Fixed-width values are passed over in one step.
                pos_ += static_cast<size_t>(count) * (keyWidth + elemWidth);
                return Walk::On;
            }
            Level level;
            level.kind = map ? Kind::Map : Kind::List;
            level.key = key;
            level.elem = elem;
            level.left = values;
            levels_[depth_++] = level;
            return Walk::On;
        }
        default:
            return Walk::GiveUp;
    }
}

namespace {

// Reads messages from a byte span; stops at the first message that does not fit.
bool ReadMessages(const uint8_t* data, size_t size, unsigned count,
                  const std::function<void(const ResponseMessage&)>& onMessage,
                  std::string& error) {
    // pos never exceeds size, so size - pos cannot wrap. Messages read before a bad one have
    // already gone to onMessage and are not taken back. Each body points into data and lives only
    // as long as that memory.
    size_t pos = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (size - pos < 6) {
            error = "Unable to read beyond the end of the stream.";
            return false;
        }
        ResponseMessage m;
        m.type = QXIOUtils::byteArray2Short(data + pos);
        const int32_t length = QXIOUtils::byteArray2Int(data + pos + 2);
        pos += 6;
        if (length < 0 || static_cast<size_t>(length) > size - pos) {
            error = length < 0 ? "Negative body length."
                               : "Unable to read beyond the end of the stream.";
            return false;
        }
        m.body = data + pos;
        m.size = static_cast<size_t>(length);
        pos += m.size;
        onMessage(m);
    }
    return true;
}

// Output kept between streams; a buffer grown past this is let go before the next stream.
constexpr size_t kKeptInflateBuffer = size_t(4) << 20;

}  // namespace

// ready records that inflateInit2 succeeded, so the destructor calls inflateEnd only on a stream
// that was opened.
struct GzipInflater::Impl {
    z_stream zs{};
    bool ready = false;
    std::unique_ptr<uint8_t[]> out;
    size_t capacity = 0;

    ~Impl() {
        if (ready) inflateEnd(&zs);
    }

    // Replaces the buffer and carries over the first used bytes, so pointers into the old one end
    // here.
    void Grow(size_t wanted, size_t used) {
        auto next = std::make_unique_for_overwrite<uint8_t[]>(wanted);
        if (used) std::memcpy(next.get(), out.get(), used);
        out = std::move(next);
        capacity = wanted;
    }
};

GzipInflater::GzipInflater() : impl_(std::make_unique<Impl>()) {}
GzipInflater::~GzipInflater() = default;

GzipInflater::Result GzipInflater::Inflate(const uint8_t* data, size_t size, size_t maxSize) {
    Result result;
    auto& s = *impl_;
    if (!s.ready) {
        // 15 is the largest window and adding 16 makes zlib accept the gzip wrapper only.
        if (inflateInit2(&s.zs, 15 + 16) != Z_OK) {
            result.error = "gzip stream could not be opened";
            return result;
        }
        s.ready = true;
    } else if (inflateReset(&s.zs) != Z_OK) {
        result.error = "gzip stream could not be opened";
        return result;
    }
    if (s.capacity > kKeptInflateBuffer) {
        s.out.reset();
        s.capacity = 0;
    }
    // One byte past the cap tells a stream that reaches it from one that goes beyond.
    const size_t limit = maxSize < SIZE_MAX ? maxSize + 1 : maxSize;
    // The first guess is four times the input, at least 256 bytes and never above the limit: 1000
    // bytes of input start with room for 4000.
    const size_t first = std::min(limit, std::max<size_t>(256, size * 4));
    if (s.capacity < first) s.Grow(first, 0);
    s.zs.next_in = const_cast<Bytef*>(data);
    s.zs.avail_in = static_cast<uInt>(std::min<size_t>(size, UINT32_MAX));
    size_t produced = 0;
    while (true) {
        // Doubles the room until the limit is reached. A buffer full at the limit holds more than
        // maxSize bytes, which the check after the loop turns into the capped result.
        if (produced == s.capacity) {
            if (s.capacity >= limit) break;
            s.Grow(std::min(limit, s.capacity * 2), produced);
        }
        // Kept because zlib counts avail_out down: room 4000 with 1500 left afterwards means 2500
        // bytes were produced.
        const size_t room = std::min<size_t>(s.capacity - produced, UINT32_MAX);
        s.zs.next_out = s.out.get() + produced;
        s.zs.avail_out = static_cast<uInt>(room);
        // All the input is there: Z_FINISH spares the window copy when the output fits.
        const int rc = inflate(&s.zs, Z_FINISH);
        produced += room - s.zs.avail_out;
        if (rc == Z_STREAM_END) break;
        if (rc == Z_BUF_ERROR && s.zs.avail_out == 0) continue;  // more room needed
        if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT) {
            result.error = "Corrupted data ReadInternal";
            result.corrupted = true;
            break;
        }
        if (rc == Z_MEM_ERROR) {
            result.error = "out of memory while inflating";
            break;
        }
        // Input ended before the stream did: what was inflated still counts.
        if (rc == Z_BUF_ERROR || (s.zs.avail_in == 0 && s.zs.avail_out > 0)) break;
    }
    // A buffer kept from an earlier stream can be larger than the limit, so the output may pass
    // maxSize by more than one byte and is cut back here. An error already found keeps its
    // message.
    if (produced > maxSize) {
        produced = maxSize;
        result.capped = true;
        if (result.error.empty()) result.error = "inflated data exceeds the frame bound";
    }
    // Set after a failure inside the stream as well, so the caller can still use what was inflated
    // before it. Only a failure to open the stream returns no data.
    result.data = s.out.get();
    result.size = produced;
    return result;
}

// A frame without its six header bytes is dropped without calling either callback. Message bodies
// point into the frame when it is plain and into the inflater's buffer when it is compressed, so
// onMessage must copy whatever it wants to keep.
void ResponseFrameDecoder::Decode(const uint8_t* frame, size_t size, size_t maxInflated,
                                  const std::function<void(const ResponseMessage&)>& onMessage,
                                  const std::function<void(const FrameDecodeError&)>& onError) {
    if (size < 6) return;
    const uint8_t flag = frame[4];
    const unsigned count = frame[5];
    const uint8_t* data = frame + 6;
    const size_t dataSize = size - 6;
    std::string error;
    if (flag == 0) {
        if (!ReadMessages(data, dataSize, count, onMessage, error)) onError({error, false, false});
        return;
    }
    // The messages are read before the stream's error is looked at, so those that came through
    // intact are still delivered. onError follows them, at most once.
    const auto inflated = inflater_.Inflate(data, dataSize, maxInflated);
    if (!ReadMessages(inflated.data, inflated.size, count, onMessage, error)) {
        // A message cut short by a failed stream reports the stream's failure.
        if (!inflated.error.empty())
            onError({inflated.error, inflated.corrupted, false});
        else
            onError({error, false, false});
        return;
    }
    if (!inflated.error.empty()) onError({inflated.error, inflated.corrupted, true});
}

// Unlike the frame decoder it discards partial output on an error. Input that merely ends early
// sets no error, so its partial output is returned. The copy is needed because the inflater's
// buffer dies with it.
std::vector<uint8_t> GunzipAll(const uint8_t* data, size_t size, size_t maxSize) {
    GzipInflater inflater;
    const auto r = inflater.Inflate(data, size, maxSize);
    if (!r.error.empty()) throw std::runtime_error(r.error);
    return std::vector<uint8_t>(r.data, r.data + r.size);
}

std::vector<uint8_t> GzipBytes(const uint8_t* data, size_t size) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can complete
    // the stream.
    std::vector<uint8_t> out(deflateBound(&zs, static_cast<uLong>(size)) + 32);
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    // The zlib state is released before the result is checked, so the throw below does not leak
    // it.
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate failed");
    return out;
}

std::vector<uint8_t> ResponseFrameBuilder::Build(
    const std::vector<std::pair<int16_t, std::string>>& messages, uint8_t flag) {
    std::vector<uint8_t> body;
    for (const auto& [type, bytes] : messages) {
        Put(body, QXIOUtils::short2ByteArray(type));
        Put(body, QXIOUtils::int2ByteArray(static_cast<int32_t>(bytes.size())));
        Put(body, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    // Only the messages are compressed. Length, flag and count stay plain, because FrameCutter and
    // the decoder read them before inflating.
    if (flag != 0) body = GzipBytes(body.data(), body.size());
    std::vector<uint8_t> frame;
    // The two extra bytes are the flag and the count. One plain message with a 4-byte body takes
    // 10 bytes, so the length is 12 and the frame 16 bytes.
    Put(frame, QXIOUtils::int2ByteArray(static_cast<int32_t>(body.size() + 2)));
    frame.push_back(flag);
    frame.push_back(static_cast<uint8_t>(messages.size()));
    Put(frame, body.data(), body.size());
    return frame;
}

// Mirrors the layout of RequestFrameWriter and accepts only a frame that fits it to the byte. The
// digest is stored as received and not compared with the body. On failure out may already hold the
// session id and the earlier messages.
bool ParseRequestFrame(const uint8_t* frame, size_t size, ParsedRequestFrame& out,
                       std::string* error) {
    auto fail = [&](const char* what) {
        if (error) *error = what;
        return false;
    };
    if (size < 9) return fail("frame shorter than its header");
    if (static_cast<uint32_t>(QXIOUtils::byteArray2Int(frame)) != size - 4)
        return fail("length field mismatch");
    out.sessionId = QXIOUtils::byteArray2Int(frame + 4);
    const unsigned count = frame[8];
    size_t pos = 9;
    out.messages.clear();
    for (unsigned i = 0; i < count; ++i) {
        if (size - pos < 6) return fail("message header cut short");
        ParsedRequest m;
        m.type = QXIOUtils::byteArray2Short(frame + pos);
        const int32_t length = QXIOUtils::byteArray2Int(frame + pos + 2);
        pos += 6;
        // The body and its 32-character digest are checked together, so both copies below stay
        // inside the frame.
        if (length < 0 || static_cast<size_t>(length) + 32 > size - pos)
            return fail("message body cut short");
        m.body.assign(reinterpret_cast<const char*>(frame + pos), static_cast<size_t>(length));
        pos += static_cast<size_t>(length);
        m.digest.assign(reinterpret_cast<const char*>(frame + pos), 32);
        pos += 32;
        out.messages.push_back(std::move(m));
    }
    if (pos != size) return fail("bytes after the last message");
    return true;
}

}  // namespace qx
