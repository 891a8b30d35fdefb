/*
 * Runs ReadAhead with and without threads and checks the results, the lead of the work over the
 * caller, and destruction with items left. With 0 threads Take does the work itself and must give
 * the same answers. The work may run on several threads at once, so whatever it counts is atomic.
 */
#include "components/read_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

using namespace quorvex;

namespace {

TEST(ReadAhead, TakesEveryResultInOrderAndNeverRunsFarAhead) {
  for (int threads : {0, 1, 3, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    std::atomic<size_t> taken{0}, furthest{0};
    ReadAhead<std::string> ahead(200, threads, [&](size_t i) {
      const size_t lead = i - std::min(i, taken.load());
      size_t seen = furthest.load();
      // A failed exchange reloads `seen`, so the loop ends once the stored maximum is at least
      // `lead`.
      while (lead > seen && !furthest.compare_exchange_weak(seen, lead)) {
      }
      return "item " + std::to_string(i);
    });
    for (size_t i = 0; i < ahead.Count(); ++i) {
      taken = i;
      EXPECT_EQ(ahead.Take(i), "item " + std::to_string(i));
    }
    // With 3 threads the bound is 2 * 3 + 1 = 7 items.
    EXPECT_LE(furthest.load(), 2 * static_cast<size_t>(std::max(threads, 1)) + 1);
    EXPECT_EQ(ahead.Take(200), std::nullopt);
  }
}

TEST(ReadAhead, SkippedItemsAreLetGoAndFailuresGiveNothing) {
  for (int threads : {0, 2}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    ReadAhead<int> ahead(50, threads, [](size_t i) {
      if (i % 10 == 7) throw std::runtime_error("unreadable");
      return static_cast<int>(i) * 2;
    });
    EXPECT_EQ(ahead.Take(3), 6);
    EXPECT_EQ(ahead.Take(17), std::nullopt);  // its work failed
    EXPECT_EQ(ahead.Take(18), 36);
    EXPECT_EQ(ahead.Take(5), std::nullopt);  // behind what was taken
    EXPECT_EQ(ahead.Take(49), 98);
  }
}

TEST(ReadAhead, GoesAwayWhileItsThreadsAreBusy) {
  std::atomic<int> started{0};
  {
    ReadAhead<int> ahead(1000, 4, [&](size_t i) {
      ++started;
      return static_cast<int>(i);
    });
    EXPECT_EQ(ahead.Take(0), 0);
  }
  // After Take(0) the window of 2 * 4 lets only items 0 to 7 start.
  EXPECT_LT(started.load(), 1000);
}

}  // namespace
