// The SDL backend without a display: SDL's dummy video driver gives it a
// window in memory, and the events are the ones the test pushes.
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace brandlow {
namespace {

namespace fs = std::filesystem;

// The backend takes a function that decides which video drivers it accepts. shows_windows refuses
// the dummy driver, so the fixture passes this one instead.
bool dummy_driver(const char* driver) { return driver != nullptr && std::strcmp(driver, "dummy") == 0; }

// Turns a message into text, so that a message and its absence compare in one check and a failure
// prints readable values.
std::string describe(const std::optional<Message>& m) {
  if (!m) return "none";
  char text[80];
  std::snprintf(text, sizeof text, "{0x%03X, 0x%X, (%d, %d)}", m->message, m->wparam, lparam_x(m->lparam),
                lparam_y(m->lparam));
  return text;
}

// The zeroed event leaves the repeat count and window id at 0; the state is set to agree with the
// type, as in a real event.
SDL_Event key_event(uint32_t type, SDL_Keycode key, uint16_t modifiers) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.mod = modifiers;
  return e;
}

// The mask of held buttons is part of SDL's motion event, but the expected messages carry the
// position alone.
SDL_Event motion_event(int x, int y, uint32_t buttons = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = buttons;
  return e;
}

// The number of clicks lets a test build the second press of a double click, which SDL marks with
// 2.
SDL_Event button_event(uint32_t type, uint8_t button, int x, int y, uint8_t clicks = 1) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = clicks;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// The position travels in the event itself, and the expected message takes it from there.
SDL_Event wheel_event(int steps_x, int steps_y, uint32_t direction, int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.x = steps_x;
  e.wheel.y = steps_y;
  e.wheel.direction = direction;
  e.wheel.mouseX = x;
  e.wheel.mouseY = y;
  return e;
}

// What data1 and data2 mean depends on the event; for a size change they are width and height.
SDL_Event window_event(uint8_t what, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

SDL_Event plain_event(uint32_t type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

// One SDL event and what must come of it; no message means that the event is ignored.
struct EventCase {
  std::string name;
  SDL_Event event;
  std::optional<Message> message;
};

// Every event the program takes, and the neighbours it must leave alone.
std::vector<EventCase> event_table() {
  // Two tests walk this table: one converts each event directly, the other sends it through SDL
  // and the backend. Every row must therefore stand on its own and not depend on the row before.
  std::vector<EventCase> table;
  struct Key {
    const char* name;
    SDL_Keycode key;
    uint32_t code;
  };
  // The third value is the code the program expects, which is the Windows virtual-key code of that
  // key.
  std::vector<Key> keys = {{"space", SDLK_SPACE, 0x20},      {"tab", SDLK_TAB, 0x09},
                           {"escape", SDLK_ESCAPE, 0x1B},    {"up", SDLK_UP, 0x26},
                           {"keypad +", SDLK_KP_PLUS, 0x6B}, {"keypad -", SDLK_KP_MINUS, 0x6D}};
  // SDL names a letter key by its lower case character, the message by the upper case one: SDLK_v,
  // at i = 21, becomes 'V'.
  for (int i = 0; i < 26; ++i) keys.push_back({"letter", SDLK_a + i, static_cast<uint32_t>('A' + i)});
  for (int i = 0; i < 10; ++i) keys.push_back({"digit", SDLK_0 + i, static_cast<uint32_t>('0' + i)});
  // F1 to F12 run from 0x70 to 0x7B. F13 stands among the unknown keys below, so the range must
  // end here.
  for (int i = 0; i < 12; ++i) keys.push_back({"F key", SDLK_F1 + i, static_cast<uint32_t>(0x70 + i)});
  struct Held {
    const char* name;
    uint16_t modifiers;
    uint32_t lparam;
  };
  // Only Ctrl and Shift travel with a key; locks, Alt and the logo key do not.
  const Held held[] = {{"", KMOD_NONE, 0},
                       {" +left ctrl", KMOD_LCTRL, key_ctrl},
                       {" +right ctrl", KMOD_RCTRL, key_ctrl},
                       {" +left shift", KMOD_LSHIFT, key_shift},
                       {" +right shift", KMOD_RSHIFT, key_shift},
                       {" +ctrl+shift", KMOD_LCTRL | KMOD_RSHIFT, key_ctrl | key_shift},
                       {" +locks, alt, logo", KMOD_CAPS | KMOD_NUM | KMOD_LALT | KMOD_RGUI, 0}};
  // Each key is tried with seven states of the modifiers and once as a release, which gives no
  // message.
  for (const Key& k : keys) {
    // SDL's own key name tells apart the rows that share a name such as "letter".
    const std::string name = std::string(k.name) + " " + SDL_GetKeyName(k.key);
    for (const Held& h : held) {
      table.push_back(
          {name + h.name, key_event(SDL_KEYDOWN, k.key, h.modifiers), key_message(k.code, h.lparam)});
    }
    table.push_back({name + " released", key_event(SDL_KEYUP, k.key, KMOD_NONE), std::nullopt});
  }
  // Keys the program does not know, among them the main row's + and -.
  const SDL_Keycode unknown_keys[] = {SDLK_DOWN,   SDLK_LEFT,     SDLK_RIGHT,  SDLK_RETURN, SDLK_BACKSPACE,
                                      SDLK_DELETE, SDLK_LCTRL,    SDLK_RSHIFT, SDLK_PLUS,   SDLK_MINUS,
                                      SDLK_EQUALS, SDLK_KP_ENTER, SDLK_KP_5,   SDLK_F13,    SDLK_UNKNOWN,
                                      0xE9 /* a letter of another alphabet */};
  for (const SDL_Keycode key : unknown_keys) {
    // The keys are tried with Ctrl as well, since a held modifier must not make an unknown key
    // known.
    for (const uint16_t modifiers : {uint16_t{KMOD_NONE}, uint16_t{KMOD_LCTRL}}) {
      table.push_back({std::string("unknown key ") + SDL_GetKeyName(key),
                       key_event(SDL_KEYDOWN, key, modifiers), std::nullopt});
    }
  }

  // The pointer, also outside the window while a drag holds it.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{17, 230}, std::pair{-4, -9}, std::pair{1919, 1109}}) {
    table.push_back({"motion", motion_event(x, y), mouse_message(wm_mousemove, x, y)});
    // A drag differs from a plain motion in SDL's button mask alone, so both give the same
    // message.
    table.push_back(
        {"motion, left held", motion_event(x, y, SDL_BUTTON_LMASK), mouse_message(wm_mousemove, x, y)});
    table.push_back({"left press", button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y),
                     mouse_message(wm_lbuttondown, x, y)});
    table.push_back({"left release", button_event(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y),
                     mouse_message(wm_lbuttonup, x, y)});
    table.push_back({"right press", button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, x, y),
                     mouse_message(wm_rbuttondown, x, y)});
    table.push_back({"right release", button_event(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, x, y),
                     mouse_message(wm_rbuttonup, x, y)});
  }
  // The second press of a double click arrives as an ordinary press; there is no message of its
  // own for it.
  table.push_back({"left double press", button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6, 2),
                   mouse_message(wm_lbuttondown, 5, 6)});
  for (const uint8_t button : {uint8_t{SDL_BUTTON_MIDDLE}, uint8_t{SDL_BUTTON_X1}, uint8_t{SDL_BUTTON_X2}}) {
    table.push_back({"other button press", button_event(SDL_MOUSEBUTTONDOWN, button, 5, 6), std::nullopt});
    table.push_back({"other button release", button_event(SDL_MOUSEBUTTONUP, button, 5, 6), std::nullopt});
  }

  // Steps away from the user are positive, whichever way the desktop scrolls.
  table.push_back({"wheel away", wheel_event(0, 1, SDL_MOUSEWHEEL_NORMAL, 10, 20), wheel_message(1, 10, 20)});
  table.push_back({"wheel towards, 3 steps", wheel_event(0, -3, SDL_MOUSEWHEEL_NORMAL, 300, 5),
                   wheel_message(-3, 300, 5)});
  // With the flipped direction SDL reports the steps with the opposite sign, so -1 has to be
  // turned round to give 1 step away from the user.
  table.push_back(
      {"natural wheel away", wheel_event(0, -1, SDL_MOUSEWHEEL_FLIPPED, 10, 20), wheel_message(1, 10, 20)});
  table.push_back({"natural wheel towards, 2 steps", wheel_event(0, 2, SDL_MOUSEWHEEL_FLIPPED, 7, 8),
                   wheel_message(-2, 7, 8)});
  // Only the vertical steps count, and here they are 0.
  table.push_back({"sideways wheel", wheel_event(2, 0, SDL_MOUSEWHEEL_NORMAL, 10, 20), std::nullopt});

  // The window: a new size and the close; SDL's resize event and the
  // window's other events give nothing (the backend acts on some itself).
  table.push_back({"size changed", window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600),
                   Message{wm_size, 0, make_lparam(800, 600)}});
  // SDL sends the resized event along with the size change for some resizes, so passing on both
  // would report one size twice. The close event of the window is ignored because SDL follows it
  // with SDL_QUIT when the last window closes. All of them carry 800 and 600, so a size taken from
  // the wrong event would show.
  for (const uint8_t what : {SDL_WINDOWEVENT_RESIZED, SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SHOWN,
                             SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_MAXIMIZED, SDL_WINDOWEVENT_CLOSE,
                             SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_ENTER, SDL_WINDOWEVENT_MOVED}) {
    table.push_back({"window event " + std::to_string(what), window_event(what, 800, 600), std::nullopt});
  }
  // SDL's quit becomes the message of a destroyed window, not wm_quit, which comes from post_quit.
  table.push_back({"quit (the window closed)", plain_event(SDL_QUIT), Message{wm_destroy, 0, 0}});
  table.push_back({"text input", plain_event(SDL_TEXTINPUT), std::nullopt});
  table.push_back({"key map changed", plain_event(SDL_KEYMAPCHANGED), std::nullopt});
  return table;
}

