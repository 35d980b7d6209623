#include "io/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include "common/path_parts.h"

namespace brandlow {

namespace {

FileResult failed(int error) { return {reason_of_errno(error)}; }

FileResult write_all(int fd, std::span<const uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return failed(errno);  // also EFBIG past the file size limit
    if (written == 0) return failed(ENOSPC);
    done += static_cast<std::size_t>(written);
  }
  return {};
}

// Six letters or digits for a temporary name, from the kernel's random
// source (a counter and the clock when it has none to give).
std::string random_suffix() {
  static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::atomic<uint64_t> counter{0};
  uint64_t value = 0;
  if (getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    value = (static_cast<uint64_t>(now.tv_nsec) ^ static_cast<uint64_t>(now.tv_sec) << 30 ^
             static_cast<uint64_t>(getpid()) << 40) +
            0x9E3779B97F4A7C15u * ++counter;
  }
  std::string suffix(6, 'A');
  for (char& c : suffix) {
    c = letters[value % 62];
    value /= 62;
  }
  return suffix;
}

// Creates TEMPORARY_NAME beside `path` with `mode` (which the kernel masks
// with the umask) and locks it for as long as it is open; -1 when no name
// could be had.
int create_temporary(const std::string& path, mode_t mode, std::string& temporary) {
  const std::string folder = folder_part(path);
  const std::string name = path.substr(folder.size());
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = folder + "." + name + temporary_marker + std::to_string(getpid()) + "." + random_suffix();
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0) flock(fd, LOCK_EX | LOCK_NB);  // a new file: nobody else holds it
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The file `path` names through any chain of symbolic links: the last
// link's target (which need not exist yet), a relative target taken from
// its link's folder; `path` itself when it is no link. ELOOP in `error`
// for a chain of more than 40.
std::string through_links(const std::string& path, int& error) {
  std::string at = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
    char target[PATH_MAX];
    const ssize_t length = readlink(at.c_str(), target, sizeof target - 1);
    if (length <= 0) return at;
    target[length] = '\0';
    at = target[0] == '/' ? std::string(target) : folder_part(at) + target;
  }
  error = ELOOP;
  return at;
}

// True when no process `pid` exists (one of another user still exists).
bool process_gone(long pid) { return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

}  // namespace

long leftover_process(const char* file_name) {
  // "." NAME temporary_marker PID "." six letters or digits, and nothing else.
  const std::size_t length = std::strlen(file_name);
  if (length < 2 || file_name[0] != '.') return 0;
  const char* marker = nullptr;
  for (const char* at = std::strstr(file_name + 1, temporary_marker); at != nullptr;
       at = std::strstr(at + 1, temporary_marker))
    marker = at;
  if (marker == nullptr || marker == file_name + 1) return 0;
  const char* digits = marker + std::strlen(temporary_marker);
  long pid = 0;
  const char* at = digits;
  for (; *at >= '0' && *at <= '9' && at - digits < 10; ++at) pid = pid * 10 + (*at - '0');
  if (at == digits || *at != '.' || std::strlen(at + 1) != 6) return 0;
  for (const char* c = at + 1; *c != '\0'; ++c)
    if (!((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9'))) return 0;
  return pid;
}

void remove_dead_leftovers(const std::string& folder) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  const int dir_fd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    const long pid = leftover_process(entry->d_name);
    if (pid == 0 || pid == getpid() || !process_gone(pid)) continue;
    // Only a regular file that nobody holds locked: a live writer in
    // another process space (whose number means nothing here) keeps its lock
    // until its file is renamed.
    const int fd = openat(dir_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
      unlinkat(dir_fd, entry->d_name, 0);
    close(fd);
  }
  closedir(dir);
}

const char* reason_of_errno(int error) {
  const char* words = strerrordesc_np(error);
  return words != nullptr ? words : "unknown error";
}

FileResult write_file_replacing(const std::string& path, std::span<const uint8_t> bytes) {
  // Through a symbolic link the file it names is replaced, in its own
  // folder, and the link stays a link.
  std::string target, temporary;
  int fd = -1, loop = 0;
  struct stat old {};
  bool replacing = false;
  try {
    target = through_links(path, loop);
    if (loop != 0) return failed(loop);
    // A replaced file keeps its mode; a new one is an ordinary file for the
    // umask to restrict.
    replacing = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    remove_dead_leftovers(folder_part(target));
    fd = create_temporary(target, 0666, temporary);
  } catch (const std::bad_alloc&) {
    return {not_enough_memory};
  }
  if (fd < 0) return failed(errno);
  FileResult result;
  if (replacing && fchmod(fd, old.st_mode & 07777) != 0) result = failed(errno);
  if (result) result = write_all(fd, bytes);
  if (result && fsync(fd) != 0) result = failed(errno);
  // Renamed while still open, so that its lock keeps it from another
  // program's clean-up until it has its final name.
  if (result && std::rename(temporary.c_str(), target.c_str()) != 0) result = failed(errno);
  if (!result) unlink(temporary.c_str());
  if (close(fd) != 0 && result) result = failed(errno);
  return result;
}

int open_regular_file(const std::string& path, std::size_t& size, FileResult& result) {
  // Opened without waiting for a FIFO's writer (and without making a
  // terminal the controlling one); what was opened is then checked, so
  // that the path cannot change between a check and the open.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    result = failed(errno);
    return -1;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
    result = {S_ISDIR(info.st_mode) ? reason_of_errno(EISDIR) : "not a regular file"};
    close(fd);
    return -1;
  }
  // Reads of the file itself then wait as reads of a file do.
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  size = static_cast<std::size_t>(info.st_size);
  return fd;
}

FileResult read_whole_file(const std::string& path, std::vector<uint8_t>& bytes, std::size_t max_bytes) {
  std::size_t size = 0;
  FileResult result;
  const int fd = open_regular_file(path, size, result);
  if (fd < 0) return result;
  constexpr const char* too_long = "too large for an object file (over 64 MiB)";
  if (size > max_bytes) result = {too_long};
  try {
    std::vector<uint8_t> content;
    if (result) content.reserve(size);
    uint8_t block[65536];
    // The size may change while the file is read (or be 0 for a file the
    // kernel makes on reading), so the bound holds for what is read too.
    while (result) {
      const ssize_t got = read(fd, block, sizeof block);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) result = failed(errno);
      if (got <= 0) break;
      if (static_cast<std::size_t>(got) > max_bytes - content.size())
        result = {too_long};
      else content.insert(content.end(), block, block + got);
    }
    if (result) bytes.swap(content);
  } catch (const std::bad_alloc&) {
    result = {not_enough_memory};
  }
  close(fd);
  return result;
}

}  // namespace brandlow
