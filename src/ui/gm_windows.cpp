/*
 * Builds the game master's windows: a six-tab panel of command buttons, a city teleport panel, a
 * help-request list, a creature summoning list, an object and NPC finder, a follow panel and a
 * captions list. Each one is a GmForm registered with the window manager under its game name.
 * Form_Load places the controls by the numbers in gm_layout, and DrawBody draws them every frame
 * and acts on clicks. A button either writes a message straight to the outgoing queue through a
 * msg writer or builds a slash command and hands it to the chat parser. Most windows that show
 * server answers move them out of lists in the user state on Refill and then empty those lists.
 */
#include "ui/gm_windows.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <stdexcept>
#include <utility>

#include "net/chat_parser.h"
#include "net/client_messages.h"
#include "ui/gm_layout.h"
#include "ui/status_panel.h"
#include "ui/window_looks.h"
#include "ui/window_manager.h"

namespace qv::ui {
namespace {

namespace L = gm_layout;

// Turns a layout Box of whole window pixels into a float UiRect with the same numbers, e.g. {12,
// 58, 280, 200} becomes {12.f, 58.f, 280.f, 200.f}.
constexpr UiRect R(L::Box b) {
  return {static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w), static_cast<float>(b.h)};
}

// Colour of caption labels and of the rows of the right-click menus.
constexpr Colour kCaption{236, 220, 170};
// Title of every yes/no question that Act::Ask puts up.
constexpr const char* kAttention = "Atencion!";

// What a panel button's action reaches. Questions and input boxes answer
// later, so an action keeps copies of these rather than the window, which
// may be gone by then; the world and the window manager outlive it.
struct Act {
  // Not owned. Out and Parse dereference it without a check, so it must be set before an action
  // runs.
  GameContext* game = nullptr;
  WindowManager* windows = nullptr;
  // Copied from the combo box when the button is clicked, so a question still pending keeps naming
  // that user even if the combo changes meanwhile.
  std::string user;  // the chosen user; empty when none is

  // The queue that every msg writer in this file appends to.
  clsByteQueue& Out() const { return *game->outgoing; }
  void Parse(const std::string& line) const { ParseChatLine(*game, line); }
  // A question titled "Atencion!"; `yes` runs only on Yes.
  void Ask(const std::string& question, std::function<void()> yes) const {
    // `yes` is moved into the answer callback; a No answer runs nothing.
    windows->AskYesNo(question, kAttention, [yes = std::move(yes)](bool answer) {
      if (answer) yes();
    });
  }
  // An input box; an empty answer or Cancel stops unless `take_empty`, when
  // either runs `then` with an empty text.
  void Input(const std::string& prompt, const std::string& title, std::function<void(std::string)> then,
             bool take_empty = false) const {
    // Cancel arrives as an empty optional and value_or turns it into "", so with take_empty set,
    // `then` cannot tell Cancel from an empty answer.
    windows->InputBox(prompt, title, "", [then = std::move(then), take_empty](std::optional<std::string> answer) {
      std::string text = answer.value_or(std::string());
      if (text.empty() && !take_empty) return;
      then(std::move(text));
    });
  }
};

using Writer = void (*)(clsByteQueue&, std::string_view);
using PlainWriter = void (*)(clsByteQueue&);

// The Player tab's buttons that send at once with the user's name.
constexpr GmUserButton kUserSend[] = {
    {"cmdIRCERCA", "/IRCERCA", msg::GoNear},        {"cmdDONDE", "/DONDE", msg::WhereIs},
    {"cmdPENAS", "/PENAS", msg::PenaltyList},       {"cmdSILENCIAR", "/SILENCIAR", msg::SilenceUser},
    {"cmdIRA", "/IRA", msg::GoToUser},              {"cmdINFO", "/INFO", msg::UserInfo},
    {"cmdSTAT", "/STAT", msg::UserStats},           {"cmdBAL", "/BAL", msg::UserGold},
    {"cmdINV", "/INV", msg::UserInventory},         {"cmdBOV", "/BOV", msg::UserBank},
    {"cmdSKILLS", "/SKILLS", msg::UserSkills},      {"cmdREVIVIR", "/REVIVIR", msg::ReviveUser},
    {"cmdPERDON", "/PERDON", msg::PardonUser},      {"cmdECHAR", "/ECHAR", msg::KickUser},
    {"cmdSUM", "/SUM", msg::SummonUser},            {"cmdNICK2IP", "/NICK2IP", msg::UserIP},
    {"cmdESTUPIDO", "/ESTUPIDO", msg::StupidOn},    {"cmdNOESTUPIDO", "/NOESTUPIDO", msg::StupidOff},
    {"cmdLASTIP", "/LASTIP", msg::LastIP},          {"cmdLASTEMAIL", "/LASTEMAIL", msg::UserMail},
};

// The Player tab's buttons that ask first: the question around the name,
// then the message on Yes.
struct ConfirmButton {
  const char* control;
  const char* caption;
  // The question is before + user + after, e.g. user "X" with after "?" ends in "X?".
  const char* before;
  const char* after;
  Writer write;
};
// Each of these buttons is added with names_user set, so it does nothing while no user is chosen
// in the combo box.
constexpr ConfirmButton kUserConfirm[] = {
    {"cmdEJECUTAR", "/EJECUTAR", "\xBFSeguro desea ejecutar a ", "?", msg::ExecuteUser},
    {"cmdUNBAN", "/UNBAN", "\xBFSeguro desea unbanear a ", "?", msg::UnbanUser},
    {"cmdACEPTCONSE", "/ACEPTCONSE", "\xBFSeguro desea aceptar a ", " como consejero real?", msg::RoyalCouncilAccept},
    {"cmdACEPTCONSECAOS", "/ACEPTCONSECAOS", "\xBFSeguro desea aceptar a ", " como consejero del caos?",
     msg::ChaosCouncilAccept},
    {"cmdKICKCONSE", "/KICKCONSE", "\xBFSeguro desea destituir a ", " de su cargo de consejero?", msg::CouncilKick},
    {"cmdNOCAOS", "/NOCAOS", "\xBFSeguro desea expulsar a ", " de la legi\xF3n oscura?", msg::ChaosExpel},
    {"cmdNOREAL", "/NOREAL", "\xBFSeguro desea expulsar a ", " de la armada real?", msg::RoyalExpel},
    {"cmdCONDEN", "/CONDEN", "\xBFSeguro desea volver criminal a ", "?", msg::ConvictUser},
    {"cmdRAJAR", "/RAJAR", "\xBFSeguro desea resetear la facci\xF3n de ", "?", msg::PardonRoyal},
    {"cmdRAJARCLAN", "/RAJARCLAN", "\xBFSeguro desea expulsar a ", " de su clan?", msg::ClanExpelUser},
};

// Buttons that ask for a text and send it as one message.
struct TextButton {
  const char* control;
  const char* caption;
  const char* prompt;
  const char* title;
  Writer write;
};
// Input boxes here use the default take_empty of false, so an empty answer or Cancel sends no chat
// message.
constexpr TextButton kMessageTab[] = {
    {"cmdGMSG", "/GMSG", "Escriba el mensaje.", "Mensaje por consola de GM", msg::GMChat},
    {"cmdRMSG", "/RMSG", "Escriba el mensaje.", "Mensaje por consola de RoleMaster", msg::RoleMasterChat},
    {"cmdREALMSG", "/REALMSG", "Escriba un Mensaje.", "Mensaje por consola ArmadaReal", msg::RoyalChat},
    {"cmdCAOSMSG", "/CAOSMSG", "Escriba un Mensaje.", "Mensaje por consola LegionOscura", msg::ChaosChat},
    {"cmdCIUMSG", "/CIUMSG", "Escriba un Mensaje.", "Mensaje por consola Ciudadanos", msg::CitizenChat},
    {"cmdTALKAS", "/TALKAS", "Escriba un Mensaje.", "Hablar por NPC", msg::TalkAsNpc},
    {"cmdSMSG", "/SMSG", "Escriba el mensaje.", "Mensaje de sistema", msg::SystemChat},
};

// Buttons that ask for a text and hand "<command> " + the text to the parser.
struct CommandButton {
  const char* control;
  const char* caption;
  const char* prompt;
  const char* title;
  const char* command;
  bool take_empty;
};

// Buttons that send one message without fields.
struct PlainButton {
  const char* control;
  const char* caption;
  PlainWriter write;
};

// Buttons that ask "Atencion!" and send one message without fields on Yes.
struct AskButton {
  const char* control;
  const char* caption;
  // Shown under the "Atencion!" title; the writer runs only on Yes.
  const char* question;
  PlainWriter write;
};

}  // namespace

