#include "utility/QXPatcher.h"

#include <bzlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ext/stdio_filebuf.h>
#include <filesystem>
#include <fstream>
#include <istream>
#include <limits>
#include <memory>
#include <ostream>
#include <random>

#include "base/Exception.h"

namespace qx::utility {

namespace {

constexpr size_t kChunk = 1 << 20;

[[noreturn]] void Corrupt() { throw FormatException("Corrupt patch."); }

void Patcher_ReadExactly(std::istream& in, uint8_t* out, size_t n) {
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    if (static_cast<size_t>(in.gcount()) != n) throw EndOfStreamException();
}

// Reads one bzip2 stream from a patch stream; reads past its end fail as a short stream.
class Bz2Reader {
  public:
    explicit Bz2Reader(std::unique_ptr<std::istream> in) : in_(std::move(in)) {
        std::memset(&bz_, 0, sizeof bz_);
        if (BZ2_bzDecompressInit(&bz_, 0, 0) != BZ_OK) throw FormatException("bzip2 init failed.");
    }
    ~Bz2Reader() { BZ2_bzDecompressEnd(&bz_); }
    Bz2Reader(const Bz2Reader&) = delete;
    Bz2Reader& operator=(const Bz2Reader&) = delete;

    // More compressed bytes; the patch ending here is a truncated patch.
    void Refill() {
        in_->read(inBuf_, sizeof inBuf_);
        const auto got = in_->gcount();
        if (got <= 0) throw EndOfStreamException();
        bz_.next_in = inBuf_;
        bz_.avail_in = static_cast<unsigned>(got);
    }

    void ReadExactly(uint8_t* out, size_t n) {
        while (n > 0) {
            if (ended_) throw EndOfStreamException();
            if (bz_.avail_in == 0) Refill();
            const unsigned step = static_cast<unsigned>(std::min<size_t>(n, 1u << 30));
            bz_.next_out = reinterpret_cast<char*>(out);
            bz_.avail_out = step;
            const int rc = BZ2_bzDecompress(&bz_);
            if (rc == BZ_STREAM_END)
                ended_ = true;
            else if (rc != BZ_OK)
                throw FormatException("Corrupt patch.");
            const size_t produced = step - bz_.avail_out;
            out += produced;
            n -= produced;
        }
    }

    // The stream must end here: reading on to its end verifies the checksums of its last block
    // and of the whole stream, which the data alone does not reach. More data is a corrupt patch.
    void ExpectEnd() {
        while (!ended_) {
            if (bz_.avail_in == 0) Refill();
            char probe;
            bz_.next_out = &probe;
            bz_.avail_out = 1;
            const int rc = BZ2_bzDecompress(&bz_);
            if ((rc != BZ_OK && rc != BZ_STREAM_END) || bz_.avail_out == 0) Corrupt();
            ended_ = rc == BZ_STREAM_END;
        }
    }

  private:
    std::unique_ptr<std::istream> in_;
    bz_stream bz_;
    char inBuf_[16384];
    bool ended_ = false;
};

// Compresses into output without owning it.
class Bz2Writer {
  public:
    explicit Bz2Writer(std::ostream& out) : out_(out) {
        std::memset(&bz_, 0, sizeof bz_);
        if (BZ2_bzCompressInit(&bz_, 9, 0, 0) != BZ_OK) throw FormatException("bzip2 init failed.");
    }
    ~Bz2Writer() { BZ2_bzCompressEnd(&bz_); }
    Bz2Writer(const Bz2Writer&) = delete;
    Bz2Writer& operator=(const Bz2Writer&) = delete;

    void Write(const uint8_t* data, size_t n) {
        bz_.next_in = const_cast<char*>(reinterpret_cast<const char*>(data));
        bz_.avail_in = static_cast<unsigned>(n);
        while (bz_.avail_in > 0) Pump(BZ_RUN);
    }
    void Close() {
        while (Pump(BZ_FINISH) != BZ_STREAM_END) {
        }
    }

