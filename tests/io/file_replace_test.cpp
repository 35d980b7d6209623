// Reading and writing whole files when the path is not an ordinary file, the
// file is huge or endless, memory runs short, or the umask and an old file's
// mode decide the mode of a saved one.
#include "io/file_replace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/mesh.h"
#include "io/file_3ds.h"
#include "io/images.h"
#include "io/object_loader.h"
#include "io/raw_texture.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BRANDLOW_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BRANDLOW_SANITIZED 1
#endif
#endif

namespace brandlow {
namespace {

namespace fs = std::filesystem;

class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "brandlow-files-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~Folder() { fs::remove_all(path_); }
  std::string file(const char* name) const { return (path_ / name).string(); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const fs::directory_entry& e : fs::directory_iterator(path_)) out.push_back(e.path().filename());
    return out;
  }

 private:
  fs::path path_;
};

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file of `size` bytes that takes no room on disk.
void make_sparse(const std::string& path, std::size_t size) {
  std::ofstream{path};
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(size)), 0);
}

// Bytes this process has read so far (rchar of /proc/self/io).
uint64_t bytes_read_so_far() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  ADD_FAILURE() << "no rchar in /proc/self/io";
  return 0;
}

mode_t mode_of(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Feeds a FIFO whenever someone opens it for reading: a reader that waits
// for a writer gets `bytes`, so a reader that should have refused the FIFO
// is seen to take it instead of hanging the test. The writer is a child
// process, so that this one keeps a single thread and heap.
class FifoWriter {
 public:
  FifoWriter(const std::string& path, const std::vector<uint8_t>& bytes) {
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    child_ = fork();
    if (child_ != 0) return;
    std::signal(SIGPIPE, SIG_IGN);  // the reader may go away mid-write
    for (;;) {
      const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) {  // no reader yet
        usleep(1000);
        continue;
      }
      fcntl(fd, F_SETFL, 0);
      std::size_t done = 0;
      while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      close(fd);
    }
  }
  ~FifoWriter() {
    if (child_ <= 0) return;
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }

 private:
  pid_t child_ = -1;
};

TEST(UnusualFiles, FifosAndDevicesAreRefusedWithoutWaiting) {
  Folder folder;
  const std::vector<uint8_t> kept = {1, 2, 3};
  {
    // Enough for an accepted RAW texture, and bytes of an object file.
    FifoWriter writer(folder.file("fifo"), std::vector<uint8_t>(raw_texture_bytes, 0x4D));
    std::vector<uint8_t> bytes = kept;
    EXPECT_FALSE(read_whole_file(folder.file("fifo"), bytes));
    EXPECT_EQ(bytes, kept);
    ObjectFile file;
    file.bytes = kept;
    EXPECT_FALSE(read_object_file(folder.file("fifo"), file));
    EXPECT_EQ(file.bytes, kept);
    auto images = std::make_unique<Images>();
    EXPECT_FALSE(load_raw_texture_file(folder.file("fifo"), images->texture_map));
  }
  for (const char* device : {"/dev/zero", "/dev/null"}) {
    std::vector<uint8_t> bytes = kept;
    EXPECT_FALSE(read_whole_file(device, bytes)) << device;
    EXPECT_EQ(bytes, kept) << device;
    auto images = std::make_unique<Images>();
    images->texture_map[7] = 0xDEADBEEFu;
    EXPECT_FALSE(load_raw_texture_file(device, images->texture_map)) << device;
    EXPECT_EQ(images->texture_map[7], 0xDEADBEEFu) << device;
  }
}

