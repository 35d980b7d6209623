// brandlow-render: the program on the headless platform, for scripted
// renders, screenshots and timing.
#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "frame/app.h"
#include "platform/headless_platform.h"
#include "shell/main_loop.h"
#include "shell/png_file.h"
#include "shell/programs.h"
#include "shell/render_options.h"
#include "shell/save_object.h"
#include "shell/start_choices.h"
#include "shell/startup.h"
#include "shell/view_geometry.h"

namespace brandlow {
namespace {

constexpr const char* program = "brandlow-render";

// Hands back the status so that a caller can print and leave in one return statement.
int bad_options(ProgramStreams streams, const std::string& message) {
  std::fprintf(streams.err, "%s: %s\n", program, message.c_str());
  return exit_bad_options;
}

// One pass of the main loop with `message` (if any) handled after its
// frame; false when the program quit, or had quit already (Escape ends the
// run as it ends the program).
bool run_pass(App& app, HeadlessPlatform& platform, const std::optional<Message>& message) {
  // Tested before the message is queued, so once a quit is posted no later step draws a frame or
  // queues anything.
  if (platform.quit_posted()) return false;
  // Queued ahead of the frame so that handle_one_message finds it once the frame is presented. A
  // value from that call means the program has quit, and the pass then reports false.
  if (message) platform.push_message(*message);
  draw_and_present(app);
  return !handle_one_message(app).has_value();
}

// Stops at the first pass that ends the run and drops the remaining steps. An empty list returns
// true, so a missing --keys or --script lets the run go on.
bool run_steps(App& app, HeadlessPlatform& platform, const std::vector<RenderStep>& steps) {
  for (const RenderStep& step : steps) {
    // A step with a message takes exactly one pass and its `passes` is not read. A script's
    // "frames 0" gives a step whose loop below runs no pass.
    if (step.message) {
      if (!run_pass(app, platform, step.message)) return false;
      continue;
    }
    for (int i = 0; i < step.passes; ++i) {
      if (!run_pass(app, platform, std::nullopt)) return false;
    }
  }
  return true;
}

// Every message box and notice of the run, one line each on stderr.
void report_messages(const HeadlessPlatform& platform, ProgramStreams streams) {
  // All boxes are printed before all notices, so the output does not show how the two kinds
  // interleaved during the run.
  for (const RecordedMessageBox& box : platform.message_boxes()) {
    std::fprintf(streams.err, "%s: %s\n", program, box.text.c_str());
  }
  for (const std::string& notice : platform.notices())
    std::fprintf(streams.err, "%s: %s\n", program, notice.c_str());
}

// Knows a failed save only by the opening words of a recorded box, so the text shown on a failed
// save must keep starting with save_error_prefix. The search covers the boxes of the whole run,
// not just those that --save adds.
bool save_failed(const HeadlessPlatform& platform) {
  const std::string prefix = save_error_prefix;
  for (const RecordedMessageBox& box : platform.message_boxes()) {
    if (box.text.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

// --png: the whole client area, or with --view-only the view's rectangle at
// (0, 30); to the file, or to standard output for "-".
bool write_picture(const HeadlessPlatform& platform, const SceneState& scene, const RenderOptions& options,
                   std::FILE* out) {
  const ClientArea& client = platform.client();
  int width = client.width, height = client.height, top = 0;
  if (options.view_only) {
    width = std::min<int>(scene.view_width, client.width);
    // A client area shorter than view_top makes the difference negative: with a height of 20 and a
    // view_top of 30, -10 is raised to 0. Without that, the size_t product below would wrap to a
    // huge count.
    height = std::max(0, std::min<int>(scene.view_height, client.height - view_top));
    top = view_top;
  }
  std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    // Source rows lie client.width pixels apart while the copy is packed to `width`. With a client
    // 1000 wide and a view 800 wide, row 2 is read from (top + 2) * 1000 and stored at 1600.
    const uint32_t* row =
        client.pixels + static_cast<std::size_t>(top + y) * static_cast<std::size_t>(client.width);
    std::copy_n(row, width, pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
  }
  if (options.png_path != "-") return write_png(options.png_path, pixels.data(), width, height);
  const std::vector<uint8_t> bytes = encode_png(pixels.data(), width, height);
  // An empty encoding counts as a failure, and the flush brings out a write error that buffering
  // would otherwise hide until after the status is chosen.
  return !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() &&
         std::fflush(out) == 0;
}

}  // namespace

int run_render(std::span<const std::string> arguments, ProgramStreams streams) {
  const RenderOptionsResult parsed = parse_render_options(arguments);
  if (!parsed.options) {
    const int status = bad_options(streams, parsed.error);
    if (parsed.no_object) std::fwrite(render_usage().data(), 1, render_usage().size(), streams.err);
    return status;
  }
  const RenderOptions& options = *parsed.options;
  if (options.help) {
    std::fwrite(render_usage().data(), 1, render_usage().size(), streams.out);
    return exit_done;
  }
  if (options.version) {
    std::fputs("brandlow-render " BRANDLOW_VERSION "\n", streams.out);
    return exit_done;
  }
  if (options.list_models) {
    std::fputs(drawing_model_list().c_str(), streams.out);
    return exit_done;
  }
  // The script is read and parsed in full before the platform exists, so a bad line ends the run
  // with nothing started.
  std::vector<RenderStep> script;
  if (!options.script_path.empty()) {
    std::ifstream file(options.script_path, std::ios::binary);
    if (!file) return bad_options(streams, "cannot read script '" + options.script_path + "'");
    std::stringstream text;
    text << file.rdbuf();
    ScriptResult result = parse_render_script(text.str());
    if (!result.error.empty()) return bad_options(streams, options.script_path + ": " + result.error);
    script = std::move(result.steps);
  }

  // Declared before `app`, which keeps a plain pointer to it, so the platform is destroyed after
  // the App.
  HeadlessPlatform platform(options.screen);
  // Queued before start_up, since without an object path the start-up dialog takes the first
  // answer.
  for (const std::optional<std::string>& answer : options.dialog_answers) platform.push_dialog_answer(answer);
  auto app = std::make_unique<App>();
  app->platform = &platform;
  switch (start_up(*app, options.object_path)) {
    case StartupResult::cancelled:
      return exit_done;
    case StartupResult::failed:
      report_messages(platform, streams);
      return exit_failed;
    case StartupResult::running:
      break;
  }
  apply_start_choices(*app, options.model, options.object);

  // The && skips the script when a key has already ended the run.
  bool running = run_steps(*app, platform, options.keys) && run_steps(*app, platform, script);
  if (options.angle) set_spin_angle(*app, *options.angle);
  std::vector<uint64_t> pass_ns;
  for (int i = 0; running && !platform.quit_posted() && i < options.frames; ++i) {
    // The clock spans only the drawing and presenting; the message handling after it is not
    // counted. A pass whose message ends the run still has its time recorded.
    const uint64_t start = platform.clock_ns();
    draw_and_present(*app);
    pass_ns.push_back(platform.clock_ns() - start);
    running = !handle_one_message(*app).has_value();
  }
  // --save: the object as the last pass showed it, as "save obj." writes it;
  // its notice or its failure is reported with the other messages.
  if (!options.save_path.empty()) {
    if (platform.presentations() == 0) {
      std::fprintf(streams.err, "%s: %s\"%s\": no pass showed the object\n", program, save_error_prefix,
                   options.save_path.c_str());
      return exit_failed;
    }
    save_object_as(*app, options.save_path);
  }
  // Comes after the save so that the save's own box or notice is printed too; save_failed below
  // relies on the same order.
  report_messages(platform, streams);

  int status = save_failed(platform) ? exit_failed : exit_done;
  if (!options.png_path.empty() && !write_picture(platform, app->scene, options, streams.out)) {
    std::fprintf(streams.err, "%s: cannot write '%s'\n", program, options.png_path.c_str());
    status = exit_failed;
  }
  if (options.timing) std::fprintf(streams.out, "%s\n", timing_line(pass_ns).c_str());
  shut_down(*app);
  return status;
}

}  // namespace brandlow
