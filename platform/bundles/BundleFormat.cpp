/*
 * Turns bundle files and manifests into checked tables and back into bytes. Both readers pull
 * their fields through a Cursor, which throws at the first fault, so a caller gets a complete
 * result or a BundleFormatError. To ReadBundleIndex a manifest is just the data of one asset; its
 * bytes go through ReadManifest as a separate step. The encoders apply the same name rules as the
 * readers, and EncodeManifest also runs its own output through ReadManifest. The functions keep no
 * state between calls.
 */
#include "bundles/BundleFormat.h"

#include <zlib.h>

#include <unordered_map>
#include <unordered_set>

namespace bundles {
namespace {

// Smallest table entry: kind, name length, one name byte, data size.
constexpr std::size_t kMinEntryBytes = 1 + 2 + 1 + 4;
// Smallest manifest bundle: name length, one name byte, dependency count.
constexpr std::size_t kMinManifestBundleBytes = 2 + 1 + 4;

// zlib's CRC-32 starting from 0. crc32_z takes the length as a size_t, so no narrowing or chunking
// is needed.
uint32_t Crc(std::string_view bytes) {
    return static_cast<uint32_t>(
        crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

// Reads little-endian values; every read names what it wanted when the bytes run out.
class Cursor {
  public:
    // The bytes are viewed, not copied, so they must outlive the cursor and every view that Bytes
    // returns.
    Cursor(std::string_view bytes, std::size_t at, const char* what)
        : bytes_(bytes), at_(at), what_(what) {}

    // The subtraction is unsigned and relies on at_ never passing the end. Each read keeps that
    // true by calling Need before it advances.
    std::size_t Left() const { return bytes_.size() - at_; }
    std::size_t At() const { return at_; }

    uint8_t U8(const char* field) {
        Need(1, field);
        return static_cast<uint8_t>(bytes_[at_++]);
    }
    uint16_t U16(const char* field) {
        Need(2, field);
        // The low byte comes first: 0x34 0x12 reads as 0x1234.
        uint16_t v = static_cast<uint16_t>(Byte(0) | (Byte(1) << 8));
        at_ += 2;
        return v;
    }
    uint32_t U32(const char* field) {
        Need(4, field);
        uint32_t v = Byte(0) | (Byte(1) << 8) | (Byte(2) << 16) | (Byte(3) << 24);
        at_ += 4;
        return v;
    }
    std::string_view Bytes(std::size_t n, const char* field) {
        Need(n, field);
        auto v = bytes_.substr(at_, n);
        at_ += n;
        return v;
    }
    // The position is where the cursor stands, which is just past the fields already read. A wrong
    // magic is therefore reported at byte 4, not 0.
    [[noreturn]] void Fail(const std::string& why) const {
        throw BundleFormatError(std::string(what_) + ": " + why + " (at byte " +
                                std::to_string(at_) + ")");
    }

  private:
    uint32_t Byte(std::size_t i) const {
        // The step through unsigned char matters where char is signed: a byte of 0xFF would
        // otherwise widen to 0xFFFFFFFF and spoil the values or-ed with it.
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes_[at_ + i]));
    }
    void Need(std::size_t n, const char* field) const {
        // Compares with what is left instead of adding n to at_, so a huge n cannot wrap around
        // and pass.
        if (Left() < n) Fail(std::string("truncated ") + field);
    }
    std::string_view bytes_;
    std::size_t at_;
    const char* what_;
};

void PutU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Overwrites four bytes that must already exist; the string does not grow.
void SetU32(std::string& out, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// For messages: at most 48 bytes of the name, control bytes escaped.
std::string Quoted(std::string_view name) {
    std::string out = "\"";
    const bool cut = name.size() > 48;
    for (unsigned char c : name.substr(0, 48)) {
        if (c < 0x20 || c == 0x7F) {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out + (cut ? "...\"" : "\"");
}

// Well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsUtf8(std::string_view s) {
    // Each round decodes one character. For 0xC3 0xA9 the lead byte gives n = 1 and cp = 3, then
    // the continuation byte makes it (3 << 6) | 0x29 = 0xE9.
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t n;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i + n is the index of the last continuation byte, so it has to be below the size, not
        // equal to it.
        if (i + n >= s.size()) return false;  // the continuation bytes run past the end
        for (std::size_t k = 1; k <= n; ++k) {
            auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Indexed by the number of continuation bytes; slot 0 is never read because ASCII bytes
        // skip this part. The pair 0xC0 0x80 decodes to 0, which is below 0x80, and is refused as
        // overlong.
        static const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

}  // namespace

std::string AssetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Template:
            return "Template";
        case AssetKind::Text:
            return "Text";
        case AssetKind::Blob:
            return "Blob";
        case AssetKind::Texture:
            return "Texture";
        case AssetKind::Manifest:
            return "Manifest";
    }
    // Reached only for a value outside the enumerators, such as an unchecked number cast to
    // AssetKind. EncodeBundle relies on this to name the bad kind in its message.
    return std::to_string(static_cast<int>(kind));
}

// Must cover exactly the values of AssetKind: ReadBundleIndex casts the kind byte to the enum on
// the strength of this check. A new kind needs the range widened here and a name in AssetKindName.
bool IsKnownKind(uint8_t kind) { return kind >= 1 && kind <= 5; }

bool IsValidAssetName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    return IsUtf8(name);
}

bool IsValidBundleFileName(std::string_view name) {
    if (!IsValidAssetName(name) || name == "." || name == "..") return false;
    // With both separators and the two dot names refused, the name stays a single path component.
    return name.find_first_of("/\\") == std::string_view::npos;
}

std::vector<BundleEntry> ReadBundleIndex(std::string_view file) {
    if (file.size() > kMaxBundleBytes)
        throw BundleFormatError("bundle: " + std::to_string(file.size()) +
                                " bytes is over the limit of " + std::to_string(kMaxBundleBytes));
    Cursor in(file, 0, "bundle");
    auto magic = in.Bytes(4, "header");
    // The magic array has no terminating zero, so the view needs its explicit length of 4.
    if (magic != std::string_view(kBundleMagic, 4)) in.Fail("not a bundle file (bad magic)");
    const uint16_t version = in.U16("header");
    if (version != kBundleVersion) in.Fail("unsupported version " + std::to_string(version));
    const uint16_t flags = in.U16("header");
    if (flags != 0) in.Fail("unknown flags " + std::to_string(flags));
    const uint32_t count = in.U32("header");
    const uint32_t crc = in.U32("header");
    if (count > kMaxAssets) in.Fail("asset count " + std::to_string(count) + " over the limit");
    // Bounds the two reserves below by the real size of the input. A count of 1000 needs at least
    // 8000 bytes after the header.
    if (std::size_t{count} * kMinEntryBytes > in.Left())
        in.Fail("asset count " + std::to_string(count) + " does not fit the file");

    std::vector<BundleEntry> entries;
    entries.reserve(count);
    // The keys are views into the file, which stays in place during the call; the entries returned
    // hold their own copies of the names.
    std::unordered_set<std::string_view> names;
    names.reserve(count);
    std::size_t dataTotal = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t kind = in.U8("asset kind");
        if (!IsKnownKind(kind)) in.Fail("unknown asset kind " + std::to_string(kind));
        const uint16_t nameLength = in.U16("asset name length");
        if (nameLength == 0 || nameLength > kMaxNameBytes)
            in.Fail("asset name length " + std::to_string(nameLength) + " out of range");
        auto name = in.Bytes(nameLength, "asset name");
        if (!IsValidAssetName(name)) in.Fail("invalid asset name " + Quoted(name));
        if (!names.insert(name).second) in.Fail("repeated asset name " + Quoted(name));
        const uint32_t size = in.U32("asset size");
        dataTotal += size;  // at most 65535 sizes of 32 bits: no overflow in 64 bits
        // An early bound taken against the whole file, so that a bad size is reported with its
        // asset. The exact comparison has to wait until the table has been read.
        if (dataTotal > file.size()) in.Fail("asset " + Quoted(name) + " does not fit the file");
        // The offset stays 0 for now, because the data begins after the whole table and the
        // table's length is not known yet.
        entries.push_back({static_cast<AssetKind>(kind), std::string(name), 0, size});
    }
    // The data must fill the rest of the file exactly, neither short nor over.
    if (in.Left() < dataTotal) in.Fail("truncated asset data");
    if (in.Left() > dataTotal) in.Fail("trailing bytes after the asset data");
    // The file stores no offsets; they follow from the sizes in table order. With assets "a" of 5
    // bytes and "b" of 3, the table takes 16 bytes after the 16-byte header, so the data starts at
    // 32 and 37. An empty asset gets the same offset as the one after it.
    std::size_t at = in.At();
    for (auto& e : entries) {
        e.offset = at;
        at += e.size;
    }
    // The sum covers the table and the data but not the header, where it is stored itself. The
    // header reads above guarantee at least 16 bytes, without which substr would throw
    // std::out_of_range.
    if (Crc(file.substr(kBundleHeaderSize)) != crc) in.Fail("checksum mismatch");
    return entries;
}

std::string EncodeBundle(const std::vector<BundleAsset>& assets) {
    if (assets.size() > kMaxAssets)
        throw BundleFormatError("bundle: " + std::to_string(assets.size()) +
                                " assets over the limit");
    std::unordered_set<std::string_view> names;
    std::size_t total = kBundleHeaderSize;
    for (const auto& a : assets) {
        if (!IsKnownKind(static_cast<uint8_t>(a.kind)))
            throw BundleFormatError("bundle: unknown asset kind " + AssetKindName(a.kind));
        if (!IsValidAssetName(a.name))
            throw BundleFormatError("bundle: invalid asset name " + Quoted(a.name));
        if (!names.insert(a.name).second)
            throw BundleFormatError("bundle: repeated asset name " + Quoted(a.name));
        // kMinEntryBytes counts one name byte, so 1 is taken off before the real name length is
        // added. The total ends as the exact output size, and its limit also means that each data
        // size fits the 32-bit field written below.
        total += kMinEntryBytes - 1 + a.name.size() + a.data.size();
        if (total > kMaxBundleBytes) throw BundleFormatError("bundle: over the size limit");
    }
    std::string out;
    out.reserve(total);
    out.append(kBundleMagic, 4);
    PutU16(out, kBundleVersion);
    PutU16(out, 0);
    PutU32(out, static_cast<uint32_t>(assets.size()));
    PutU32(out, 0);  // checksum, set below
    for (const auto& a : assets) {
        out.push_back(static_cast<char>(a.kind));
        PutU16(out, static_cast<uint16_t>(a.name.size()));
        out += a.name;
        PutU32(out, static_cast<uint32_t>(a.data.size()));
    }
    // Must follow the order of the table, since a reader finds each asset by adding up the sizes
    // before it.
    for (const auto& a : assets) out += a.data;
    // Byte 12 is the checksum field, after magic (4), version (2), flags (2) and count (4). It is
    // filled last because the sum needs the finished table and data.
    SetU32(out, 12, Crc(std::string_view(out).substr(kBundleHeaderSize)));
    return out;
}

// Dependencies are stored as indexes into the bundle list and may point forward to a bundle not
// read yet. They are therefore collected in edges first and turned into names only at the end.
std::vector<ManifestBundle> ReadManifest(std::string_view bytes) {
    Cursor in(bytes, 0, "manifest");
    auto magic = in.Bytes(4, "header");
    if (magic != std::string_view(kManifestMagic, 4)) in.Fail("not a manifest (bad magic)");
    const uint16_t version = in.U16("header");
    if (version != kManifestVersion) in.Fail("unsupported version " + std::to_string(version));
    if (in.U16("header") != 0) in.Fail("reserved field is not 0");
    const uint32_t count = in.U32("header");
    // This is what bounds the allocations below, as the manifest has no fixed limit on its count:
    // 10 bundles need at least 70 bytes left.
    if (std::size_t{count} * kMinManifestBundleBytes > in.Left())
        in.Fail("bundle count " + std::to_string(count) + " does not fit the manifest");

    std::vector<ManifestBundle> out(count);
    std::vector<std::vector<uint32_t>> edges(count);
    std::unordered_map<std::string_view, uint32_t> names;
    names.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t nameLength = in.U16("bundle name length");
        if (nameLength == 0 || nameLength > kMaxNameBytes)
            in.Fail("bundle name length " + std::to_string(nameLength) + " out of range");
        auto name = in.Bytes(nameLength, "bundle name");
        if (!IsValidBundleFileName(name)) in.Fail("invalid bundle name " + Quoted(name));
        if (!names.emplace(name, i).second) in.Fail("repeated bundle name " + Quoted(name));
        out[i].name = std::string(name);
        const uint32_t deps = in.U32("dependency count");
        // A bundle can need every other one but not itself, so among 3 bundles at most 2
        // dependencies are possible. The second test bounds the reserve, at 4 bytes per index.
        if (deps >= count || std::size_t{deps} * 4 > in.Left())
            in.Fail("dependency count " + std::to_string(deps) + " of " + Quoted(name) +
                    " out of range");
        auto& list = edges[i];
        list.reserve(deps);
        for (uint32_t d = 0; d < deps; ++d) {
            const uint32_t index = in.U32("dependency");
            if (index >= count)
                in.Fail("dependency index " + std::to_string(index) + " out of range");
            if (index == i) in.Fail("bundle " + Quoted(name) + " depends on itself");
            for (uint32_t seen : list)
                if (seen == index) in.Fail("repeated dependency of " + Quoted(name));
            list.push_back(index);
        }
    }
    if (in.Left() != 0) in.Fail("trailing bytes after the last bundle");