// The conversion needs neither a window nor a running backend.
TEST(SdlEvents, EachEventGivesItsMessage) {
  for (const EventCase& c : event_table())
    EXPECT_EQ(describe(message_of(c.event)), describe(c.message)) << c.name;
}

// Driver names must match exactly, including case: "x11" is taken and "X11" is not. A null name,
// which SDL gives when no video driver is running, is refused.
TEST(SdlEvents, OnlyWindowSystemsThatShowWindowsAreTaken) {
  for (const char* driver : {"x11", "wayland"}) EXPECT_TRUE(shows_windows(driver)) << driver;
  for (const char* driver : {"dummy", "offscreen", "evdev", "KMSDRM", "", "X11"}) {
    EXPECT_FALSE(shows_windows(driver)) << driver;
  }
  EXPECT_FALSE(shows_windows(nullptr));
}

// A running backend on the dummy driver with a 64 x 48 window, in a
// scratch folder, with PATH and the display variables the test sets.
class SdlBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name and the process id keep tests that run side by side out of each other's
    // folders.
    folder_ =
        fs::temp_directory_path() /
        ("brandlow_sdl_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
         "_" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // Kept before the change of folder, for TearDown to return to.
    previous_folder_ = fs::current_path();
    // SDL's dummy driver writes its picture files into the current folder, where the upload test
    // counts them.
    fs::current_path(folder_);
    for (const char* name : {"PATH", "DISPLAY", "WAYLAND_DISPLAY"}) {
      const char* value = std::getenv(name);
      // A variable that was not set is saved as no value, which is different from an empty one:
      // TearDown has to unset it again.
      saved_.push_back({name, value != nullptr ? std::optional<std::string>(value) : std::nullopt});
    }
    // Over any SDL_VIDEODRIVER of the environment.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    // The hint has to be set before this line, because SDL reads it when its video part starts.
    platform_ = std::make_unique<SdlPlatform>("brandlow-test", dummy_driver);
    // A failure here ends SetUp and the test body is skipped, but TearDown still runs, so it has
    // to cope with a backend that never got a window.
    ASSERT_TRUE(platform_->ready()) << platform_->failure();
    ASSERT_TRUE(platform_->create_window(64, 48, "test"));
    // What SDL says of the new window is the backend's own business.
    EXPECT_EQ(describe(next()), "none");
  }
  void TearDown() override {
    // The backend goes first, while the environment and the folder it was working with are still
    // in place.
    platform_.reset();
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    // One test alone sets this variable. Unsetting it where it was not set does nothing, and here
    // it is cleared even if that test stops early.
    unsetenv("SDL_VIDEO_DUMMY_SAVE_FRAMES");
    // The process leaves the scratch folder before it is deleted, or later tests would start in a
    // folder that no longer exists.
    fs::current_path(previous_folder_);
    fs::remove_all(folder_);
  }

  // SDL copies the event into its own queue, so the local one may go away. 1 means that it was
  // added; a filtered event gives 0 and an error a negative value.
  static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }
  // The next message, if one is waiting.
  std::optional<Message> next() {
    // Looking first means that get_message is not called when nothing is waiting.
    if (!platform_->peek_message()) return std::nullopt;
    return platform_->get_message();
  }
  // The one window the backend opened.
  static SDL_Window* the_window() {
    // Looks for the window by trying the ids 0 to 63; id 0 belongs to no window, since SDL numbers
    // them from 1.
    for (uint32_t id = 0; id < 64; ++id) {
      if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    }
    return nullptr;
  }
  // Dialog programs of the test: a zenity that prints `answer` and ends.
  void use_dialog_program(const std::string& answer) {
    const fs::path program = folder_ / "zenity";
    // The script names its shell by full path and uses printf, which common shells have built in,
    // so it still works once PATH holds nothing but the scratch folder.
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' '" << answer << "'\n";
    chmod(program.c_str(), 0755);
    // With this folder as the whole PATH, an installed dialog program cannot be found and open a
    // real window.
    setenv("PATH", folder_.c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
  }

  fs::path folder_;
  fs::path previous_folder_;
  // Names and earlier values of the changed environment variables.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  std::unique_ptr<SdlPlatform> platform_;
};