  private:
    int Pump(int action) {
        bz_.next_out = outBuf_;
        bz_.avail_out = sizeof outBuf_;
        const int rc = BZ2_bzCompress(&bz_, action);
        if (rc < 0) throw FormatException("bzip2 compression failed.");
        out_.write(outBuf_, static_cast<std::streamsize>(sizeof outBuf_ - bz_.avail_out));
        return rc;
    }
    std::ostream& out_;
    bz_stream bz_;
    char outBuf_[65536];
};

// --- suffix sorting (Larsson-Sadakane), search and match, as the reference program does ---

void Patcher_Split(int32_t* I, int32_t* V, int32_t start, int32_t len, int32_t h) {
    if (len < 16) {
        for (int32_t k = start; k < start + len; k += 0) {
            int32_t j = 1;
            int32_t x = V[I[k] + h];
            for (int32_t i = 1; k + i < start + len; i++) {
                if (V[I[k + i] + h] < x) {
                    x = V[I[k + i] + h];
                    j = 0;
                }
                if (V[I[k + i] + h] == x) {
                    std::swap(I[k + j], I[k + i]);
                    j++;
                }
            }
            for (int32_t i = 0; i < j; i++) V[I[k + i]] = k + j - 1;
            if (j == 1) I[k] = -1;
            k += j;
        }
        return;
    }
    const int32_t x = V[I[start + len / 2] + h];
    int32_t jj = 0, kk = 0;
    for (int32_t i = start; i < start + len; i++) {
        if (V[I[i] + h] < x) jj++;
        if (V[I[i] + h] == x) kk++;
    }
    jj += start;
    kk += jj;
    int32_t i = start, j = 0, k = 0;
    while (i < jj) {
        if (V[I[i] + h] < x) {
            i++;
        } else if (V[I[i] + h] == x) {
            std::swap(I[i], I[jj + j]);
            j++;
        } else {
            std::swap(I[i], I[kk + k]);
            k++;
        }
    }
    while (jj + j < kk) {
        if (V[I[jj + j] + h] == x) {
            j++;
        } else {
            std::swap(I[jj + j], I[kk + k]);
            k++;
        }
    }
    if (jj > start) Patcher_Split(I, V, start, jj - start, h);
    for (i = 0; i < kk - jj; i++) V[I[jj + i]] = kk - 1;
    if (jj == kk - 1) I[jj] = -1;
    if (start + len > kk) Patcher_Split(I, V, kk, start + len - kk, h);
}

std::vector<int32_t> Patcher_SuffixSort(const std::vector<uint8_t>& oldData) {
    const auto n = static_cast<int32_t>(oldData.size());
    std::vector<int32_t> I(static_cast<size_t>(n) + 1), V(static_cast<size_t>(n) + 1);
    int32_t buckets[256] = {};
    for (uint8_t b : oldData) buckets[b]++;
    for (int i = 1; i < 256; i++) buckets[i] += buckets[i - 1];
    for (int i = 255; i > 0; i--) buckets[i] = buckets[i - 1];
    buckets[0] = 0;
    for (int32_t i = 0; i < n; i++)
        I[static_cast<size_t>(++buckets[oldData[static_cast<size_t>(i)]])] = i;
    I[0] = n;
    for (int32_t i = 0; i < n; i++)
        V[static_cast<size_t>(i)] = buckets[oldData[static_cast<size_t>(i)]];
    V[static_cast<size_t>(n)] = 0;
    for (int i = 1; i < 256; i++)
        if (buckets[i] == buckets[i - 1] + 1) I[static_cast<size_t>(buckets[i])] = -1;
    I[0] = -1;
    for (int32_t h = 1; I[0] != -(n + 1); h += h) {
        int32_t len = 0, i = 0;
        while (i < n + 1) {
            if (I[static_cast<size_t>(i)] < 0) {
                len -= I[static_cast<size_t>(i)];
                i -= I[static_cast<size_t>(i)];
            } else {
                if (len) I[static_cast<size_t>(i - len)] = -len;
                len = V[static_cast<size_t>(I[static_cast<size_t>(i)])] + 1 - i;
                Patcher_Split(I.data(), V.data(), i, len, h);
                i += len;
                len = 0;
            }
        }
        if (len) I[static_cast<size_t>(i - len)] = -len;
    }
    for (int32_t i = 0; i < n + 1; i++) I[static_cast<size_t>(V[static_cast<size_t>(i)])] = i;
    return I;
}

int32_t Patcher_MatchLength(const uint8_t* a, int32_t alen, const uint8_t* b, int32_t blen) {
    int32_t i = 0;
    while (i < alen && i < blen && a[i] == b[i]) i++;
    return i;
}

int Patcher_CompareBytes(const uint8_t* a, int32_t alen, const uint8_t* b, int32_t blen) {
    const int c = std::memcmp(a, b, static_cast<size_t>(std::min(alen, blen)));
    if (c != 0) return c;
    return alen < blen ? -1 : (alen > blen ? 1 : 0);
}

int32_t Patcher_Search(const std::vector<int32_t>& I, const uint8_t* oldp, int32_t oldSize,
                       const uint8_t* newp, int32_t newSize, int32_t st, int32_t en, int32_t& pos) {
    while (en - st >= 2) {
        const int32_t x = st + (en - st) / 2;
        const int32_t ix = I[static_cast<size_t>(x)];
        if (Patcher_CompareBytes(oldp + ix, std::min(oldSize - ix, newSize), newp,
                                 std::min(oldSize - ix, newSize)) < 0)
            st = x;
        else
            en = x;
    }
    const int32_t is = I[static_cast<size_t>(st)], ie = I[static_cast<size_t>(en)];
    const int32_t x = Patcher_MatchLength(oldp + is, oldSize - is, newp, newSize);
    const int32_t y = Patcher_MatchLength(oldp + ie, oldSize - ie, newp, newSize);
    if (x > y) {
        pos = is;
        return x;
    }
    pos = ie;
    return y;
}

}  // namespace

int64_t Patcher::Patcher_ReadInt64(const uint8_t* b) {
    uint64_t y = b[7] & 0x7F;
    for (int i = 6; i >= 0; --i) y = y * 256 + b[i];
    const auto v = static_cast<int64_t>(y);
    return (b[7] & 0x80) ? -v : v;
}

void Patcher::Patcher_WriteInt64(int64_t value, uint8_t* b) {
    uint64_t y = value < 0 ? (0 - static_cast<uint64_t>(value)) : static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) {
        b[i] = static_cast<uint8_t>(y & 0xFF);
        y >>= 8;
    }
    if (value < 0) b[7] |= 0x80;
}

