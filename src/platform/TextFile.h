// Whole-file reads with a size limit, and saves that never leave a half-written file.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace platform {

// No file larger than this is ever read into memory.
constexpr size_t kMaxFileReadSize = 16u * 1024u * 1024u;

// Whether path names an existing regular file (a relative path from the current folder).
bool FileExists(const std::string& path);

// Why a file could not be read.
enum class EReadFailure { CannotOpen, CannotRead, TooLarge };

// Reads the bytes of a regular file, unchanged. False with a reason when the file
// cannot be opened or read, is no regular file, or is larger than maxSize.
bool LoadBytesFromFile(const std::string& path, std::string& bytes, std::string& reason,
                       size_t maxSize = kMaxFileReadSize);
// The same, telling on failure which kind of failure it was (a file that is no
// regular file cannot be opened).
bool LoadBytesFromFile(const std::string& path, std::string& bytes, std::string& reason, size_t maxSize,
                       EReadFailure& failure);

// Reads a text file whole and gives its lines, whatever ended them (CR LF, lone CR,
// lone LF), each followed by CR LF, the last one included. An empty file gives "".
// Raises Error "Cannot open file <path>" when the file cannot be opened, and Error
// with its own text when it cannot be read or is larger than kMaxFileReadSize.
std::string LoadStringFromFile(const std::string& path);

// Splits text into lines at CR LF, lone CR and lone LF and joins them with CR LF
// after every line.
std::string NormalizeLineBreaks(const std::string& text);

// Replaces the file at path with bytes through CReplacementFile: links are
// followed, a file that cannot be opened for writing is left alone, an existing
// file keeps its owner and permission bits (a new one gets mode). On any failure
// path keeps its old content, no temporary file stays, and the result is false
// with the reason in reason.
bool SaveStringToFileAtomically(const std::string& path, const std::string& bytes, mode_t mode,
                                std::string& reason);

// Creates the folder and every missing parent with the given permission bits (an
// existing folder keeps its own). True when the folder exists afterwards;
// false with errno as the folder's creation left it (a read-only file system,
// no room, no permission).
bool ForceDirectories(const std::string& path, mode_t mode);

} // namespace platform