TEST_F(SdlBackend, EachEventPushedToSdlReachesTheProgramAsItsMessage) {
  for (const EventCase& c : event_table()) {
    push(c.event);
    EXPECT_EQ(describe(next()), describe(c.message)) << c.name;
    // One event gives at most one message; a second one would also disturb the next row.
    EXPECT_EQ(describe(next()), "none") << c.name;
  }
}

TEST_F(SdlBackend, ABurstOfMotionIsOneMoveToTheLatestPosition) {
  // Every event SDL holds is taken before an answer, also the ones that
  // arrived after the program last looked (peek_message or wait_message),
  // so the burst has merged by the time get_message hands it on.
  enum class Look { not_before, peek, wait };
  // The same burst is sent three times, with a different look at the queue halfway through each.
  for (const Look look : {Look::not_before, Look::peek, Look::wait}) {
    // Half of the motions come before the look and half after it, so the second half has to merge
    // with a motion the backend may already have taken from SDL.
    for (int i = 1; i <= 150; ++i) push(motion_event(i, 2 * i));
    if (look == Look::peek) {
      // The look leaves the merged motion in place, where the later ones can still replace it.
      EXPECT_TRUE(platform_->peek_message());
    }
    if (look == Look::wait) platform_->wait_message(10);
    for (int i = 151; i <= 300; ++i) push(motion_event(i, 2 * i));
    push(button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 300, 600));
    // The press stops the merging, so 301 cannot replace the motion to 300. It is replaced by 302
    // instead, and the key in turn keeps 303 apart.
    push(motion_event(301, 601));
    push(motion_event(302, 602));
    push(key_event(SDL_KEYDOWN, SDLK_v, KMOD_NONE));
    push(motion_event(303, 603));
    const Message expected[] = {
        mouse_message(wm_mousemove, 300, 600), mouse_message(wm_lbuttondown, 300, 600),
        mouse_message(wm_mousemove, 302, 602), key_message('V'), mouse_message(wm_mousemove, 303, 603)};
    for (const Message& message : expected) {
      // get_message is called directly, because next() would look first and the case without a
      // look would not be tested.
      EXPECT_EQ(describe(platform_->get_message()), describe(message)) << static_cast<int>(look);
    }
    EXPECT_EQ(describe(next()), "none");
  }
}

