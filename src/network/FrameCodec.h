#pragma once
// The wire format: request frames with a digest per message, response frames (plain or gzip),
// and the cutter that turns received chunks into whole frames without re-scanning them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

// MD5 of the digest text of one body: each byte as an unsigned decimal number, run together,
// then the salt; 32 lower-case hex characters. One object serves every digest of its thread.
class RequestDigest {
  public:
    RequestDigest();
    ~RequestDigest();
    RequestDigest(const RequestDigest&) = delete;
    RequestDigest& operator=(const RequestDigest&) = delete;
    // Writes the 32 characters to out.
    void Compute(const uint8_t* body, size_t size, std::string_view salt, char out[32]);
    std::string Compute(std::string_view body, std::string_view salt);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Builds one request frame: length, session id, count, then the messages.
class RequestFrameWriter {
  public:
    static constexpr size_t kMaxMessages = 255;
    RequestFrameWriter(int32_t sessionId, RequestDigest& digest, std::string_view salt);
    void Add(int16_t type, std::string_view body);
    size_t Count() const { return count_; }
    // Patches the length and count; the writer is spent afterwards.
    std::vector<uint8_t> Finish();

  private:
    std::vector<uint8_t> out_;
    RequestDigest& digest_;
    std::string salt_;
    size_t count_ = 0;
};

// Finds, as the bytes of a plain response frame arrive, the texts of its messages that are at
// least `kLongText` bytes long. It walks each message's record by its wire types alone (no schema),
// as a reader that skips every field would, and gives up (Done) on anything it cannot walk, or once
// `kBudget` values have gone by without a long text, so a large frame of many small values costs
// it next to nothing.
class LongTextScanner {
  public:
    static constexpr size_t kLongText = size_t(64) << 10;
    static constexpr uint32_t kBudget = 4096;
    enum class Step { NeedMore, Text, Done };
    // A frame of `frameSize` bytes (length field included) holding `count` messages.
    void Start(size_t frameSize, unsigned count);
    // Walks on over the first `available` bytes of the frame. Text: a long text's bytes start at
    // offset `at` of the frame and run `size` bytes; the next call goes on after them.
    Step Scan(const uint8_t* frame, size_t available, size_t& at, size_t& size);

  private:
    enum class Kind : uint8_t { Struct, List, Map };
    struct Level {
        Kind kind = Kind::Struct;
        uint8_t elem = 0, key = 0;  // for a map, `elem` is the value's type
        bool keyNext = true;
        uint64_t left = 0;  // values still to come in a list or map
    };
    static constexpr uint32_t kDepth = 64;
    enum class Walk { On, NeedMore, Text, GiveUp };
    Walk Value(uint8_t type, const uint8_t* frame, size_t available, size_t& at, size_t& size);
    size_t pos_ = 0;
    size_t frameSize_ = 0;
    size_t bodyEnd_ = 0;
    unsigned messagesLeft_ = 0;
    uint32_t budget_ = 0;
    uint32_t depth_ = 0;
    bool done_ = true;
    Level levels_[kDepth];
};

// A text of a frame received into a string of its own: its bytes start at `offset` of the frame,
// whose own bytes there hold nothing of meaning.
struct FrameText {
    size_t offset = 0;
    std::string bytes;
};

// Received bytes, cut into frames. Every read is appended to one buffer; a whole frame is handed
// out in place, and the consumed front is dropped only once it outweighs what is left, so the
// cost per read is one append whatever the read size. Once a frame's length has come the buffer
// is grown to hold all of it at once; a large buffer is kept while large frames keep coming.
// A long text of a large plain frame is received in place: its bytes go into a string of its own
// (through Append, or read straight into `InPlaceRoom`), which the decode takes instead of copying
// the text out of the buffer, so a large answer is written to memory once rather than three times.
// A large plain frame that comes whole has its long texts moved out of the buffer when it is
// handed out, so its texts are the same however its bytes were cut into reads.
class FrameCutter {
  public:
    enum class Result { NeedMore, Frame, Invalid };
    void Append(const uint8_t* data, size_t size);
    // Where the next bytes of the stream belong when they are the rest of a text received in
    // place (null and 0 otherwise); `Placed(n)` then counts the n bytes written there.
    uint8_t* InPlaceRoom(size_t& room);
    void Placed(size_t size);
    // Frame: `frame` and `size` point at the next whole frame (length field included) inside the
    // buffer, valid until the next Append or Clear. Invalid: the length field cannot describe a
    // frame (below 6 bytes or above `maxFrame`); the caller drops the buffer and the connection.
    Result Next(const uint8_t*& frame, size_t& size, size_t maxFrame);
    // The texts of the frame Next last handed out that were received in place, in frame order.
    std::vector<FrameText>& FrameTexts() { return frameTexts_; }
    void Clear();
    size_t Buffered() const { return size_ - head_; }