// A span over a static array, so it stays valid for the whole program.
std::span<const GmUserButton> GmUserSendButtons() { return kUserSend; }

// Takes the text before the first '-' (the whole entry if there is none, since substr clamps npos)
// and drops its first 9 characters; a head of 9 characters or fewer gives "". E.g.
// "123456789Bob-help" gives head "123456789Bob" and then "Bob".
std::string HelpRequestUser(std::string_view entry) {
  const std::string_view head = entry.substr(0, entry.find('-'));
  return head.size() > 9 ? std::string(head.substr(9)) : std::string();
}

// Hands the line to ParseChatLine with the services' game context; the finder and teleport windows
// send their slash commands this way.
void GmForm::Parse(std::string_view line) { ParseChatLine(s_.game, line); }

// ---- Right-click menus -------------------------------------------------------

void ContextMenu::OpenOnRightClick(const Form& form, UiRect rect) {
  // `rect` is relative to the form, so it is moved by the form's own rect to get screen
  // coordinates. This only ever sets open; Draw is what clears it.
  const UiRect& w = form.Rect();
  const ImVec2 from(w.x + rect.x, w.y + rect.y), to(from.x + rect.w, from.y + rect.h);
  if (ImGui::IsMouseClicked(ImGuiMouseButton_Right) && ImGui::IsMouseHoveringRect(from, to, false) &&
      ImGui::IsWindowHovered(ImGuiHoveredFlags_RootAndChildWindows))
    open = true;
}

// Returns the index of the clicked row, or -1 when none was clicked; a closed menu draws nothing
// and returns -1.
int ContextMenu::Draw(FormCanvas& ui, UiRect rect, std::span<const Row> rows) {
  if (!open) return -1;
  ui.Panel(rect);
  // The rows split the box's height equally, e.g. 66 px over 3 rows gives 22 px each; the max with
  // 1 avoids a division by zero for an empty span.
  const float row_h = rect.h / static_cast<float>(std::max<std::size_t>(1, rows.size()));
  int chosen = -1;
  bool hovered = false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Each row is inset 4 px on both sides of the menu panel.
    const UiRect row{rect.x + 4, rect.y + row_h * static_cast<float>(i), rect.w - 8, row_h};
    if (ui.ClickLabel(rows[i].control, row, rows[i].caption, kCaption)) chosen = static_cast<int>(i);
    // Remembers whether the pointer is over any row, so a left click on a row is not taken as a
    // click elsewhere that closes the menu.
    hovered = hovered || ImGui::IsItemHovered();
  }
  // Like the window system's menus: a choice or a click elsewhere closes it.
  if (chosen >= 0 || (!hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left))) open = false;
  return chosen;
}

// ---- frmPanelGm --------------------------------------------------------------

struct GmPanelWindow::Entry {
  // Index of the tab, in the order Message, Info, Player, Me, World, Admin used by
  // kPanelGmTabButtons and the tab strip.
  int tab = 0;
  std::string control, caption;
  bool names_user = false;  // does nothing while no user is chosen
  // Gets a fresh Act for each click, built in Click.
  std::function<void(const Act&)> run;
};