void Patcher::Apply(std::istream& input, const PatchOpener& openPatchStream, std::ostream& output,
                    ProgressCallback onProgress) {
    if (!openPatchStream) throw ArgumentException("Value cannot be null.", "openPatchStream");
    int64_t controlLength, diffLength, newSize;
    {
        auto patch = openPatchStream();
        if (!patch) throw ArgumentException("Value cannot be null.", "openPatchStream");
        if (!patch->good())
            throw ArgumentException("Patch stream must be readable.", "openPatchStream");
        const auto start = patch->tellg();
        if (start < 0) throw ArgumentException("Patch stream must be seekable.", "openPatchStream");
        uint8_t header[Patcher_HeaderSize];
        Patcher_ReadExactly(*patch, header, sizeof header);
        if (Patcher_ReadInt64(header) != Patcher_FileSignature) Corrupt();
        controlLength = Patcher_ReadInt64(header + 8);
        diffLength = Patcher_ReadInt64(header + 16);
        newSize = Patcher_ReadInt64(header + 24);
        if (controlLength < 0 || diffLength < 0 || newSize < 0) Corrupt();
        // Positions are 32-bit here, and both blocks must lie inside the patch.
        patch->seekg(0, std::ios::end);
        const int64_t length = static_cast<int64_t>(patch->tellg()) - static_cast<int64_t>(start);
        if (newSize > std::numeric_limits<int32_t>::max() || controlLength > length ||
            diffLength > length - controlLength ||
            Patcher_HeaderSize + controlLength + diffLength > length)
            Corrupt();
    }
    if (!input.good()) throw ArgumentException("Input stream must be readable.", "input");
    input.seekg(0, std::ios::end);
    const int64_t inputLength = static_cast<int64_t>(input.tellg());
    if (inputLength < 0) throw ArgumentException("Input stream must be seekable.", "input");

    // Grown to the largest piece the patch asks for (at most a chunk), so small patches stay cheap.
    std::vector<uint8_t> newBuf, oldBuf;
    auto openAt = [&](int64_t offset) {
        auto s = openPatchStream();
        if (!s) throw ArgumentException("Value cannot be null.", "openPatchStream");
        s->seekg(offset, std::ios::cur);
        return std::make_unique<Bz2Reader>(std::move(s));
    };
    auto control = openAt(Patcher_HeaderSize);
    auto diff = openAt(Patcher_HeaderSize + controlLength);
    auto extra = openAt(Patcher_HeaderSize + controlLength + diffLength);

    int64_t oldPosition = 0, newPosition = 0;
    while (newPosition < newSize) {
        if (onProgress) onProgress(static_cast<float>(newPosition) / static_cast<float>(newSize));
        uint8_t triple[24];
        control->ReadExactly(triple, 24);
        const int64_t x = Patcher_ReadInt64(triple), y = Patcher_ReadInt64(triple + 8),
                      z = Patcher_ReadInt64(triple + 16);
        if (x < 0 || y < 0 || newPosition + x > newSize) Corrupt();
        if (x > 0) {
            if (oldPosition < 0 || oldPosition > inputLength)
                throw ArgumentException("The old position lies outside the old data.", "input");
            input.clear();
            input.seekg(oldPosition);
        }
        for (int64_t left = x; left > 0;) {
            const auto chunk = static_cast<size_t>(std::min<int64_t>(left, kChunk));
            if (newBuf.size() < chunk) newBuf.resize(chunk);
            diff->ReadExactly(newBuf.data(), chunk);
            const auto oldAvail = static_cast<size_t>(
                std::clamp<int64_t>(inputLength - oldPosition, 0, static_cast<int64_t>(chunk)));
            if (oldBuf.size() < oldAvail) oldBuf.resize(oldAvail);
            if (oldAvail > 0) Patcher_ReadExactly(input, oldBuf.data(), oldAvail);
            for (size_t i = 0; i < oldAvail; ++i)
                newBuf[i] = static_cast<uint8_t>(newBuf[i] + oldBuf[i]);
            output.write(reinterpret_cast<const char*>(newBuf.data()),
                         static_cast<std::streamsize>(chunk));
            newPosition += static_cast<int64_t>(chunk);
            oldPosition += static_cast<int64_t>(chunk);
            left -= static_cast<int64_t>(chunk);
        }
        if (newPosition + y > newSize) Corrupt();
        for (int64_t left = y; left > 0;) {
            const auto chunk = static_cast<size_t>(std::min<int64_t>(left, kChunk));
            if (newBuf.size() < chunk) newBuf.resize(chunk);
            extra->ReadExactly(newBuf.data(), chunk);
            output.write(reinterpret_cast<const char*>(newBuf.data()),
                         static_cast<std::streamsize>(chunk));
            newPosition += static_cast<int64_t>(chunk);
            left -= static_cast<int64_t>(chunk);
        }
        oldPosition += z;
        if (oldPosition < std::numeric_limits<int32_t>::min() ||
            oldPosition > std::numeric_limits<int32_t>::max())
            Corrupt();
    }
    control->ExpectEnd();
    diff->ExpectEnd();
    extra->ExpectEnd();
    if (!output) throw IOException("Could not write the patched output.");
}

