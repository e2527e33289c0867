// The simulated desktop's threads: one at a time, the one due soonest next, so
// waits side by side overlap on the virtual clock and every run is the same.
#include <gtest/gtest.h>

#include <string>

#include "platform/sim/sim_desktop.h"

namespace orvo::sim {
namespace {

TEST(SimThreads, WaitsSideBySideTakeTheTimeOfOneAndInterleaveTheSameEveryTime) {
  std::string first;
  for (int attempt = 0; attempt < 5; ++attempt) {
    SimDesktop sim;
    std::string order;  // written only by the thread that holds the turn
    for (char name : {'a', 'b', 'c'}) {
      sim.Threads().Start([&sim, &order, name] {
        for (int i = 0; i < 3; ++i) {
          order.push_back(name);
          sim.Sleep(name == 'b' ? 2 : 3);
        }
      });
    }
    while (sim.LiveThreads() > 0) sim.Sleep(1);
    sim.Threads().JoinAll();
    // Three threads of 6 to 9 ms side by side, and the test's own 1 ms turns.
    EXPECT_LE(sim.NowUs(), 10000u);
    if (attempt == 0) first = order;
    EXPECT_EQ(order, first);
  }
  EXPECT_EQ(first, "abcbacbac");
}

TEST(SimThreads, WithoutThreadsTheClockMovesAsBefore) {
  SimDesktop sim;
  sim.Sleep(5);
  sim.Yield();
  EXPECT_EQ(sim.NowUs(), 5000u + SimDesktop::kYieldUs);
  EXPECT_EQ(sim.LiveThreads(), 0);
}

}  // namespace
}  // namespace orvo::sim
