// The window manager's readings of outside text: node keys, program paths, and
// captions and class names of windows as the lists show them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "aids/window_list.h"
#include "platform/sim/sim_desktop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const orvo::Hwnd w = orvo::WindowFromNodeKey(text);
  // A key that reads as a window is that window's key, up to leading zeros and case.
  if (w != orvo::kNoWindow && orvo::WindowFromNodeKey(orvo::WindowNodeKey(w)) != w) __builtin_trap();
  const std::string base = orvo::ExecutableBaseName(text);
  if (base.size() + 4 > text.size() && !base.empty()) __builtin_trap();

  // The same bytes as a program path, a caption and a class name.
  orvo::sim::SimDesktop sim;
  sim.SetProcess(1, 1, text);
  orvo::sim::WindowSpec spec;
  spec.className = text;
  spec.caption = text;
  const orvo::Hwnd top = sim.AddWindow(spec);
  spec.parent = top;
  spec.style = 0x40000000;  // WS_CHILD
  sim.AddWindow(spec);
  orvo::Settings settings;
  orvo::WindowTargeting targeting(sim.desktop(), settings);
  orvo::WindowLister lister(sim.desktop(), targeting);
  orvo::ProgramImages images(sim, 0);
  images.AddFormPictures();
  for (auto kind : {orvo::WindowListKind::Manager, orvo::WindowListKind::TitleEditor}) {
    for (const auto& node : lister.ListAppWindows(kind, images)) {
      if (images.IndexOf(node.image) < 0) __builtin_trap();  // every node has its picture
      (void)lister.ChildNodes(node.window);
    }
  }
  return 0;
}
