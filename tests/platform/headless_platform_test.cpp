/*
 * Checks the platform that works without a display: its client area is memory that the tests read
 * back with pixel, and its messages and dialog answers are scripted by the tests. Drawing goes
 * into the client area through copy_bitmap, fill_rect or the pointer from client_pixels, and
 * present then reports the changed rectangle through last_presented. Messages and dialog answers
 * are queued first and handed out in order, with a quit held back until the queued messages are
 * gone.
 */
#include "platform/headless_platform.h"

#include <gtest/gtest.h>

#include <vector>

namespace brandlow {
namespace {

TEST(LParam, KeepsSignedClientPositions) {
  struct Case { int x, y; };
  // x takes the low 16 bits and y the high 16, each signed, so -32768 and 32767 are the limits.
  // Case{-1, -5} packs to 0xFFFBFFFF, and reading it back must extend the sign of both halves.
  for (const Case c : {Case{0, 0}, Case{1919, 1109}, Case{-1, -5}, Case{-32768, 32767}}) {
    const uint32_t l = make_lparam(c.x, c.y);
    EXPECT_EQ(lparam_x(l), c.x);
    EXPECT_EQ(lparam_y(l), c.y);
  }
  EXPECT_EQ(make_lparam(3, 2), 0x00020003u);
}

TEST(ClientArea, CopiesOneToOneAndClipsEveryEdge) {
  HeadlessPlatform platform({8, 6});
  ASSERT_TRUE(platform.create_window(8, 6, "t"));
  std::vector<uint32_t> source(4 * 3);
  // Row r, column c holds 4r + c + 1. No value is 0, so a 0 in the client area means a pixel that
  // was not written.
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint32_t>(i + 1);
  // Pitch 4, copied 3 wide: the fourth column of each row never shows.
  platform.copy_bitmap(-1, -1, 3, 3, source.data(), 4);
  EXPECT_EQ(platform.pixel(0, 0), 6u);  // row 1, column 1 of the source
  EXPECT_EQ(platform.pixel(1, 0), 7u);
  EXPECT_EQ(platform.pixel(2, 0), 0u);
  EXPECT_EQ(platform.pixel(0, 1), 10u);
  // Of the 3 x 3 block at (6, 5) just two pixels lie inside the 8 x 6 area, the start of the
  // source's first row.
  platform.copy_bitmap(6, 5, 3, 3, source.data(), 4);
  EXPECT_EQ(platform.pixel(6, 5), 1u);
  EXPECT_EQ(platform.pixel(7, 5), 2u);
  // Far outside or with extreme sizes: nothing written, no fault.
  platform.copy_bitmap(2147483000, 0, 3, 3, source.data(), 4);
  // The right and bottom edges come to -2147483647 + 2147483647 = 0. Edges are exclusive, so pixel
  // (0, 0) stays as it was.
  platform.fill_rect(-2147483647, -2147483647, 2147483647, 2147483647, 0x123456);
  EXPECT_EQ(platform.pixel(0, 0), 6u);
  // The width is cut at column 7, and rows 2 and 3 are filled. The checks below look at the far
  // corner, then just left of the rectangle and just below it.
  platform.fill_rect(2, 2, 100, 2, 0xABCDEF);
  EXPECT_EQ(platform.pixel(7, 3), 0xABCDEFu);
  EXPECT_EQ(platform.pixel(1, 2), 0u);
  EXPECT_EQ(platform.pixel(2, 4), 0u);
}

TEST(ClientArea, DrawnInPlaceAndMarkedItShowsAtTheNextPresent) {
  HeadlessPlatform platform({8, 6});
  EXPECT_EQ(platform.client_pixels().pixels, nullptr);  // no window yet
  ASSERT_TRUE(platform.create_window(8, 6, "t"));
  const ClientPixels client = platform.client_pixels();
  ASSERT_NE(client.pixels, nullptr);
  EXPECT_EQ(client.pitch, 8);
  EXPECT_EQ(client.width, 8);
  EXPECT_EQ(client.height, 6);
  // The pitch counts pixels, not bytes, so this is column 3 of row 2. The write is readable at
  // once, before any present.
  client.pixels[2 * client.pitch + 3] = 0x00ABCDEF;
  EXPECT_EQ(platform.pixel(3, 2), 0x00ABCDEFu);

  // Each present shows what was marked, copied or filled since the last
  // one, clipped to the client area.
  struct Case {
    int x, y, width, height;
    ClientRect shown;
  };
  // In the second row x runs from -2 to 3 and y from 4 to 13, which clips to columns 0 to 2 and
  // rows 4 and 5. The fourth starts exactly on the exclusive right edge. In the last, x + width
  // does not fit in a 32-bit int, so clipping must not rely on that sum.
  const Case cases[] = {{1, 2, 3, 2, {1, 2, 3, 2}},
                        {-2, 4, 5, 9, {0, 4, 3, 2}},
                        {7, -1, 4, 2, {7, 0, 1, 1}},
                        {8, 0, 2, 2, {}},
                        {2147483000, 2147483000, 2147483647, 2147483647, {}}};
  for (const Case& c : cases) {
    platform.mark_changed(c.x, c.y, c.width, c.height);
    platform.present();
    const ClientRect& shown = platform.last_presented();
    EXPECT_EQ(shown.empty(), c.shown.empty()) << c.x << "," << c.y;
    // Empty rectangles are compared by emptiness alone; their position and size carry no meaning.
    if (c.shown.empty()) continue;
    EXPECT_EQ((std::vector<int>{shown.x, shown.y, shown.width, shown.height}),
              (std::vector<int>{c.shown.x, c.shown.y, c.shown.width, c.shown.height}))
        << c.x << "," << c.y;
  }
  platform.mark_changed(0, 0, 1, 1);
  // Two separate changes are joined into the one rectangle that encloses both: from (0, 0) to (6 +
  // 1, 5 + 1), hence 7 x 6.
  platform.fill_rect(6, 5, 1, 1, 0x123456);
  platform.present();
  EXPECT_EQ((std::vector<int>{platform.last_presented().x, platform.last_presented().y,
                              platform.last_presented().width, platform.last_presented().height}),
            (std::vector<int>{0, 0, 7, 6}));
  // The present before this one used up the changes, so nothing is left to show.
  platform.present();
  EXPECT_TRUE(platform.last_presented().empty());
}

TEST(HeadlessPlatform, DeliversScriptThenQuitWithItsCode) {
  HeadlessPlatform platform;
  EXPECT_FALSE(platform.peek_message());
  platform.push_message(key_message('A'));
  platform.post_quit(0);
  platform.push_message(mouse_message(wm_lbuttondown, 5, 7));
  // Looking does not take the message; the next line still gets it.
  ASSERT_TRUE(platform.peek_message());
  EXPECT_EQ(platform.get_message().wparam, uint32_t{'A'});
  // Messages queued before the quit is taken still come first.
  const Message press = platform.get_message();
  EXPECT_EQ(press.message, wm_lbuttondown);
  EXPECT_EQ(lparam_y(press.lparam), 7);
  EXPECT_TRUE(platform.peek_message());
  EXPECT_EQ(platform.get_message().message, wm_quit);
}

TEST(HeadlessPlatform, AnswersDialogsInOrderThenCancels) {
  HeadlessPlatform platform;
  platform.push_dialog_answer("a.3ds");
  platform.push_dialog_answer("b.asc");
  // An empty answer in the queue acts as a cancel, and so does a queue that has run out, as the
  // fourth dialog shows.
  platform.push_dialog_answer(std::nullopt);
  const FileFilter filters[] = {{"3ds objects (*.3ds)", "*.3ds"}};
  // Open and save dialogs take their answers from the one queue.
  EXPECT_EQ(platform.open_file_dialog("Open", filters), "a.3ds");
  EXPECT_EQ(platform.save_file_dialog("Save", filters), "b.asc");
  EXPECT_EQ(platform.open_file_dialog("Open", filters), std::nullopt);
  EXPECT_EQ(platform.save_file_dialog("Save", filters), std::nullopt);
  // Cancelled dialogs are recorded as well.
  ASSERT_EQ(platform.dialogs().size(), 4u);
  EXPECT_EQ(platform.dialogs()[0].filters[0], "3ds objects (*.3ds)|*.3ds");
  EXPECT_FALSE(platform.dialogs()[0].save);
  EXPECT_TRUE(platform.dialogs()[1].save);
  EXPECT_EQ(platform.dialogs()[1].title, "Save");
  platform.message_box("Startup failed.", nullptr, MessageIcon::stop);
  ASSERT_EQ(platform.message_boxes().size(), 1u);
  // A null caption is kept apart from an empty one.
  EXPECT_FALSE(platform.message_boxes()[0].caption.has_value());
  EXPECT_EQ(platform.message_boxes()[0].icon, MessageIcon::stop);
}

}  // namespace
}  // namespace brandlow
