#pragma once
// The inputs a fuzz target's process ran since its screen host last started, kept in a file
// mapped into memory, so they outlast whatever ends the process (a sanitizer's report, an abort,
// a timeout's kill). A finding that stands on what earlier inputs left on the kept screens and in
// the managers reproduces from them: `scripts/fuzz replay <name> <file>` runs them again, in
// order, in one process. QX_FUZZ_HISTORY names the file; without it nothing is kept.
//
// The file: records of a 32-bit little-endian length and that many bytes, one per input, the
// last followed by the end mark (a length of 0xFFFFFFFF). An input that does not fit any more
// ends the record there (the end mark stays in place); the next host start begins it again.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qx::scenetest {

class InputHistory {
  public:
    // Room for a host's inputs at the fuzzers' length limits, sparse on disk.
    static constexpr size_t kBytes = size_t{64} << 20;
    static constexpr uint32_t kEnd = 0xFFFFFFFFu;

    static InputHistory& Instance() {
        // Never destroyed: a crash at exit still finds it.
        static auto* history = new InputHistory(std::getenv("QX_FUZZ_HISTORY"));
        return *history;
    }

    explicit InputHistory(const char* path, size_t capacity = kBytes) : capacity_(capacity) {
        if (!path || !*path || capacity_ < 8) return;
        const int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return;
        if (::ftruncate(fd, static_cast<off_t>(capacity_)) == 0) {
            void* at = ::mmap(nullptr, capacity_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (at != MAP_FAILED) map_ = static_cast<uint8_t*>(at);
        }
        ::close(fd);
        if (map_) Mark(0);
    }
    ~InputHistory() {
        if (map_) ::munmap(map_, capacity_);
    }
    InputHistory(const InputHistory&) = delete;
    InputHistory& operator=(const InputHistory&) = delete;

    bool Kept() const { return map_ != nullptr; }

    // The input now running, after the ones before it.
    void Note(const uint8_t* data, size_t size) {
        last_.assign(data, data + size);
        Append(data, size);
    }
    // The host started again: the record begins with the input now running, the one that
    // started it.
    void Restart() {
        end_ = 0;
        full_ = false;
        if (map_) Mark(0);
        Append(last_.data(), last_.size());
    }

    // The inputs of a file in its form, in order (for the replay and its test).
    static std::vector<std::vector<uint8_t>> Read(const uint8_t* bytes, size_t size) {
        std::vector<std::vector<uint8_t>> inputs;
        size_t at = 0;
        while (at + 4 <= size) {
            uint32_t n = 0;
            std::memcpy(&n, bytes + at, 4);
            at += 4;
            if (n == kEnd || n > size - at) break;
            inputs.emplace_back(bytes + at, bytes + at + n);
            at += n;
        }
        return inputs;
    }

  private:
    void Append(const uint8_t* data, size_t size) {
        if (!map_ || full_) return;
        if (size > capacity_ - end_ - 8) {
            full_ = true;
            return;
        }
        const uint32_t n = static_cast<uint32_t>(size);
        // The new end mark first, then the record over the old one: a record is whole or absent.
        Mark(end_ + 4 + size);
        if (size) std::memcpy(map_ + end_ + 4, data, size);
        std::memcpy(map_ + end_, &n, 4);
        end_ += 4 + size;
    }
    void Mark(size_t at) { std::memcpy(map_ + at, &kEnd, 4); }

    size_t capacity_;
    uint8_t* map_ = nullptr;
    size_t end_ = 0;
    bool full_ = false;
    std::vector<uint8_t> last_;
};

// The input a hosted target runs now (the whole input, as the fuzzer gave it).
inline void NoteInput(const uint8_t* data, size_t size) {
    InputHistory& history = InputHistory::Instance();
    if (history.Kept()) history.Note(data, size);
}

}  // namespace qx::scenetest
