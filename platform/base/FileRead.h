#pragma once
// Reading an open file to its end with plain reads, without a stream and its buffer; reading a
// named file only when it is a regular file within a bound.
#include <cstddef>
#include <string>

namespace qx {

// Appends everything from `fd` to its end to `out`; false when a read failed (what came before
// the failure stays in `out`). A regular file is read into room for its size at once.
bool ReadToEnd(int fd, std::string& out);

// How a bounded read of a named file ended.
enum class FileRead {
    Read,        // the text is the whole file
    Missing,     // nothing by that name (a link to nothing too)
    Folder,      // a folder
    NotRegular,  // a device (/dev/zero, /dev/urandom), a FIFO or a socket
    Link,        // a link, when links are not followed
    TooLarge,    // more than the bound
    Failed,      // it could not be opened or read (`error` says why)
};

struct FileText {
    FileRead result = FileRead::Failed;
    std::string text;  // with Read only
    int error = 0;     // errno, with Failed
};

// The file at `path` read whole when it is a regular file of at most `limit` bytes; anything
// else is answered without reading it: nothing but a regular file is opened (a FIFO is never
// waited on, a device never read), and no more than `limit` + 1 bytes are read, so a file that
// grows while it is read is TooLarge, not read without end. A link is followed to what it names
// unless `followLinks` is false, when it is Link.
FileText ReadRegularFile(const std::string& path, size_t limit, bool followLinks = true);

// The result as a few words for a message: "is a folder", "is not a regular file (a device, a
// FIFO or a socket)", "is larger than N bytes"...; empty for Read.
std::string FileReadProblem(const FileText& read, size_t limit);

}  // namespace qx
