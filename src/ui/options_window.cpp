/*
 * Shows the options window with sound, general and other pages, and applies each change as soon as
 * a box or slider is touched. Form_Load only copies the audio state, the client options and the
 * clan console setting into member fields. DrawBody then draws the chosen page from those fields
 * on every pass, and the handlers write the fields back to clsAudio, ClientOptions, the settings
 * folder or a service callback. Each service pointer and callback in s_ is checked before use, so
 * a missing one leaves its control without effect.
 */
#include "ui/options_window.h"

#include <algorithm>
#include <array>

#include "audio/cls_audio.h"
#include "net/notices.h"
#include "platform/remembered_account.h"
#include "ui/window_looks.h"
#include "ui/frm_custom_keys.h"
#include "ui/frm_message_txt.h"
#include "ui/login_windows.h"
#include "ui/options_layout.h"
#include "ui/window_manager.h"
#include "world/world_events.h"

namespace qv::ui {
namespace {

namespace L = options_layout;

constexpr Colour kLabelText{236, 220, 170};

UiRect At(const L::Box& b) {
  return UiRect{static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w), static_cast<float>(b.h)};
}

// Maps the sound volume onto the effects slider. A volume of kEffectsVolumeBase + 30 shows 30, a
// volume at or below the base shows 0, and anything more than kEffectsSliderMax above the base
// stays at the slider's end.
int EffectsSliderValue(int sound_volume) {
  return std::clamp(sound_volume - kEffectsVolumeBase, 0, kEffectsSliderMax);
}

}  // namespace

// Built from kOfficialSiteAddress; Command2 hands it to the open_link service.
std::string AverageCalculatorAddress() { return "https://" + std::string(kOfficialSiteAddress) + "/calculadora"; }

frmOpciones::frmOpciones(OptionsWindowServices services)
    : Form(std::string(kOptionsWindow), At(L::kOptions.window), {}, "Opciones"), s_(std::move(services)) {
  // The music slider's value goes to the audio as it is. The effects slider counts from
  // kEffectsVolumeBase, which DrawSoundPage adds back.
  music_slider_.min = 0;
  music_slider_.max = 100;
  effects_slider_.min = 0;
  effects_slider_.max = kEffectsSliderMax;
  lstlenguajes.AddItem("Espa\xF1ol");
  lstlenguajes.AddItem("Ingles");
  // The language list starts on its first entry.
  lstlenguajes.ListIndex = 0;
}

void frmOpciones::Form_Load() {
  const L::OptionsLayout& l = L::kOptions;
  EnableDragging();
  InitButton(Image3, "Image3", At(l.sound_page), "Sonido");
  InitButton(Image4, "Image4", At(l.general_page), "General");
  InitButton(Image2, "Image2", At(l.other_page), "Otros");
  InitButton(imgSalir, "imgSalir", At(l.close), "Salir");
  InitButton(imgMsgPersonalizado, "imgMsgPersonalizado", At(l.Row(0)), "Mensajes Personalizados");
  InitButton(imgConfigTeclas, "imgConfigTeclas", At(l.Row(1)), "Configurar Teclas");
  InitButton(imgCambiarPassword, "imgCambiarPassword", At(l.Row(2)), "Cambiar Contrase\xF1" "a");
  InitButton(imgCambiarPin, "imgCambiarPin", At(l.Row(3)), "Cambiar PIN");
  InitButton(Command2, "Command2", At(l.average), "Calcular Promedio");

  // Opening the window changes nothing: it only reads where things stand.
  if (const clsAudio* audio = s_.audio) {
    music_ = audio->MusicActivated();
    sounds_ = audio->SoundActivated();
    effects_3d_ = audio->SoundEffectsActivated();
    music_slider_.value = audio->MusicVolume();
    effects_slider_.value = EffectsSliderValue(audio->SoundVolume());
  }
  music_slider_.enabled = music_;
  effects_slider_.enabled = sounds_;
  if (const ClientOptions* o = s_.options) {
    news_ = o->show_news;
    alpha_ = o->alpha_blending;
    frame_limit_ = o->frame_limit;
    combat_ = o->combat_effect;
    walk_ = o->walk_while_typing_off;
    profiles_ = o->right_click_profiles;
  }
  // Without a reader callback, the clan console box starts ticked.
  clan_console_ = s_.clan_console_on ? s_.clan_console_on() : true;
  // Every load starts on the sound page.
  page_ = OptionsPage::Sound;
}

void frmOpciones::Click() { Windows().Sound().PlayWaveFile("click.Wav"); }

void frmOpciones::ShowPage(OptionsPage page) { page_ = page; }

void frmOpciones::DrawBody(FormCanvas& ui) {
  const L::OptionsLayout& l = L::kOptions;
  ui.Panel(At(l.page));
  if (ui.Button(Image3)) ShowPage(OptionsPage::Sound);
  if (ui.Button(Image4)) ShowPage(OptionsPage::General);
  if (ui.Button(Image2)) ShowPage(OptionsPage::Other);
  // The button of the page now shown is marked as the chosen tab.
  MarkChosenTab(page_ == OptionsPage::Sound ? Image3 : page_ == OptionsPage::General ? Image4 : Image2);
  switch (page_) {
    case OptionsPage::Sound: DrawSoundPage(ui); break;
    case OptionsPage::General: DrawGeneralPage(ui); break;
    case OptionsPage::Other: DrawOtherPage(ui); break;
  }
  if (ui.Button(imgSalir)) {
    Windows().Unload(kOptionsWindow);
    // Closing unloads the window and, if a callback exists, returns focus to the main window.
    if (s_.focus_main) s_.focus_main();
  }
}