  private:
    // Room for `wanted` bytes from the unconsumed front; exactly that many when `exact`.
    void Reserve(size_t wanted, bool exact = false);
    // Walks the frame being received for its next long text.
    void ScanFrame(size_t frameSize);
    void FillText(const uint8_t*& data, size_t& size);
    std::unique_ptr<uint8_t[]> bytes_;
    size_t capacity_ = 0;
    size_t size_ = 0;
    size_t head_ = 0;
    // Frames in a row that used no more than a quarter of the buffer.
    uint32_t smallFrames_ = 0;
    // The frame being received: scanned for long texts (only a large plain frame), its texts so
    // far and how much of the last one has come.
    LongTextScanner scanner_;
    bool scanning_ = false;
    std::vector<FrameText> texts_;
    size_t textFilled_ = 0;
    bool textOpen_ = false;
    std::vector<FrameText> frameTexts_;
};

// One message of a response frame.
struct ResponseMessage {
    int16_t type = 0;
    const uint8_t* body = nullptr;
    size_t size = 0;
};

struct FrameDecodeError {
    std::string message;
    // The gzip stream was corrupt (the login is resent while entering the game server).
    bool corrupted = false;
    // True for the open/close failure of the stream rather than one message.
    bool stream = false;
};

// A gzip inflater that keeps its zlib state and its output buffer from one stream to the next,
// so a small frame costs a reset instead of a set-up.
class GzipInflater {
  public:
    GzipInflater();
    ~GzipInflater();
    GzipInflater(const GzipInflater&) = delete;
    GzipInflater& operator=(const GzipInflater&) = delete;

    struct Result {
        const uint8_t* data = nullptr;  // valid until the next Inflate
        size_t size = 0;
        std::string error;       // empty when the stream inflated cleanly (or ended early)
        bool corrupted = false;  // corrupt data, as opposed to the size cap or memory
        bool capped = false;     // output stopped at maxSize
    };
    // Inflates one gzip stream, at most maxSize bytes of output. Input that ends before the
    // stream does is no failure: what was inflated counts.
    Result Inflate(const uint8_t* data, size_t size, size_t maxSize);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Decodes cut frames and calls `onMessage` for each message in frame order (heartbeat answers
// included; the caller drops them). A compressed frame is inflated up to `maxInflated` bytes.
// Stops at the first truncated message. A failure of the frame (a truncated message, a corrupt
// stream, the inflation cap) is reported once through `onError`, even when every message that
// was inflated still read.
class ResponseFrameDecoder {
  public:
    void Decode(const uint8_t* frame, size_t size, size_t maxInflated,
                const std::function<void(const ResponseMessage&)>& onMessage,
                const std::function<void(const FrameDecodeError&)>& onError);

  private:
    GzipInflater inflater_;
};

// Inflates one gzip stream; throws std::runtime_error on corrupt data or past maxSize.
std::vector<uint8_t> GunzipAll(const uint8_t* data, size_t size, size_t maxSize);
// gzip of the bytes (the dev server and tests send compressed frames).
std::vector<uint8_t> GzipBytes(const uint8_t* data, size_t size);

// Builds a response frame (for the dev server and tests): flag 0 plain, else gzip.
struct ResponseFrameBuilder {
    static std::vector<uint8_t> Build(const std::vector<std::pair<int16_t, std::string>>& messages,
                                      uint8_t flag = 0);
};

// Parses one request frame (for the dev server and tests). False when it is malformed.
struct ParsedRequest {
    int16_t type = 0;
    std::string body;
    std::string digest;
};
struct ParsedRequestFrame {
    int32_t sessionId = 0;
    std::vector<ParsedRequest> messages;
};
bool ParseRequestFrame(const uint8_t* frame, size_t size, ParsedRequestFrame& out,
                       std::string* error);

}  // namespace qx
