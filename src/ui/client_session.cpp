/*
 * Builds one client session. It takes ownership of the game socket, the status-probe socket and
 * the secret store, and points the shared game context at the session's queues, console and
 * engine. It then creates the connection, the status probe, the account link and the login windows
 * in that order, because each one takes a reference to the ones before it. Finally it hands the
 * login windows back to the context as its window set.
 */
#include "ui/client_session.h"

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
  // The connection is given ctx_, so the context's pointers are set before this point.
  connection_ = std::make_unique<Connection>(*game_socket_, ctx_);
  probe_ = std::make_unique<ServerStatusProbe>(*probe_socket_, setup.clock);
  // The link wraps both the connection and the probe, so it can only be made after both exist.
  link_ = std::make_unique<ConnectionAccountLink>(*connection_, *probe_, setup.host, setup.port);

  LoginServices services{ctx_, *link_, setup.folder, *secrets_, {}, {}, {}, {}, {}, {}};
  services.open_link = [](std::string_view address) { return OpenLink(address); };
  services.end_main_loop = std::move(setup.end_main_loop);
  services.close_client = std::move(setup.close_client);
  // An empty tip source is replaced by one that returns an empty string for any tip number, so the
  // login windows always get a callable function.
  services.tip_text = setup.tip_text ? std::move(setup.tip_text) : [](int) { return std::string(); };
  services.set_tip_switch = std::move(setup.set_tip_switch);
  login_ = std::make_unique<LoginWindows>(windows_, std::move(services), setup.game_windows);
  // The context only gets its windows once the login windows exist, because they are built from
  // ctx_ themselves.
  ctx_.windows = login_.get();
}

ClientSession::~ClientSession() = default;

void ClientSession::FlushOutgoing() {
  // Polling first lets whatever the connection reads this turn queue its replies before the flush
  // sends them.
  connection_->Poll();
  connection_->FlushOutgoing();
}

void ClientSession::ReleaseQueues() { connection_->Disconnect(); }

}  // namespace qv::ui
