/*
 * Turns the window manager's control descriptions into the plain records the state dump writes.
 * Loaded windows come in the manager's order, and the message box is added last, with visible set
 * to true, only while it is open. Each window's controls pass through Describe, which copies the
 * fields over and blanks masked text.
 */
#include "app/window_records.h"

#include <string>

namespace qv::sdl {
namespace {

ControlRecord Describe(const ui::ControlInfo& info) {
  ControlRecord c;
  c.name = info.name;
  c.kind = std::string(ui::ControlKindName(info.kind));
  c.visible = info.visible;
  c.enabled = info.enabled;
  // A masked control keeps the default empty text, so a password never reaches the dump.
  if (!info.masked) c.text = info.text;
  c.rows = info.rows;
  c.selected = info.selected;
  for (const ui::GridSlotInfo& s : info.slots)
    c.slots.push_back(GridSlotRecord{s.slot, s.object, s.name, s.amount, s.graphic, s.equipped});
  return c;
}

WindowRecord DescribeWindow(const ui::WindowManager& windows, const std::string& name, bool visible) {
  WindowRecord w{name, visible, {}};
  for (const ui::ControlInfo* info : windows.Controls().InWindow(name))
    if (info->kind != ui::ControlKind::ListRow) w.controls.push_back(Describe(*info));
  return w;
}

}  // namespace

std::vector<WindowRecord> DescribeWindows(const ui::WindowManager& windows) {
  std::vector<WindowRecord> records;
  for (const std::string& name : windows.LoadedWindows())
    records.push_back(DescribeWindow(windows, name, windows.IsVisible(name)));
  if (windows.MessageBoxOpen()) records.push_back(DescribeWindow(windows, std::string(ui::kMessageBoxWindow), true));
  return records;
}

}  // namespace qv::sdl
