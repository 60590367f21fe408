/*
 * Reads and writes the primitive values of the archive container and builds the folder and update
 * layouts on top of them. Reads go through ReadRaw, except ReadView, which moves the position
 * itself; both lower remaining_, the limit that lengths and counts are checked against before
 * memory is taken. The layouts carry no markers to find one's place again, so callers must read
 * the head, then as many entries as it counted, and for a folder archive the tail.
 */
#include "utility/ArchiveCodec.h"

#include <cstring>
#include <istream>
#include <ostream>

#include "base/Exception.h"

namespace qx::utility {

namespace {
constexpr uint8_t kDefaultProperties[5] = {0x5D, 0x00, 0x00, 0x40, 0x00};
// The largest byte accepted is (4 * 5 + 4) * 9 + 8 = 224.
constexpr uint8_t kFirstInvalidPropertiesByte = 9 * 5 * 5;  // (pb * 5 + lp) * 9 + lc < 225
}  // namespace

ArchiveReader::ArchiveReader(std::istream& in) : in_(&in), remaining_(0) {
    const auto start = in_->tellg();
    if (start < 0) throw ArgumentException("Stream must be seekable.", "stream");
    in_->seekg(0, std::ios::end);
    const auto end = in_->tellg();
    in_->seekg(start);
    // Counts from the current position: a stream of 100 bytes standing at 10 leaves 90. A failed
    // tellg gives -1 and ends as 0, not as a huge unsigned number.
    remaining_ = end > start ? static_cast<uint64_t>(end - start) : 0;
}

ArchiveReader::ArchiveReader(std::span<const uint8_t> bytes)
    : at_(bytes.data()), remaining_(bytes.size()) {}

void ArchiveReader::ReadRaw(void* out, size_t n) {
    if (n > remaining_) throw EndOfStreamException();
    if (!in_) {
        // An empty span may have a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (n > 0) std::memcpy(out, at_, n);
        at_ += n;
        remaining_ -= n;
        return;
    }
    in_->read(static_cast<char*>(out), static_cast<std::streamsize>(n));
    // The stream can still fail or end early after its length was measured.
    if (static_cast<size_t>(in_->gcount()) != n) throw EndOfStreamException();
    remaining_ -= n;
}

void ArchiveReader::ReadProperties() {
    uint8_t props[5];
    ReadRaw(props, sizeof props);
    if (props[0] >= kFirstInvalidPropertiesByte) throw FormatException("Invalid LZMA properties.");
}

std::string ArchiveReader::ReadText() {
    uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
        // Allows five length bytes, at shifts 0 to 28. The bytes AC 02 give 44 + (2 << 7) = 300.
        if (shift >= 35) throw FormatException("Bad 7-bit encoded text length.");
        uint8_t b;
        ReadRaw(&b, 1);
        length |= static_cast<uint32_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    // Checked before the string is allocated, so a false length costs no memory.
    if (length > remaining_) throw EndOfStreamException();
    std::string text(length, '\0');
    ReadRaw(text.data(), length);
    return text;
}

int32_t ArchiveReader::ReadInt32() {
    uint8_t b[4];
    ReadRaw(b, 4);
    // Widened to unsigned first, as shifting a byte of 0x80 or more by 24 would overflow a signed
    // int. FE FF FF FF gives -2.
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 |
                                static_cast<uint32_t>(b[3]) << 24);
}

bool ArchiveReader::ReadBool() {
    uint8_t b;
    ReadRaw(&b, 1);
    return b != 0;
}

std::vector<uint8_t> ArchiveReader::ReadBytes(int32_t length) {
    // Tested before the cast below, which would turn -1 into a huge number and report the end of
    // the stream instead.
    if (length < 0) throw FormatException("Negative entry length.");
    if (static_cast<uint64_t>(length) > remaining_) throw EndOfStreamException();
    std::vector<uint8_t> data(static_cast<size_t>(length));
    if (length > 0) ReadRaw(data.data(), data.size());
    return data;
}

std::span<const uint8_t> ArchiveReader::ReadView(int32_t length) {
    if (in_) throw InvalidOperationException("Only a reader over memory gives views.");
    if (length < 0) throw FormatException("Negative entry length.");
    if (static_cast<uint64_t>(length) > remaining_) throw EndOfStreamException();
    const std::span<const uint8_t> view(at_, static_cast<size_t>(length));
    // Done by hand because ReadRaw would copy; the next read starts behind the view.
    at_ += length;
    remaining_ -= static_cast<uint64_t>(length);
    return view;
}

int32_t ArchiveReader::ReadCount(int32_t minEntryBytes) {
    const int32_t count = ReadInt32();
    // The product is taken in 64 bits so that it cannot wrap. With 20 bytes left and 6 per entry,
    // 3 passes (18) and 4 is refused (24).
    if (count < 0 ||
        static_cast<uint64_t>(count) * static_cast<uint64_t>(minEntryBytes) > remaining_)
        throw FormatException("Entry count does not fit the archive.");
    return count;
}

void ArchiveWriter::WriteProperties() { WriteBytes(kDefaultProperties, sizeof kDefaultProperties); }

void ArchiveWriter::WriteText(const std::string& text) {
    auto n = static_cast<uint32_t>(text.size());
    // Runs at least once, so an empty text still writes its zero length byte. 300 is written as AC
    // 02.
    do {
        uint8_t b = n & 0x7F;
        n >>= 7;
        if (n) b |= 0x80;
        out_.put(static_cast<char>(b));
    } while (n);
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void ArchiveWriter::WriteInt32(int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    const char b[4] = {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                       static_cast<char>(u >> 24)};
    out_.write(b, 4);
}

void ArchiveWriter::WriteBool(bool value) { out_.put(value ? 1 : 0); }

void ArchiveWriter::WriteBytes(const uint8_t* data, size_t n) {
    out_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
}

int32_t ReadFolderArchiveHead(ArchiveReader& reader) {
    reader.ReadProperties();
    reader.ReadText();  // header
    reader.ReadText();  // version
    return reader.ReadCount(kFolderEntryMinBytes);
}

ArchiveEntry ReadFolderArchiveEntry(ArchiveReader& reader) {
    ArchiveEntry e;
    e.name = reader.ReadText();
    // The length is read first, as the argument, and then that many bytes. isDiff stays false
    // because this layout has no flag.
    e.data = reader.ReadBytes(reader.ReadInt32());
    return e;
}

void ReadFolderArchiveTail(ArchiveReader& reader) { reader.ReadText(); }

int32_t ReadUpdateArchiveHead(ArchiveReader& reader) {
    reader.ReadProperties();
    reader.ReadText();
    reader.ReadInt32();
    reader.ReadInt32();
    return reader.ReadCount(kUpdateEntryMinBytes);
}

ArchiveEntry ReadUpdateArchiveEntry(ArchiveReader& reader) {
    ArchiveEntry e;
    e.name = reader.ReadText();
    // The flag lies between name and length, so the two entry layouts cannot be read with each
    // other's function.
    e.isDiff = reader.ReadBool();
    e.data = reader.ReadBytes(reader.ReadInt32());
    return e;
}

ArchiveEntryView ReadUpdateArchiveEntryView(ArchiveReader& reader) {
    ArchiveEntryView e;
    e.name = reader.ReadText();
    e.isDiff = reader.ReadBool();
    // The data points into the archive's memory and is valid only as long as that is. A reader
    // over a stream throws here, with name and flag already consumed.
    e.data = reader.ReadView(reader.ReadInt32());
    return e;
}

}  // namespace qx::utility