TEST(UnusualFiles, SizeBoundHoldsBeforeAndWhileReading) {
  Folder folder;
  const std::vector<uint8_t> kept = {9};
  make_sparse(folder.file("limit.3ds"), max_object_file_bytes);
  make_sparse(folder.file("over.3ds"), max_object_file_bytes + 1);

  std::vector<uint8_t> bytes = kept;
  // Refused from its size, before a byte of it is read (what is counted
  // besides is the reading of /proc/self/io itself).
  const uint64_t before = bytes_read_so_far();
  EXPECT_FALSE(read_whole_file(folder.file("over.3ds"), bytes));
  EXPECT_LT(bytes_read_so_far() - before, 65536u);
  EXPECT_EQ(bytes, kept);
  ObjectFile file;
  EXPECT_FALSE(read_object_file(folder.file("over.3ds"), file));
  EXPECT_TRUE(read_whole_file(folder.file("limit.3ds"), bytes));
  EXPECT_EQ(bytes.size(), max_object_file_bytes);
  bytes = kept;

  // A file the kernel makes while it is read reports size 0 beforehand;
  // only the count of what was read can stop it.
  ASSERT_TRUE(read_whole_file("/proc/self/maps", bytes));
  ASSERT_GT(bytes.size(), 64u);
  bytes = kept;
  EXPECT_FALSE(read_whole_file("/proc/self/maps", bytes, 64));
  EXPECT_EQ(bytes, kept);
}

#ifndef BRANDLOW_SANITIZED
// Virtual size of this process in bytes, from /proc/self/status.
std::size_t virtual_size() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) return std::strtoull(line.c_str() + 7, nullptr, 10) * 1024;
  return 0;
}

