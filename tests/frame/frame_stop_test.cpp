/*
 * Checks when a long-running frame asks its callback whether to give up. The callback counts its
 * calls in Asked, so the test sees how often it was asked as well as what the answer led to. The
 * expected counts build up from step to step, so the steps depend on their order.
 */
#include "frame/frame_stop.h"

#include <gtest/gtest.h>

#include <thread>

namespace brandlow {
namespace {

struct Asked {
  int count = 0;
  bool answer = true;
};

bool ask(void* context) {
  Asked& asked = *static_cast<Asked*>(context);
  ++asked.count;
  return asked.answer;
}

// Calls given_up from a second thread; the join makes result complete before it is read.
bool given_up_elsewhere(FrameStop& stop) {
  bool result = true;
  std::thread other([&] { result = stop.given_up(); });
  other.join();
  return result;
}

TEST(FrameStop, AsksOnlyTheStartingThreadOnlyOnceTheFrameRanLongAndOnlyNowAndThen) {
  FrameStop unwatched;
  unwatched.start();
  EXPECT_FALSE(unwatched.given_up());

  Asked asked;
  FrameStop patient;
  patient.watch(ask, &asked, 3'600'000'000'000);  // an hour
  patient.start();
  EXPECT_FALSE(patient.given_up());
  EXPECT_EQ(asked.count, 0) << "asked before the frame ran long";

  FrameStop stop;
  stop.watch(ask, &asked, 0);
  stop.start();
  EXPECT_FALSE(given_up_elsewhere(stop)) << "a worker asks nobody";
  EXPECT_EQ(asked.count, 0);
  asked.answer = false;
  // Holds as long as all 1000 calls fit in one poll interval.
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(stop.given_up());
  EXPECT_EQ(asked.count, 1) << "asked once per poll interval, not per call";
  EXPECT_FALSE(stop.was_given_up());

  asked.answer = true;
  stop.start();
  EXPECT_TRUE(stop.given_up());
  EXPECT_EQ(asked.count, 2);
  EXPECT_TRUE(stop.given_up()) << "given up stays so";
  EXPECT_TRUE(given_up_elsewhere(stop)) << "every drawer sees it";
  EXPECT_EQ(asked.count, 2);
  EXPECT_TRUE(stop.was_given_up());
  stop.start();
  EXPECT_FALSE(stop.was_given_up()) << "a new frame starts afresh";
}

}  // namespace
}  // namespace brandlow
