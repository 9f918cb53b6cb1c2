// The loading window in the game's window registry: scripts and the dump
// find its bar and status box by name as the start-up fills them.
#include <gtest/gtest.h>

#include "app/loading_form.h"
#include "ui/ui_test_driver.h"
#include "ui/window_manager.h"
#include "world/window_id.h"
#include "world/world_events.h"

namespace qv {
namespace {

TEST(LoadingForm, TheBarAndTheStatusBoxAnswerToTheirNamesAsTheStartUpGoes) {
  NullSoundSink sound;
  ui::NullPictureSource pictures;
  ui::WindowManager windows(sound, pictures);
  ui::UiTestDriver driver(windows);
  LoadingWindow loading;
  loading.Load();
  windows.Register(std::string(kLoadingWindowName), [&] { return std::make_unique<LoadingForm>(loading); });
  ASSERT_EQ(WindowIdFromName(kLoadingWindowName), WindowId::frmCargando);
  windows.Show(kLoadingWindowName);
  driver.Frame();
  EXPECT_EQ(driver.Text("frmCargando", "Status"), "");
  EXPECT_EQ(driver.Text("frmCargando", "barra"), std::to_string(LoadingWindow::kInitialBarWidth));

  loading.AppendStatus("Cargando gr\xE1" "ficos...");
  loading.AppendDone();
  loading.AppendStatus("Iniciando sonido...");
  loading.WidenBar(1000);  // more than the frame holds
  driver.Frame();
  EXPECT_EQ(driver.Text("frmCargando", "Status"), "Cargando gr\xE1" "ficos...Hecho\r\nIniciando sonido...");
  const ui::ControlInfo* bar = driver.Find("frmCargando", "barra");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->kind, ui::ControlKind::Bar);
  EXPECT_EQ(bar->rect.w, static_cast<float>(kLoadingBarMaxWidth));

  windows.Unload(kLoadingWindowName);
  driver.Frame();
  EXPECT_FALSE(driver.Drawn("frmCargando", "barra"));
}

}  // namespace
}  // namespace qv
