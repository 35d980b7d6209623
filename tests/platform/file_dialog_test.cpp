/*
 * Runs the file dialog code against shell scripts that stand in for zenity and kdialog. The
 * fixture writes the scripts into a scratch folder and the tests pass that folder as the search
 * path, so installed dialog programs play no part. A script logs its arguments to args.txt, prints
 * an answer and exits with a code; the tests then compare the log and the returned outcome. A
 * FileDialogs object carries remembered folders from call to call, while run_file_dialog gets the
 * starting folder as an argument.
 */
#include "platform/file_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/path_parts.h"

namespace brandlow {
namespace {

namespace fs = std::filesystem;

// The order matters, because the expected argument logs list the filters in this order.
const FileFilter object_filters[] = {{"3ds objects (*.3ds)", "*.3ds"},
                                     {"asc objects (*.asc)", "*.asc"},
                                     {"All files (*.*)", "*.*"}};

// A folder holding fake dialog programs that log their arguments.
class FakeDialogFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name in the path gives each test of this fixture a folder of its own.
    folder_ = fs::temp_directory_path() /
              ("brandlow_dialog_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended before TearDown may have left scripts here, and a stale zenity would change
    // which program is found.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A program that writes each argument on a line of args.txt, prints
  // `answer` and exits with `code`.
  void make_program(const std::string& name, const std::string& answer, int code) {
    const fs::path file = folder_ / name;
    // The quoted "$@" keeps an argument with spaces on one line, and > empties args.txt first, so
    // the log holds the latest run alone. The answer sits between single quotes in the script and
    // so must not contain one. The temporary stream closes at the end of this statement, which
    // leaves the script complete before it is run.
    std::ofstream(file) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                        << (folder_ / "args.txt").string() << "'\nprintf '%s\\n' '" << answer
                        << "'\nexit " << code << "\n";
    chmod(file.c_str(), 0755);
  }
  // Gives an empty string if no program has run yet.
  std::string logged_arguments() {
    std::stringstream text;
    text << std::ifstream(folder_ / "args.txt").rdbuf();
    return text.str();
  }

  fs::path folder_;
};

TEST_F(FakeDialogFolder, ZenityAnswerIsThePathAndItsFolderIsRemembered) {
  make_program("zenity", "/data/models/torus.3ds", 0);
  // If kdialog were preferred, the outcome would carry /wrong.
  make_program("kdialog", "/wrong", 0);
  FileDialogs dialogs;
  const DialogOutcome first = dialogs.open("Open", object_filters, folder_.string());
  EXPECT_EQ(first.status, DialogStatus::chosen);
  EXPECT_EQ(first.path, "/data/models/torus.3ds");
  EXPECT_EQ(logged_arguments(),
            "--file-selection\n--title=Open\n--file-filter=3ds objects (*.3ds) | *.3ds\n"
            "--file-filter=asc objects (*.asc) | *.asc\n--file-filter=All files (*.*) | *.*\n");
  // The same title and filters again: the folder part of the first answer, with its trailing
  // slash, now comes as --filename.
  dialogs.open("Open", object_filters, folder_.string());
  EXPECT_NE(logged_arguments().find("--filename=/data/models/\n"), std::string::npos);
  // Another dialog with the same title keeps its own folder.
  const FileFilter texture_filters[] = {{"raw file 512X512 (*.raw)", "*.raw"}};
  // The title is still "Open", so it must be the different filters that make this a separate
  // dialog with no folder yet.
  dialogs.open("Open", texture_filters, folder_.string());
  EXPECT_EQ(logged_arguments().find("--filename="), std::string::npos);
}

TEST_F(FakeDialogFolder, ACancelKeepsTheFolderOfTheLastChoice) {
  // One opening of the dialog. The rows run in order on one FileDialogs object, so opened_in
  // depends on the rows before it.
  struct Step {
    const char* answer;
    int code;
    DialogStatus status;
    const char* opened_in;  // the folder the dialog started in; "" none
  };
  // The first choice sets /a/b/. A path printed with exit code 1 does not move it to /c/, and exit
  // code 0 with an empty answer counts as a cancel too. The choice in /d/ is still opened in /a/b/
  // and shows its effect one row later.
  const Step steps[] = {
      {"/a/b/first.3ds", 0, DialogStatus::chosen, ""},
      {"", 1, DialogStatus::cancelled, "/a/b/"},
      {"/c/typed-then-cancelled.asc", 1, DialogStatus::cancelled, "/a/b/"},
      {"", 0, DialogStatus::cancelled, "/a/b/"},
      {"/d/second.3ds", 0, DialogStatus::chosen, "/a/b/"},
      {"", 1, DialogStatus::cancelled, "/d/"},
  };
  FileDialogs dialogs;
  for (const Step& step : steps) {
    make_program("zenity", step.answer, step.code);
    const DialogOutcome outcome = dialogs.open("Open", object_filters, folder_.string());
    EXPECT_EQ(outcome.status, step.status) << step.answer;
    EXPECT_EQ(outcome.path, step.status == DialogStatus::chosen ? step.answer : "") << step.answer;
    const std::string arguments = logged_arguments();
    const std::size_t at = arguments.find("--filename=");
    // 11 is the length of "--filename=". For "--filename=/a/b/" the line break lies 16 characters
    // after at, which leaves 16 - 11 = 5 characters, "/a/b/".
    const std::string opened_in =
        at == std::string::npos ? "" : arguments.substr(at + 11, arguments.find('\n', at) - at - 11);
    EXPECT_EQ(opened_in, step.opened_in) << step.answer;
  }
}

TEST_F(FakeDialogFolder, KdialogServesWhenZenityIsMissingAndNonZeroExitCancels) {
  make_program("kdialog", "/x/a b.asc", 0);
  // The empty starting folder reaches kdialog as ".", and its filters put the pattern before the
  // label, the reverse of zenity's order.
  const DialogOutcome chosen =
      run_file_dialog(DialogKind::open, "Open", object_filters, "", folder_.string());
  EXPECT_EQ(chosen.status, DialogStatus::chosen);
  EXPECT_EQ(chosen.path, "/x/a b.asc");
  EXPECT_EQ(logged_arguments(),
            "--title\nOpen\n--getopenfilename\n.\n*.3ds|3ds objects (*.3ds)\n*.asc|asc objects "
            "(*.asc)\n*.*|All files (*.*)\n");
  // The exit code outweighs the printed path.
  make_program("kdialog", "/ignored", 1);
  EXPECT_EQ(run_file_dialog(DialogKind::open, "Open", object_filters, "", folder_.string()).status,
            DialogStatus::cancelled);
}

TEST_F(FakeDialogFolder, SaveDialogsAskBeforeReplacingAndKeepTheirOwnFolder) {
  const FileFilter save_filters[] = {{"asc objects (*.asc)", "*.asc"}};
  make_program("zenity", "/out/mine.asc", 0);
  FileDialogs dialogs;
  const DialogOutcome chosen = dialogs.save("Save", save_filters, folder_.string());
  EXPECT_EQ(chosen.status, DialogStatus::chosen);
  EXPECT_EQ(chosen.path, "/out/mine.asc");
  EXPECT_EQ(logged_arguments(),
            "--file-selection\n--save\n--confirm-overwrite\n--title=Save\n"
            "--file-filter=asc objects (*.asc) | *.asc\n");
  dialogs.save("Save", save_filters, folder_.string());
  EXPECT_NE(logged_arguments().find("--filename=/out/\n"), std::string::npos);
  // An open dialog of the same title and filter keeps its own folder.
  dialogs.open("Save", save_filters, folder_.string());
  // The kind of dialog is thus part of what a folder is remembered under, along with title and
  // filters.
  EXPECT_EQ(logged_arguments().find("--filename="), std::string::npos);

  // With zenity gone the search falls through to kdialog.
  fs::remove(folder_ / "zenity");
  make_program("kdialog", "/out/k.asc", 0);
  EXPECT_EQ(run_file_dialog(DialogKind::save, "Save", save_filters, "", folder_.string()).path, "/out/k.asc");
  EXPECT_EQ(logged_arguments(), "--title\nSave\n--getsavefilename\n.\n*.asc|asc objects (*.asc)\n");
}

TEST_F(FakeDialogFolder, ShellCharactersInTheTitleReachTheProgramUnchanged) {
  make_program("zenity", "/a.raw", 0);
  run_file_dialog(DialogKind::open, "$(touch x); 'q'", object_filters, "", folder_.string());
  // 34 characters are the 17 of the first line with its line break, the 8 of "--title=" and the
  // first 9 of the title.
  EXPECT_EQ(logged_arguments().substr(0, 34), "--file-selection\n--title=$(touch x");
  EXPECT_FALSE(fs::exists(folder_ / "x"));
}

TEST_F(FakeDialogFolder, NoProgramIsUnavailable) {
  // A missing program has its own status, so a caller can tell it from a user who cancelled.
  EXPECT_EQ(run_file_dialog(DialogKind::open, "Open", object_filters, "", folder_.string()).status,
            DialogStatus::unavailable);
  EXPECT_EQ(find_executable("zenity", folder_.string()), std::nullopt);
}

TEST(PathParts, FolderKeepsItsTrailingSlashAndTheNameFollowsIt) {
  // Folder and name joined give the path back in each row. Without a slash the folder is empty,
  // and after a final slash the name is.
  const struct {
    std::string path, folder, name;
  } cases[] = {{"/a/b/c.3ds", "/a/b/", "c.3ds"}, {"c.3ds", "", "c.3ds"}, {"/c.3ds", "/", "c.3ds"}, {"a/", "a/", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(folder_part(c.path), c.folder) << c.path;
    EXPECT_STREQ(file_name_part(c.path), c.name.c_str()) << c.path;
  }
}

}  // namespace
}  // namespace brandlow