// The height of 200 is only a start value; ShowTab in Form_Load sets the real height from the tab.
// The order of the add calls below fixes each button's slot within its tab.
GmPanelWindow::GmPanelWindow(GmWindowServices& s)
    : GmForm(s, "frmPanelGm", {static_cast<float>(L::kPanelGm.x), static_cast<float>(L::kPanelGm.y),
                               static_cast<float>(L::kPanelGm.w), 200},
             "Panel GM") {
  // Appends one entry. Its index becomes the index of its button in buttons_.
  const auto add = [this](int tab, std::string control, std::string caption, bool names_user,
                          std::function<void(const Act&)> run) {
    entries_.push_back({tab, std::move(control), std::move(caption), names_user, std::move(run)});
  };

  // `b` is copied into the action, and the inner callback copies the Act and the writer, so the
  // answer can still arrive after Click has returned.
  for (const TextButton& b : kMessageTab)
    add(Message, b.control, b.caption, false, [b](const Act& a) {
      a.Input(b.prompt, b.title, [a, w = b.write](const std::string& text) { w(a.Out(), text); });
    });
  add(Message, "cmdHORA", "/HORA", false, [](const Act& a) { msg::ServerTime(a.Out()); });
  add(Message, "cmdMOTDCAMBIA", "/MOTDCAMBIA", false, [](const Act&) {});

  add(Info, "cmdONLINEREAL", "/ONLINEREAL", false, [](const Act& a) { msg::OnlineRoyal(a.Out()); });
  add(Info, "cmdONLINECAOS", "/ONLINECAOS", false, [](const Act& a) { msg::OnlineChaos(a.Out()); });
  add(Info, "cmdSHOWSOS", "/SHOW SOS", false, [](const Act& a) { msg::SosList(a.Out()); });
  add(Info, "cmdTRABAJANDO", "/TRABAJANDO", false, [](const Act& a) { msg::WorkingList(a.Out()); });
  add(Info, "cmdOCULTANDO", "/OCULTANDO", false, [](const Act& a) { msg::HidingList(a.Out()); });
  add(Info, "cmdONLINEGM", "/ONLINEGM", false, [](const Act& a) { msg::OnlineGMs(a.Out()); });
  // The map number is read from the user state at the moment of the click.
  add(Info, "cmdONLINEMAP", "/ONLINEMAP", false,
      [](const Act& a) { msg::OnlineInMap(a.Out(), a.game->user->MapNumber); });
  add(Info, "cmdNENE", "/NENE", false, [](const Act& a) {
    // The answer t becomes "/NENE " + t for the parser, e.g. "/NENE 1".
    a.Input("Indique el mapa.", "N\xFAmero de NPCs enemigos.", [a](const std::string& t) { a.Parse("/NENE " + t); });
  });
  add(Info, "cmdBORRARSOS", "/BORRAR SOS", false, [](const Act& a) {
    a.Ask("\xBFSeguro desea borrar el SOS?", [a] { msg::SosClear(a.Out()); });
  });

  // The writer is called with the user chosen at click time.
  for (const GmUserButton& b : kUserSend)
    add(Player, b.control, b.caption, true, [w = b.write](const Act& a) { w(a.Out(), a.user); });
  // Added to the Player tab but does not need a chosen user.
  add(Player, "cmdCONSULTA", "/CONSULTA", false, [](const Act& a) { msg::Consultation(a.Out()); });
  for (const ConfirmButton& b : kUserConfirm)
    add(Player, b.control, b.caption, true, [b](const Act& a) {
      // The question is built when the button is clicked; the writer sends the same user after
      // Yes.
      a.Ask(std::string(b.before) + a.user + b.after, [a, w = b.write] { w(a.Out(), a.user); });
    });
  // The reason is asked first; an empty reason or Cancel stops before the question, and Yes sends
  // both the user and the reason.
  add(Player, "cmdBAN", "/BAN", true, [](const Act& a) {
    a.Input("Escriba el motivo del ban.", "BAN a " + a.user, [a](const std::string& reason) {
      a.Ask("\xBFSeguro desea banear a " + a.user + "?", [a, reason] { msg::BanUser(a.Out(), a.user, reason); });
    });
  });
  // Two inputs joined with '@', e.g. user "X", reason "spam" and "30" give "/CARCEL X@spam@30".
  // The 0 to 60 range appears only in the prompt and is not checked here.
  add(Player, "cmdCARCEL", "/CARCEL", true, [](const Act& a) {
    const std::string title = "Carcel a " + a.user;
    a.Input("Escriba el motivo de la pena.", title, [a, title](const std::string& reason) {
      a.Input("Indique el tiempo de condena (entre 0 y 60 minutos).", title, [a, reason](const std::string& minutes) {
        a.Parse("/CARCEL " + a.user + "@" + reason + "@" + minutes);
      });
    });
  });
  add(Player, "cmdADVERTENCIA", "/ADVERTENCIA", true, [](const Act& a) {
    a.Input("Escriba el motivo de la advertencia.", "Advertir a " + a.user,
            [a](const std::string& reason) { a.Parse("/ADVERTENCIA " + a.user + "@" + reason); });
  });
  // The place is appended after a space, e.g. "/TELEP X 1 50 50".
  add(Player, "cmdTELEP", "/TELEP", true, [](const Act& a) {
    a.Input("Indique la posici\xF3n (MAPA X Y).", "Transportar a " + a.user,
            [a](const std::string& place) { a.Parse("/TELEP " + a.user + " " + place); });
  });
  // Asks for the number, then confirms; Yes sends "/BORRARPENA " + user + "@" + number.
  add(Player, "cmdBORRARPENA", "/BORRARPENA", true, [](const Act& a) {
    a.Input("Indique el n\xFAmero de la pena a borrar.", "Borrar pena", [a](const std::string& number) {
      a.Ask("\xBFSeguro desea borrar la pena " + number + " a " + a.user + "?",
            [a, number] { a.Parse("/BORRARPENA " + a.user + "@" + number); });
    });
  });

  add(Me, "cmdSHOWNAME", "/SHOWNAME", false, [](const Act& a) { msg::ShowNameSwitch(a.Out()); });
  add(Me, "cmdREM", "/REM", false, [](const Act& a) {
    a.Input("Escriba el comentario.", "Comentario en el logGM",
            [a](const std::string& t) { msg::GMComment(a.Out(), t); });
  });
  add(Me, "cmdINVISIBLE", "/INVISIBLE", false, [](const Act& a) { msg::InvisibleSwitch(a.Out()); });
  add(Me, "cmdSETDESC", "/SETDESC", false, [](const Act& a) {
    a.Input("Escriba una DESC.", "Set Description", [a](const std::string& t) { msg::SetTileDescription(a.Out(), t); });
  });
  add(Me, "cmdNAVE", "/NAVE", false, [](const Act& a) { msg::SailingSwitchGM(a.Out()); });
  add(Me, "cmdIGNORADO", "/IGNORADO", false, [](const Act& a) { msg::IgnoredSwitch(a.Out()); });
  // take_empty is set here, so an empty answer or Cancel still sends "/CHATCOLOR " with nothing
  // after it.
  add(Me, "cmdCHATCOLOR", "/CHATCOLOR", false, [](const Act& a) {
    a.Input("Defina el color (R G B). Deje en blanco para usar el default.", "Cambiar color del chat",
            [a](const std::string& t) { a.Parse("/CHATCOLOR " + t); }, true);
  });

  add(World, "cmdCC", "/CC", false, [](const Act& a) { msg::CreatureListRequest(a.Out()); });
  add(World, "cmdLIMPIAR", "/LIMPIAR", false, [](const Act& a) { msg::CleanWorld(a.Out()); });
  add(World, "cmdLLUVIA", "/LLUVIA", false, [](const Act& a) { msg::RainSwitch(a.Out()); });
  add(World, "cmdPISO", "/PISO", false, [](const Act& a) { msg::FloorItems(a.Out()); });
  add(World, "cmdCT", "/CT", false, [](const Act& a) {
    a.Input("Indique la posici\xF3n donde lleva el portal (MAPA X Y).", "Crear Portal",
            [a](const std::string& t) { a.Parse("/CT " + t); });
  });
  add(World, "cmdCI", "/CI", false, [](const Act& a) {
    a.Input("Indique el n\xFAmero del objeto a crear.", "Crear Objeto", [a](const std::string& number) {
      a.Ask("\xBFSeguro desea crear el objeto " + number + "?", [a, number] { a.Parse("/CI " + number); });
    });
  });
  // The loop copies each AskButton out of the initializer list, which lives only for the loop, so
  // the action captures its own copy.
  for (const AskButton b : {AskButton{"cmdDT", "/DT", "\xBFSeguro desea destruir el portal?", msg::TeleportDestroy},
                            AskButton{"cmdMASSDEST", "/MASSDEST", "\xBFSeguro desea destruir todos los items del mapa?",
                                      msg::DestroyAreaItems},
                            AskButton{"cmdDEST", "/DEST", "\xBFSeguro desea destruir el objeto sobre el que esta parado?",
                                      msg::DestroyTileItems}})
    add(World, b.control, b.caption, false, [b](const Act& a) { a.Ask(b.question, [a, w = b.write] { w(a.Out()); }); });

  add(Admin, "cmdSHOWCMSG", "/SHOWCMSG", false, [](const Act& a) {
    a.Input("Escriba el nombre del clan que desea escuchar.", "Escuchar los mensajes del clan",
            [a](const std::string& t) { msg::ClanChatView(a.Out(), t); });
  });
  add(Admin, "cmdMIEMBROSCLAN", "/MIEMBROSCLAN", false, [](const Act& a) {
    a.Input("Escriba el nombre del clan.", "Lista de miembros del clan",
            [a](const std::string& t) { msg::ClanMembers(a.Out(), t); });
  });
  add(Admin, "cmdBANCLAN", "/BANCLAN", false, [](const Act& a) {
    a.Input("Escriba el nombre del clan.", "Banear clan", [a](const std::string& clan) {
      a.Ask("\xBFSeguro desea banear al clan " + clan + "?", [a, clan] { msg::ClanBan(a.Out(), clan); });
    });
  });
  add(Admin, "cmdBANIPLIST", "/BANIPLIST", false, [](const Act& a) { msg::BanIPList(a.Out()); });
  add(Admin, "cmdBANIPRELOAD", "/BANIPRELOAD", false, [](const Act& a) { msg::BanIPReload(a.Out()); });
  add(Admin, "cmdIP2NICK", "/IP2NICK", false, [](const Act& a) {
    a.Input("Escriba la ip.", "IP to Nick", [a](const std::string& t) { a.Parse("/IP2NICK " + t); });
  });
  // Both answers are asked for whatever the first one is; only then does an
  // empty target stop.
  add(Admin, "cmdBANIP", "/BANIP", false, [](const Act& a) {
    a.Input("Escriba el ip o el nick del PJ.", "Banear IP", [a](const std::string& target) {
      a.Input("Escriba el motivo del ban.", "Banear IP", [a, target](const std::string& reason) {
        if (target.empty()) return;
        a.Ask("\xBFSeguro desea banear la ip " + target + "?",
              [a, target, reason] { a.Parse("/BANIP " + target + " " + reason); });
      }, true);
    }, true);
  });
  add(Admin, "cmdUNBANIP", "/UNBANIP", false, [](const Act& a) {
    a.Input("Escriba el ip.", "Unbanear IP", [a](const std::string& ip) {
      a.Ask("\xBFSeguro desea unbanear la ip " + ip + "?", [a, ip] { a.Parse("/UNBANIP " + ip); });
    });
  });

  // Must come after every add call: Form_Load and DrawBody pair buttons_[i] with entries_[i].
  buttons_.resize(entries_.size());
}

