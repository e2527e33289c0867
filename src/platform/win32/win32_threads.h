// Threads of the system for the runs that play a script on several windows.
#pragma once
#include <functional>
#include <vector>

#include "platform/threads.h"
#include "platform/win32/windows_include.h"

namespace orvo::win32 {

class Win32Threads final : public ThreadStarter {
 public:
  ~Win32Threads() override { JoinAll(); }
  bool Start(std::function<void()> body) override;
  void JoinAll() override;

 private:
  std::vector<HANDLE> threads_;
};

}  // namespace orvo::win32
