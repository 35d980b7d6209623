// Stored reference frames: the whole client area after a fixed run of keys,
// compared pixel for pixel. Each family walks a table of (keys, stored
// frame); every row starts a fresh program on a small screen with a fixed
// random seed, so the frames are the same on every run.
//
// The frames were made on one processor. The estimate instructions (rcp,
// rsqrt) give other low bits on other makers' processors, so the estimates
// that made the frames are stored beside them; where this processor's differ,
// the frames are compared within 2 per channel and the test says so.
//
// scripts/update-reference-frames writes the stored frames again (this test
// with BRANDLOW_UPDATE_FRAMES=1); make test never does.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <variant>

#include "common/estimates.h"
#include "e2e_fixture.h"
#include "io/file_3ds.h"
#include "png_reader.h"
#include "shell/main_loop.h"
#include "shell/png_file.h"
#include "shell/render_options.h"
#include "shell/start_choices.h"

namespace brandlow::e2e {
namespace {

const std::filesystem::path stored_folder = BRANDLOW_SOURCE_DIR "/tests/reference_frames";
const std::filesystem::path output_folder = BRANDLOW_BINARY_DIR "/tests/reference_frames";

// 656 x 356: a 256 x 256 view beside the 400-wide button panel.
constexpr ScreenSize small_screen{656, 356};
// 656 x 500: tall enough for the whole 400 x 400 side panel.
constexpr ScreenSize side_panel_screen{656, 500};

uint16_t fixed_seed() { return 0x5A3C; }

bool updating() {
  const char* value = std::getenv("BRANDLOW_UPDATE_FRAMES");
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// ---- the processor's estimates ----------------------------------------------

constexpr float estimate_probes[] = {1.0f, 0.75f, 3.0f, 100.0f};

uint32_t bits_of(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// "rcp 1 0x3f7ff000" lines, one per instruction and probe.
std::string estimate_lines() {
  std::ostringstream out;
  for (const float probe : estimate_probes) {
    char line[96];
    std::snprintf(line, sizeof line, "rcp %g 0x%08" PRIx32 "\nrsqrt %g 0x%08" PRIx32 "\n", probe,
                  bits_of(rcp_estimate(probe)), probe, bits_of(rsqrt_estimate(probe)));
    out << line;
  }
  return out.str();
}

const std::filesystem::path estimates_path = stored_folder / "estimates.txt";

// ---- comparing ---------------------------------------------------------------

struct FrameDifference {
  long count = 0;
  int first_x = -1, first_y = -1;
  uint32_t expected = 0, got = 0;
};

bool close(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

FrameDifference compare_frames(const std::vector<uint32_t>& expected, const std::vector<uint32_t>& got, int width,
                               int tolerance) {
  FrameDifference difference;
  for (std::size_t i = 0; i < expected.size() && i < got.size(); ++i) {
    if (close(expected[i], got[i], tolerance)) continue;
    if (difference.count++ == 0) {
      difference.first_x = static_cast<int>(i % static_cast<std::size_t>(width));
      difference.first_y = static_cast<int>(i / static_cast<std::size_t>(width));
      difference.expected = expected[i];
      difference.got = got[i];
    }
  }
  return difference;
}

// Equal pixels dimmed to a quarter, differing ones bright magenta.
std::vector<uint32_t> difference_picture(const std::vector<uint32_t>& expected, const std::vector<uint32_t>& got,
                                         int tolerance) {
  std::vector<uint32_t> out(expected.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = close(expected[i], got[i], tolerance) ? (expected[i] >> 2) & 0x003F3F3F : 0x00FF00FF;
  }
  return out;
}

TEST(ReferenceFrameCompare, ExactOrWithinTheToleranceOfEachChannel) {
  const std::vector<uint32_t> expected = {0x00102030, 0x00102030, 0x00102030, 0x00102030};
  const struct {
    std::vector<uint32_t> got;
    int tolerance;
    long count;
    int first_x, first_y;
  } cases[] = {
      {{0x00102030, 0x00102030, 0x00102030, 0x00102030}, 0, 0, -1, -1},
      {{0x00102030, 0x00102031, 0x00112030, 0x00102030}, 0, 2, 1, 0},
      {{0x00102030, 0x00102032, 0x000E2030, 0x00101E30}, 2, 0, -1, -1},
      {{0x00102030, 0x00102030, 0x00102033, 0x000D2030}, 2, 2, 0, 1},
  };
  for (const auto& c : cases) {
    const FrameDifference d = compare_frames(expected, c.got, 2, c.tolerance);
    EXPECT_EQ(d.count, c.count);
    EXPECT_EQ(d.first_x, c.first_x);
    EXPECT_EQ(d.first_y, c.first_y);
  }
}

// ---- the runs ----------------------------------------------------------------

struct FrameCase {
  const char* name;   // stored as NAME.png
  const char* steps;  // after the family's own steps
};

// Steps, separated by blanks: a key name of brandlow-render (F5, Space, B)
// pressed in its own pass, NAME*K pressed K times; +N, N plain passes;
// ldown:X:Y (and lup, rdown, rup, move), a mouse message at a client point;
// open:FILE, the answer of the next open-file dialog (a file of the test
// folder); model:N and object:NAME, a drawing model and an object chosen
// by name between two passes, as brandlow-render --model and --object
// choose them.
struct StartChoice {
  std::optional<int> model;
  std::optional<ObjectChoice> object;
};

struct KeyRun {
  std::vector<std::variant<std::string, StartChoice>> steps;  // script lines, or a choice
  std::vector<std::string> answers;
};

std::optional<ObjectChoice> object_choice_of(const std::string& name) {
  const auto* found = std::find(std::begin(object_choice_names), std::end(object_choice_names), name);
  if (found == std::end(object_choice_names)) return std::nullopt;
  return static_cast<ObjectChoice>(found - std::begin(object_choice_names));
}

KeyRun run_of(const std::string& steps) {
  KeyRun run;
  const auto add_line = [&run](const std::string& line) {
    if (run.steps.empty() || !std::holds_alternative<std::string>(run.steps.back()))
      run.steps.emplace_back("");
    std::get<std::string>(run.steps.back()) += line + "\n";
  };
  std::istringstream words(steps);
  for (std::string word; words >> word;) {
    if (word.rfind("open:", 0) == 0) {
      run.answers.push_back(word.substr(5));
    } else if (word.rfind("model:", 0) == 0) {
      run.steps.emplace_back(StartChoice{std::atoi(word.c_str() + 6), std::nullopt});
    } else if (word.rfind("object:", 0) == 0) {
      const std::optional<ObjectChoice> object = object_choice_of(word.substr(7));
      EXPECT_TRUE(object) << word;
      run.steps.emplace_back(StartChoice{std::nullopt, object});
    } else if (word[0] == '+') {
      add_line("frames " + word.substr(1));
    } else if (word.find(':') != std::string::npos) {
      for (char& c : word) c = c == ':' ? ' ' : c;
      add_line(word);
    } else {
      const std::size_t star = word.find('*');
      const int count = star == std::string::npos ? 1 : std::atoi(word.c_str() + star + 1);
      for (int i = 0; i < count; ++i) add_line("key " + word.substr(0, star));
    }
  }
  return run;
}

// "model:N" of a drawing model.
std::string model_step(DrawingModel model) { return "model:" + std::to_string(value_number(model)); }

class ReferenceFrames : public E2e {
 protected:
  // A fresh program on the tetrahedron, on `screen`, with the fixed seed.
  bool start_program(ScreenSize screen) {
    if (program_) shut_down(*program_);
    program_.reset();
    screen_platform_ = std::make_unique<HeadlessPlatform>(screen);
    program_ = std::make_unique<App>();
    program_->platform = screen_platform_.get();
    program_->seed_source = fixed_seed;
    return start_up(*program_, tetra_path_) == StartupResult::running;
  }

  // Runs `steps`, draws one more pass and returns the client area
  // (presentation ignores the fourth byte).
  std::vector<uint32_t> frame_after(const std::string& steps) {
    const KeyRun run = run_of(steps);
    HeadlessPlatform& platform = *screen_platform_;
    for (const std::string& answer : run.answers) platform.push_dialog_answer((folder_ / answer).string());
    for (const auto& chunk : run.steps) {
      if (const StartChoice* choice = std::get_if<StartChoice>(&chunk)) {
        apply_start_choices(*program_, choice->model, choice->object);
        continue;
      }
      const ScriptResult script = parse_render_script(std::get<std::string>(chunk));
      EXPECT_EQ(script.error, "") << steps;
      for (const RenderStep& step : script.steps) {
        for (int i = 0; i < (step.message ? 1 : step.passes); ++i) {
          if (step.message) platform.push_message(*step.message);
          draw_and_present(*program_);
          EXPECT_FALSE(handle_one_message(*program_).has_value()) << steps;
        }
      }
    }
    draw_and_present(*program_);
    EXPECT_TRUE(platform.message_boxes().empty()) << steps;
    const ClientArea& client = platform.client();
    std::vector<uint32_t> pixels(client.pixels, client.pixels + std::size_t(client.width) * client.height);
    for (uint32_t& p : pixels) p &= 0x00FFFFFF;
    return pixels;
  }

  void TearDown() override {
    if (program_) shut_down(*program_);
    program_.reset();
    E2e::TearDown();
  }

  void SetUp() override {
    E2e::SetUp();
    tetra_path_ = write_file("tetra.3ds", tetrahedron_3ds());
    write_file("merge.3ds", merge_object_3ds());
    const std::string here = estimate_lines();
    if (updating()) {
      std::filesystem::create_directories(stored_folder);
      std::ofstream(estimates_path, std::ios::binary) << here;
      return;
    }
    std::ifstream file(estimates_path, std::ios::binary);
    ASSERT_TRUE(file) << "no " << estimates_path << ": run scripts/update-reference-frames";
    std::stringstream stored;
    stored << file.rdbuf();
    if (stored.str() != here) {
      tolerance_ = 2;
      std::printf(
          "This processor's estimates differ from those that made the stored frames:\n"
          "stored:\n%shere:\n%sso the frames are compared within 2 per channel, not exactly.\n",
          stored.str().c_str(), here.c_str());
    }
  }

  // Two tetrahedra, the second beside the first: a merge leaves out the last
  // four faces of the merged object, so the first one shows.
  static std::vector<uint8_t> merge_object_3ds() {
    Vec3 vertices[8];
    Face faces[8];
    const Vec3 corners[4] = {{1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}};
    const Face tetra[4] = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
    for (int k = 0; k < 2; ++k) {
      for (int i = 0; i < 4; ++i) {
        const float s = k == 0 ? 0.6f : 0.3f;
        vertices[4 * k + i] = {corners[i].x * s + 0.9f, corners[i].y * s - 0.5f * k, corners[i].z * s};
        faces[4 * k + i] = {static_cast<uint16_t>(tetra[i].i0 + 4 * k), static_cast<uint16_t>(tetra[i].i1 + 4 * k),
                            static_cast<uint16_t>(tetra[i].i2 + 4 * k)};
      }
    }
    return build_3ds(vertices, 8, faces, 8);
  }

  // One program for the family: its own steps, then each row's steps in
  // table order, each row seeing what the rows before it left.
  void check_family(ScreenSize screen, const std::string& family_steps, std::span<const FrameCase> cases) {
    ASSERT_TRUE(start_program(screen)) << "start-up failed";
    const int width = screen.width & ~1;
    std::string keys_so_far = family_steps;
    for (const FrameCase& c : cases) {
      SCOPED_TRACE(c.name);
      const std::vector<uint32_t> got = frame_after((&c == cases.data() ? family_steps + " " : "") + c.steps);
      keys_so_far += std::string(" | ") + c.steps;
      if (got.empty()) continue;
      const int height = static_cast<int>(got.size() / static_cast<std::size_t>(width));
      const std::string file = std::string(c.name) + ".png";
      if (updating()) {
        EXPECT_TRUE(write_png((stored_folder / file).string(), got.data(), width, height));
        continue;
      }
      const std::optional<PngPicture> stored = read_png((stored_folder / file).string());
      if (!stored) {
        ADD_FAILURE() << "cannot read the stored frame " << (stored_folder / file);
        continue;
      }
      if (stored->width != width || stored->height != height) {
        ADD_FAILURE() << file << " is " << stored->width << " x " << stored->height << ", the frame " << width
                      << " x " << height;
        continue;
      }
      const FrameDifference d = compare_frames(stored->pixels, got, width, tolerance_);
      if (d.count == 0) continue;
      std::filesystem::create_directories(output_folder);
      const std::filesystem::path got_path = output_folder / (std::string(c.name) + ".got.png");
      const std::filesystem::path diff_path = output_folder / (std::string(c.name) + ".diff.png");
      write_png(got_path.string(), got.data(), width, height);
      write_png(diff_path.string(), difference_picture(stored->pixels, got, tolerance_).data(), width, height);
      char first[128];
      std::snprintf(first, sizeof first, "first at (%d, %d): stored 0x%06" PRIX32 ", drawn 0x%06" PRIX32,
                    d.first_x, d.first_y, d.expected, d.got);
      ADD_FAILURE() << file << ": " << d.count << " pixels differ"
                    << (tolerance_ != 0 ? " by more than 2 in a channel" : "") << ", " << first
                    << "\n  keys: " << keys_so_far << "\n  drawn: " << got_path
                    << "\n  difference: " << diff_path;
    }
  }

  std::string tetra_path_;
  int tolerance_ = 0;
  std::unique_ptr<HeadlessPlatform> screen_platform_;
  std::unique_ptr<App> program_;
};

// A pose set by a "cust" rotation drag (the angles follow the drag, the
// spin stops): F12 three times, then press, move and release in the view.
// Tetrahedron, zoomed out to lie inside the view: three faces show.
const std::string tetra_pose = "F4*3 F12*3 ldown:10:150 move:70:190 lup:70:300";
// Teapot, zoomed out once: turned and tilted so that the spout, the handle
// and the lid show.
const std::string teapot_pose = "object:pot F4 F12*3 ldown:10:150 move:322:210 lup:322:300";

// Every model of the table, from the default on and round to the one before
// it (the models after the default are drawn before "Flat Shading" first
// builds the shade map, as a user pressing Space would see them).
struct ModelCases {
  std::vector<std::string> names, steps;
  std::vector<FrameCase> cases;
  explicit ModelCases(const char* prefix) {
    for (int k = 0; k < drawing_model_count; ++k) {
      const auto model =
          static_cast<DrawingModel>((value_number(default_drawing_model) + k) % drawing_model_count);
      char name[32];
      std::snprintf(name, sizeof name, "%s_model_%02d", prefix, value_number(model));
      names.emplace_back(name);
      steps.push_back(model_step(model));
    }
    for (int k = 0; k < drawing_model_count; ++k) cases.push_back({names[k].c_str(), steps[k].c_str()});
  }
};

TEST_F(ReferenceFrames, EveryDrawingModelOnTheTetrahedron) {
  const ModelCases models("tetra");
  check_family(small_screen, tetra_pose, models.cases);
}

TEST_F(ReferenceFrames, EveryDrawingModelOnTheTeapot) {
  const ModelCases models("teapot");
  check_family(small_screen, teapot_pose, models.cases);
}

// Settings that change the picture, on the teapot; each row starts where the
// row before it left (model 18 at first).
TEST_F(ReferenceFrames, SettingsOnTheTeapot) {
  const FrameCase cases[] = {
      {"rand_shd_model_00", "model:0 U"},
      // "bumps" "rand" is teapot_model_04.
      {"bumps_tex_model_04", "model:4 F6"},
      {"tex_mapp_pxy_model_05", "model:5"},
      {"tex_mapp_pxz_model_05", "F5"},
      {"tex_mapp_pyz_model_05", "F5"},
      {"tex_mapp_sph_model_05", "F5"},
      {"texture_str_model_08", "F5 model:8"},
      {"texture_xor_model_08", "F7"},
      {"texture_none_model_08", "F7"},
      {"ran_light_model_03", "F7 model:3 Tab"},
      // "mot. blur" on and the spin about y again: the faded frames show.
      {"blur_on_model_03", "F1 F12 +4"},
  };
  check_family(small_screen, teapot_pose, cases);
}

TEST_F(ReferenceFrames, EditingOverlays) {
  const FrameCase cases[] = {
      {"edit_vert", "model:2 V"},
      {"edit_face", "V"},
      {"edit_edge", "V"},
      {"set_t_area", "V W"},
      {"b_derives", "W B E"},
  };
  check_family(small_screen, tetra_pose, cases);
}

TEST_F(ReferenceFrames, ObjectsAndEditors) {
  const FrameCase cases[] = {
      {"merged", "model:2 open:merge.3ds M"},
      {"long_pipe_edit", "P"},
      {"long_pipe_tube", "P"},
  };
  check_family(small_screen, tetra_pose, cases);
  // The profile objects with the profile editor and the selected segment's
  // box; "cur.segm." moves the box to the other segment.
  const FrameCase profile_cases[] = {
      {"profile_rs", "model:2 object:rs"},
      {"profile_rs_segment_1", "F9"},
      {"profile_pipe", "object:pipe"},
      {"profile_rsp", "object:rsp"},
  };
  check_family(side_panel_screen, tetra_pose, profile_cases);
}

}  // namespace
}  // namespace brandlow::e2e