void Patcher::Patcher_Create(const std::vector<uint8_t>& oldData,
                             const std::vector<uint8_t>& newData, std::ostream& output,
                             ProgressCallback onProgress) {
    constexpr auto kMax = static_cast<size_t>(std::numeric_limits<int32_t>::max() - 1);
    if (oldData.size() > kMax)
        throw ArgumentException("Old data is too large for the patch format.", "oldData");
    if (newData.size() > kMax)
        throw ArgumentException("New data is too large for the patch format.", "newData");
    const auto startPos = static_cast<std::streamoff>(output.tellp());
    if (startPos < 0) throw ArgumentException("Output stream must be seekable.", "output");
    if (!output.good()) throw ArgumentException("Output stream must be writable.", "output");

    const auto oldSize = static_cast<int32_t>(oldData.size());
    const auto newSize = static_cast<int32_t>(newData.size());
    uint8_t header[Patcher_HeaderSize];
    Patcher_WriteInt64(Patcher_FileSignature, header);
    Patcher_WriteInt64(0, header + 8);
    Patcher_WriteInt64(0, header + 16);
    Patcher_WriteInt64(newSize, header + 24);
    output.write(reinterpret_cast<const char*>(header), sizeof header);

    const std::vector<int32_t> I = Patcher_SuffixSort(oldData);
    const uint8_t* oldp = oldData.data();
    const uint8_t* newp = newData.data();
    std::vector<uint8_t> db(newData.size()), eb(newData.size());
    size_t dblen = 0, eblen = 0;

    {
        Bz2Writer control(output);
        int32_t scan = 0, len = 0, pos = 0, lastscan = 0, lastpos = 0, lastoffset = 0;
        while (scan < newSize) {
            if (onProgress) onProgress(static_cast<float>(scan) / static_cast<float>(newSize));
            int32_t oldscore = 0;
            int32_t scsc;
            for (scsc = scan += len; scan < newSize; scan++) {
                len =
                    Patcher_Search(I, oldp, oldSize, newp + scan, newSize - scan, 0, oldSize, pos);
                for (; scsc < scan + len; scsc++)
                    if (scsc + lastoffset < oldSize && oldp[scsc + lastoffset] == newp[scsc])
                        oldscore++;
                if ((len == oldscore && len != 0) || len > oldscore + 8) break;
                if (scan + lastoffset < oldSize && oldp[scan + lastoffset] == newp[scan])
                    oldscore--;
            }
            if (len != oldscore || scan == newSize) {
                int32_t s = 0, sf = 0, lenf = 0;
                for (int32_t i = 0; lastscan + i < scan && lastpos + i < oldSize;) {
                    if (oldp[lastpos + i] == newp[lastscan + i]) s++;
                    i++;
                    if (s * 2 - i > sf * 2 - lenf) {
                        sf = s;
                        lenf = i;
                    }
                }
                int32_t lenb = 0;
                if (scan < newSize) {
                    s = 0;
                    int32_t sb = 0;
                    for (int32_t i = 1; scan >= lastscan + i && pos >= i; i++) {
                        if (oldp[pos - i] == newp[scan - i]) s++;
                        if (s * 2 - i > sb * 2 - lenb) {
                            sb = s;
                            lenb = i;
                        }
                    }
                }
                if (lastscan + lenf > scan - lenb) {
                    const int32_t overlap = (lastscan + lenf) - (scan - lenb);
                    s = 0;
                    int32_t ss = 0, lens = 0;
                    for (int32_t i = 0; i < overlap; i++) {
                        if (newp[lastscan + lenf - overlap + i] ==
                            oldp[lastpos + lenf - overlap + i])
                            s++;
                        if (newp[scan - lenb + i] == oldp[pos - lenb + i]) s--;
                        if (s > ss) {
                            ss = s;
                            lens = i + 1;
                        }
                    }
                    lenf += lens - overlap;
                    lenb -= lens;
                }
                for (int32_t i = 0; i < lenf; i++)
                    db[dblen + static_cast<size_t>(i)] =
                        static_cast<uint8_t>(newp[lastscan + i] - oldp[lastpos + i]);
                const int32_t extraLen = (scan - lenb) - (lastscan + lenf);
                for (int32_t i = 0; i < extraLen; i++)
                    eb[eblen + static_cast<size_t>(i)] = newp[lastscan + lenf + i];
                dblen += static_cast<size_t>(lenf);
                eblen += static_cast<size_t>(extraLen);
                uint8_t triple[24];
                Patcher_WriteInt64(lenf, triple);
                Patcher_WriteInt64(extraLen, triple + 8);
                Patcher_WriteInt64(static_cast<int64_t>(pos - lenb) - (lastpos + lenf),
                                   triple + 16);
                control.Write(triple, sizeof triple);
                lastscan = scan - lenb;
                lastpos = pos - lenb;
                lastoffset = pos - scan;
            }
        }
        control.Close();
    }
    const auto afterControl = static_cast<std::streamoff>(output.tellp());
    {
        Bz2Writer w(output);
        w.Write(db.data(), dblen);
        w.Close();
    }
    const auto afterDiff = static_cast<std::streamoff>(output.tellp());
    {
        Bz2Writer w(output);
        w.Write(eb.data(), eblen);
        w.Close();
    }
    const auto endPos = output.tellp();
    Patcher_WriteInt64(afterControl - startPos - Patcher_HeaderSize, header + 8);
    Patcher_WriteInt64(afterDiff - afterControl, header + 16);
    output.seekp(startPos);
    output.write(reinterpret_cast<const char*>(header), sizeof header);
    output.seekp(endPos);
    if (!output) throw IOException("Could not write the patch.");
}