    // Kahn's walk: what is left once every bundle without pending dependencies is taken lies on
    // a cycle, which would leave its loaders waiting on each other for ever.
    std::vector<uint32_t> pending(count, 0);
    // The edges reversed: dependents[d] lists the bundles that need d, while pending[i] counts the
    // dependencies of i not yet taken.
    std::vector<std::vector<uint32_t>> dependents(count);
    for (uint32_t i = 0; i < count; ++i) {
        pending[i] = static_cast<uint32_t>(edges[i].size());
        for (uint32_t d : edges[i]) dependents[d].push_back(i);
    }
    // Used as a stack. The order in which bundles are taken does not matter here, only how many
    // are.
    std::vector<uint32_t> ready;
    for (uint32_t i = 0; i < count; ++i)
        if (pending[i] == 0) ready.push_back(i);
    std::size_t taken = 0;
    // If A needs B and B needs C, pending starts as 1, 1, 0: C is taken, which frees B, then A,
    // and taken reaches 3. If C also needed A, nothing would start at 0 and taken would stay 0.
    while (!ready.empty()) {
        uint32_t n = ready.back();
        ready.pop_back();
        ++taken;
        for (uint32_t up : dependents[n])
            if (--pending[up] == 0) ready.push_back(up);
    }
    if (taken != count) {
        // Names the first bundle in manifest order that still has pending dependencies; Fail
        // throws, so the loop ends there.
        for (uint32_t i = 0; i < count; ++i)
            if (pending[i] != 0) in.Fail("dependency cycle through " + Quoted(out[i].name));
    }

