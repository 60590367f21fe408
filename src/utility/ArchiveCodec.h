#pragma once
// Primitive values of the archive container: 7-bit length-prefixed UTF-8 texts, little-endian
// int32, one-byte bools and the 5-byte coder-properties header. The reader knows how many bytes
// are left, so no length or count read from the archive allocates more than is there.
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

namespace qx::utility {

class ArchiveReader {
  public:
    explicit ArchiveReader(std::istream& in);
    // Reads archive bytes held in memory; they must outlive the reader and what ReadView gives.
    explicit ArchiveReader(std::span<const uint8_t> bytes);

    // Reads the 5 properties bytes and refuses a first byte of 225 or more.
    void ReadProperties();
    std::string ReadText();
    int32_t ReadInt32();
    bool ReadBool();
    std::vector<uint8_t> ReadBytes(int32_t length);
    // The next `length` bytes where they lie, without a copy: only for a reader over memory.
    std::span<const uint8_t> ReadView(int32_t length);
    // Refuses a count that is negative or larger than the entries the remaining bytes could hold.
    int32_t ReadCount(int32_t minEntryBytes);
    uint64_t Remaining() const { return remaining_; }

  private:
    void ReadRaw(void* out, size_t n);
    std::istream* in_ = nullptr;
    const uint8_t* at_ = nullptr;  // a reader over memory: the next byte
    uint64_t remaining_;
};

class ArchiveWriter {
  public:
    explicit ArchiveWriter(std::ostream& out) : out_(out) {}
    void WriteProperties();  // the coder's defaults: lc 3, lp 0, pb 2, dictionary 4 MiB
    void WriteText(const std::string& text);
    void WriteInt32(int32_t value);
    void WriteBool(bool value);
    void WriteBytes(const uint8_t* data, size_t n);

  private:
    std::ostream& out_;
};

// One entry of a folder archive (layout A) or of an update archive (layout B).
struct ArchiveEntry {
    std::string name;
    bool isDiff = false;
    std::vector<uint8_t> data;
};

// An update archive's entry read from memory: its data where it lies in the archive.
struct ArchiveEntryView {
    std::string name;
    bool isDiff = false;
    std::span<const uint8_t> data;
};

// Reads a whole folder archive; the callback receives each entry as it is read.
template <class F>
void ReadFolderArchive(ArchiveReader& reader, F&& onEntry);

// The start of an update archive: properties, header text, two numbers; answers the count.
int32_t ReadUpdateArchiveHead(ArchiveReader& reader);
ArchiveEntry ReadUpdateArchiveEntry(ArchiveReader& reader);
ArchiveEntryView ReadUpdateArchiveEntryView(ArchiveReader& reader);

// Smallest encoded entry of each layout: empty name, (flag), length.
inline constexpr int32_t kFolderEntryMinBytes = 1 + 4;
inline constexpr int32_t kUpdateEntryMinBytes = 1 + 1 + 4;

int32_t ReadFolderArchiveHead(ArchiveReader& reader);
ArchiveEntry ReadFolderArchiveEntry(ArchiveReader& reader);
void ReadFolderArchiveTail(ArchiveReader& reader);

template <class F>
void ReadFolderArchive(ArchiveReader& reader, F&& onEntry) {
    const int32_t count = ReadFolderArchiveHead(reader);
    for (int32_t i = 0; i < count; ++i) onEntry(ReadFolderArchiveEntry(reader));
    ReadFolderArchiveTail(reader);
}

}  // namespace qx::utility