// placed counts the buttons already put in each tab, and that count is the next entry's slot in
// the flow.
void GmPanelWindow::Form_Load() {
  const L::PanelGmLayout& l = L::kPanelGm;
  std::array<int, 6> placed{};
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    L::ButtonFlow flow = l.buttons;
    // The Player tab flows from y 92 instead of 62, one row under the combo box. E.g. its third
    // entry is At(2): x = 14 + 2 * 134 = 282, y = 92, giving {282, 92, 128, 24}.
    if (e.tab == Player) flow.y = l.player_buttons_top;
    InitButton(buttons_[i], e.control, R(flow.At(placed[static_cast<std::size_t>(e.tab)]++)), e.caption);
  }
  // A tab whose entries differ in count from kPanelGmTabButtons would have a frame height, and so
  // a window height, that does not fit its buttons; loading fails instead.
  for (int tab = 0; tab < 6; ++tab)
    if (placed[static_cast<std::size_t>(tab)] != L::kPanelGmTabButtons[tab])
      throw std::logic_error("frmPanelGm: the layout's button count of a tab is not the window's");
  InitButton(cmdActualizar, "cmdActualizar", R(l.refresh), "Actualizar");
  // The tab must be shown before the click so that the window height and "Cerrar" are set; the
  // click asks the server for the user list as the window loads.
  ShowTab(Message);
  Click("cmdActualizar");
}

