// Whole-file replacement: the target holds either all of the new bytes or
// what it held before, and no temporary file is left behind either way.
#include "io/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace brandlow {
namespace {

namespace fs = std::filesystem;

struct Folder {
  fs::path path;
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "brandlow-replace-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~Folder() { fs::remove_all(path); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(path)) out.push_back(entry.path().filename().string());
    return out;
  }
};

TEST(FileReplace, NewBytesReplaceALongerOldFileWhole) {
  Folder folder;
  const std::string target = (folder.path / "object.3ds").string();
  std::ofstream(target) << std::string(100000, 'x');
  // More than one read block, so the reader has to append.
  std::vector<uint8_t> bytes(70000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE(write_file_replacing(target, bytes));

  std::vector<uint8_t> read;
  ASSERT_TRUE(read_whole_file(target, read));
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"object.3ds"});
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(FileReplace, FailedReplaceKeepsTheTargetAndLeavesNoTemporaryFile) {
  Folder folder;
  // A target that is a folder with a file in it cannot be renamed over.
  const fs::path target = folder.path / "object.asc";
  fs::create_directory(target);
  std::ofstream(target / "kept") << "old";
  const std::vector<uint8_t> bytes = {1, 2, 3};
  EXPECT_FALSE(write_file_replacing(target.string(), bytes));
  EXPECT_EQ(folder.names(), std::vector<std::string>{"object.asc"});
  EXPECT_TRUE(fs::exists(target / "kept"));

  EXPECT_FALSE(write_file_replacing((folder.path / "no-such-folder" / "object.asc").string(), bytes));
}

TEST(FileReplace, ReadingAMissingFileFailsAndKeepsTheBytes) {
  Folder folder;
  std::vector<uint8_t> bytes = {9, 8, 7};
  EXPECT_FALSE(read_whole_file((folder.path / "missing").string(), bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{9, 8, 7}));
}

}  // namespace
}  // namespace brandlow
