#pragma once
// The player's display and behaviour options as the client runs with them:
// read from the settings files at start-up, changed by the options window,
// read by the engine each frame and by the keyboard and mouse code on each
// event, and written back at shutdown. The sound switches and volumes are
// not here: the audio object holds them.
namespace qv {

struct ClientOptions {
  bool alpha_blending = true;          // "Alphableding": tree tops, roofs and ghosts blended
  bool combat_effect = true;           // "Efecto de Combate": damage numbers over the view
  bool frame_limit = true;             // "Limitar Fps": about 64 frames a second, else about 111
  bool show_news = true;               // "Mostrar Noticias"
  bool walk_while_typing_off = false;  // "No moverse al hablar"
  bool right_click_profiles = false;   // "Ver perfiles"

  bool operator==(const ClientOptions&) const = default;
};

}  // namespace qv
