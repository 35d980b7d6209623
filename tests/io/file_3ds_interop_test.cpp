// Interoperation with another 3DS implementation, the assimp command-line
// tool: it must read our files with our counts, and its 3DS files must read
// in our reader. Skipped where assimp is not installed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "io/file_3ds.h"
#include "io/file_replace.h"

extern char** environ;

namespace brandlow {
namespace {

namespace fs = std::filesystem;

// An unset PATH is read as empty and gives false. An empty entry, which a shell takes as the
// working directory, is passed over.
bool assimp_installed() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && access((fs::path(folder) / "assimp").c_str(), X_OK) == 0) return true;
  return false;
}

// Runs assimp with `arguments` (no shell), its output into `output`.
int run_assimp(const std::vector<std::string>& arguments, const std::string& output) {
  std::vector<char*> argv;
  std::string program = "assimp";
  argv.push_back(program.data());
  // The pointers in argv lead into program and these strings, so both must outlive the spawn, and
  // the vector must not grow once pointers are taken.
  std::vector<std::string> copies = arguments;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "assimp", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns an error number instead of setting errno; any value but 0 means that
  // there is no child to wait for.
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A child ended by a signal gives -1, so a crash cannot pass for the exit code 0 the tests ask
  // for.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The label must start the line, and the first such line wins: "Vertices:   12" gives 12, since
// stol skips the blanks. A missing file or label gives -1, which is no possible count; a label
// without a number makes stol throw.
long field_of(const std::string& path, const std::string& label) {
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(label, 0) == 0) return std::stol(line.substr(label.size()));
  return -1;
}

class AssimpInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP leaves SetUp at once and the test body does not run, yet TearDown still does.
    // folder_ is then empty, hence the check there.
    if (!assimp_installed()) GTEST_SKIP() << "assimp is not installed";
    std::string pattern = (fs::temp_directory_path() / "brandlow-assimp-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
  }
  void TearDown() override {
    if (!folder_.empty()) fs::remove_all(folder_);
  }
  std::string file(const char* name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

TEST_F(AssimpInterop, AssimpReadsOurFileWithOurCounts) {
  // A closed strip of 4 x 3 quads around a ring: every vertex distinct.
  std::vector<Vec3> vertices;
  std::vector<Face> faces;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) vertices.push_back({100.0f * i, 50.0f * j, (i % 2) * 10.0f + j});
  for (uint16_t i = 0; i + 1 < 4; ++i)
    for (uint16_t j = 0; j + 1 < 3; ++j) {
      // Vertex (i, j) has index i * 3 + j, so a + 3 is its neighbour in the next row. The 3 x 2
      // cells give two triangles each, 12 faces in all; the first cell makes (0, 3, 4) and (0, 4,
      // 1).
      const uint16_t a = static_cast<uint16_t>(i * 3 + j);
      faces.push_back({a, static_cast<uint16_t>(a + 3), static_cast<uint16_t>(a + 4)});
      faces.push_back({a, static_cast<uint16_t>(a + 4), static_cast<uint16_t>(a + 1)});
    }
  const std::vector<uint8_t> bytes = build_3ds(vertices.data(), 12, faces.data(), 12);
  ASSERT_TRUE(write_file_replacing(file("object.3ds"), bytes));
  ASSERT_EQ(run_assimp({"info", file("object.3ds")}, file("info.txt")), 0);
  EXPECT_EQ(field_of(file("info.txt"), "Vertices:"), 12);
  EXPECT_EQ(field_of(file("info.txt"), "Faces:"), 12);
}

TEST_F(AssimpInterop, OurReaderReadsAssimpFileWithItsCounts) {
  // The temporary stream is closed at the end of the statement, so the file is complete before
  // assimp opens it.
  std::ofstream(file("shape.obj")) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nv 1 1 1\nv 2 1 0\n"
                                      "f 1 2 3\nf 1 3 4\nf 1 4 2\nf 2 3 5\nf 3 5 6\n";
  ASSERT_EQ(run_assimp({"export", file("shape.obj"), file("shape.3ds"), "-f3ds"}, file("export.txt")), 0);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(read_whole_file(file("shape.3ds"), bytes));
  ASSERT_EQ(run_assimp({"info", file("shape.3ds")}, file("info.txt")), 0);
  const long vertices = field_of(file("info.txt"), "Vertices:"), faces = field_of(file("info.txt"), "Faces:");
  const MeshCounts counts = count_3ds(bytes.data(), bytes.size());
  EXPECT_EQ(counts.vertices, vertices);
  EXPECT_EQ(counts.faces, faces);
  // The fixed number ties both face counts to the OBJ text, so the two programs cannot pass by
  // agreeing on a wrong one. Vertices are compared with assimp's count alone.
  EXPECT_EQ(counts.faces, 5);
  std::vector<Vec3> read(counts.vertices + 2);
  std::vector<Face> read_faces(counts.faces);
  EXPECT_EQ(load_3ds(bytes.data(), bytes.size(), read.data(), read_faces.data()).faces, 5);
}

}  // namespace
}  // namespace brandlow