// Runs `body` in a child process whose address space may grow by only
// `headroom()` bytes (asked in the child, which may measure what it needs)
// and returns its exit status: body's value, 3 when no limit could be set,
// 5 when an exception left body, 128 + the signal that ended it. The limit
// is to fall on the large allocations of the code under test: blocks of
// 128 KiB and more are mapped on their own, and the room the heap has free
// from earlier tests is taken up first, so none of them comes from there.
template <class Headroom, class Body>
int run_with_memory_limit(Headroom headroom, Body body) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    malloc_trim(0);
    while (mallinfo2().fordblks >= std::size_t{256} << 10)
      if (std::malloc(32 << 10) == nullptr) _exit(3);
    const std::size_t room = headroom();
    const rlim_t bytes = virtual_size() + room;
    const rlimit limit{bytes, bytes};
    if (room == 0 || bytes == room || setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
    int code = 0;
    try {
      code = body();
    } catch (...) {
      code = 5;
    }
    _exit(code);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
#endif

TEST(UnusualFiles, RefusedMemoryIsAFailedReadNotAnAbort) {
#ifdef BRANDLOW_SANITIZED
  GTEST_SKIP() << "the sanitizers' shadow memory does not fit an address-space limit";
#else
  Folder folder;
  make_sparse(folder.file("big.asc"), max_object_file_bytes);
  make_sparse(folder.file("image.raw"), raw_texture_bytes);
  std::vector<uint32_t> texture(image_texels, 0xA5C3E1F7u);
  // Room for a little more than the process has, not for the object file
  // or the RAW image's staging.
  const int status = run_with_memory_limit([] { return std::size_t{256} << 10; }, [&] {
    std::vector<uint8_t> bytes;
    ObjectFile file;
    if (read_whole_file(folder.file("big.asc"), bytes) || read_object_file(folder.file("big.asc"), file)) return 4;
    if (load_raw_texture_file(folder.file("image.raw"), texture.data())) return 6;
    return std::all_of(texture.begin(), texture.end(), [](uint32_t t) { return t == 0xA5C3E1F7u; }) ? 0 : 7;
  });
  EXPECT_EQ(status, 0) << "3: no limit set, 4: the object file was read, 5: an exception left the reader, "
                          "6: the RAW image was read, 7: the texture changed";
  EXPECT_TRUE(load_raw_texture_file(folder.file("image.raw"), texture.data())) << "the image itself is good";
#endif
}

TEST(UnusualFiles, RefusedMemoryWhilePreparingKeepsTheMeshAndTheKeptFile) {
#ifdef BRANDLOW_SANITIZED
  GTEST_SKIP() << "the sanitizers' shadow memory does not fit an address-space limit";
#else
  // 40,000 vertices and faces: the mesh arrays take 5 MB, preparing them
  // a further 2 MB of edge table.
  constexpr uint16_t n = 40000;
  std::vector<Vec3> vertices(n);
  std::vector<Face> faces(n);
  for (uint16_t i = 0; i < n; ++i) {
    vertices[i] = {static_cast<float>(i), static_cast<float>(i % 7), static_cast<float>(i % 13)};
    faces[i] = {i, static_cast<uint16_t>((i + 1) % n), static_cast<uint16_t>((i + 2) % n)};
  }
  ObjectFile file;
  file.kind = ObjectKind::tds;
  file.bytes = build_3ds(vertices.data(), n, faces.data(), n);
  ObjectFile small;
  small.kind = ObjectKind::tds;
  small.bytes = build_3ds(vertices.data(), 3, faces.data(), 1);
  // Room for the mesh arrays and 1 MiB more (the import's copy of the file
  // for the kept one fits), not for the edge table.
  const auto mesh_arrays = [] {
    const std::size_t before = virtual_size();
    Mesh probe;
    probe.vertex_count = n;
    probe.face_count = n;
    if (!allocate_mesh(probe, AllocateMode::full)) return std::size_t{0};
    const std::size_t room = virtual_size() - before;
    free_mesh(probe, AllocateMode::full);
    return room + (std::size_t{1} << 20);
  };
  struct Case {
    const char* name;
    bool (*load)(Mesh&, ObjectFile& kept, const ObjectFile& file);
  };
  const Case cases[] = {
      {"start-up or cur object",
       [](Mesh& mesh, ObjectFile&, const ObjectFile& f) {
         return static_cast<bool>(load_object(mesh, f, 0));
       }},
      {"N",
       [](Mesh& mesh, ObjectFile& kept, const ObjectFile& f) {
         return import_object(mesh, kept, ObjectFile(f), ImportMode::replace, 0).ok();
       }},
  };
  for (const Case& c : cases) {
    Mesh mesh;
    ObjectFile kept = small;
    ASSERT_TRUE(load_object(mesh, small, 0));
    const int status = run_with_memory_limit(mesh_arrays, [&] {
      if (c.load(mesh, kept, file)) return 4;
      return mesh.vertex_count == 3 && mesh.face_count == 1 && kept.bytes == small.bytes ? 0 : 6;
    });
    EXPECT_EQ(status, 0) << c.name << ": 3: no limit set, 4: the mesh was prepared, 5: an exception left the "
                         << "loader, 6: the mesh or the kept file changed";
    // With memory the same file loads.
    EXPECT_TRUE(c.load(mesh, kept, file)) << c.name;
    EXPECT_EQ(mesh.vertex_count, n) << c.name;
  }
#endif
}

TEST(UnusualFiles, SavedFilesTakeTheUmaskOrKeepTheOldMode) {
  Folder folder;
  const std::vector<uint8_t> bytes = {'n', 'e', 'w'};
  struct Case {
    mode_t umask_value;
    int old_mode;  // -1: no file there yet
    mode_t expected;
  };
  const Case cases[] = {
      {077, -1, 0600}, {022, -1, 0644}, {002, -1, 0664}, {027, -1, 0640},
      {022, 0600, 0600}, {022, 0664, 0664}, {077, 0644, 0644}, {000, 0400, 0400},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = folder.file(("object" + std::to_string(n++) + ".asc").c_str());
    if (c.old_mode >= 0) {
      write_bytes(path, {'o', 'l', 'd'});
      ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(c.old_mode)), 0);
    }
    const mode_t previous = umask(c.umask_value);
    const bool written = static_cast<bool>(write_file_replacing(path, bytes));
    umask(previous);
    ASSERT_TRUE(written) << path;
    EXPECT_EQ(mode_of(path), c.expected) << "umask " << std::oct << c.umask_value << ", old " << c.old_mode;
  }
  std::vector<uint8_t> back;
  ASSERT_TRUE(read_whole_file(folder.file("object7.asc"), back));
  EXPECT_EQ(back, bytes);
  EXPECT_EQ(folder.names().size(), std::size(cases));  // no temporary left
}

TEST(FileReplace, NewBytesReplaceALongerOldFileWhole) {
  Folder folder;
  const std::string target = folder.file("object.3ds");
  std::ofstream(target) << std::string(100000, 'x');
  // More than one read block, so the reader has to append.
  std::vector<uint8_t> bytes(70000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE(write_file_replacing(target, bytes));

  std::vector<uint8_t> read;
  ASSERT_TRUE(read_whole_file(target, read));
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"object.3ds"});
}

