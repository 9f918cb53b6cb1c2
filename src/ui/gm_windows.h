#pragma once
// The game master's windows. Their buttons write the staff messages or hand
// a command line to the chat command parser exactly as if it were typed; the
// server's messages fill their lists through the world picture.
//
//   GmPanelWindow        frmPanelGm           the tabbed command panel
//   GmTeleportWindow     frmPanelGMS          cities, switches, anti-cheat
//   HelpRequestsWindow   frmMSG               players' help requests
//   SpawnListWindow      frmSpawnList         creatures to summon
//   FinderWindow         frmBuscar            object and creature finder
//   FollowWindow         frmPanelSeguimiento  the followed player's figures
//   CaptionsWindow       Vercaptions          a player's window titles
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/game_context.h"
#include "ui/form.h"

namespace qv::ui {

struct GmWindowServices {
  GameContext& game;
};

void RegisterGameMasterWindows(WindowManager& windows, GmWindowServices& services);

// The Player tab's buttons that name a user, with the message each writes
// for a name: the table the panel's buttons are made from.
struct GmUserButton {
  const char* control;
  const char* caption;
  void (*write)(clsByteQueue& out, std::string_view name);
};
std::span<const GmUserButton> GmUserSendButtons();

// The part of a help request that names its sender: before the first "-",
// without its first 9 characters.
std::string HelpRequestUser(std::string_view entry);

// A right-click menu drawn at a fixed place of its window beside the list
// it belongs to (never over it: the list would take the clicks). Its rows
// are click labels named by the caller, so scripts press them by name while
// the menu is open.
struct ContextMenu {
  struct Row {
    const char* control;
    const char* caption;
  };
  bool open = false;
  // Opens the menu when the player right-clicks `rect` of the window.
  void OpenOnRightClick(const Form& form, UiRect rect);
  // The row clicked, or -1; a click anywhere else closes the menu.
  int Draw(FormCanvas& ui, UiRect rect, std::span<const Row> rows);
};

class GmForm : public Form {
 public:
  GmForm(GmWindowServices& s, std::string name, UiRect rect, std::string caption)
      : Form(std::move(name), rect, {}, std::move(caption)), s_(s) {}

 protected:
  GameContext& Game() { return s_.game; }
  clsByteQueue& Out() { return *s_.game.outgoing; }
  void Parse(std::string_view line);
  GmWindowServices& s_;
};

class GmPanelWindow final : public GmForm {
 public:
  enum Tab { Message, Info, Player, Me, World, Admin };
  explicit GmPanelWindow(GmWindowServices& s);
  void Form_Load() override;
  // The user list again from the world: sorted, the first one chosen.
  void Refill() override;
  void DrawBody(FormCanvas& ui) override;

  void ShowTab(int tab);
  int ShownTab() const { return tab_; }
  // The chosen user's name; empty when none is.
  std::string UserName() const;
  // Runs the button's action as its click does.
  bool Click(std::string_view control);

  ComboBox cboListaUsus;

 private:
  struct Entry;
  std::vector<Entry> entries_;
  std::vector<clsGraphicalButton> buttons_;
  clsGraphicalButton cmdActualizar, cmdCerrar;
  int tab_ = Message;
};

class GmTeleportWindow final : public GmForm {
 public:
  explicit GmTeleportWindow(GmWindowServices& s);
  void Form_Load() override;
  void DrawBody(FormCanvas& ui) override;

  TextBox Combo1;

 private:
  std::vector<clsGraphicalButton> cities_;
  clsGraphicalButton cmdGlobal, cmdCaer, cmdCaptions, cmdProcesos, imgCerrar;
};

class HelpRequestsWindow final : public GmForm {
 public:
  explicit HelpRequestsWindow(GmWindowServices& s);
  void Form_Load() override;
  // Takes the requests that arrived, after those already listed.
  void Refill() override;
  void DrawBody(FormCanvas& ui) override;

  // The window goes away and forgets its requests.
  void HideAndEmpty();
  void GoToUser();
  void SummonUser();
  void RemoveRequest();

  ListBox List1;
  ContextMenu menu;

 private:
  clsGraphicalButton cmdCerrar;
  bool had_focus_ = false;
};

class SpawnListWindow final : public GmForm {
 public:
  explicit SpawnListWindow(GmWindowServices& s);
  void Form_Load() override;
  void Refill() override;
  void DrawBody(FormCanvas& ui) override;

  ListBox lstCriaturas;

 private:
  clsGraphicalButton cmdInvocar, cmdSalir;
};

class FinderWindow final : public GmForm {
 public:
  explicit FinderWindow(GmWindowServices& s);
  void Form_Load() override;
  // Takes the result lines that arrived since it last looked.
  void Refill() override;
  void DrawBody(FormCanvas& ui) override;

  void Search(bool objects);
  void ClearLists();
  void CreateObject();
  void CreateNpc();

  TextBox Objetos, NPCs, txtCant;
  ListBox List1, ListCrearObj, ListCrearNpcs;
  ContextMenu object_menu, npc_menu;

 private:
  std::size_t lines_taken_ = 0;
  clsGraphicalButton cmdBuscarObj, cmdBuscarNpc, cmdLimpiar, imgCerrar;
};

class FollowWindow final : public GmForm {
 public:
  explicit FollowWindow(GmWindowServices& s);
  void Form_Load() override;
  void DrawBody(FormCanvas& ui) override;

 private:
  clsGraphicalButton cmdDejar;
};

class CaptionsWindow final : public GmForm {
 public:
  explicit CaptionsWindow(GmWindowServices& s);
  void Form_Load() override;
  void Form_Activate() override { Refill(); }
  void Refill() override;
  void DrawBody(FormCanvas& ui) override;

  ListBox List1;
  std::string Label1 = "CAPTIONS DE: ";

 private:
  clsGraphicalButton cmdSalir;
};

}  // namespace qv::ui