TEST_F(SdlBackend, QuitComesOnceTheMessagesBeforeItAreTakenWithItsCode) {
  push(key_event(SDL_KEYDOWN, SDLK_F12, KMOD_NONE));
  // The key was pushed before this call and is still in SDL's queue, yet it has to come out ahead
  // of the quit.
  platform_->post_quit(3);
  EXPECT_EQ(describe(next()), describe(key_message(0x7B)));
  // The quit is not used up when it is taken: asking again gives it again, with the same code 3.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(describe(next()), describe(Message{wm_quit, 3, 0}));
}

// A long frame asks whether the user wants to quit: SDL's waiting events
// are looked at, and none is taken.
TEST_F(SdlBackend, AQuitIsSeenAmongTheWaitingEventsWithoutTakingThem) {
  // The questions that follow are asked with more and more events waiting, and the three keys must
  // later come out complete and in order.
  push(key_event(SDL_KEYDOWN, SDLK_m, KMOD_NONE));
  EXPECT_FALSE(platform_->quit_requested());
  push(key_event(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_LSHIFT));
  EXPECT_FALSE(platform_->quit_requested()) << "Shift+Escape is no quit";
  push(key_event(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE));
  EXPECT_TRUE(platform_->quit_requested());
  EXPECT_EQ(describe(next()), describe(key_message('M')));
  EXPECT_EQ(describe(next()), describe(key_message(vk_escape, key_shift)));
  EXPECT_EQ(describe(next()), describe(key_message(vk_escape)));
  // The answer describes what is waiting now; with the Escape taken, no request is left.
  EXPECT_FALSE(platform_->quit_requested());
  push(plain_event(SDL_QUIT));
  EXPECT_TRUE(platform_->quit_requested()) << "the window closed";
}