TEST(FileReplace, FailedReplaceKeepsTheTargetAndLeavesNoTemporaryFile) {
  Folder folder;
  // A target that is a folder with a file in it cannot be renamed over.
  const fs::path target = folder.file("object.asc");
  fs::create_directory(target);
  std::ofstream(target / "kept") << "old";
  const std::vector<uint8_t> bytes = {1, 2, 3};
  // Each failure says why, in the system's words.
  EXPECT_STREQ(write_file_replacing(target.string(), bytes).reason, "Is a directory");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"object.asc"});
  EXPECT_TRUE(fs::exists(target / "kept"));

  EXPECT_STREQ(write_file_replacing(folder.file("no-such-folder/object.asc"), bytes).reason,
               "No such file or directory");
}

// A process that makes `name` in `folder` as a write's temporary file, locks
// it, then is killed (`stay` false) or waits to be killed at the end of the
// test (`stay` true), holding the lock. Its process number, from the child.
pid_t make_temporary_in_child(const std::string& folder, const std::string& name_before_pid, bool stay,
                              const std::string& fixed_name = "") {
  int ready[2];
  EXPECT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    const std::string name =
        fixed_name.empty() ? name_before_pid + std::to_string(getpid()) + ".Ab12Cd" : fixed_name;
    const int fd = open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
      write(fd, "half a save", 11);
      flock(fd, LOCK_EX);
    }
    write(ready[1], "x", 1);
    if (!stay) raise(SIGKILL);
    for (;;) pause();
  }
  char c = 0;
  EXPECT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  close(ready[1]);
  if (!stay) waitpid(child, nullptr, 0);
  return child;
}

TEST(FileReplace, TheNextSaveRemovesTheLeftoversOfKilledSavesAndNothingElse) {
  Folder folder;
  const std::string here = folder.file("");
  // A save killed halfway, and one still under way in a live process.
  const pid_t dead = make_temporary_in_child(here, ".object.asc.brandlow-", false);
  const std::string dead_leftover = ".object.asc.brandlow-" + std::to_string(dead) + ".Ab12Cd";
  const pid_t live = make_temporary_in_child(here, ".object.3ds.brandlow-", true);
  const std::string live_temporary = ".object.3ds.brandlow-" + std::to_string(live) + ".Ab12Cd";
  // A live process's name on a file nobody locks: still not ours to remove.
  const std::string live_unlocked = ".third.asc.brandlow-" + std::to_string(live) + ".Mm3Nn4";
  std::ofstream(folder.file(live_unlocked.c_str())) << "live";
  // A dead writer's name on a file a live process holds locked: a writer
  // of another process space, whose number means nothing here.
  const std::string locked = ".other.asc.brandlow-" + std::to_string(dead) + ".Zz9yX8";
  const pid_t holder = make_temporary_in_child(here, "", true, locked);
  // Names that are not a write's temporary file, and a link.
  const std::vector<std::string> others = {
      ".object.asc.Ab12Cd", ".object.asc.brandlow-" + std::to_string(dead) + ".toolong",
      "object.asc.brandlow-" + std::to_string(dead) + ".Ab12Cd", "notes.txt"};
  for (const std::string& name : others) std::ofstream(folder.file(name.c_str())) << "mine";
  const std::string link = ".linked.asc.brandlow-" + std::to_string(dead) + ".Qq1Ww2";
  ASSERT_EQ(symlink("notes.txt", folder.file(link.c_str()).c_str()), 0);

  const std::vector<uint8_t> bytes = {1, 2, 3};
  ASSERT_TRUE(write_file_replacing(folder.file("object.asc"), bytes));
  std::vector<std::string> names = folder.names();
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = others;
  expected.insert(expected.end(), {"object.asc", live_temporary, live_unlocked, locked, link});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  for (const pid_t p : {live, holder}) {
    kill(p, SIGKILL);
    waitpid(p, nullptr, 0);
  }
  // With its process gone, the next save takes the other leftover too.
  ASSERT_TRUE(write_file_replacing(folder.file("object.asc"), bytes));
  EXPECT_FALSE(fs::exists(folder.file(live_temporary.c_str())));
}