namespace {
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw IOException("Could not open file '" + path + "'.");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A new file in the target's folder that takes the target's place only when complete: a failure
// leaves the target as it was and removes the new file.
class AsideFile {
  public:
    explicit AsideFile(const std::string& target) : target_(target) {
        const std::filesystem::path t(target);
        const std::filesystem::path folder = t.has_parent_path() ? t.parent_path() : ".";
        std::random_device seed;
        for (int attempt = 0;; ++attempt) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(seed()));
            path_ = (folder / ("." + t.filename().string() + "." + suffix + ".part")).string();
            // Created exclusively, with the permissions an ordinary new file gets.
            fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0) break;
            if (errno != EEXIST || attempt == 100)
                throw IOException("Could not create file '" + target + "'.");
        }
        buf_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(
            fd_, std::ios::in | std::ios::out | std::ios::binary);
        stream_ = std::make_unique<std::iostream>(buf_.get());
    }
    AsideFile(const AsideFile&) = delete;
    AsideFile& operator=(const AsideFile&) = delete;
    ~AsideFile() {
        if (committed_) return;
        stream_.reset();
        buf_.reset();  // closes the descriptor
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }

    std::iostream& Stream() { return *stream_; }

    // Writes the file out and moves it into the target's place.
    void Commit() {
        stream_->flush();
        const bool written = static_cast<bool>(*stream_) && ::fsync(fd_) == 0;
        stream_.reset();
        const bool closed = buf_->close() != nullptr;
        buf_.reset();
        if (!written || !closed) throw IOException("Could not write file '" + target_ + "'.");
        std::error_code ec;
        std::filesystem::rename(path_, target_, ec);
        if (ec) throw IOException("Could not replace file '" + target_ + "': " + ec.message());
        committed_ = true;
    }

  private:
    std::string target_;
    std::string path_;
    int fd_ = -1;
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> buf_;
    std::unique_ptr<std::iostream> stream_;
    bool committed_ = false;
};
}  // namespace

