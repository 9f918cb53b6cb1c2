#pragma once
// frmOpciones, the player's settings: three pages (sound, general, other)
// switched by the picture buttons at the left. What it changes acts at once:
// the sound switches and volumes on the audio object, the display switches on
// the running options the engine reads each frame, the floating clan console
// on the engine, the two input switches on the running options and in
// "\INIT\ConfigMQ.DAT". It opens the key bindings, the predefined messages and
// the password and PIN windows.
#include <functional>
#include <string>
#include <string_view>

#include "ui/form.h"
#include "world/client_options.h"

namespace qv {
class ClientFolder;
class clsAudio;
}

namespace qv::ui {

class WindowManager;

inline constexpr std::string_view kOptionsWindow = "frmOpciones";

// The music volume runs 0..100. The effects slider runs 0..10 over the top
// of the effects volume: below 90 the effects can hardly be heard.
inline constexpr int kEffectsSliderMax = 10;
inline constexpr int kEffectsVolumeBase = 90;
// The game's web calculator, opened by "Calcular Promedio".
std::string AverageCalculatorAddress();

struct OptionsWindowServices {
  ClientOptions* options = nullptr;
  clsAudio* audio = nullptr;  // null: no sound device; the sound page changes nothing
  const ClientFolder* folder = nullptr;  // where "\INIT\ConfigMQ.DAT" is written
  std::function<bool()> clan_console_on;
  std::function<void(bool)> set_clan_console;
  std::function<bool(std::string_view)> open_link;
  // The main window gets the keyboard back when the window closes.
  std::function<void()> focus_main;
};

enum class OptionsPage { Sound, General, Other };

class frmOpciones final : public Form {
 public:
  explicit frmOpciones(OptionsWindowServices services);
  void Form_Load() override;
  void DrawBody(FormCanvas& ui) override;

  OptionsPage page() const { return page_; }

 private:
  void DrawSoundPage(FormCanvas& ui);
  void DrawGeneralPage(FormCanvas& ui);
  void DrawOtherPage(FormCanvas& ui);
  void Click();
  void ShowPage(OptionsPage page);
  void MusicBox();
  void SoundsBox();
  void EffectsBox();

  OptionsWindowServices s_;
  OptionsPage page_ = OptionsPage::Sound;
  // The sound page's boxes, from the audio object at load.
  bool music_ = false, sounds_ = false, effects_3d_ = false;
  // The general page's boxes, from the running options at load.
  bool news_ = true, alpha_ = true, clan_console_ = true, frame_limit_ = true, combat_ = true;
  bool walk_ = false, profiles_ = false;
  Slider music_slider_, effects_slider_;
  ComboBox lstlenguajes;
  clsGraphicalButton Image3, Image4, Image2, imgSalir;
  clsGraphicalButton imgMsgPersonalizado, imgConfigTeclas, imgCambiarPassword, imgCambiarPin, Command2;
};

void RegisterOptionsWindow(WindowManager& windows, OptionsWindowServices services);

}  // namespace qv::ui
