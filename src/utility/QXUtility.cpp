/*
 * Implements the shared helpers for version texts, paths, the type registry, random draws and
 * debug texts. The path methods build on EncodePath, and several ask the disk whether a path is a
 * file or a folder, so the answer for one text can change over time. RegisterType fills the
 * registry; the look-ups search it in order of registration and hand out pointers into it. Integer
 * draws share one clock-seeded generator, which SeedRandom can restart for repeatable results.
 */
#include "utility/QXUtility.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <limits>
#include <system_error>

#include "base/Exception.h"
#include "base/StaticReset.h"
#include "engine/Random.h"
#include "framework/CollectionPools.h"
#include "framework/ExceptionExtension.h"

namespace qx {

OverflowException::OverflowException()
    : Exception("Arithmetic operation resulted in an overflow.") {}

namespace {

namespace fs = std::filesystem;

constexpr char kSeparator = '/';

std::mt19937& generator() {
    struct Holder {
        std::mt19937 rand{
            static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count())};
        Holder() {
            // The holder is a function static and never moves, so the captured pointer stays good
            // for later resets.
            RegisterStaticReset([this] {
                rand.seed(static_cast<uint32_t>(
                    std::chrono::system_clock::now().time_since_epoch().count()));
            });
        }
    };
    static Holder h;
    return h.rand;
}

// The next non-negative draw, 0 to 2^31 - 2 like the platform's generator.
int64_t nextDraw() {
    std::uniform_int_distribution<int64_t> d(0, std::numeric_limits<int32_t>::max() - 1);
    return d(generator());
}

std::vector<QXAssembly>& registry() {
    // Built on first use, so a registration made during static initialization already finds it.
    static std::vector<QXAssembly> modules;
    return modules;
}

bool isBlank(std::string_view text) {
    // Empty text counts as blank too, since all_of holds for no characters.
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

std::string lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed: tolower is undefined for negative char values, which
    // the bytes of non-ASCII text can have.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// String.Replace: non-overlapping occurrences, left to right.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // The searched text must not be empty, because pos advances by its length. Inserted text is
    // not searched again: "////" with "//" turned into "/" gives "//", which is why a second pass
    // matters to EncodePath.
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        auto hit = text.find(from, pos);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

bool endsWithSeparator(std::string_view path) { return !path.empty() && path.back() == kSeparator; }

bool existsAs(std::string_view path, fs::file_type type) {
    std::error_code ec;
    // Symbolic links are followed. A missing path or a failed query answers false instead of
    // throwing.
    auto status = fs::status(fs::path(std::string(path)), ec);
    return !ec && status.type() == type;
}

// Path.Combine of two parts that are not rooted.
std::string join(std::string_view left, std::string_view right) {
    if (right.empty()) return std::string(left);
    if (left.empty()) return std::string(right);
    std::string out(left);
    // "a" and "b" give "a/b", and so do "a/" and "b".
    if (!endsWithSeparator(left)) out += kSeparator;
    out.append(right);
    return out;
}

std::string_view dropLeadingSeparator(std::string_view part) {
    // Without this, "a" and "/b" would be joined with a doubled separator.
    if (!part.empty() && part.front() == kSeparator) part.remove_prefix(1);
    return part;
}

}  // namespace

// ---- versions

std::vector<int32_t> QXUtility::getVersionNumber(std::string_view text) {
    // "1.02.3" becomes 1, 2, 3. An empty piece, as in "1..2", "1." or an empty text, ends in the
    // format error.
    std::vector<int32_t> numbers;
    std::size_t start = 0;
    for (;;) {
        auto dot = text.find('.', start);
        std::string_view piece =
            text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        // Int32.Parse: surrounding white space and one sign allowed.
        while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front())))
            piece.remove_prefix(1);
        while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back())))
            piece.remove_suffix(1);
        bool negative = false;
        if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
            negative = piece.front() == '-';
            piece.remove_prefix(1);
        }
        if (piece.empty() || !std::all_of(piece.begin(), piece.end(),
                                          [](unsigned char c) { return c >= '0' && c <= '9'; })) {
            throw FormatException("Input string was not in a correct format.");
        }
        int64_t value = 0;
        for (char c : piece) {
            value = value * 10 + (c - '0');
            // Stopping past 2^31 keeps long digit runs from overflowing the 64-bit value, and the
            // range test below still rejects them. The + 1 lets 2147483648 through, which is valid
            // once negated.
            if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) break;
        }
        if (negative) value = -value;
        if (value > std::numeric_limits<int32_t>::max() ||
            value < std::numeric_limits<int32_t>::min()) {
            throw OverflowException("Value was either too large or too small for an Int32.");
        }
        numbers.push_back(static_cast<int32_t>(value));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return numbers;
}

