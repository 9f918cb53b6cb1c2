#pragma once
// The main window over the real input code, console model, handlers and
// dispatcher: a player on an open map, the action timers on a fake clock,
// the default bindings, a 30-slot inventory, the predefined messages in a
// temporary client folder, and the window driven by the headless driver.
// What the window sends is read from the outgoing queue.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/temp_dir.h"
#include "base/timers.h"
#include "world/char_list.h"
#include "world/map_grid.h"
#include "net/byte_queue.h"
#include "net/chat_parser.h"
#include "net/client_messages.h"
#include "net/dispatch.h"
#include "net/game_context.h"
#include "net/server_messages.h"
#include "net/world_access.h"
#include "base/client_folder.h"
#include "ui/console_model.h"
#include "ui/frm_main.h"
#include "ui/game_windows.h"
#include "ui/frm_message_txt.h"
#include "ui/graphical_inventory.h"
#include "ui/key_bindings.h"
#include "ui/ui_test_driver.h"

namespace qv::ui::main_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Drain(clsByteQueue& q) {
  Bytes b(static_cast<std::size_t>(q.Length()));
  if (!b.empty()) q.ReadBlock(b, q.Length());
  return b;
}

template <class Write>
Bytes Expect(Write write) {
  clsByteQueue q;
  write(q);
  return Drain(q);
}

class MainWindowFixture : public ::testing::Test {
 protected:
  static constexpr int kOwn = 1;

  MainWindowFixture()
      : folder(dir.path()), messages(folder), timers(clock), item_uses(clock), windows(sound, pictures) {
    clock.Set(100000);
    timers.SetUpActionTimers();
    game.incoming = &incoming;
    game.outgoing = &out;
    game.user = &user;
    game.chars = &chars;
    game.map = &map;
    game.clock = &clock;
    game.console = &console;
    game.sound = &sound;
    game.windows = &window_events;
    game.engine = &engine;
    game.connection = &connection;
    game.folder = &folder;
    objects.resize(10);
    objects[9].name = "Manzana";
    game.objects = &objects;

    user.CharIndex = kOwn;
    user.PosX = 50;
    user.PosY = 50;
    MapCharacterWorld world(game);
    chars.PlaceCharacter(world, kOwn, 1, 1, 3, 50, 50, 0, 0, 0);
    chars.At(kOwn).Name = "Eldran";

    InventoryLayout layout;
    layout.picture_width = static_cast<int>(kPicInv.w);
    layout.picture_height = static_cast<int>(kPicInv.h);
    layout.format_value = true;
    layout.drag_and_drop = true;
    inventory.Initialize(layout);
    inventory.SetGoldSource(&user);

    input.game = &game;
    input.timers = &timers;
    input.item_uses = &item_uses;
    input.keys = &keys;
    input.inventory = &inventory;
    input.host = &host;

    main.ShowMainWindow();
    driver.Frame(2);
  }

  // Server bytes through the client's dispatcher.
  void Receive(const server::Packet& p) {
    incoming.WriteBlock(p, static_cast<std::int32_t>(p.size()));
    HandleIncomingData(game);
  }
  // A key as the window system delivers it: pressed, then released.
  void Key(int vk, int modifiers = 0) {
    main.KeyDown(vk, true);
    main.KeyUp(vk, modifiers);
    driver.Frame();
  }
  Bytes Sent() { return Drain(out); }
  std::string Shown(std::string_view control) { return driver.Text(kMainWindow, control); }

  qv::test::TempDir dir;
  ClientFolder folder;
  clsCustomMessages messages;
  FakeClock clock;
  clsTimer timers;
  ItemUseStamps item_uses;
  clsCustomKeys keys;
  clsGrapchicalInventory inventory;
  std::vector<ObjectNames> objects;
  UserState user;
  CharList chars;
  MapGrid map;
  clsByteQueue incoming, out;
  ConsoleModel console;
  NullSoundSink sound;
  NullPictureSource pictures;
  NullEngineEvents engine;
  NullConnectionControl connection;
  GameContext game;
  InputContext input;
  KeyboardInput keyboard{input};
  MouseInput mouse{input, keyboard};
  InventoryPanelInput inventory_input{input, keyboard};
  std::vector<std::string> opened_links;
  bool loop_ended = false;
  WindowManager windows;
  MainWindow main{windows,
                  MainWindowServices{game, input, keyboard, mouse, inventory_input, console, messages,
                                     [this](std::string_view link) {
                                       opened_links.emplace_back(link);
                                       return true;
                                     },
                                     [this] { loop_ended = true; }, nullptr, nullptr}};
  MainWindowInputHost host{main};
  // The handlers' window events, on the same windows.
  GameWindows window_events{windows, WindowEventHooks{{}, {}, [this] { main.StopWorkMacro(); },
                                                      [this] { main.ShowTargetPointer(); }, {}}};
  UiTestDriver driver{windows};
};

}  // namespace qv::ui::main_test
