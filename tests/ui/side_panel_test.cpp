/*
 * Checks the side panel's two editors, one for profile curves and one for merging, through the
 * bitmap they draw. Drawing puts a handle's id in the top byte of its pixels, and a later press
 * reads that byte back to learn what was grabbed, so a test must draw before it grabs. The grab
 * sets drag state in the panel, drag calls then change the profile or the scene and return the
 * action the caller should take, and the end calls clear that state. The remaining tests cover
 * turning a segment, converting pointer positions and scrolling.
 */
#include "ui/side_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>

#include "geometry/objects.h"

namespace brandlow {
namespace {

// A stand-in for the profile builders' sampler: 12 samples per segment on
// the cubic Bezier curve of its four control points, t = 1/12 .. 1.
void bezier_refresh(Profile& profile, int segment) {
  const auto& q = profile.profile_points;
  for (int i = 1; i <= profile_samples_per_segment; ++i) {
    // Counting from 1 leaves out the segment's first control point, while the last step has t = 1
    // and weights 0, 0, 0, 1, so it lands exactly on the fourth.
    const float t = static_cast<float>(i) / 12.0f, s = 1.0f - t;
    const float w[4] = {s * s * s, 3 * t * s * s, 3 * t * t * s, t * t * t};
    Vec3 p{0, 0, 0};
    for (int k = 0; k < 4; ++k) {
      p.x += w[k] * q[4 * segment + k][0];
      p.y += w[k] * q[4 * segment + k][1];
    }
    // Samples are appended, so the caller has to clear sample_count before the first segment; the
    // second segment then fills entries 12 to 23.
    profile.profile_samples[profile.sample_count++] = p;
  }
}

// A sampler that claims more samples than there is room for.
void runaway_refresh(Profile& profile, int) { profile.sample_count += 100; }

// Fixture with a two-segment profile. The constructor draws it once, so the bitmap already holds
// handle ids when a test makes its first press.
struct Editor {
  std::unique_ptr<SidePanel> panel = std::make_unique<SidePanel>();
  Profile profile;
  SceneState scene;
  DrawContext context;