// Any tab outside Message..Admin is ignored and leaves the current tab as it is.
void GmPanelWindow::ShowTab(int tab) {
  if (tab < Message || tab > Admin) return;
  tab_ = tab;
  const L::PanelGmLayout& l = L::kPanelGm;
  // E.g. the Player tab with 36 buttons has 12 rows: 12 * 28 + 8 + (92 - 62) = 374. The window is
  // then 459 high and "Cerrar" sits at y 434. A 9-button tab gives 3 * 28 + 8 = 92, a height of
  // 177 and "Cerrar" at y 152.
  const int frame = l.FrameHeight(L::kPanelGmTabButtons[tab], tab == Player);
  Rect().h = static_cast<float>(frame + l.window_extra);
  InitButton(cmdCerrar, "cmdCerrar", R({l.close_x, frame + l.close_extra, l.close_w, l.close_h}), "Cerrar");
  // The background bitmaps are numbered from 1 in tab order.
  SetBackground("\\RECURSOS\\frmPanelGm" + std::to_string(tab + 1) + ".bmp");
}

// Rebuilds the combo box from a copy of GmUserList; the user state's list itself is left
// untouched.
void GmPanelWindow::Refill() {
  cboListaUsus.Clear();
  std::vector<std::string> users = Game().user->GmUserList;
  // A sorted combo box: without regard to case, as the window system sorts.
  std::stable_sort(users.begin(), users.end(), [](const std::string& a, const std::string& b) {
    // The sort is stable, so names equal apart from case keep their arrival order, e.g. "b", "A",
    // "a" become "A", "a", "b".
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
  });
  for (auto& u : users) cboListaUsus.AddItem(std::move(u));
  // The first user is chosen whenever there is one, so the Player buttons have a name at once.
  if (!cboListaUsus.items.empty()) cboListaUsus.ListIndex = 0;
}

// Empty when nothing is selected, which makes names_user entries do nothing.
std::string GmPanelWindow::UserName() const {
  const std::string* chosen = cboListaUsus.Selected();
  return chosen ? *chosen : std::string();
}

// Returns true for every control this window owns, even when nothing is sent, and false for any
// other name.
bool GmPanelWindow::Click(std::string_view control) {
  if (control == "cmdActualizar") {
    msg::UserListRequest(Out());
    // Flushed at once so the list request goes out without waiting for other traffic.
    Game().connection->FlushOutgoing();
    return true;
  }
  if (control == "cmdCerrar") {
    Windows().Unload(Name());
    return true;
  }
  for (const Entry& e : entries_) {
    if (e.control != control) continue;
    const Act act{&Game(), &Windows(), UserName()};
    // A button that needs a user is swallowed while none is chosen.
    if (e.names_user && act.user.empty()) return true;
    e.run(act);
    return true;
  }
  return false;
}

// The backing panel grows with the frame of the current tab, plus tabs_extra.
void GmPanelWindow::DrawBody(FormCanvas& ui) {
  const L::PanelGmLayout& l = L::kPanelGm;
  static const std::vector<std::string> kTabs = {"Message", "Info", "Player", "Me", "World", "Admin"};
  const int frame = l.FrameHeight(L::kPanelGmTabButtons[tab_], tab_ == Player);
  ui.Panel({static_cast<float>(l.tabs.x), static_cast<float>(l.tabs.y), static_cast<float>(l.tabs.w),
            static_cast<float>(frame + l.tabs_extra)});
  int chosen = tab_;
  // Picking another tab goes through ShowTab, which resizes the window and moves "Cerrar".
  if (ui.TabStrip("TabStrip1", R(l.tabs), kTabs, chosen)) ShowTab(chosen);
  // Only one press is acted on per frame; if several were reported, the last one drawn wins.
  std::string pressed;
  // The user combo and "Actualizar" exist on the Player tab only.
  if (tab_ == Player) {
    ui.ComboBox("cboListaUsus", R(l.users), cboListaUsus);
    if (ui.Button(cmdActualizar)) pressed = "cmdActualizar";
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].tab != tab_) continue;
    // The longest commands ("/ACEPTCONSECAOS") are written smaller to stay on their button.
    const ShrinkToFit fit(buttons_[i].Caption(), buttons_[i].Rect().w - 8);
    if (ui.Button(buttons_[i])) pressed = entries_[i].control;
  }
  if (ui.Button(cmdCerrar)) pressed = "cmdCerrar";
  // Acting after the controls are drawn: "Cerrar" unloads the window.
  if (!pressed.empty()) Click(pressed);
}

// ---- frmPanelGMS -------------------------------------------------------------