int QXUtility::CompareVersion(std::string_view a, std::string_view b) {
    // Empty or identical texts are never parsed, so two equal malformed texts give 0 rather than
    // an exception.
    if (a.empty() || b.empty() || a == b) return 0;
    const auto va = getVersionNumber(a);
    const auto vb = getVersionNumber(b);
    // Pieces compare as numbers: "1.10" is above "1.9", while "1.2" against "1.2.5" gives 0.
    for (std::size_t i = 0; i < va.size() && i < vb.size(); ++i) {
        if (va[i] > vb[i]) return 1;
        if (va[i] < vb[i]) return -1;
    }
    return 0;
}

// ---- paths

std::string QXUtility::EncodePath(std::string_view path) {
    // The directory separator is already "/" here; runs of slashes shrink in two passes.
    return replaceAll(replaceAll(path, "//", "/"), "//", "/");
}

std::string QXUtility::EncodeDirectory(std::string_view path) {
    std::string out = EncodePath(path);
    // An empty path comes back as "/".
    if (!endsWithSeparator(out)) out += kSeparator;
    return out;
}

bool QXUtility::IsFile(std::string_view path) {
    if (path.empty() || isBlank(path)) return false;
    // The disk decides first; a path that is neither a regular file nor a folder goes by its
    // ending, so a missing "a/b" counts as a file and "a/b/" does not.
    if (existsAs(path, fs::file_type::regular)) return true;
    if (existsAs(path, fs::file_type::directory)) return false;
    return !endsWithSeparator(path);
}

bool QXUtility::IsDirectory(std::string_view path) {
    // For a path that is not blank this is the opposite of IsFile; for a blank one both are false.
    if (path.empty() || isBlank(path)) return false;
    if (existsAs(path, fs::file_type::regular)) return false;
    if (existsAs(path, fs::file_type::directory)) return true;
    return endsWithSeparator(path);
}

std::string QXUtility::EnsureDirectory(std::string_view path) {
    std::string normal = EncodePath(path);
    std::error_code ec;
    if (fs::exists(fs::path(normal), ec)) return normal;
    std::string directory = normal;
    // A missing "a/b/c.txt" counts as a file, so just "a/b" is created. A folder that is to be
    // created whole must be passed with its closing separator, as SimpleUnzip does through
    // EncodeDirectory.
    if (IsFile(normal)) {
        auto slash = normal.find_last_of(kSeparator);
        directory = slash == std::string::npos ? std::string() : normal.substr(0, slash);
    }
    // "c.txt" and "/c.txt" leave no folder to create.
    if (directory.empty()) return normal;
    fs::create_directories(fs::path(directory), ec);
    if (ec) {
        // Level by level; a failure here reaches the caller.
        std::string level = EncodeDirectory(directory);
        std::vector<std::string> pieces;
        std::size_t start = 0;
        for (;;) {
            auto slash = level.find(kSeparator, start);
            pieces.push_back(
                level.substr(start, slash == std::string::npos ? slash : slash - start));
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        // "/a/b/" splits into "", "a", "b" and "", so current starts as "/" and grows to "/a" and
        // "/a/b". The file system calls below take no error code and therefore throw.
        std::string current = pieces.front() + kSeparator;
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            if (pieces[i].empty()) continue;
            current = join(current, pieces[i]);
            if (!fs::is_directory(fs::path(current))) fs::create_directory(fs::path(current));
        }
    }
    return normal;
}

