// The hotkeys and the recorder's sink wired to one session: the commands a key
// runs are the session's run commands and file-script runner.
#pragma once
#include <functional>
#include <string>

#include "aids/hotkeys.h"
#include "aids/record_sink.h"
#include "editor/session.h"

namespace orvo {

class SessionHotkeyTarget final : public HotkeyTarget {
 public:
  SessionHotkeyTarget(Session& session, RecordSink& sink) : session_(session), sink_(sink) {}

  // Runs a nested loop (a run, a file run); the main window counts them so that
  // closing it while one is on the stack ends the program safely.
  std::function<void(const std::function<void()>&)> nested = [](const std::function<void()>& f) {
    f();
  };

  RunState State() override { return session_.controller.State(); }
  void Run() override {
    nested([this] { session_.controller.Run(); });
  }
  void Pause() override { session_.controller.Pause(); }
  void Stop() override { session_.controller.Stop(); }
  void RunScriptFile(const std::string& path) override {
    nested([this, &path] { session_.fileRunner.RunScriptFile(path); });
  }
  void InsertLeftClick() override {
    sink_.InsertMouseClick("LeftClick", 0, session_.desktop.input.GetCursorPos());
  }

 private:
  Session& session_;
  RecordSink& sink_;
};

}  // namespace orvo
