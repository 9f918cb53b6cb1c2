/*
 * Maps each WindowId to the game's window name and back through one name table. The table follows
 * the enumeration's order, so an id's integer value is its index.
 */
#include "world/window_id.h"

#include <array>

namespace qv {
namespace {

// In the order of the enumeration.
constexpr std::array<std::string_view, kWindowIdCount> kWindowNames{
    "frmMain",
    "frmCargando",
    "frmConnect",
    "FrmNuevaCuenta",
    "FrmCuenta",
    "frmCrearPersonaje",
    "FrmNewCara",
    "frmNewPassword",
    "frmNewpin",
    "frmtip",
    "frmOpciones",
    "frmCustomKeys",
    "frmMessageTxt",
    "frmScreenshots",
    "frmMensaje",
    "FrmCantidad",
    "frmEstadisticas",
    "frmSkills3",
    "frmMapa",
    "FrmViajes",
    "frmComerciar",
    "frmComerciarUsu",
    "frmBancoObj",
    "FrmCanje",
    "frmHerrero",
    "frmCarp",
    "frmEntrenador",
    "frmParty",
    "frmQuests",
    "frmQuestInfo",
    "frmPerfil",
    "frmCharInfo",
    "FrmRanking",
    "FrmRanking2",
    "FrmDuelos",
    "FrmApuestas",
    "frmGuildLeader",
    "frmGuildAdm",
    "frmGuildBrief",
    "frmGuildDetails",
    "frmGuildFoundation",
    "frmGuildMember",
    "frmGuildNews",
    "frmGuildSol",
    "frmGuildURL",
    "frmCommet",
    "frmPeaceProp",
    "frmUserRequest",
    "FrmInfoMkv",
    "FrmInfoMkvPjs",
    "FrmOfferMkv",
    "FrmPjsMkv",
    "frmPanelGm",
    "frmPanelGMS",
    "frmMSG",
    "frmSpawnList",
    "frmBuscar",
    "frmPanelSeguimiento",
    "frmPanelTorneo",
    "FrmApuestasGM",
    "Vercaptions",
};

}  // namespace

std::string_view WindowName(WindowId id) {
  const auto i = static_cast<std::size_t>(id);
  // An id outside the enumeration's range, such as a cast from a bad integer, gets an empty name
  // rather than a read past the table.
  return i < kWindowNames.size() ? kWindowNames[i] : std::string_view();
}

std::optional<WindowId> WindowIdFromName(std::string_view name) {
  // Linear, case-sensitive search: "frmmain" finds nothing. The position is cast back to the id,
  // which relies on the table keeping the enumeration's order.
  for (std::size_t i = 0; i < kWindowNames.size(); ++i)
    if (kWindowNames[i] == name) return static_cast<WindowId>(i);
  return std::nullopt;
}

}  // namespace qv
