#pragma once
// Small pieces every game window uses: rectangles in client-area pixels,
// pictures from the client folder, the state of the standard controls, and
// the list of controls drawn in the last frame (found by name by tests and
// by the windows themselves). Texts held here are Windows-1252; they become
// UTF-8 only when drawn.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/colour.h"

namespace qv::ui {

// The one client area every game window lives in.
inline constexpr float kClientWidth = 800.0f;
inline constexpr float kClientHeight = 600.0f;

struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  float CentreX() const { return x + w / 2; }
  float CentreY() const { return y + h / 2; }
};

// A picture ready to draw: the texture handle the UI's renderer understands.
struct Picture {
  void* texture = nullptr;
  int width = 0;
  int height = 0;
  explicit operator bool() const { return texture != nullptr; }
};

// Loads pictures by game path ("\RECURSOS\Conectar.bmp"); an empty Picture
// when the file is missing or unreadable, and the window then draws its
// plain look instead.
class PictureSource {
 public:
  virtual ~PictureSource() = default;
  virtual Picture Load(std::string_view game_path) = 0;
};

class NullPictureSource final : public PictureSource {
 public:
  Picture Load(std::string_view) override { return {}; }
};

// "txtPasswd" with index 1 is "txtPasswd(1)", as control arrays are named.
std::string Indexed(std::string_view name, int index);

// What sort of control a name stands for; the script player checks it
// before it acts, and the state dump writes it.
enum class ControlKind {
  Label,
  ClickLabel,    // a label with a click action
  TextBox,
  ReadOnlyText,
  Button,        // picture button or plain button
  Area,          // a clickable area without a look of its own
  ListBox,
  ListRow,       // one row of a list or an open combo box: "lstPjs#2"
  ComboBox,
  CheckBox,
  OptionButton,
  Slider,
  TabStrip,
  Tab,
  Picture,
  Bar,
  ItemGrid,
};

std::string_view ControlKindName(ControlKind kind);
// Whether the player's click on it does something.
bool IsPressable(ControlKind kind);

// One cell of an item grid, from 1, as last drawn.
struct GridSlotInfo {
  int slot = 0;
  int object = 0;
  std::string name;  // Windows-1252
  std::int32_t amount = 0;
  int graphic = 0;
  bool equipped = false;
  UiRect rect;       // on screen
};

// A control as drawn. The registry keeps a loaded window's controls from
// earlier frames too, marked not visible, so a dump shows a hidden panel's
// boxes; lookups for the player's hand see only what the last frame drew.
struct ControlInfo {
  std::string window;
  std::string name;
  UiRect rect;           // on screen
  std::string text;      // Windows-1252: caption, contents or selected item
  bool enabled = true;
  ControlKind kind = ControlKind::Label;
  bool visible = true;   // drawn in the last frame
  bool masked = false;   // a password box: its text never leaves the client
  std::vector<std::string> rows{};  // lists and combo boxes
  int selected = -1;              // the selected row, -1 for none
  std::vector<GridSlotInfo> slots{};  // item grids: the cells in sight
};

class ControlRegistry {
 public:
  // Everything drawn so far counts as not visible until drawn again.
  void BeginFrame();
  void Clear() { controls_.clear(); }
  ControlInfo& Add(ControlInfo info);
  // Only controls drawn in the last frame.
  const ControlInfo* Find(std::string_view window, std::string_view name) const;
  // Drawn in an earlier frame of the window too.
  const ControlInfo* FindAny(std::string_view window, std::string_view name) const;
  // Every control of the window ever drawn while it stayed loaded, by name.
  std::vector<const ControlInfo*> InWindow(std::string_view window) const;
  // Drops the controls of windows `keep` says no to (unloaded ones).
  void KeepOnly(const std::function<bool(std::string_view window)>& keep);

 private:
  std::map<std::pair<std::string, std::string>, ControlInfo, std::less<>> controls_;
};

// A text box. `max_length` counts characters (0: no cap); a masked box shows
// "*" for each character; a digit box takes only 0..9.
struct TextBox {
  std::string text;
  std::size_t max_length = 0;
  bool masked = false;
  bool digits_only = false;
  // Several lines; Enter breaks the line ("\n") instead of acting.
  bool multiline = false;
  // A disabled box shows its text greyed and takes no typing.
  bool enabled = true;
  // Runs on every edit with the new text, which it may change (the box then
  // shows the changed text at once).
  std::function<void(std::string&)> on_change;
};

struct ListBox {
  std::vector<std::string> items;
  std::vector<long> item_data;
  int ListIndex = -1;  // -1: nothing selected

  void AddItem(std::string text, long data = 0) {
    items.push_back(std::move(text));
    item_data.push_back(data);
  }
  void Clear() {
    items.clear();
    item_data.clear();
    ListIndex = -1;
  }
  const std::string* Selected() const {
    return ListIndex >= 0 && ListIndex < static_cast<int>(items.size()) ? &items[static_cast<std::size_t>(ListIndex)]
                                                                        : nullptr;
  }
};

using ComboBox = ListBox;

struct Slider {
  int value = 0;
  int min = 0;
  int max = 100;
  bool enabled = true;
};

// What a slider did this frame.
struct SliderEvents {
  bool changing = false;  // moved while the thumb is held
  bool released = false;  // let go after a change
};

}  // namespace qv::ui