void frmOpciones::MusicBox() {
  Click();
  clsAudio* audio = s_.audio;
  if (!audio) return;
  // music_ holds the state its check box left it in. Turning music on while the audio already has
  // it on leaves the tune and the slider as they are.
  if (music_) {
    // Music already playing keeps its tune and its slider.
    if (!audio->MusicActivated()) {
      audio->SetMusicActivated(true);
      music_slider_.enabled = true;
      music_slider_.value = audio->MusicVolume();
    }
  } else {
    audio->SetMusicActivated(false);
    music_slider_.enabled = false;
  }
}

void frmOpciones::SoundsBox() {
  Click();
  clsAudio* audio = s_.audio;
  if (!audio) return;
  // Turning sounds back on also reloads the slider from the audio's current volume.
  audio->SetSoundActivated(sounds_);
  effects_slider_.enabled = sounds_;
  if (sounds_) effects_slider_.value = EffectsSliderValue(audio->SoundVolume());
}

void frmOpciones::EffectsBox() {
  Click();
  if (s_.audio) s_.audio->SetSoundEffectsActivated(effects_3d_);
}

void frmOpciones::DrawSoundPage(FormCanvas& ui) {
  const L::OptionsLayout& l = L::kOptions;
  if (ui.CheckBox("imgChkMusica", At(l.Row(0)), "M\xFAsica", music_)) MusicBox();
  if (ui.CheckBox("imgChkSonidos", At(l.Row(1)), "Efectos", sounds_)) SoundsBox();
  if (ui.CheckBox("imgChkEfectosSonido", At(l.Row(2)), "Efectos de Sonido 3D", effects_3d_)) EffectsBox();
  ui.Label("lblMusica", At(l.music_label), "Musica", kLabelText);
  const SliderEvents music = ui.Slider(Indexed("Slider1", 0), At(l.music_slider), music_slider_);
  // The music volume follows the slider both while it moves and when it is let go.
  if ((music.changing || music.released) && s_.audio) s_.audio->SetMusicVolume(music_slider_.value);
  ui.Label("lblEfectos", At(l.effects_label), "Efectos", kLabelText);
  // The effects slider sets the volume above its base both while it moves
  // and when it is let go, so what is heard while dragging is what stays.
  const SliderEvents effects = ui.Slider(Indexed("Slider1", 1), At(l.effects_slider), effects_slider_);
  if ((effects.changing || effects.released) && s_.audio)
    s_.audio->SetSoundVolume(effects_slider_.value + kEffectsVolumeBase);
}

void frmOpciones::DrawGeneralPage(FormCanvas& ui) {
  const L::OptionsLayout& l = L::kOptions;
  ClientOptions* o = s_.options;
  // Each box shows its setting and sets it to what it shows.
  if (ui.CheckBox("imgChkMostrarNews", At(l.Row(0)), "Mostrar Noticias", news_) && o) o->show_news = news_;
  if (ui.CheckBox("Check2", At(l.Row(1)), "Alphableding", alpha_) && o) o->alpha_blending = alpha_;
  if (ui.CheckBox("Check1", At(l.Row(2)), "Consola Flotante", clan_console_) && s_.set_clan_console)
    s_.set_clan_console(clan_console_);
  if (ui.CheckBox("Check3", At(l.Row(3)), "Limitar Fps", frame_limit_) && o) o->frame_limit = frame_limit_;
  if (ui.CheckBox("Check4", At(l.Row(4)), "Efecto de Combate", combat_) && o) o->combat_effect = combat_;
  // Only this setting and the next are also written to the settings folder; the others change the
  // in-memory options alone.
  if (ui.CheckBox("chkWalk", At(l.Row(5)), "No moverse al hablar", walk_)) {
    if (o) o->walk_while_typing_off = walk_;
    if (s_.folder) WriteWalkWhileTypingOff(*s_.folder, walk_);
  }
  if (ui.CheckBox("chkDerecho", At(l.Row(6)), "Ver perfiles", profiles_)) {
    if (o) o->right_click_profiles = profiles_;
    if (s_.folder) WriteRightClickProfiles(*s_.folder, profiles_);
  }
}

void frmOpciones::DrawOtherPage(FormCanvas& ui) {
  const L::OptionsLayout& l = L::kOptions;
  if (ui.Button(imgMsgPersonalizado)) Windows().Show(kMessageTxtWindow);
  // The key, password and PIN windows open modally, while the message window does not.
  if (ui.Button(imgConfigTeclas)) Windows().Show(kCustomKeysWindow, ShowMode::Modal);
  if (ui.Button(imgCambiarPassword)) Windows().Show(kPasswordWindow, ShowMode::Modal);
  if (ui.Button(imgCambiarPin)) Windows().Show(kPinWindow, ShowMode::Modal);
  ui.Label("lblIdioma", At(l.language_label), "Idioma:", kLabelText);
  // The language list is shown as the game has it; no other language exists.
  ui.ComboBox("lstlenguajes", At(l.language_list), lstlenguajes);
  if (ui.Button(Command2) && s_.open_link) s_.open_link(AverageCalculatorAddress());
}

void RegisterOptionsWindow(WindowManager& windows, OptionsWindowServices services) {
  // The factory captures services by value, so each window it creates gets its own copy.
  windows.Register(std::string(kOptionsWindow), [services] { return std::make_unique<frmOpciones>(services); });
}

}  // namespace qv::ui