std::string content_of(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

TEST(FileReplace, ThroughALinkTheFileItNamesIsReplacedInItsFolderAndKeepsItsMode) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link name, what it holds
    const char* target;                                      // the file written, "" for none
  };
  Folder folder;
  fs::create_directory(folder.file("sub"));
  const std::string absolute = folder.file("sub/absolute.asc");
  const Case cases[] = {
      {"a link beside its file", {{"one.asc", "real.asc"}}, "real.asc"},
      {"a link into another folder", {{"two.asc", "sub/deep.asc"}}, "sub/deep.asc"},
      {"an absolute link", {{"three.asc", absolute}}, "sub/absolute.asc"},
      {"a chain, each taken from its own folder",
       {{"four.asc", "sub/hop.asc"}, {"sub/hop.asc", "last.asc"}},
       "sub/last.asc"},
      {"a dangling link", {{"five.asc", "sub/new.asc"}}, "sub/new.asc"},
  };
  const std::vector<uint8_t> bytes = {'n', 'e', 'w'};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = folder.file(c.target);
    const bool existed = std::string(c.name) != "a dangling link";
    if (existed) {
      std::ofstream(target) << "old";
      ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    }
    for (const auto& [link, held] : c.links)
      ASSERT_EQ(symlink(held.c_str(), folder.file(link.c_str()).c_str()), 0);
    const std::string written = folder.file(c.links[0].first.c_str());
    ASSERT_TRUE(write_file_replacing(written, bytes));
    // The link is still the link, and the file it names holds the bytes.
    struct stat info {};
    ASSERT_EQ(lstat(written.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(fs::read_symlink(written).string(), c.links[0].second);
    EXPECT_EQ(content_of(target), "new");
    if (existed) {
      EXPECT_EQ(mode_of(target), 0640u);
    }
  }
  // No temporary file is left in either folder.
  for (const char* sub : {"", "sub"})
    for (const fs::directory_entry& e : fs::directory_iterator(folder.file(sub)))
      EXPECT_EQ(leftover_process(e.path().filename().c_str()), 0) << e.path();

  // A loop of links is refused, and nothing is written.
  ASSERT_EQ(symlink("loop-b", folder.file("loop-a").c_str()), 0);
  ASSERT_EQ(symlink("loop-a", folder.file("loop-b").c_str()), 0);
  EXPECT_STREQ(write_file_replacing(folder.file("loop-a"), bytes).reason,
               "Too many levels of symbolic links");

  // A name of a hard-linked file becomes a file of its own; the other name
  // keeps the old content.
  std::ofstream(folder.file("hard.asc")) << "old";
  ASSERT_EQ(link(folder.file("hard.asc").c_str(), folder.file("other-name.asc").c_str()), 0);
  ASSERT_TRUE(write_file_replacing(folder.file("hard.asc"), bytes));
  EXPECT_EQ(content_of(folder.file("hard.asc")), "new");
  EXPECT_EQ(content_of(folder.file("other-name.asc")), "old");
}

TEST(FileReplace, LeftoverNamesAreKnownByTheirWholeForm) {
  EXPECT_EQ(leftover_process(".object.asc.brandlow-1234.Ab12Cd"), 1234);
  EXPECT_EQ(leftover_process(".a.brandlow-x.brandlow-77.zzzzzz"), 77);
  for (const char* name :
       {"", ".", ".brandlow-12.Ab12Cd", "object.asc.brandlow-12.Ab12Cd", ".object.asc.brandlow-.Ab12Cd",
        ".object.asc.brandlow-12.Ab12C", ".object.asc.brandlow-12.Ab12Cde", ".object.asc.brandlow-12.Ab-2Cd",
        ".object.asc.brandlow-12Ab12Cd", ".object.asc.Ab12Cd"})
    EXPECT_EQ(leftover_process(name), 0) << name;
}

TEST(FileReplace, ReadingAMissingFileFailsAndKeepsTheBytes) {
  Folder folder;
  std::vector<uint8_t> bytes = {9, 8, 7};
  EXPECT_STREQ(read_whole_file(folder.file("missing"), bytes).reason, "No such file or directory");
  EXPECT_EQ(bytes, (std::vector<uint8_t>{9, 8, 7}));
  std::ofstream(folder.file("long")) << "0123456789";
  EXPECT_STREQ(read_whole_file(folder.file("long"), bytes, 9).reason,
               "too large for an object file (over 64 MiB)");
  EXPECT_EQ(bytes, (std::vector<uint8_t>{9, 8, 7}));
}

}  // namespace
}  // namespace brandlow