  Editor() {
    // Segment 0 left, segment 1 right; the long leg P2-P3 runs along row 300.
    const int16_t points[8][2] = {{100, 50}, {100, 120}, {60, 300},  {160, 300},
                                  {250, 60}, {300, 90},  {280, 200}, {330, 250}};
    for (int i = 0; i < 8; ++i) {
      profile.profile_points[i][0] = points[i][0];
      profile.profile_points[i][1] = points[i][1];
    }
    draw();
  }
  void draw() { draw_profile_editor(*panel, profile, context, bezier_refresh); }
  uint32_t at(int x, int y) const { return panel->side_panel_bitmap[y * side_panel_size + x]; }
  // Reads the same byte a press is judged by. Line pixels hold 0 there, which is also the id of
  // point 0.
  uint8_t id_at(int x, int y) const { return static_cast<uint8_t>(at(x, y) >> 24); }
};

TEST(SideHandle, BlockSitsLeftOfThePointAndIsClamped) {
  // The block is 5 by 5 with its corner at (x - 5, y - 2), clamped to columns 0 to 390 and rows 3
  // to 393. Thus (200, 100) gives (195, 98), (0, 0) gives (0, 3), and (6, 4) gives (1, 3) because
  // row 2 is raised to 3.
  const struct {
    int x, y, left, top;  // the block's first column and row
  } cases[] = {
      {200, 100, 195, 98}, {0, 0, 0, 3}, {399, 399, 390, 393}, {-30000, 30000, 0, 393}, {6, 4, 1, 3}};
  for (const auto& c : cases) {
    auto panel = std::make_unique<SidePanel>();
    // The id replaces the top byte of the colour: 0xAB gives way to 0x42 and the lower 24 bits
    // stay.
    draw_side_handle(panel->side_panel_bitmap, c.x, c.y, 0x42, 0xAB123456);
    int written = 0;
    for (int y = 0; y < side_panel_rows; ++y)
      for (int x = 0; x < side_panel_size; ++x) {
        const uint32_t v = panel->side_panel_bitmap[y * side_panel_size + x];
        const bool in_block = x >= c.left && x < c.left + 5 && y >= c.top && y < c.top + 5;
        ASSERT_EQ(v, in_block ? 0x42123456u : 0u) << c.x << "," << c.y << " at " << x << "," << y;
        written += in_block;
      }
    EXPECT_EQ(written, 25);
  }
}

TEST(ProfileEditor, DrawsAxisLegsHandlesAndSamples) {
  Editor e;
  EXPECT_EQ(e.at(399, 0), side_background);
  EXPECT_EQ(e.at(200, 399), side_background);
  EXPECT_EQ(e.at(98, 50), (0u << 24) | handle_red);    // P0 at (100, 50)
  EXPECT_EQ(e.at(325, 250), (7u << 24) | handle_red);  // P7 at (330, 250)
  EXPECT_EQ(e.at(12, 15), (uint32_t{axis_a_id} << 24) | handle_cyan);
  EXPECT_EQ(e.at(27, 31), (uint32_t{axis_b_id} << 24) | handle_cyan);
  EXPECT_EQ(e.at(22, 22), overlay_green);    // on the axis line, id 0
  EXPECT_EQ(e.at(100, 300), overlay_green);  // on the leg P2-P3
  EXPECT_EQ(e.at(29, 30), overlay_green);    // the axis is drawn over B's block
  EXPECT_EQ(e.profile.sample_count, 24);
  // The last sample of each segment is its last control point, just right
  // of that point's handle block and past the end of its leg.
  EXPECT_EQ(e.at(160, 300), sample_white);
  EXPECT_EQ(e.at(330, 250), sample_white);
  // Drawing leaves the shared context aimed at the side panel, with a pitch counted in pixels.
  EXPECT_EQ(e.context.draw_target, e.panel->side_panel_bitmap);
  EXPECT_EQ(e.context.draw_pitch, 400u);

  // Every frame starts again from an empty sample list.
  e.draw();
  EXPECT_EQ(e.profile.sample_count, 24);
  // This sampler adds 100 per call, yet the count must end at 24, or later readers would run past
  // the samples really stored.
  draw_profile_editor(*e.panel, e.profile, e.context, runaway_refresh);
  EXPECT_EQ(e.profile.sample_count, 24);
  // Without a sampler the list stays empty, and the pixel that held the last sample of segment 0
  // is background again, which shows that the panel is cleared before each drawing.
  draw_profile_editor(*e.panel, e.profile, e.context, nullptr);
  EXPECT_EQ(e.profile.sample_count, 0);
  EXPECT_EQ(e.at(160, 300), side_background);
}

// With the builders' own sampler every sample shows as a white pixel at
// its rounded place.
TEST(ProfileEditor, BuilderSamplesAreWhitePixels) {
  Editor e;
  draw_profile_editor(*e.panel, e.profile, e.context, profile_refresh);
  ASSERT_EQ(e.profile.sample_count, 24);
  for (int i = 0; i < 24; ++i) {
    const Vec3& s = e.profile.profile_samples[i];
    EXPECT_EQ(e.at(static_cast<int>(std::lrint(s.x)), static_cast<int>(std::lrint(s.y))), sample_white) << i;
  }
  // The entry after the 24 samples is still zero, so the sampler did not write beyond its share.
  EXPECT_EQ(e.profile.profile_samples[24].x, 0.0f);
}

TEST(ProfileEditor, PressOnALinePixelGrabsPointZero) {
  Editor e;
  e.profile.profile_points[0][0] = 10;  // drag state of an earlier press
  ASSERT_EQ(e.id_at(100, 300), 0);
  // The pixel lies on the leg P2-P3, far from the handle of P0, but its id byte is 0 and the grab
  // goes by that byte alone.
  profile_grab(*e.panel, CurObject::rs, 0, {100, 300});
  EXPECT_TRUE(e.panel->profile_drag);
  EXPECT_EQ(e.panel->profile_drag_id, 0u);
  EXPECT_EQ(profile_drag(*e.panel, e.profile, e.context, {120, 330}, bezier_refresh),
            SideAction::rebuild_profile);
  // The point takes the pointer's place outright, with no offset kept from where the press landed.
  EXPECT_EQ(e.profile.profile_points[0][0], 120);
  EXPECT_EQ(e.profile.profile_points[0][1], 330);
  EXPECT_EQ(e.at(118, 330), handle_red);  // redrawn at its new place
}

TEST(ProfileEditor, ClampedHandleStillGrabsAndThePointKeepsItsPlace) {
  Editor e;
  // P5 at (1, 398) would have its block at (-4, 396); clamping moves it to (0, 393), so the pixel
  // (2, 395) belongs to it. The redraw is needed because the grab looks at the bitmap, not at the
  // points.
  e.profile.profile_points[5][0] = 1;
  e.profile.profile_points[5][1] = 398;
  e.draw();
  EXPECT_EQ(e.id_at(2, 395), 5);
  profile_grab(*e.panel, CurObject::rs, 0, {2, 395});
  EXPECT_TRUE(e.panel->profile_drag);
  EXPECT_EQ(e.panel->profile_drag_id, 5u);
  // A grab records only which handle is held; the coordinates change with the first drag, so a
  // clamped handle does not pull its point inward.
  EXPECT_EQ(e.profile.profile_points[5][0], 1);
  EXPECT_EQ(e.profile.profile_points[5][1], 398);
}

TEST(ProfileEditor, PressesThatGrabNothing) {
  Editor e;
  profile_grab(*e.panel, CurObject::rs, 0, {390, 10});     // background
  profile_grab(*e.panel, CurObject::file, 0, {100, 300});  // no profile object shown
  profile_grab(*e.panel, CurObject::file, 0, {-5, 10});
  profile_grab(*e.panel, CurObject::rs, 0xFF, {-5, 10});  // outside, but no segment selected
  EXPECT_FALSE(e.panel->profile_drag);
  EXPECT_FALSE(e.panel->segment_drag);
  // A merge grab needs editing switched on and a press inside the panel; x = 400 is one past the
  // last column.
  merge_grab(*e.panel, NextmEdit::off, {98, 120});
  merge_grab(*e.panel, NextmEdit::on, {400, 120});
  EXPECT_EQ(e.panel->merge_handle_drag, 0);
  EXPECT_EQ(profile_drag(*e.panel, e.profile, e.context, {10, 10}, bezier_refresh), SideAction::none);
}

TEST(ProfileEditor, PointDraggedBelowThePanelStaysAtItsLastPlace) {
  Editor e;
  profile_grab(*e.panel, CurObject::rs, 0, {298, 90});  // P5 at (300, 90)
  ASSERT_EQ(e.panel->profile_drag_id, 5u);
  // Row 399 is the last one accepted. The moves below fall outside the panel and return none, so
  // they trigger no rebuild.
  EXPECT_EQ(profile_drag(*e.panel, e.profile, e.context, {310, 399}, bezier_refresh),
            SideAction::rebuild_profile);
  for (SidePoint outside :
       {SidePoint{310, 400}, SidePoint{310, 460}, SidePoint{-1, 200}, SidePoint{400, 200}})
    EXPECT_EQ(profile_drag(*e.panel, e.profile, e.context, outside, bezier_refresh), SideAction::none);
  EXPECT_EQ(e.profile.profile_points[5][0], 310);
  EXPECT_EQ(e.profile.profile_points[5][1], 399);
}

TEST(ProfileEditor, AxisHandlesMove) {
  Editor e;
  // The axis ends are stored in axis_handles, apart from the profile points, and their ids map to
  // index 0 and 1. Adding the index to x gives each end its own target, so a mix-up of the two
  // would show.
  for (const auto& [press, id, index] :
       {std::tuple{SidePoint{12, 15}, axis_a_id, 0}, std::tuple{SidePoint{27, 31}, axis_b_id, 1}}) {
    profile_grab(*e.panel, CurObject::rs, 0, press);
    ASSERT_EQ(e.panel->profile_drag_id, id);
    EXPECT_EQ(profile_drag(*e.panel, e.profile, e.context, {50 + index, 60}, bezier_refresh),
              SideAction::rebuild_profile);
    EXPECT_EQ(e.profile.axis_handles[index][0], 50 + index);
    EXPECT_EQ(e.profile.axis_handles[index][1], 60);
    end_profile_drags(*e.panel);
  }
}

TEST(SidePanelDrags, MergeHandleAndProfilePointGrabTogether) {
  Editor e;
  const SidePoint on_p2{58, 300};  // P2 at (60, 300): handle id 2
  // Both grabs read this one pixel. Its id 2 means P2 to the profile editor and handle 2 to the
  // merge editor, so one press can start both drags.
  ASSERT_EQ(e.id_at(on_p2.x, on_p2.y), 2);
  merge_grab(*e.panel, NextmEdit::on, on_p2);
  profile_grab(*e.panel, CurObject::rs, 0, on_p2);
  EXPECT_EQ(e.panel->merge_handle_drag, 2);
  EXPECT_TRUE(e.panel->profile_drag);
  EXPECT_EQ(e.panel->profile_drag_id, 2u);

  // The window procedure ends the move after the merge drag, so the
  // profile point never moves.
  EXPECT_EQ(merge_drag(*e.panel, e.scene, NextmEdit::on, {70, 250}), SideAction::show_and_end);
  EXPECT_EQ(e.scene.merge_position[2], 250);
  EXPECT_EQ(e.profile.profile_points[2][0], 60);
  EXPECT_EQ(e.at(3, 250), (2u << 24) | handle_magenta);  // the panel now shows the merge editor

  end_merge_drag(*e.panel);
  end_profile_drags(*e.panel);
  EXPECT_EQ(e.panel->merge_handle_drag, 0);
  EXPECT_FALSE(e.panel->profile_drag);
  // A held handle of 0 means no merge drag, so repeating the earlier move now changes nothing.
  EXPECT_EQ(merge_drag(*e.panel, e.scene, NextmEdit::on, {70, 250}), SideAction::none);
}

TEST(SidePanelDrags, MergeDragFollowsThePointerPastThePanel) {
  auto panel = std::make_unique<SidePanel>();
  SceneState scene;
  draw_merge_editor(*panel, scene);
  // The ids are 1, 2 and 3; 0 is left to mean that no merge handle is held.
  const auto id_at = [&](int x, int y) { return panel->side_panel_bitmap[y * side_panel_size + x] >> 24; };
  EXPECT_EQ(id_at(198, 200), 1u);
  EXPECT_EQ(id_at(3, 200), 2u);
  EXPECT_EQ(id_at(388, 200), 3u);
  EXPECT_EQ(panel->side_panel_bitmap[0], side_background);

  merge_grab(*panel, NextmEdit::on, {388, 200});
  ASSERT_EQ(panel->merge_handle_drag, 3);
  // The setting keeps the raw y of -37. Only the drawn block is clamped to the panel, so the value
  // can go beyond what the panel shows.
  EXPECT_EQ(merge_drag(*panel, scene, NextmEdit::on, {388, -37}), SideAction::show_and_end);
  EXPECT_EQ(scene.merge_scale_setting, -37);
  EXPECT_EQ(id_at(388, 3), 3u);  // drawn clamped at the top
  // Switching editing off stops the drag even while handle 3 is still held.
  EXPECT_EQ(merge_drag(*panel, scene, NextmEdit::off, {388, 100}), SideAction::none);
  EXPECT_EQ(scene.merge_scale_setting, -37);

  // Setting the handle directly stands for a grab. Handle 1 moves in both directions, and (-10,
  // 450) is stored unclamped while its block is drawn at (0, 393), which covers (3, 395).
  panel->merge_handle_drag = 1;
  merge_drag(*panel, scene, NextmEdit::on, {-10, 450});
  EXPECT_EQ(static_cast<int16_t>(scene.merge_position[0]), -10);
  EXPECT_EQ(scene.merge_position[1], 450);
  EXPECT_EQ(id_at(3, 395), 1u);
}

TEST(SidePanelDrags, SegmentDragTurnsTheSelectedSegment) {
  Editor e;
  // A press outside the panel starts a segment drag instead of a point drag, provided that a
  // profile object is shown and a segment is selected.
  profile_grab(*e.panel, CurObject::rs, 1, {-5, 10});  // a press on a button, say
  ASSERT_TRUE(e.panel->segment_drag);
  EXPECT_EQ(segment_drag(*e.panel, e.profile, e.context, CurObject::rs, 1, 300, 50, bezier_refresh),
            SideAction::rebuild_profile);
  // Angles wrap to one byte: x = 300 gives 300 - 256 = 44, and y = 50 less 100 is -50, which gives
  // 206. The third angle and the other segment stay untouched.
  EXPECT_EQ(e.profile.segment_angles[1][0], 300 & 255);
  EXPECT_EQ(e.profile.segment_angles[1][1], (50 - 100) & 255);
  EXPECT_EQ(e.profile.segment_angles[1][2], 0);
  EXPECT_EQ(e.profile.segment_angles[0][0], 0);
  // The object and the selected segment are checked again on each move, so a drag already under
  // way has no effect once another object is shown or the selection is 0xFF.
  EXPECT_EQ(segment_drag(*e.panel, e.profile, e.context, CurObject::tetr, 1, 300, 50, bezier_refresh),
            SideAction::none);
  EXPECT_EQ(segment_drag(*e.panel, e.profile, e.context, CurObject::rs, 0xFF, 300, 50, bezier_refresh),
            SideAction::none);
  end_profile_drags(*e.panel);
  EXPECT_EQ(segment_drag(*e.panel, e.profile, e.context, CurObject::rs, 1, 10, 10, bezier_refresh),
            SideAction::none);
  EXPECT_EQ(e.profile.segment_angles[1][0], 300 & 255);
}

TEST(SidePanelDrags, SidePanelPointIsRelativeToTheLowerRightCornerAndTheScroll) {
  SidePanel panel;
  // The panel's origin lies 400 left of and 500 above the corner (1920, 1080), at (1520, 580), so
  // the pointer (1600, 700) becomes (80, 120).
  const SidePoint p = side_panel_point(panel, 1920, 1080, 1600, 700);
  EXPECT_EQ(p.x, 80);
  EXPECT_EQ(p.y, 120);
  // A window showing 350 rows scrolls by at most 50.
  for (const auto& [by, scroll] : {std::pair{40, 40}, std::pair{40, 50}, std::pair{-60, 0},
                                   std::pair{2147483647, 50}, std::pair{-2147483647, 0}}) {
    scroll_side_panel(panel, by, 350);
    EXPECT_EQ(panel.scroll, scroll) << by;
  }
  scroll_side_panel(panel, 40, 350);
  // The scroll is added to y, so the same pointer now gives 120 + 40 = 160.
  EXPECT_EQ(side_panel_point(panel, 1920, 1080, 1600, 700).y, 160);
  // A step of 0 still applies the limit for the new height, which takes the scroll from 40 back to
  // 0.
  scroll_side_panel(panel, 0, 400);  // the whole panel fits: no scroll
  EXPECT_EQ(panel.scroll, 0);
}

}  // namespace
}  // namespace brandlow
