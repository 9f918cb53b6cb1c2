#pragma once
// The game's windows by name. The network code opens, closes and refills
// windows by these ids; the window manager registers each window under the
// name WindowName gives (the address scripts, the dump and the tests use).
// Every window the game names is here, whether or not it is built yet:
// opening one that is not built does nothing.
#include <optional>
#include <string_view>

namespace qv {

// The enumerators carry the game's names as they stand, so the id and the
// registry key read the same.
enum class WindowId {
  frmMain,
  frmCargando,
  frmConnect,
  FrmNuevaCuenta,
  FrmCuenta,
  frmCrearPersonaje,
  FrmNewCara,
  frmNewPassword,
  frmNewpin,
  frmtip,
  frmOpciones,
  frmCustomKeys,
  frmMessageTxt,
  frmScreenshots,
  frmMensaje,
  FrmCantidad,
  frmEstadisticas,
  frmSkills3,
  frmMapa,
  FrmViajes,
  frmComerciar,
  frmComerciarUsu,
  frmBancoObj,
  FrmCanje,
  frmHerrero,
  frmCarp,
  frmEntrenador,
  frmParty,
  frmQuests,
  frmQuestInfo,
  frmPerfil,
  frmCharInfo,
  FrmRanking,
  FrmRanking2,
  FrmDuelos,
  FrmApuestas,
  frmGuildLeader,
  frmGuildAdm,
  frmGuildBrief,
  frmGuildDetails,
  frmGuildFoundation,
  frmGuildMember,
  frmGuildNews,
  frmGuildSol,
  frmGuildURL,
  frmCommet,
  frmPeaceProp,
  frmUserRequest,
  FrmInfoMkv,
  FrmInfoMkvPjs,
  FrmOfferMkv,
  FrmPjsMkv,
  frmPanelGm,
  frmPanelGMS,
  frmMSG,
  frmSpawnList,
  frmBuscar,
  frmPanelSeguimiento,
  frmPanelTorneo,
  FrmApuestasGM,
  Vercaptions,
};

inline constexpr int kWindowIdCount = static_cast<int>(WindowId::Vercaptions) + 1;

// The game's name of the window: its registry key.
std::string_view WindowName(WindowId id);
// The id of a game window name, matched exactly.
std::optional<WindowId> WindowIdFromName(std::string_view name);

}  // namespace qv