namespace {

// map, x and y are sent as they are in TeleportUser.
struct City {
  const char* caption;
  std::int16_t map;
  std::uint8_t x, y;
};
// An entry's index is its slot in the four-column flow, so the 13 cities fill four rows, the last
// ending at y 142, above "Activar Global" at y 176.
constexpr City kCities[] = {
    {"Brenmoor", 1, 50, 50},         {"Vell", 34, 26, 72},          {"Osterhal", 59, 43, 49},
    {"Carrowe", 62, 71, 41},         {"Isla Ondrath", 98, 46, 52},  {"Dungeon Quisset", 115, 45, 91},
    {"Tiberak", 151, 40, 48},        {"Dungeon Newbie", 168, 50, 57}, {"Dungeon Magma", 175, 50, 50},
    {"Ciudad Oscura", 185, 53, 22},  {"Mapa GM", 194, 26, 33},      {"Fuerte Pretoriano", 196, 35, 30},
    {"Sala Teleports", 197, 49, 44},
};

}  // namespace

GmTeleportWindow::GmTeleportWindow(GmWindowServices& s)
    : GmForm(s, "frmPanelGMS", R(L::kPanelGms.window), "Quorvane KV Panel GM") {
  // One button per city, in the same order as kCities.
  cities_.resize(std::size(kCities));
  EnableDragging();
}

// The buttons are named "cmdCiudad(0)", "cmdCiudad(1)" and so on, by index.
void GmTeleportWindow::Form_Load() {
  const L::PanelGmsLayout& l = L::kPanelGms;
  for (std::size_t i = 0; i < cities_.size(); ++i)
    InitButton(cities_[i], "cmdCiudad(" + std::to_string(i) + ")", R(l.cities.At(static_cast<int>(i))),
               kCities[i].caption);
  InitButton(cmdGlobal, "cmdActivarGlobal", R(l.global), "Activar Global");
  InitButton(cmdCaer, "cmdCaer", R(l.fall),
             "Atenci\xF3n si usas este comando 1 no se caeran y a la segunda vez caeran los items");
  InitButton(cmdCaptions, "cmdCAPTIONS", R(l.captions), "/CAPTIONS");
  InitButton(cmdProcesos, "cmdVERPROCESO", R(l.processes), "/VERPROCESO");
  InitButton(imgCerrar, "imgCerrar", R(l.close), "X");
}

void GmTeleportWindow::DrawBody(FormCanvas& ui) {
  const L::PanelGmsLayout& l = L::kPanelGms;
  ui.Label("lblCiudades", R(l.cities_caption), "Ciudades", kCaption);
  for (std::size_t i = 0; i < cities_.size(); ++i)
    if (ui.Button(cities_[i])) {
      const City& c = kCities[i];
      // Sent with the character's own name and with whether it is a game master, read at the time
      // of the click.
      msg::TeleportUser(Out(), UserIsGameMaster(Game()), Game().user->CharacterName, c.map, c.x, c.y);
    }
  // Both switches go through the chat parser as slash commands.
  if (ui.Button(cmdGlobal)) Parse("/ACTIVARGLOBAL");
  if (ui.Button(cmdCaer)) Parse("/caer");
  ui.Label("lblAntiCheat", R(l.anticheat_caption), "AntiCheat", kCaption);
  ui.TextBox("Combo1", R(l.user), Combo1);
  // ui.Button is evaluated first, so the button is always drawn; an empty Combo1 only stops the
  // message.
  if (ui.Button(cmdCaptions) && !Combo1.text.empty()) msg::AskCaptions(Out(), Combo1.text);
  if (ui.Button(cmdProcesos) && !Combo1.text.empty()) msg::ViewUserProcesses(Out(), Combo1.text);
  if (ui.Button(imgCerrar)) Windows().Unload(Name());
}

// ---- frmMSG ------------------------------------------------------------------

namespace {
// The row order is the order of the cases in DrawBody: 0 goes to the user, 1 summons, 2 removes.
constexpr ContextMenu::Row kUserMenu[] = {
    {"mnuIrDonde", "Ir donde esta el usuario"},
    {"mnuTraer", "Traer usuario"},
    {"mnuBorrar", "Borrar mensaje"},
};
}  // namespace

HelpRequestsWindow::HelpRequestsWindow(GmWindowServices& s)
    : GmForm(s, "frmMSG", R(L::kHelpRequests.window), "Mensajes de GMs") {
  EnableDragging();
}

// Any requests still listed from an earlier load are dropped.
void HelpRequestsWindow::Form_Load() {
  InitButton(cmdCerrar, "cmdCerrar", R(L::kHelpRequests.close), "Cerrar");
  List1.Clear();
}

// Appends the requests that have arrived and empties the source, so each one is listed once;
// earlier entries stay until HideAndEmpty.
void HelpRequestsWindow::Refill() {
  auto& arrived = Game().user->HelpRequestsArrived;
  for (auto& entry : arrived) List1.AddItem(std::move(entry));
  arrived.clear();
}

// Hides rather than unloads. had_focus_ is reset so the next show is not read as a loss of focus.
void HelpRequestsWindow::HideAndEmpty() {
  List1.Clear();
  menu.open = false;
  had_focus_ = false;
  Windows().Hide(Name());
}

void HelpRequestsWindow::GoToUser() {
  if (const std::string* e = List1.Selected()) msg::GoToUser(Out(), HelpRequestUser(*e));
}

void HelpRequestsWindow::SummonUser() {
  if (const std::string* e = List1.Selected()) msg::SummonUser(Out(), HelpRequestUser(*e));
}

// items and item_data are erased at the same index so the two stay parallel; the selection is
// cleared afterwards.
void HelpRequestsWindow::RemoveRequest() {
  const std::string* e = List1.Selected();
  if (!e) return;
  msg::SosRemove(Out(), HelpRequestUser(*e));
  const auto at = static_cast<std::size_t>(List1.ListIndex);
  List1.items.erase(List1.items.begin() + static_cast<std::ptrdiff_t>(at));
  List1.item_data.erase(List1.item_data.begin() + static_cast<std::ptrdiff_t>(at));
  List1.ListIndex = -1;
}