std::string QXUtility::CombinePath(std::string_view p1, std::string_view p2) {
    const std::string a = EncodePath(p1);
    const std::string b = EncodePath(p2);
    return EncodePath(join(a, dropLeadingSeparator(b)));
}

std::string QXUtility::CombinePath(std::string_view p1, std::string_view p2, std::string_view p3) {
    const std::string a = EncodePath(p1);
    const std::string b = EncodePath(p2);
    const std::string c = EncodePath(p3);
    return EncodePath(join(join(a, dropLeadingSeparator(b)), dropLeadingSeparator(c)));
}

std::string QXUtility::GetFileExtension(std::string_view path) {
    auto dot = path.rfind('.');
    if (dot == std::string_view::npos) return {};
    // The extension comes without its dot, and the last dot counts: "a.tar.gz" gives "gz".
    return std::string(path.substr(dot + 1));
}

std::optional<std::string> QXUtility::GetFileName(std::string_view path) {
    if (path.empty() || isBlank(path)) return std::nullopt;
    auto slash = path.rfind(kSeparator);
    if (existsAs(path, fs::file_type::regular)) {
        return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
    }
    // An existing folder answers with a path, not with its own name: "/a/b" gives "/a", and
    // "/a/b/" gives "/a/b".
    if (existsAs(path, fs::file_type::directory)) {
        // The directory-name rule: the text before the last separator (the root has none).
        if (slash == std::string_view::npos) return std::string();
        if (slash == 0) return path.size() == 1 ? std::nullopt : std::optional<std::string>("/");
        return std::string(path.substr(0, slash));
    }
    // A path that is not on disk gives the text after its last separator, which is empty when it
    // ends with one.
    if (slash == std::string_view::npos) return std::string(path);
    return std::string(path.substr(slash + 1));
}

