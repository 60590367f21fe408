#pragma once
// Texts of a message that were received straight into strings of their own (a large text read in
// place from the socket) instead of into the message's bytes. Each stands for `size` bytes of the
// message at `at`, which then hold nothing of meaning: the reader takes the string instead of
// copying those bytes out, and a read that did not take every text went through bytes that are
// not the text's, so its record must not be used.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qx::thrift {

class PlacedTexts {
  public:
    struct Text {
        const uint8_t* at = nullptr;
        std::string bytes;
        bool taken = false;
    };

    void Add(const uint8_t* at, std::string bytes) { texts_.push_back({at, std::move(bytes)}); }
    bool Empty() const { return texts_.empty(); }
    // The text placed at `at` when it is `size` bytes long, handed out once.
    std::string* Take(const uint8_t* at, std::size_t size) {
        for (auto& t : texts_)
            if (t.at == at && !t.taken && t.bytes.size() == size) {
                t.taken = true;
                return &t.bytes;
            }
        return nullptr;
    }
    // True when a text placed within [from, to) was not taken.
    bool Untaken(const uint8_t* from, const uint8_t* to) const {
        for (const auto& t : texts_)
            if (!t.taken && t.at >= from && t.at < to) return true;
        return false;
    }
    void Clear() { texts_.clear(); }

  private:
    std::vector<Text> texts_;
};

// A string of `size` bytes whose contents are left as they come: the caller writes every byte.
// Filling a large text with zeros first would cost as much as the copy it replaces.
std::string UninitializedText(std::size_t size);

}  // namespace qx::thrift