TEST_F(SdlBackend, AResizedWindowGivesItsLatestSizeOnceAndKeepsThePicture) {
  ClientPixels client = platform_->client_pixels();
  for (int y = 0; y < client.height; ++y) {
    // Every pixel gets a value of its own and none is 0, so a misplaced pixel shows and black can
    // only mean a new one. The last, at x = 63 and y = 47, is 0x002F0040.
    for (int x = 0; x < client.width; ++x) client.pixels[y * client.pitch + x] = 0x00010000u * y + x + 1;
  }
  // A window dragged to a size passes through others on the way.
  SDL_SetWindowSize(the_window(), 80, 40);
  // Both changes happen before the program looks, and one message with the last size results. The
  // size in between is just 40 high, so cutting the picture to it on the way would lose rows 40 to
  // 47.
  SDL_SetWindowSize(the_window(), 96, 60);
  EXPECT_EQ(describe(next()), describe(Message{wm_size, 0, make_lparam(96, 60)}));
  EXPECT_EQ(describe(next()), "none");
  // Asked for again, because the earlier pointer, pitch and size describe the client area before
  // the change.
  client = platform_->client_pixels();
  ASSERT_EQ(client.width, 96);
  ASSERT_EQ(client.height, 60);
  int kept = 0, black = 0;
  for (int y = 0; y < client.height; ++y) {
    for (int x = 0; x < client.width; ++x) {
      const uint32_t p = client.pixels[y * client.pitch + x];
      if (x < 64 && y < 48) {
        // Adds 1 for a pixel that kept both its value and its place.
        kept += p == 0x00010000u * y + x + 1;
      } else {
        black += p == 0;
      }
    }
  }
  EXPECT_EQ(kept, 64 * 48);
  // The new area is 5760 pixels less the 3072 of the old picture, which leaves 2688 black ones.
  EXPECT_EQ(black, 96 * 60 - 64 * 48);
}

