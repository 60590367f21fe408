/*
 * Packs files into a zip archive and unpacks one again, with libzip doing the format work. Packing
 * finds the files and their common parent first, then queues one source per file; the archive
 * itself is written when it is closed. Unpacking walks the entries in index order and passes each
 * through a type test and a path join before anything of it reaches the disk. Packing reports
 * failure by throwing, unpacking by logging and answering false. Both hold a raw archive handle
 * that must end in a close or, after a failure, in a discard.
 */
#include "utility/QXSevenZipSimple.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/Exception.h"
#include "utility/ArchivePaths.h"
#include "utility/QXUtility.h"
#include "utility/UtilityLog.h"

namespace fs = std::filesystem;

namespace qx::utility {

namespace {

// The message belongs to the archive, so it is copied into a string before a discard can free it.
std::string ZipError(zip_t* z) { return z ? zip_strerror(z) : "zip error"; }

// Entries written on a Unix system carry their file type; links, devices and pipes are refused.
bool IsFileOrFolderEntry(zip_t* z, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z, index, 0, &system, &attributes) != 0)
        throw IOException(ZipError(z));
    // Other systems store no Unix mode, so there is no type to test and the entry passes.
    if (system != ZIP_OPSYS_UNIX) return true;
    // The Unix mode sits in the upper 16 bits: 0x81A40000 gives 0x81A4, octal 100644, whose type
    // bits mean a regular file. A mode without type bits is accepted too.
    const mode_t type = static_cast<mode_t>(attributes >> 16) & S_IFMT;
    return type == 0 || type == S_IFREG || type == S_IFDIR;
}

}  // namespace

void SevenZipSimple::SimpleZip(const std::string& zipFilePath,
                               const std::vector<std::string>& files) {
    QXUtility::EnsureDirectory(zipFilePath);
    std::error_code ec;
    // The old archive goes before the files are gathered, and a later failure does not bring it
    // back. A missing one is no error.
    fs::remove(zipFilePath, ec);
    std::string parent;
    const std::vector<std::string> kept = paths::GatherFiles(files, parent);

    int err = 0;
    zip_t* z = zip_open(zipFilePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) throw IOException("Could not create zip '" + zipFilePath + "'.");
    try {
        const time_t now = std::time(nullptr);
        for (const auto& full : kept) {
            // With parent "/a/b" the file "/a/b/c.txt" is cut to "/c.txt", then to "c.txt" below.
            // The min keeps substr from throwing when the parent is longer than the path.
            std::string name = full.substr(std::min(parent.size(), full.size()));
            if (!name.empty() && name.front() == '/') name.erase(0, 1);  // zip names are relative
            // The source only refers to the file; its bytes are read during zip_close, so the file
            // must stay in place until then.
            zip_source_t* src = zip_source_file(z, full.c_str(), 0, -1);
            if (!src) throw IOException("Could not read '" + full + "': " + ZipError(z));
            const zip_int64_t index =
                zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            // A successful add hands the source over to the archive; after a failed one it still
            // has to be freed here.
            if (index < 0) {
                zip_source_free(src);
                throw IOException("Could not add '" + name + "': " + ZipError(z));
            }
            zip_file_set_mtime(z, static_cast<zip_uint64_t>(index), now, 0);
        }
        // A failed zip_close leaves the archive open, so the throw must stay inside the try, where
        // the catch discards it.
        if (zip_close(z) != 0)
            throw IOException("Could not write zip '" + zipFilePath + "': " + ZipError(z));
    } catch (...) {
        zip_discard(z);
        throw;
    }
}

bool SevenZipSimple::SimpleUnzip(const std::string& zipFilePath, const std::string& folderIn,
                                 const std::string& password, bool overWrite) {
    zip_t* z = nullptr;
    int refused = 0;
    try {
        const std::string folder = QXUtility::EncodeDirectory(folderIn);
        QXUtility::EnsureDirectory(folder);
        int err = 0;
        z = zip_open(zipFilePath.c_str(), ZIP_RDONLY, &err);
        if (!z) throw IOException("Could not open zip '" + zipFilePath + "'.");
        if (!password.empty()) zip_set_default_password(z, password.c_str());
        const zip_int64_t count = zip_get_num_entries(z, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const auto index = static_cast<zip_uint64_t>(i);
            const char* rawName = zip_get_name(z, index, ZIP_FL_ENC_GUESS);
            if (!rawName) throw IOException(ZipError(z));
            const std::string name = rawName;
            std::string target;
            // The inner try confines a bad entry to itself: it is logged and counted. Errors
            // further down reach the outer catch and end the whole run.
            try {
                if (!IsFileOrFolderEntry(z, index))
                    throw FormatException("Refused entry '" + name + "': it is no file or folder.");
                target = paths::SafeJoin(folder, name);
            } catch (const std::exception& e) {
                log::Exception(e);
                ++refused;
                continue;
            }
            if (name.back() == '/') {  // a folder entry
                fs::create_directories(target);
                continue;
            }
            QXUtility::EnsureDirectory(target);
            std::error_code ec;
            if (!overWrite && fs::exists(target, ec)) continue;
            fs::remove(target, ec);  // a new file, never the shared data of a hard link
            // The deleter closes the entry at the end of each round and also when a throw unwinds,
            // so it is closed before the outer catch discards the archive.
            std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entry(zip_fopen_index(z, index, 0),
                                                                     &zip_fclose);
            if (!entry) throw IOException("Could not open entry '" + name + "': " + ZipError(z));
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            if (!out) throw IOException("Could not create '" + target + "'.");
            char buf[2048];
            for (;;) {
                const zip_int64_t got = zip_fread(entry.get(), buf, sizeof buf);
                if (got < 0)
                    throw IOException("Could not read entry '" + name +
                                      "': " + zip_file_strerror(entry.get()));
                if (got == 0) break;
                out.write(buf, got);
            }
            // Output is buffered, so a full disk may show only at the flush in close. A stream
            // stays failed once a write failed, so the one test after it covers the loop as well.
            out.close();
            if (!out) throw IOException("Could not write '" + target + "'.");
        }
        zip_close(z);
    } catch (const std::exception& e) {
        log::Exception(e);
        if (z) zip_discard(z);
        return false;
    }
    if (refused > 0) {
        log::Error("Zip '" + zipFilePath + "': " + std::to_string(refused) +
                   " entries refused, the rest extracted.");
        return false;
    }
    return true;
}

}  // namespace qx::utility