std::string QXUtility::GetFileNameWithoutExtension(std::string_view path) {
    if (path.empty() || isBlank(path)) return {};
    std::string name = GetFileName(path).value_or(std::string());
    auto dot = name.rfind('.');
    // "a.tar.gz" becomes "a.tar", and a name such as ".cfg" becomes empty.
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

std::string QXUtility::FindFolderParent(std::string_view folder1, std::string_view folder2) {
    // Both sides are lowered, so the comparison ignores case and the result is in lower case.
    const std::string a = lower(EncodeDirectory(folder1));
    const std::string b = lower(EncodeDirectory(folder2));
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    std::string prefix = a.substr(0, n);
    // "/a/x" and "/a/y" share "/a/", which is returned with its separator. "/data/maps" and
    // "/data/mobs" share "/data/m", which is cut back to "/data" because a half-matched name is no
    // folder.
    if (endsWithSeparator(prefix)) return prefix;
    auto slash = prefix.rfind(kSeparator);
    if (slash == std::string::npos) return prefix;
    return prefix.substr(0, slash);
}

// ---- type look-up

void QXUtility::RegisterType(std::string_view module, QXTypeInfo type) {
    auto& modules = registry();
    // Module names must match exactly here, case included, unlike in GetAssembly.
    auto it = std::find_if(modules.begin(), modules.end(),
                           [&](const QXAssembly& m) { return m.fullName == module; });
    if (it == modules.end()) {
        modules.push_back(QXAssembly{std::string(module), {}});
        it = std::prev(modules.end());
    }
    // Duplicate types are not checked for. Growing either vector can move its elements, so
    // pointers from the look-ups hold only until the next registration.
    it->types.push_back(std::move(type));
}

const std::vector<QXAssembly>& QXUtility::Assemblies() { return registry(); }

const QXAssembly* QXUtility::GetAssembly(std::string_view name) {
    const std::string wanted = lower(name);
    for (const auto& m : registry()) {
        // A part of the name is enough: "core" finds "Game.Core". The first registered match wins,
        // and an empty name matches the first module.
        if (lower(m.fullName).find(wanted) != std::string::npos) return &m;
    }
    return nullptr;
}

std::vector<const QXTypeInfo*> QXUtility::GetPublicTypes(std::string_view name) {
    std::vector<const QXTypeInfo*> out;
    auto take = [&](const QXAssembly& m) {
        for (const auto& t : m.types) {
            if (t.isPublic) out.push_back(&t);
        }
    };
    // No name means all modules; a name that matches none gives an empty list.
    if (name.empty()) {
        for (const auto& m : registry()) take(m);
    } else if (const auto* m = GetAssembly(name)) {
        take(*m);
    }
    return out;
}

std::vector<const QXTypeInfo*> QXUtility::GetInterfaceTypes(std::string_view interfaceName,
                                                            std::string_view name) {
    // A namespace-qualified name matches that interface; a simple name matches the interface of
    // that name in any namespace.
    const bool qualified = interfaceName.find('.') != std::string_view::npos;
    // "IPanel" matches "Game.UI.IPanel", but "UI.IPanel" contains a dot and must equal the full
    // name.
    auto matches = [&](const std::string& full) {
        if (qualified) return full == interfaceName;
        const auto dot = full.rfind('.');
        return std::string_view(full).substr(dot == std::string::npos ? 0 : dot + 1) ==
               interfaceName;
    };
    std::vector<const QXTypeInfo*> out;
    for (const auto* t : GetPublicTypes(name)) {
        if (std::any_of(t->interfaces.begin(), t->interfaces.end(), matches)) out.push_back(t);
    }
    return out;
}

const QXTypeInfo* QXUtility::GetRefType(std::string_view className) {
    const std::string wanted = lower(className);
    for (const auto& m : registry()) {
        for (const auto& t : m.types) {
            // The full name must match apart from case. Types that are not public are found too,
            // and the first of several wins.
            if (lower(t.fullName) == wanted) return &t;
        }
    }
    return nullptr;
}

// ---- random

void QXUtility::SeedRandom(uint32_t seed) { generator().seed(seed); }

int QXUtility::GetRand(int min, int max) {
    if (min == max) return max;
    // Both ends can be drawn: 3 to 5 gives modulus 3 and results 3, 4 or 5. The 64-bit arithmetic
    // keeps a wide range from overflowing int.
    int64_t modulus = int64_t{max} - int64_t{min} + 1;
    // Reversed bounds end up here and give min: for 5 and 2 the modulus -2 becomes 1.
    if (modulus < 1) modulus = 1;
    return static_cast<int>(int64_t{min} + nextDraw() % modulus);
}

// This asks the engine's random source, whereas SeedRandom reseeds generator().
float QXUtility::GetRandFloat(float min, float max) { return engine::Random::Range(min, max); }

std::string QXUtility::GetRandString(int min, int max, bool containsNumeric) {
    // Indices 0 to 25 are the letters and 26 to 35 the digits, so the first character is a letter
    // even when digits are allowed.
    std::string out(1, CS_LetterNumeric[GetRand(0, 25)]);
    // The drawn length includes that first letter, so a draw of 1 or less adds nothing and the
    // result is never empty.
    const int more = GetRand(min, max) - 1;
    for (int i = 0; i < more; ++i) {
        out += CS_LetterNumeric[containsNumeric ? GetRand(0, 35) : GetRand(0, 25)];
    }
    return out;
}

// ---- text forms

std::string QXUtility::ToString(const std::exception& exception, std::string_view lastStackTrace,
                                int exCount) {
    return ExceptionExtension::GetDetailMessage(exception, lastStackTrace, exCount);
}

std::string QXUtility::ToString(const std::exception_ptr& exception,
                                std::string_view lastStackTrace, int exCount) {
    return ExceptionExtension::GetDetailMessage(exception, lastStackTrace, exCount);
}

std::string QXUtility::ToHexString(const uint8_t* bytes, std::size_t size) {
    if (!bytes) return {};
    static constexpr char kDigits[] = "0123456789abcdef";
    auto builder = QXPoolAnything::GetStringBuilder();
    builder->reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // The high half of the byte goes first: 0x3f becomes "3f".
        builder->push_back(kDigits[bytes[i] >> 4]);
        builder->push_back(kDigits[bytes[i] & 0x0f]);
    }
    // The text is copied out before Release, since the builder then belongs to the pool again.
    std::string out = *builder;
    QXPoolAnything::Release(std::move(builder));
    return out;
}

}  // namespace qx
