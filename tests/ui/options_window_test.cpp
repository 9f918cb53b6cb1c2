// frmOpciones driven by its controls' names: what each box, slider and
// button changes, on the audio object, the running options and the files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_fixture.h"
#include "base/client_folder.h"
#include "platform/remembered_account.h"
#include "ui/frm_custom_keys.h"
#include "ui/frm_message_txt.h"
#include "ui/login_windows.h"
#include "ui/options_window.h"
#include "ui/ui_test_driver.h"

namespace qv::ui {
namespace {

// Records each wave file the window manager plays, so tests can count button clicks.
class RecordingSound final : public SoundSink {
 public:
  void PlayWaveFile(std::string_view file) override { played.emplace_back(file); }
  std::vector<std::string> played;
};

// Stands in for the windows the options open.
class EmptyForm final : public Form {
 public:
  // Draws nothing; tests only check whether it is loaded, visible or modal.
  explicit EmptyForm(std::string_view name) : Form(std::string(name), UiRect{0, 0, 100, 100}) {}
  void DrawBody(FormCanvas&) override {}
};

class OptionsWindowTest : public test::AudioTest {
 protected:
  // Before any test opens the window, music plays at volume 60 and sounds stand at 95, and the
  // four windows the options open are registered as empty forms. The services hand the window the
  // test's options, audio and folder, plus callbacks that record the clan console switch and
  // opened links.
  void SetUp() override {
    AudioTest::SetUp();
    AddMusic("3.mid");
    audio.PlayMIDI("3.mid", -1);
    audio.SetMusicVolume(60);
    audio.SetSoundVolume(95);
    for (std::string_view name : {kMessageTxtWindow, kCustomKeysWindow, kPasswordWindow, kPinWindow})
      windows.Register(std::string(name), [name] { return std::make_unique<EmptyForm>(name); });
    OptionsWindowServices s;
    s.options = &options;
    s.audio = &audio;
    s.folder = &folder;
    s.clan_console_on = [this] { return clan_console; };
    s.set_clan_console = [this](bool on) { clan_console = on; };
    s.open_link = [this](std::string_view link) {
      links.emplace_back(link);
      return true;
    };
    RegisterOptionsWindow(windows, s);
  }

  void Open() {
    windows.Show(kOptionsWindow);
    driver.Frame(2);
  }
  bool Press(std::string_view control) { return driver.Click(kOptionsWindow, control); }

