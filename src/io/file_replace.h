// Whole-file writes that leave either the complete new file or the old one:
// the bytes go to a temporary file in the target's folder, which is then
// renamed over the target. And whole-file reads of regular files of a
// bounded size. Each says why when it fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace brandlow {

// The largest object file read. The readers take at most 65534 vertices and
// 65534 faces: a 3DS file of that many holds under 2 MB of vertex, face and
// mapping records, and the longest ASC text the writer makes for them (every
// coordinate a float with a 39-digit integer part) is 15.9 MB. 64 MiB
// leaves room for any chunks, comments or padding a file may carry, and keeps
// a huge or endless file from filling memory.
inline constexpr std::size_t max_object_file_bytes = std::size_t{64} << 20;

// The reason of a refusal for want of memory, the same text everywhere
// (an array, so that it has one address in every unit: no_memory compares
// the address).
inline constexpr char not_enough_memory[] = "not enough memory";

// What became of a read or a write: nothing (it worked), or why not in
// words. Mostly static text, which needs no memory on the way to a
// refusal: the system's words for an errno ("No space left on device"),
// the program's own ("not a regular file", a reader's refusal,
// not_enough_memory). The mesh library's words, made at run time, are held
// by `words`, which the copies share, so `reason` stays valid with them.
struct FileResult {
  const char* reason = nullptr;  // null: it worked
  std::shared_ptr<const std::string> words;

  FileResult() = default;
  FileResult(const char* why) : reason(why) {}  // NOLINT: a reason reads as its result

  // A refusal in words of its own (the caller has the memory for them).
  static FileResult in_words(std::string text) {
    FileResult result;
    result.words = std::make_shared<const std::string>(std::move(text));
    result.reason = result.words->c_str();
    return result;
  }

  explicit operator bool() const { return reason == nullptr; }
  bool no_memory() const { return reason == not_enough_memory; }
};

// The system's words for an errno value.
const char* reason_of_errno(int error);

// Fails (and leaves the target as it was) on any failure, also when the
// file size limit stops the write. A new target gets mode 0666 less the
// umask; a replaced one keeps its mode. Through a symbolic link (or a chain
// of them) the file the link names is replaced, in its own folder, and the
// link stays; a dangling link's target is made. A name that is one of
// several hard links of a file becomes a file of its own: the other names
// keep the old content.
//
// The temporary file is ".NAME.brandlow-PID.XXXXXX" beside the target (PID
// the writer's process, XXXXXX six random letters or digits), locked
// (flock) while it is open, and renamed before it is closed. A write that
// is killed halfway leaves it behind; the next write in that folder first
// removes every such leftover whose process no longer exists and that
// nobody holds locked (a live writer of another process space keeps its
// lock), and never another one.
FileResult write_file_replacing(const std::string& path, std::span<const uint8_t> bytes);

// What names a write's temporary file after its target's name.
inline constexpr char temporary_marker[] = ".brandlow-";

// The writer's process of a temporary file's name, or 0 when the name is
// not one.
long leftover_process(const char* file_name);

// Removes the leftovers (above) of writers that no longer exist from
// `folder` ("" for the current one).
void remove_dead_leftovers(const std::string& folder);

// Reads a whole regular file of at most `max_bytes`; fails (with `bytes`
// unchanged) when it cannot be opened or read, is not a regular file (a
// folder, FIFO or device, refused without waiting for a writer), is longer
// than `max_bytes`, or memory for it cannot be had.
FileResult read_whole_file(const std::string& path, std::vector<uint8_t>& bytes,
                           std::size_t max_bytes = max_object_file_bytes);

// Opens `path` for reading without waiting (a FIFO with no writer opens at
// once) and keeps the descriptor only when it is a regular file; -1 else,
// with `result` saying why. `size` is then its size in bytes.
int open_regular_file(const std::string& path, std::size_t& size, FileResult& result);

}  // namespace brandlow
