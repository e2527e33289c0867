// The simulated desktop's threads: one runs at a time, handed a baton at every
// sleep and spin turn, so a test of several runs side by side is deterministic and
// the simulated desktop needs no lock of its own.
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/sim/sim_desktop.h"

namespace orvo::sim {
namespace {
// Which of the simulation's threads this is: 0 for the test's own.
thread_local size_t t_slot = 0;
}  // namespace

class SimDesktop::SimThreads final : public ThreadStarter {
 public:
  explicit SimThreads(SimDesktop& sim) : sim_(sim) { slots_.push_back({0, false}); }
  ~SimThreads() override { JoinAll(); }

  bool Start(std::function<void()> body) override {
    std::unique_lock<std::mutex> lock(mu_);
    const size_t slot = slots_.size();
    slots_.push_back({sim_.nowUs_, false});
    ++live_;
    threads_.emplace_back([this, slot, body = std::move(body)] {
      t_slot = slot;
      {
        std::unique_lock<std::mutex> l(mu_);
        cv_.wait(l, [&] { return running_ == slot; });
      }
      body();
      std::unique_lock<std::mutex> l(mu_);
      slots_[slot].done = true;
      --live_;
      HandOn();
    });
    return true;
  }

  void JoinAll() override {
    // Only the baton's holder may look: the others run only when handed it.
    while (Live() > 0) PassTime(kYieldUs);
    for (std::thread& t : threads_) {
      if (t.joinable()) t.join();
    }
    threads_.clear();
  }

  int Live() {
    std::unique_lock<std::mutex> lock(mu_);
    return live_;
  }

  void PassTime(uint64_t us) {
    std::unique_lock<std::mutex> lock(mu_);
    if (live_ == 0) {
      sim_.nowUs_ += us;
      return;
    }
    const size_t me = t_slot;
    slots_[me].wakeUs = sim_.nowUs_ + us;
    HandOn();
    cv_.wait(lock, [&] { return running_ == me; });
  }

 private:
  struct Slot {
    uint64_t wakeUs;
    bool done;
  };
  // With mu_ held: the thread due soonest runs next, at its time.
  void HandOn() {
    size_t next = running_;
    bool any = false;
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].done) continue;
      if (!any || slots_[i].wakeUs < slots_[next].wakeUs) next = i;
      any = true;
    }
    if (!any) return;
    sim_.nowUs_ = std::max(sim_.nowUs_, slots_[next].wakeUs);
    running_ = next;
    cv_.notify_all();
  }

  SimDesktop& sim_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<Slot> slots_;
  std::vector<std::thread> threads_;
  size_t running_ = 0;
  int live_ = 0;
};

// Here, where the threads' type is whole.
SimDesktop::SimDesktop()
    : desktop_{*this, *this, *this, *this, *this, *this, *this,
               *this, *this, *this, *this, *this, *this} {
  directories_.insert(Key(programFolder_));
}

SimDesktop::~SimDesktop() = default;

ThreadStarter& SimDesktop::Threads() {
  if (!threads_) threads_ = std::make_unique<SimThreads>(*this);
  return *threads_;
}

int SimDesktop::LiveThreads() const { return threads_ ? threads_->Live() : 0; }

void SimDesktop::PassTime(uint64_t us) {
  if (!threads_) {
    nowUs_ += us;
    return;
  }
  threads_->PassTime(us);
}

}  // namespace orvo::sim
