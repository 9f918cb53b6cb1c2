#include "app/client_session.h"

#include "world/graphic_index.h"
#include "platform/link_opener.h"

namespace qv::ui {

ClientSession::ClientSession(ClientSessionSetup setup, std::unique_ptr<GameSocket> game_socket,
                             std::unique_ptr<GameSocket> probe_socket, std::unique_ptr<SecretStore> secrets)
    : game_socket_(std::move(game_socket)),
      probe_socket_(std::move(probe_socket)),
      secrets_(std::move(secrets)),
      windows_(setup.sound, setup.pictures) {
  ctx_.incoming = &incoming_;
  ctx_.outgoing = &outgoing_;
  ctx_.user = &setup.user;
  ctx_.chars = &setup.chars;
  ctx_.map = &setup.map;
  ctx_.folder = &setup.folder;
  ctx_.clock = &setup.clock;
  ctx_.console = &console_;
  ctx_.sound = &setup.sound;
  ctx_.engine = &engine_;
  connection_ = std::make_unique<Connection>(*game_socket_, ctx_);
  probe_ = std::make_unique<ServerStatusProbe>(*probe_socket_, setup.clock);
  link_ = std::make_unique<ConnectionAccountLink>(*connection_, *probe_, setup.host, setup.port);

  LoginServices services{ctx_, *link_, setup.folder, *secrets_, {}, {}, {}, {}, {}, {}};
  services.open_link = [](std::string_view address) { return OpenLink(address); };
  services.end_main_loop = std::move(setup.end_main_loop);
  services.close_client = std::move(setup.close_client);
  services.tip_text = setup.tip_text ? std::move(setup.tip_text) : [this](int n) { return TipText(n); };
  services.set_tip_switch = std::move(setup.set_tip_switch);
  login_ = std::make_unique<LoginWindows>(windows_, std::move(services), setup.game_windows);
  ctx_.windows = login_.get();
}

ClientSession::~ClientSession() = default;

void ClientSession::FlushOutgoing() {
  RefreshTips();
  connection_->Poll();
  connection_->FlushOutgoing();
}

void ClientSession::RefreshTips() {
  ctx_.tips_enabled = tip_switch_text_ && tip_switch_text_() == "1";
  // A short tip file leaves empty entries after the last whole one; only the
  // whole ones are drawn from.
  int count = 0;
  if (ctx_.parts) {
    const auto& tips = ctx_.parts->tips;
    while (static_cast<std::size_t>(count) + 1 < tips.size() && !tips[static_cast<std::size_t>(count) + 1].empty())
      ++count;
  }
  ctx_.tip_count = count;
}

std::string ClientSession::TipText(int number) const {
  if (!ctx_.parts) return {};
  const std::string* tip = PartAt(ctx_.parts->tips, number);
  if (!tip) return {};
  // Tips are stored right-padded to their fixed size.
  const auto end = tip->find_last_not_of(std::string_view(" \0", 2));
  return end == std::string::npos ? std::string() : tip->substr(0, end + 1);
}

void ClientSession::ReleaseQueues() { connection_->Disconnect(); }

}  // namespace qv::ui
