// Thousands of main-loop passes of a whole program driven like a restless
// user. Replay a failure with BRANDLOW_SOAK_SEED=<the printed seed>;
// BRANDLOW_SOAK_PASSES makes the run longer.
#include <gtest/gtest.h>

#include <cstdio>

#include "soak/soak_run.h"

// Freed memory that AddressSanitizer holds back would hide a leak behind
// its own growth; a small hold keeps the resident size a fair measure.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=8"; }

namespace brandlow::soak {
namespace {

TEST(Soak, ARestlessUserBreaksNothing) {
  const uint32_t seed = soak_seed();
  const int passes = soak_passes();
  const ScreenSize screen = soak_screen();
  std::printf("soak: seed %u, %d passes, screen %dx%d (BRANDLOW_SOAK_SEED=%u replays)\n", seed, passes,
              screen.width, screen.height, seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  SoakRun run(seed, screen);
  ASSERT_TRUE(run.started());
  run.run(passes);
  const Findings& f = run.findings();

  EXPECT_GE(run.passes_done(), passes);
  EXPECT_EQ(f.fault_count, 0u);
  for (const std::string& fault : f.faults) ADD_FAILURE() << fault;

  // Every drawing model draws something of the object on some of its frames.
  for (int model = 0; model < drawing_model_count; ++model) {
    EXPECT_GT(f.shown[model], 0) << "model " << model << " never shown";
    EXPECT_LT(f.uniform[model], f.shown[model]) << "model " << model << " showed one colour only";
  }

  // Resident memory (less what the bounded undo history holds) stays flat
  // once warmed up, with room for the largest object the run happens to
  // build late.
  constexpr long margin_kib = 32 * 1024;
  EXPECT_GT(f.resident_kib_early, 0);
  EXPECT_LE(f.resident_kib_late, f.resident_kib_early + margin_kib)
      << "resident " << f.resident_kib_early << " KiB early, " << f.resident_kib_late << " KiB late";
  std::printf("soak: frame checksum %016llx, resident %ld KiB early, %ld KiB late\n",
              static_cast<unsigned long long>(f.frame_checksum), f.resident_kib_early, f.resident_kib_late);

  // The run reached what it was meant to exercise (on a view that leaves
  // room for handles and drags).
  if (screen.width < 600 || screen.height < 400) return;
  for (bool seen : f.object_source_seen) EXPECT_TRUE(seen);
  for (bool seen : f.bezier_set_seen) EXPECT_TRUE(seen);
  for (bool seen : f.long_pipe_seen) EXPECT_TRUE(seen);
  for (bool seen : f.blur_seen) EXPECT_TRUE(seen);
  for (bool seen : f.edit_mode_seen) EXPECT_TRUE(seen);
  EXPECT_TRUE(f.zoom_floor_reached);
  EXPECT_TRUE(f.zoom_ceiling_reached);
  EXPECT_GT(f.awkward_objects, 0);
  EXPECT_GT(f.limit_meshes, 0);
  EXPECT_GT(f.reloads, 0);
  EXPECT_GT(f.refused_files, 0);
  EXPECT_GT(f.cancelled_dialogs, 0);
  EXPECT_GT(f.handle_drags, 0);
  EXPECT_GT(f.side_panel_drags, 0);
  // The editing sequences each ran and checked their moves and saves.
  EXPECT_GT(f.view_drags_unedited, 0);
  EXPECT_GT(f.area_drags_editing, 0);
  EXPECT_GT(f.element_drags, 0);
  EXPECT_GT(f.still_clicks, 0);
  EXPECT_GT(f.path_drags_editing, 0);
  EXPECT_GT(f.saves_compared, 0);
  EXPECT_GT(f.moved_merges, 0);
  EXPECT_GT(f.profiles_after_pot, 0);
  EXPECT_GT(f.undos, 0);
  EXPECT_GT(f.redos, 0);
  EXPECT_GT(f.history_states_compared, 0);
  std::printf(
      "soak: %d unedited view drags, %d area and %d element drags while editing, %d still clicks, "
      "%d path drags, %d moved merges replaced, %d profile objects after the teapot, "
      "%d saves compared; %d undos, %d redos, %d passes compared with their history state\n",
      f.view_drags_unedited, f.area_drags_editing, f.element_drags, f.still_clicks, f.path_drags_editing,
      f.moved_merges, f.profiles_after_pot, f.saves_compared, f.undos, f.redos, f.history_states_compared);
}

}  // namespace
}  // namespace brandlow::soak