  // Members are built in declaration order: sound and pictures must exist before windows, and
  // windows before driver.
  ClientFolder folder{dir.path()};
  RecordingSound sound;
  NullPictureSource pictures;
  WindowManager windows{sound, pictures};
  UiTestDriver driver{windows};
  ClientOptions options;
  bool clan_console = true;
  std::vector<std::string> links;
};

TEST_F(OptionsWindowTest, OpeningShowsTheSoundPageAsTheAudioStandsAndChangesNothing) {
  audio.SetSoundEffectsActivated(false);
  Open();
  EXPECT_TRUE(sound.played.empty());
  // The boxes and sliders read the audio's state on opening, and with effects off no click is
  // played.
  EXPECT_EQ(driver.Text(kOptionsWindow, "imgChkMusica"), "1");
  EXPECT_EQ(driver.Text(kOptionsWindow, "imgChkEfectosSonido"), "0");
  EXPECT_EQ(driver.Text(kOptionsWindow, "Slider1(0)"), "60");
  EXPECT_EQ(driver.Text(kOptionsWindow, "Slider1(1)"), "5");  // 95 over the base of 90
  EXPECT_FALSE(driver.Drawn(kOptionsWindow, "Check2"));       // the general page is hidden
  EXPECT_TRUE(audio.MusicActivated());
  EXPECT_EQ(audio.SoundVolume(), 95);
  EXPECT_FALSE(audio.SoundEffectsActivated());
}

TEST_F(OptionsWindowTest, SoundBoxesSwitchTheAudioAndTheirSliders) {
  Open();
  ASSERT_TRUE(Press("imgChkMusica"));
  EXPECT_FALSE(audio.MusicActivated());
  // Music off disables its slider; music on enables it again.
  EXPECT_FALSE(driver.Find(kOptionsWindow, "Slider1(0)")->enabled);
  ASSERT_TRUE(Press("imgChkMusica"));
  EXPECT_TRUE(audio.MusicActivated());
  EXPECT_TRUE(audio.PlayingMusic());  // the last tune comes back
  EXPECT_TRUE(driver.Find(kOptionsWindow, "Slider1(0)")->enabled);

  ASSERT_TRUE(Press("imgChkSonidos"));
  EXPECT_FALSE(audio.SoundActivated());
  EXPECT_FALSE(driver.Find(kOptionsWindow, "Slider1(1)")->enabled);
  audio.SetSoundVolume(98);  // changed meanwhile: the slider shows it when sounds come back
  ASSERT_TRUE(Press("imgChkSonidos"));
  EXPECT_TRUE(audio.SoundActivated());
  driver.Frame();
  EXPECT_EQ(driver.Text(kOptionsWindow, "Slider1(1)"), "8");

  const bool effects = audio.SoundEffectsActivated();
  ASSERT_TRUE(Press("imgChkEfectosSonido"));
  EXPECT_EQ(audio.SoundEffectsActivated(), !effects);
  // Each of the five presses above plays click.Wav through the window manager's sink, whatever the
  // audio's own sound switch says.
  EXPECT_EQ(sound.played, std::vector<std::string>(5, "click.Wav"));
}

TEST_F(OptionsWindowTest, SlidersSetTheVolumesAtOnce) {
  Open();
  ASSERT_TRUE(driver.Set(std::string(kOptionsWindow) + ".Slider1(0)", "35")) << driver.LastError();
  EXPECT_EQ(audio.MusicVolume(), 35);
  ASSERT_TRUE(driver.Set(std::string(kOptionsWindow) + ".Slider1(1)", "7")) << driver.LastError();
  // The sound slider adds the base of 90, so 7 sets the volume to 97.
  EXPECT_EQ(audio.SoundVolume(), 97);
  // A disabled slider cannot be set.
  ASSERT_TRUE(Press("imgChkMusica"));
  EXPECT_FALSE(driver.Set(std::string(kOptionsWindow) + ".Slider1(0)", "10"));
  EXPECT_EQ(audio.MusicVolume(), 35);
}

TEST_F(OptionsWindowTest, GeneralBoxesShowTheirSettingsAndSetThemAtTheClick) {
  // Each case names a general-page box and the ClientOptions flag it flips through a member
  // pointer; pressing twice must restore the value, so the test holds for any defaults.
  struct Case {
    const char* box;
    bool ClientOptions::*field;
  };
  const Case cases[] = {
      {"imgChkMostrarNews", &ClientOptions::show_news}, {"Check2", &ClientOptions::alpha_blending},
      {"Check3", &ClientOptions::frame_limit},          {"Check4", &ClientOptions::combat_effect},
      {"chkWalk", &ClientOptions::walk_while_typing_off}, {"chkDerecho", &ClientOptions::right_click_profiles},
  };
  options.frame_limit = false;  // the box opens as the setting stands
  Open();
  // Image4 shows the general page; Check3 reads the frame_limit set false before opening.
  ASSERT_TRUE(Press("Image4"));
  driver.Frame();
  EXPECT_EQ(driver.Text(kOptionsWindow, "Check3"), "0");
  for (const Case& c : cases) {
    const bool before = options.*c.field;
    ASSERT_TRUE(Press(c.box)) << c.box;
    EXPECT_EQ(options.*c.field, !before) << c.box;
    ASSERT_TRUE(Press(c.box)) << c.box;
    EXPECT_EQ(options.*c.field, before) << c.box;
  }
  // Check1 is not a ClientOptions field and goes through the clan console callbacks instead.
  ASSERT_TRUE(Press("Check1"));
  EXPECT_FALSE(clan_console);
  ASSERT_TRUE(Press("Check1"));
  EXPECT_TRUE(clan_console);
}

TEST_F(OptionsWindowTest, InputSwitchesAreWrittenAtTheClickWithoutClosing) {
  Open();
  ASSERT_TRUE(Press("Image4"));
  // ReadConfigMQ reads the file back, so each switch is written at the press while the window
  // stays open.
  ASSERT_TRUE(Press("chkWalk"));
  EXPECT_TRUE(ReadConfigMQ(folder).walk_while_typing_off);
  EXPECT_FALSE(ReadConfigMQ(folder).right_click_profiles);
  ASSERT_TRUE(Press("chkDerecho"));
  EXPECT_TRUE(ReadConfigMQ(folder).right_click_profiles);
  EXPECT_TRUE(windows.IsVisible(kOptionsWindow));
}

TEST_F(OptionsWindowTest, OtherPageOpensItsWindowsAndTheCalculator) {
  // Each button opens its window from the page behind Image2; a modal one disables the options'
  // Image3 until it is unloaded, which the loop does before the next case.
  struct Case {
    const char* button;
    std::string_view window;
    bool modal;
  };
  const Case cases[] = {{"imgMsgPersonalizado", kMessageTxtWindow, false},
                        {"imgConfigTeclas", kCustomKeysWindow, true},
                        {"imgCambiarPassword", kPasswordWindow, true},
                        {"imgCambiarPin", kPinWindow, true}};
  for (const Case& c : cases) {
    Open();
    ASSERT_TRUE(Press("Image2"));
    ASSERT_TRUE(Press(c.button)) << c.button;
    EXPECT_TRUE(windows.IsVisible(c.window)) << c.button;
    // A modal window keeps the options from the player until it goes.
    driver.Frame();
    EXPECT_EQ(!driver.Find(kOptionsWindow, "Image3")->enabled, c.modal) << c.button;
    windows.Unload(c.window);
  }
  // Command2 hands the calculator address to the open_link service, and imgSalir unloads the
  // options.
  ASSERT_TRUE(Press("Command2"));
  EXPECT_EQ(links, std::vector<std::string>{AverageCalculatorAddress()});
  ASSERT_TRUE(Press("imgSalir"));
  EXPECT_FALSE(windows.IsLoaded(kOptionsWindow));
}

}  // namespace
}  // namespace qv::ui