void HelpRequestsWindow::DrawBody(FormCanvas& ui) {
  const L::HelpRequestsLayout& l = L::kHelpRequests;
  // Losing the activation puts the window away, as "Cerrar" does.
  const bool focused = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows);
  // Hides only after the window has held focus at least once, and not while a message box has
  // taken the focus.
  if (had_focus_ && !focused && !Windows().MessageBoxOpen()) return HideAndEmpty();
  had_focus_ = focused;

  ui.Label("Label1", R(l.caption), "Usuarios", kCaption);
  ui.ListBox("List1", R(l.list), List1);
  menu.OpenOnRightClick(*this, R(l.list));
  // Drawn after the list so the menu lies over it.
  switch (menu.Draw(ui, R(l.menu), kUserMenu)) {
    case 0: GoToUser(); break;
    case 1: SummonUser(); break;
    case 2: RemoveRequest(); break;
    default: break;
  }
  if (ui.Button(cmdCerrar)) HideAndEmpty();
}

// ---- frmSpawnList ------------------------------------------------------------

SpawnListWindow::SpawnListWindow(GmWindowServices& s) : GmForm(s, "frmSpawnList", R(L::kSpawnList.window), "Invocar") {
  EnableDragging();
}

void SpawnListWindow::Form_Load() {
  InitButton(cmdInvocar, "cmdInvocar", R(L::kSpawnList.summon), "Invocar");
  InitButton(cmdSalir, "cmdSalir", R(L::kSpawnList.close), "Salir");
}

// Appends the creature names that have arrived and empties the source; the list keeps its earlier
// names.
void SpawnListWindow::Refill() {
  auto& arrived = Game().user->SpawnArrived;
  for (auto& name : arrived) lstCriaturas.AddItem(std::move(name));
  arrived.clear();
}

void SpawnListWindow::DrawBody(FormCanvas& ui) {
  ui.ListBox("lstCriaturas", R(L::kSpawnList.list), lstCriaturas);
  // The list's first creature is number 1; nothing chosen sends 0.
  if (ui.Button(cmdInvocar)) msg::SpawnCreature(Out(), static_cast<std::int16_t>(lstCriaturas.ListIndex + 1));
  if (ui.Button(cmdSalir)) Windows().Unload(Name());
}

// ---- frmBuscar ---------------------------------------------------------------

namespace {
// One-row menus, so Draw returns 0 exactly when their single row is clicked.
constexpr ContextMenu::Row kObjectMenu[] = {{"mnuCrearObj", "\xBF" "Crear Objeto?"}};
constexpr ContextMenu::Row kNpcMenu[] = {{"mnuCrearNpc", "\xBF" "Crear NPC?"}};
}  // namespace

// The boxes start with hint texts, and a hint left in place is sent as the search text. The amount
// starts at 9999.
FinderWindow::FinderWindow(GmWindowServices& s) : GmForm(s, "frmBuscar", R(L::kFinder.window), "Buscador") {
  Objetos.text = "Ingrese nombre de objeto(ej: espada)";
  NPCs.text = "Ingrese Nombre de NPC(ej: Lilith)";
  txtCant.text = "9999";
  EnableDragging();
}

void FinderWindow::Form_Load() {
  const L::FinderLayout& l = L::kFinder;
  InitButton(cmdBuscarObj, "cmdBuscarObj", R(l.search_objects), "Buscar Objetos.");
  InitButton(cmdBuscarNpc, "cmdBuscarNpc", R(l.search_npcs), "Buscar NPCs");
  InitButton(cmdLimpiar, "cmdLimpiar", R(l.clear), "Limpiar Listas");
  InitButton(imgCerrar, "imgCerrar", R(l.close), "X");
  // Fills in any results that arrived before the window was loaded.
  Refill();
}

// Every result line goes to List1; only lines with a non-zero Number add that number to the object
// or NPC list, so those lists can be shorter than the results.
void FinderWindow::Refill() {
  auto& lines = Game().user->SearchLines;
  for (const SearchResultLine& line : lines) {
    if (line.Number != 0) (line.IsObject ? ListCrearObj : ListCrearNpcs).AddItem(std::to_string(line.Number));
    List1.AddItem(line.Text);
  }
  lines.clear();
}

void FinderWindow::ClearLists() {
  List1.Clear();
  ListCrearObj.Clear();
  ListCrearNpcs.Clear();
}

// The lists are cleared even when the text is empty and no search is sent.
void FinderWindow::Search(bool objects) {
  ClearLists();
  const std::string& text = (objects ? Objetos : NPCs).text;
  if (text.empty()) return;
  if (objects)
    msg::SearchObject(Out(), text);
  else
    msg::SearchNpc(Out(), text);
}

void FinderWindow::CreateObject() {
  // Only an amount the message can carry goes out: "0" and anything that is
  // not a 16-bit number get the same refusal.
  const auto amount = NumberValue(txtCant.text, NumberKind::Integer);
  if (!amount || *amount == 0) return Windows().MsgBox("Cantidad Incorrecta.");
  const std::string* number = ListCrearObj.Selected();
  if (!number) return Windows().MsgBox("Error, seleccione un OBJETO.");
  // A selected entry that is not a number sends nothing and shows no message.
  const auto object = NumberValue(*number, NumberKind::Integer);
  if (!object) return;
  msg::CreateObject(Out(), static_cast<std::int16_t>(*object), static_cast<std::int16_t>(*amount));
}

// No amount goes with an NPC; the number is sent as "/ACC " + number through the parser.
void FinderWindow::CreateNpc() {
  const std::string* number = ListCrearNpcs.Selected();
  if (!number) return Windows().MsgBox("Error, seleccione un NPC.");
  Parse("/ACC " + *number);
}

