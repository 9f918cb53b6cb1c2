/*
 * Fakes the server side for screenshots of the market, travel, map, profile and notice windows.
 * Each case builds messages and feeds them through the client's normal incoming-data handler, so
 * the window opens and fills the way a real server reply would make it. Some cases skip messages
 * and ask the window manager directly. The character names are set before any branch, so every
 * case can use them.
 */
#include "market_shots.h"

#include <vector>

#include "net/dispatch.h"
#include "net/server_message_table.h"

namespace {

// Appends the encoded message to the incoming buffer and runs the handler right away, so the
// message is handled before this returns.
void Feed(qv::GameContext& ctx, const std::vector<std::uint8_t>& p) {
  ctx.incoming->WriteBlock(p, static_cast<std::int32_t>(p.size()));
  qv::HandleIncomingData(ctx);
}

}  // namespace

bool OpenMarketWindow(qv::GameContext& game, qv::ui::WindowManager& windows, const std::string& name) {
  using qv::ServerMessage;
  using F = qv::ServerField;
  using std::string_literals::operator""s;
  // Builds one message from an id and its fields and feeds it at once; calls run in the order
  // written.
  const auto feed = [&](ServerMessage id, std::vector<F> fields) { Feed(game, qv::BuildServerMessage(id, fields)); };
  qv::UserState& u = *game.user;
  u.AccountCharacters[1].Name = "Eldran";
  u.AccountCharacters[2].Name = "Mora";
  u.AccountCharacters[3].Name = "Tobias";
  const auto lists = [&] {
    // The s suffix makes std::string literals that keep the embedded NUL separators, which a plain
    // char literal would cut off at the first one.
    feed(ServerMessage::MarketLists, {F::String("Vendo guerrero nivel 40\0\0Cambio mago por clerigo"s),
                                      F::String("cuentab|PEPE-LUIS"), F::String("cuentac|\0cuentad|ARON"s)});
  };
  if (name == "FrmPjsMkv") {
    lists();
    feed(ServerMessage::MarketPrice, {F::Boolean(false), F::Long(1500000), F::Long(250)});
  } else if (name == "FrmOfferMkv") {
    lists();
    // This window is shown directly after the lists arrive; no message opens it.
    windows.Show("FrmOfferMkv");
  } else if (name == "FrmInfoMkv") {
    feed(ServerMessage::MarketAccountInfo, {F::String("Vendo guerrero nivel 40"), F::String("ARAGORN-LEGOLAS"),
                                            F::Long(1500000), F::Long(250), F::Byte(0)});
  } else if (name == "FrmInfoMkvPjs") {
    u.MarketSheetName = "ARAGORN";
    std::vector<F> f = {F::Byte(40), F::Byte(3), F::Byte(1), F::Byte(12), F::Integer(420), F::Integer(0),
                        F::Long(152000), F::Long(3), F::Long(1), F::Boolean(false), F::Boolean(false), F::Byte(1),
                        F::Byte(0)};
    for (int i = 0; i < 65; ++i) {
      // 65 slots of three integers each; only slots 0 to 5 and 25 to 28 (ten in all) are filled.
      // For example slot 3 gives 4, 4, 503 and slot 25 gives 2, 26, 501.
      const bool filled = i < 6 || (i >= 25 && i < 29);
      f.push_back(F::Integer(filled ? 1 + i % 8 : 0));
      f.push_back(F::Integer(filled ? 1 + i : 0));
      f.push_back(F::Integer(filled ? 500 + i % 8 : 0));
    }
    // 22 bytes of (i*7)%100, e.g. i=15 gives 5.
    for (int i = 0; i < 22; ++i) f.push_back(F::Byte((i * 7) % 100));
    // 35 bytes where only the first four are nonzero (1 to 4).
    for (int i = 0; i < 35; ++i) f.push_back(F::Byte(i < 4 ? i + 1 : 0));
    for (int i = 0; i < 5; ++i) f.push_back(F::Byte(16 + i));
    feed(ServerMessage::MarketCharacterSheet, f);
  } else if (name == "FrmViajes") {
    feed(ServerMessage::TravelWindowOpen, {});
  } else if (name == "frmMapa") {
    windows.Show("frmMapa");
  } else if (name == "frmPerfil") {
    std::vector<F> f = {F::Byte(1), F::String("Eldran-Los Lobos"), F::Byte(3), F::Byte(1), F::Byte(40)};
    // 24 bytes with a 1 at every third index (0, 3, ..., 21), eight ones in all.
    for (int i = 0; i < 24; ++i) f.push_back(F::Byte(i % 3 == 0 ? 1 : 0));
    feed(ServerMessage::ProfileSheet, f);
  } else if (name == "frmMensaje") {
    feed(ServerMessage::NoticeWindow,
         {F::String("El castillo del norte fue tomado por el clan Los Lobos. El torneo de esta noche empieza "
                    "a las 22 en la plaza de la aldea.")});
  } else {
    // Unknown names send nothing and leave the user state changed only by the names above.
    return false;
  }
  return true;
}