    for (uint32_t i = 0; i < count; ++i) {
        out[i].dependencies.reserve(edges[i].size());
        // Every name is in place by now, so forward indexes resolve as well as backward ones.
        for (uint32_t d : edges[i]) out[i].dependencies.push_back(out[d].name);
    }
    return out;
}

std::string EncodeManifest(const std::vector<ManifestBundle>& bundles) {
    std::unordered_map<std::string_view, uint32_t> index;
    for (const auto& b : bundles) {
        if (!IsValidBundleFileName(b.name))
            throw BundleFormatError("manifest: invalid bundle name " + Quoted(b.name));
        // The size before insertion is the bundle's position in the list. That holds because a
        // repeated name throws instead of being skipped.
        if (!index.emplace(b.name, static_cast<uint32_t>(index.size())).second)
            throw BundleFormatError("manifest: repeated bundle name " + Quoted(b.name));
    }
    std::string out;
    out.append(kManifestMagic, 4);
    PutU16(out, kManifestVersion);
    PutU16(out, 0);
    PutU32(out, static_cast<uint32_t>(bundles.size()));
    for (const auto& b : bundles) {
        PutU16(out, static_cast<uint16_t>(b.name.size()));
        out += b.name;
        PutU32(out, static_cast<uint32_t>(b.dependencies.size()));
        for (const auto& d : b.dependencies) {
            auto it = index.find(d);
            // An index can only be written for a listed bundle. All names were gathered in the
            // loop above, so a dependency may come later in the list than the bundle that needs
            // it.
            if (it == index.end())
                throw BundleFormatError("manifest: " + Quoted(b.name) + " depends on " + Quoted(d) +
                                        ", which is not listed");
            PutU32(out, it->second);
        }
    }
    // The same checks as a reader's (self-dependencies, repeats, cycles).
    ReadManifest(out);
    return out;
}

}  // namespace bundles