void FinderWindow::DrawBody(FormCanvas& ui) {
  const L::FinderLayout& l = L::kFinder;
  ui.TextBox("Objetos", R(l.objects), Objetos);
  ui.TextBox("NPCs", R(l.npcs), NPCs);
  ui.Label("lblCant", R(l.amount_caption), "Cantidad:", kCaption);
  ui.TextBox("txtCant", R(l.amount), txtCant);
  ui.ListBox("List1", R(l.results), List1);
  ui.Label("lblObjetos", R(l.objects_caption), "Objetos", kCaption);
  ui.ListBox("ListCrearObj", R(l.object_numbers), ListCrearObj);
  object_menu.OpenOnRightClick(*this, R(l.object_numbers));
  // Both menus share one box under the number lists, so opening one closes the other.
  if (object_menu.open) npc_menu.open = false;
  ui.Label("lblNpcs", R(l.npcs_caption), "NPCS", kCaption);
  ui.ListBox("ListCrearNpcs", R(l.npc_numbers), ListCrearNpcs);
  npc_menu.OpenOnRightClick(*this, R(l.npc_numbers));
  if (npc_menu.open) object_menu.open = false;
  // Both menus are drawn at the same rect; at most one of them is open.
  if (object_menu.Draw(ui, R(l.menu), kObjectMenu) == 0) CreateObject();
  if (npc_menu.Draw(ui, R(l.menu), kNpcMenu) == 0) CreateNpc();
  if (ui.Button(cmdBuscarObj)) Search(true);
  if (ui.Button(cmdBuscarNpc)) Search(false);
  if (ui.Button(cmdLimpiar)) ClearLists();
  if (ui.Button(imgCerrar)) Windows().Unload(Name());
}

// ---- frmPanelSeguimiento -----------------------------------------------------

FollowWindow::FollowWindow(GmWindowServices& s)
    : GmForm(s, "frmPanelSeguimiento", R(L::kFollow.window), "Miralo al chitero sucio") {
  EnableDragging();
}

void FollowWindow::Form_Load() { InitButton(cmdDejar, "cmdDejar", R(L::kFollow.stop), "Dejar de Seguir"); }

void FollowWindow::DrawBody(FormCanvas& ui) {
  const L::FollowLayout& l = L::kFollow;
  // The labels and bar widths are worked out from the user state on every frame.
  const FollowPanelLabels labels(*Game().user);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Draws straight into the window's draw list at screen coordinates and registers the bar as a
  // control, with its fill width as its text.
  const auto bar = [&](const char* name, L::Box box, ImU32 colour) {
    const UiRect r = R(box);
    const float x = Rect().x + r.x, y = Rect().y + r.y;
    // The figures count the bar's full width as 1400 twips.
    const float w = labels.BarWidth(name) * r.w / static_cast<float>(kFollowBarWidth);
    dl->AddRectFilled(ImVec2(x, y), ImVec2(x + r.w, y + r.h), IM_COL32(20, 20, 28, 255));
    // A width of zero or less leaves only the dark background and the frame.
    if (w > 0) dl->AddRectFilled(ImVec2(x, y), ImVec2(x + w, y + r.h), colour);
    dl->AddRect(ImVec2(x, y), ImVec2(x + r.w, y + r.h), IM_COL32(140, 110, 60, 255));
    // The registered rect has the fill's width, and its text is that width rounded, e.g. 47.4
    // becomes "47".
    Windows().Controls().Add(ControlInfo{Name(), name, UiRect{x, y, w, r.h}, std::to_string(static_cast<int>(w + 0.5f)),
                                         true}).kind = ControlKind::Bar;
  };
  ui.Label("lblVidaCaption", R(l.health_caption), "Vida", kCaption);
  bar("ImgVida", l.health_bar, IM_COL32(200, 40, 40, 255));
  ui.Label("lblVida", R(l.health), labels.Text("lblVida"));
  ui.Label("lblManaCaption", R(l.mana_caption), "Man\xE1", kCaption);
  bar("ImgMana", l.mana_bar, IM_COL32(50, 90, 220, 255));
  ui.Label("lblMana", R(l.mana), labels.Text("lblMana"));
  if (ui.Button(cmdDejar)) {
    // Sends FollowUser with "1" before the window is unloaded.
    msg::FollowUser(Out(), "1");
    Windows().Unload(Name());
  }
}

// ---- Vercaptions -------------------------------------------------------------

CaptionsWindow::CaptionsWindow(GmWindowServices& s) : GmForm(s, "Vercaptions", R(L::kCaptions.window), "Captions") {
  EnableDragging();
}

void CaptionsWindow::Form_Load() { InitButton(cmdSalir, "cmdSalir", R(L::kCaptions.close), "Salir"); }

// When nothing has arrived the list and caption stay as they are; otherwise both are replaced. The
// user state's lists are not emptied here.
void CaptionsWindow::Refill() {
  const UserState& u = *Game().user;
  if (u.CaptionsUser.empty() && u.CaptionsTitles.empty()) return;
  List1.Clear();
  for (const std::string& t : u.CaptionsTitles) List1.AddItem(t);
  Label1 = "Captions de " + u.CaptionsUser;
}

void CaptionsWindow::DrawBody(FormCanvas& ui) {
  ui.Label("Label1", R(L::kCaptions.caption), Label1, kCaption);
  ui.ListBox("List1", R(L::kCaptions.list), List1);
  if (ui.Button(cmdSalir)) Windows().Unload(Name());
}

// ---- Registration ------------------------------------------------------------

void RegisterGameMasterWindows(WindowManager& windows, GmWindowServices& s) {
  // Each factory dereferences this pointer when it creates its window, so `s` must outlive every
  // registration.
  GmWindowServices* services = &s;
  windows.Register("frmPanelGm", [services] { return std::make_unique<GmPanelWindow>(*services); });
  windows.Register("frmPanelGMS", [services] { return std::make_unique<GmTeleportWindow>(*services); });
  windows.Register("frmMSG", [services] { return std::make_unique<HelpRequestsWindow>(*services); });
  windows.Register("frmSpawnList", [services] { return std::make_unique<SpawnListWindow>(*services); });
  windows.Register("frmBuscar", [services] { return std::make_unique<FinderWindow>(*services); });
  windows.Register("frmPanelSeguimiento", [services] { return std::make_unique<FollowWindow>(*services); });
  windows.Register("Vercaptions", [services] { return std::make_unique<CaptionsWindow>(*services); });
}

}  // namespace qv::ui