void Patcher::Diff(const std::string& oldFile, const std::string& newFile,
                   const std::string& patchFile, ProgressCallback onProgress) {
    if (onProgress) onProgress(0.0f);
    const auto oldData = ReadAll(oldFile);
    if (onProgress) onProgress(0.2f);
    const auto newData = ReadAll(newFile);
    if (onProgress) onProgress(0.4f);
    AsideFile out(patchFile);
    ProgressCallback inner;
    if (onProgress) inner = [&](float p) { onProgress(0.4f + 0.4f * p); };
    Patcher_Create(oldData, newData, out.Stream(), inner);
    out.Commit();
    if (onProgress) onProgress(1.0f);
}

void Patcher::Patch(const std::string& oldFile, const std::string& patchFile,
                    const std::string& newFile, ProgressCallback onProgress) {
    if (onProgress) onProgress(0.0f);
    std::ifstream input(oldFile, std::ios::binary);
    if (!input) throw IOException("Could not open file '" + oldFile + "'.");
    // The new file is written aside, so a failure leaves the old output (or none) in place, and
    // the new file may even replace the old one.
    AsideFile output(newFile);
    Apply(
        input,
        [&patchFile]() -> std::unique_ptr<std::istream> {
            auto s = std::make_unique<std::ifstream>(patchFile, std::ios::binary);
            if (!*s) throw IOException("Could not open file '" + patchFile + "'.");
            return s;
        },
        output.Stream(), onProgress);
    output.Commit();
    if (onProgress) onProgress(1.0f);
}

}  // namespace qx::utility