TEST_F(SdlBackend, AnUncoveredWindowIsSentWholeAtOnce) {
  // The dummy driver writes a picture file for every upload.
  setenv("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1", 1);
  // Counts the entries of the scratch folder, so nothing else may be written there during this
  // test.
  auto uploads = [&] { return std::distance(fs::directory_iterator(folder_), fs::directory_iterator()); };
  platform_->present();  // the window's first picture
  // The later counts are compared with this one, which leaves open how many uploads the opening
  // took.
  const auto first = uploads();
  platform_->present();  // nothing changed: nothing sent
  EXPECT_EQ(uploads(), first);
  push(window_event(SDL_WINDOWEVENT_EXPOSED));
  // Taking in the event is what sends the picture; no present is called between the two counts.
  // The program itself gets no message.
  EXPECT_EQ(describe(next()), "none");
  EXPECT_EQ(uploads(), first + 1);
  // The uncovering leaves no change behind that would be sent a second time.
  platform_->present();
  EXPECT_EQ(uploads(), first + 1);
}

TEST_F(SdlBackend, WhatArrivesBeforeADialogOrABoxClosesIsDroppedButTheCloseIsKept) {
  use_dialog_program("/chosen/file.asc");
  const FileFilter filters[] = {{"asc objects (*.asc)", "*.asc"}};
  // One way of interrupting the program. The lambdas capture nothing, so they convert to plain
  // function pointers and get the backend as an argument.
  struct Case {
    const char* name;
    void (*show)(SdlPlatform&, std::span<const FileFilter>);
  };
  const Case cases[] = {
      {"open dialog",
       [](SdlPlatform& p, std::span<const FileFilter> f) {
         EXPECT_EQ(p.open_file_dialog("Open", f), "/chosen/file.asc");
       }},
      {"save dialog",
       [](SdlPlatform& p, std::span<const FileFilter> f) {
         EXPECT_EQ(p.save_file_dialog("Save", f), "/chosen/file.asc");
       }},
      {"message box",
       [](SdlPlatform& p, std::span<const FileFilter>) {
         p.message_box("a box", nullptr, MessageIcon::stop);
       }},
  };
  // All cases share one backend, so input that survived one of them would turn up in the next.
  for (const Case& c : cases) {
    // Typed and clicked for the dialog while it was opening.
    push(key_event(SDL_KEYDOWN, SDLK_m, KMOD_NONE));
    push(button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 4));
    push(motion_event(5, 6));
    push(wheel_event(0, 1, SDL_MOUSEWHEEL_NORMAL, 5, 6));
    // The close stands between input events on purpose: what was typed after it has to go as well,
    // and the close itself has to stay.
    push(plain_event(SDL_QUIT));
    push(key_event(SDL_KEYDOWN, SDLK_n, KMOD_LCTRL));
    // None of the events has been taken by the program at this point, so the drop has to reach
    // those still waiting in SDL's queue too.
    c.show(*platform_, std::span<const FileFilter>(filters));
    EXPECT_EQ(describe(next()), describe(Message{wm_destroy, 0, 0})) << c.name;
    EXPECT_EQ(describe(next()), "none") << c.name;
  }
}

}  // namespace
}  // namespace brandlow
