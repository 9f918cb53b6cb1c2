/*
 * Maps each game window's name to the control that Esc presses in that window, as a fixed table.
 * Lookups compare names exactly and are case-sensitive, so "FrmRanking" and "frmRanking" would be
 * different windows. A window not in the table gets an empty name back. Callers treat the special
 * Form::kEscapeUnloads value as closing the window without pressing any control.
 */
#include "ui/escape_controls.h"

#include <array>
#include <utility>

#include "ui/form.h"

namespace qv::ui {
namespace {

using Entry = EscapeControlEntry;

// Each entry pairs a window name with the control name Esc stands for. Indexed controls are
// written with their index, as in "CmdOptions(1)". The grouping comments only help reading; lookup
// ignores the order.
constexpr std::array kEscapeControls = {
    // Before the game.
    Entry{"FrmNuevaCuenta", "imgVolver"},
    Entry{"FrmCuenta", "imgSalir"},
    Entry{"frmCrearPersonaje", "imgVolver"},
    Entry{"FrmNewCara", "ImgCerrar"},
    Entry{"frmNewPassword", "imgCancelar"},
    Entry{"frmNewpin", "imgCancelar"},
    Entry{"frmtip", "Aceptar"},
    // Settings.
    Entry{"frmOpciones", "imgSalir"},
    Entry{"frmMessageTxt", "imgCancelar"},
    // Trade, bank, crafting. The amount window has no way out but dropping:
    // Esc leaves it without dropping anything.
    Entry{"frmComerciar", "imgCross"},
    Entry{"frmBancoObj", "imgCerrar"},
    Entry{"frmComerciarUsu", "imgCancelar"},
    Entry{"frmHerrero", "Command4"},
    Entry{"frmCarp", "Command4"},
    Entry{"FrmCanje", "Image1"},
    Entry{"FrmCantidad", Form::kEscapeUnloads},
    // Skills, rankings, party, quests, trainer, duels, events.
    Entry{"frmSkills3", "imgCancelar"},
    Entry{"FrmRanking", "Image1"},
    Entry{"FrmRanking2", "Image1"},
    Entry{"frmParty", "Label1"},
    Entry{"frmQuests", "CmdOptions(1)"},
    Entry{"frmQuestInfo", "CmdRechazar"},
    Entry{"frmEntrenador", "Command2"},
    Entry{"FrmDuelos", "Image2"},
    Entry{"frmPanelTorneo", "lblCerrar"},
    Entry{"FrmApuestas", "lblCerrar"},
    Entry{"FrmApuestasGM", "lblCerrar"},
    // Market, travel, map, profile, notices.
    Entry{"FrmPjsMkv", "Image1"},
    Entry{"FrmInfoMkv", "ImgSalir"},
    Entry{"FrmInfoMkvPjs", "Image1"},
    Entry{"FrmOfferMkv", "ImgUnload"},
    Entry{"FrmViajes", "Image4"},
    Entry{"frmMapa", "Cerrar"},
    Entry{"frmPerfil", "Image1"},
    Entry{"frmMensaje", "Image1"},
    // Clans.
    Entry{"frmGuildLeader", "imgCerrar"},
    Entry{"frmGuildMember", "ImgCerrar"},
    Entry{"frmGuildAdm", "imgCerrar"},
    Entry{"frmGuildBrief", "imgCerrar"},
    Entry{"frmGuildNews", "imgAceptar"},
    Entry{"frmGuildFoundation", "imgCancelar"},
    Entry{"frmGuildDetails", "imgSalir"},
    Entry{"frmGuildSol", "imgCerrar"},
    Entry{"frmCharInfo", "imgCerrar"},
    Entry{"frmCommet", "imgCerrar"},
    Entry{"frmPeaceProp", "Image1"},
    Entry{"frmUserRequest", "Command1"},
    // Game masters.
    Entry{"frmPanelGm", "cmdCerrar"},
    Entry{"frmPanelGMS", "imgCerrar"},
    Entry{"frmMSG", "cmdCerrar"},
    Entry{"frmSpawnList", "cmdSalir"},
    Entry{"frmBuscar", "imgCerrar"},
    Entry{"Vercaptions", "cmdSalir"},
};

}  // namespace

// Exposes the table unchanged, in the same order as it is declared.
std::span<const EscapeControlEntry> EscapeControls() { return kEscapeControls; }

std::string_view EscapeControlOf(std::string_view window) {
  // Linear search; if a window were listed twice, the first entry would win.
  for (const auto& [name, control] : kEscapeControls)
    if (name == window) return control;
  // Not found: returns an empty view, which callers read as "Esc does nothing here".
  return {};
}

}  // namespace qv::ui
