// Session recordings: the file's round trip, damaged and cut files, the
// secrets that must never reach it, and the replay socket's timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/temp_dir.h"
#include "net/byte_queue.h"
#include "net/client_message_table.h"
#include "net/client_messages.h"
#include "net/recorded_sockets.h"
#include "net/session_recording.h"
#include "world/user_state.h"

namespace qv {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::string_literals;

// Copies the characters as bytes with no terminator, so B("QVREC 1\n") is exactly 8 bytes.
Bytes B(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The payload defaults to empty, which is what Open records carry.
RecordedEvent Ev(RecordKind kind, std::uint32_t time, Bytes bytes = {}) { return {kind, time, std::move(bytes)}; }

// The recorder test below shows the clock rules: an Open's time counts from the first opening,
// every other record's time from its own connection's Open. That is why the second connection
// opens at 5000 and its records sit at 7 and 8. Two Server blocks share time 40, since equal times
// are allowed. The Withheld payload is a 4-byte count, and each End payload is one byte.
std::vector<RecordedEvent> TwoConnections() {
  return {Ev(RecordKind::Open, 0),
          Ev(RecordKind::Client, 1, {15, 2, 0, 'h', 'i'}),
          Ev(RecordKind::Server, 40, B("first block")),
          Ev(RecordKind::Server, 40, B("same time")),
          Ev(RecordKind::Withheld, 41, {3, 0, 0, 0}),
          Ev(RecordKind::End, 90, {kEndedByServer}),
          Ev(RecordKind::Open, 5000),
          Ev(RecordKind::Server, 7, B("second connection")),
          Ev(RecordKind::End, 8, {kEndedByClient})};
}

// Writes one raw record: a kind byte, then time and length each as 4 bytes low byte first, then
// the payload. The length is written as given, not taken from the payload, so a record can
// announce more bytes than it carries. The head is always 9 bytes.
Bytes WithRecord(Bytes file, RecordKind kind, std::uint32_t time, std::uint32_t length, Bytes payload) {
  file.push_back(static_cast<std::uint8_t>(kind));
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(time >> (8 * i)));
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  file.insert(file.end(), payload.begin(), payload.end());
  return file;
}

TEST(SessionRecording, RoundTripsEveryKind) {
  const auto events = TwoConnections();
  const Bytes file = EncodeRecording(events);
  // The file must begin with the 8-byte header line.
  EXPECT_TRUE(std::equal(file.begin(), file.begin() + 8, B("QVREC 1\n").begin()));
  const RecordingReadResult read = ReadRecording(file);
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(read.events, events);
}

TEST(SessionRecording, DamagedFilesGiveAClearErrorAndNothingToPlay) {
  const Bytes header = B("QVREC 1\n");
  // Header (8 bytes) plus a 9-byte Open record: 17 bytes. Most damaged cases append to this.
  const Bytes opened = WithRecord(header, RecordKind::Open, 0, 0, {});
  struct Case {
    const char* name;
    Bytes file;
    const char* error;
  };
  const Case cases[] = {
      {"empty file", {}, "not a session recording"},
      {"another file", B("PK\x03\x04 something else\n"), "not a session recording"},
      {"header without its line end", B("QVREC 1"), "header line is cut"},
      {"endless header", B("QVREC 11111111111111111111111111111111111111\n"), "header line is cut or too long"},
      {"newer version", B("QVREC 2\n"), "version '2' is not known"},
      {"record head cut", Bytes(opened.begin(), opened.end() - 3), "cut short (6 bytes where a record needs 9)"},
      {"payload cut", WithRecord(opened, RecordKind::Server, 1, 10, B("abc")), "10 bytes announced, 3 left"},
      {"unknown kind", WithRecord(opened, RecordKind{'Z'}, 1, 0, {}), "unknown record kind 90"},
      {"length over the limit", WithRecord(opened, RecordKind::Server, 1, 0xFFFFFFFFu, {}), "over the limit"},
      {"record before any connection", WithRecord(header, RecordKind::Server, 1, 1, {7}), "before any connection"},
      {"time going back", WithRecord(WithRecord(opened, RecordKind::Server, 9, 1, {7}), RecordKind::Server, 8, 1, {7}),
       "time goes back"},
      {"connections out of order", WithRecord(WithRecord(opened, RecordKind::Open, 50, 0, {}), RecordKind::Open, 49, 0, {}),
       "opened before"},
      {"open with bytes", WithRecord(header, RecordKind::Open, 0, 1, {7}), "carries no bytes"},
      {"empty server block", WithRecord(opened, RecordKind::Server, 1, 0, {}), "an empty block"},
      {"end by nobody", WithRecord(opened, RecordKind::End, 1, 1, {2}), "one byte, 0 or 1"},
      {"left-out count too short", WithRecord(opened, RecordKind::Withheld, 1, 2, {1, 0}), "4-byte count"},
  };
  // Every case must fail with a message containing the expected part, and must return no events at
  // all: records read before the damage are not handed out.
  for (const Case& c : cases) {
    const RecordingReadResult read = ReadRecording(c.file);
    EXPECT_FALSE(read.ok()) << c.name;
    EXPECT_NE(read.error.find(c.error), std::string::npos) << c.name << ": " << read.error;
    EXPECT_TRUE(read.events.empty()) << c.name;
  }
  // Where the damage is, for whoever reads the report.
  EXPECT_EQ(ReadRecording(WithRecord(opened, RecordKind{'Z'}, 1, 0, {})).error,
            "record 2 at byte 17: unknown record kind 90");
}

// Cut anywhere, a file reads as the records before the cut or as damaged.
TEST(SessionRecording, AFileThatIsNotOneIsAnErrorNamingIt) {
  test::TempDir dir;
  // Both a path that does not exist and a directory must fail, and the error must contain the
  // path.
  for (const std::filesystem::path& file : {dir.path() / "missing.qvrec", dir.path()}) {
    const RecordingReadResult read = ReadRecordingFile(file);
    EXPECT_FALSE(read.error.empty()) << file;
    EXPECT_NE(read.error.find(file.string()), std::string::npos) << read.error;
    EXPECT_TRUE(read.events.empty());
  }
}

TEST(SessionRecording, EveryCutIsWholeRecordsOrAnError) {
  const auto events = TwoConnections();
  const Bytes file = EncodeRecording(events);
  // The offsets where whole records end: 8 after the header, then each record adds 9 + its
  // payload. The first Open ends at 17, and the 5-byte Client record ends at 31.
  std::vector<std::size_t> boundaries{8};
  for (const auto& e : events) boundaries.push_back(boundaries.back() + 9 + e.bytes.size());
  // Cut 0 is not a boundary, so an empty prefix must fail, while cut 8 (header only) must read as
  // zero events. The whole file is not cut here; the round trip covers it.
  for (std::size_t cut = 0; cut < file.size(); ++cut) {
    const RecordingReadResult read = ReadRecording(std::span(file).first(cut));
    const auto whole = std::find(boundaries.begin(), boundaries.end(), cut);
    if (whole == boundaries.end()) {
      EXPECT_FALSE(read.ok()) << "cut at " << cut;
    } else {
      ASSERT_TRUE(read.ok()) << "cut at " << cut << ": " << read.error;
      // The boundary's index is the number of whole records before the cut.
      EXPECT_EQ(read.events, std::vector(events.begin(), events.begin() + (whole - boundaries.begin())));
    }
  }
}

// One message of `layout` with every String a distinct marker, so a test can
// see which fields reached the output.
Bytes MessageWithMarkers(const ClientMessageLayout& layout) {
  // Writes the message number, then the sub number when the layout has one, then each field. The
  // string length is written as a low byte and a zero high byte, so every string here stays under
  // 256 bytes.
  Bytes out{layout.number};
  if (layout.sub != kNoSub) out.push_back(static_cast<std::uint8_t>(layout.sub));
  std::size_t field = 0;
  const auto put_string = [&](std::string_view text) {
    out.push_back(static_cast<std::uint8_t>(text.size()));
    out.push_back(0);
    out.insert(out.end(), text.begin(), text.end());
  };
  for (char kind : layout.fields) {
    // With a keyword, field index 3 always gets the keyword, whatever its kind letter.
    if (!layout.keyword.empty() && field == 3) {
      put_string(layout.keyword);
    } else if (kind == 's') {
      // The trailing x means no marker is a prefix of another: marker1x is not the start of
      // marker10x.
      put_string("marker" + std::to_string(field) + "x");
    } else if (kind == 'a') {
      out.push_back(0);
      put_string("marker" + std::to_string(field) + "x");
    } else {
      // 'i' fields take 2 bytes, 'l' fields 4, every other kind 1. The byte is 1 for 'o' and 7
      // otherwise.
      const int width = kind == 'i' ? 2 : kind == 'l' ? 4 : 1;
      for (int i = 0; i < width; ++i) out.push_back(kind == 'o' ? 1 : 7);
    }
    ++field;
  }
  return out;
}

TEST(SessionRecording, EverySecretFieldIsEmptiedAndEverythingElseKept) {
  // For each listed secret, the blanked message must still decode, be taken whole and keep its
  // field count. Only the secret fields may change, and those must become empty text.
  for (const SecretClientField& secret : kSecretClientFields) {
    const ClientMessageLayout& layout = LayoutOf(secret.message);
    const Bytes message = MessageWithMarkers(layout);
    const DecodedClientMessage before = DecodeClientMessage(message);
    ASSERT_EQ(before.status, DecodeStatus::Ok) << layout.name;

    const BlankedClientBytes blanked = BlankClientSecrets(message);
    ASSERT_FALSE(blanked.unreadable) << layout.name;
    EXPECT_EQ(blanked.consumed, message.size()) << layout.name;
    const DecodedClientMessage after = DecodeClientMessage(blanked.messages);
    ASSERT_EQ(after.status, DecodeStatus::Ok) << layout.name << ": still a well-formed message";
    EXPECT_EQ(after.size, blanked.messages.size());
    ASSERT_EQ(after.fields.size(), before.fields.size());
    for (std::size_t i = 0; i < before.fields.size(); ++i) {
      if (IsSecretClientField(layout, i))
        EXPECT_EQ(after.fields[i].text, "") << layout.name << " field " << i;
      else
        EXPECT_EQ(after.fields[i], before.fields[i]) << layout.name << " field " << i;
    }
  }
}

TEST(SessionRecording, UnknownBytesAreLeftOutAndACutMessageWaits) {
  clsByteQueue q;
  msg::Say(q, "hola");
  Bytes bytes(q.Bytes().begin(), q.Bytes().end());
  const std::size_t say = bytes.size();
  // Blanking stops at the unknown number. Everything before it (the Say) is kept unchanged and
  // counted as consumed, and the reader is told the rest is unreadable.
  bytes.push_back(0xFF);  // no client message has this number
  bytes.push_back(1);
  BlankedClientBytes out = BlankClientSecrets(bytes);
  EXPECT_TRUE(out.unreadable);
  EXPECT_EQ(out.consumed, say);
  EXPECT_EQ(out.messages, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(say)));

  // One byte short of a whole Say is not unreadable: nothing is consumed, and the bytes wait for
  // more.
  out = BlankClientSecrets(std::span(bytes).first(say - 1));
  EXPECT_FALSE(out.unreadable);
  EXPECT_EQ(out.consumed, 0u);
}

// A recorded account creation and login with a known password and PIN,
// written through the recorder in short writes cut at every position: the
// file never holds either, and reads back as the same requests.
TEST(SessionRecording, ARecordedLoginNeverHoldsThePasswordOrPin) {
  constexpr std::string_view kPassword = "Clave-Secreta-77", kPin = "PIN-4921", kAccount = "cuenta";
  clsByteQueue q;
  msg::AccountCreate(q, kAccount, kPassword, kPin, "a@b.c");
  msg::AccountLoginChar(q, kAccount, kPassword, "Heroe");
  msg::ChangePassword(q, kPassword, "Otra-Clave-88");
  const Bytes sent(q.Bytes().begin(), q.Bytes().end());
  const auto contains = [](const std::string& file, std::string_view what) {
    return file.find(what) != std::string::npos;
  };
  // Every cut from 0 to the full length, both included, so a secret split across two writes is
  // covered too.
  for (std::size_t cut = 0; cut <= sent.size(); ++cut) {
    FakeClock clock(1000);
    std::ostringstream file;
    SessionRecorder recorder(file, clock);
    recorder.ConnectionOpened();
    clock.Advance(5);
    recorder.ClientBytes(std::span(sent).first(cut));
    clock.Advance(5);
    recorder.ClientBytes(std::span(sent).subspan(cut));
    recorder.ConnectionEnded(false);
    const std::string text = file.str();
    ASSERT_FALSE(contains(text, kPassword)) << "cut at " << cut;
    ASSERT_FALSE(contains(text, kPin)) << "cut at " << cut;
    ASSERT_FALSE(contains(text, "Otra-Clave-88")) << "cut at " << cut;
    // The character name must survive, which shows blanking did not simply drop the messages.
    ASSERT_TRUE(contains(text, "Heroe"));

    const RecordingReadResult read = ReadRecording(B(text));
    ASSERT_TRUE(read.ok()) << read.error;
    Bytes client;
    for (const auto& e : read.events)
      if (e.kind == RecordKind::Client) client.insert(client.end(), e.bytes.begin(), e.bytes.end());
    UserState user;
    // The recorded client bytes, applied to a fresh UserState, must give the last login request
    // with the account and character names, and an empty password.
    ApplyRecordedClientBlock(client, user, {});
    EXPECT_EQ(user.LoginState, LoginRequest::AccountLoginChar);
    EXPECT_EQ(user.AccountData.Name, kAccount);
    EXPECT_EQ(user.CharacterName, "Heroe");
    EXPECT_EQ(user.AccountData.Password, "");
    // Time 10 is the two 5-unit advances after the opening.
    EXPECT_EQ(read.events.back(), Ev(RecordKind::End, 10, {kEndedByClient}));
  }
}

TEST(SessionRecording, TheRecorderTimesEachConnectionFromItsOpening) {
  FakeClock clock(700);
  std::ostringstream file;
  // Clock starts at 700, so the first Open is at 0, the abc block at 30 and the end at 50. The
  // second Open comes 1050 after the first one, and its block is at 4, counted from that second
  // opening.
  SessionRecorder recorder(file, clock);
  recorder.ConnectionOpened();
  clock.Advance(30);
  recorder.ServerBytes(B("abc"));
  clock.Advance(20);
  recorder.ConnectionEnded(true);
  recorder.ConnectionEnded(false);  // the client's Close after the server's end adds nothing
  clock.Advance(1000);
  recorder.ConnectionOpened();
  clock.Advance(4);
  recorder.ServerBytes(B("d"));
  const RecordingReadResult read = ReadRecording(B(file.str()));
  ASSERT_TRUE(read.ok()) << read.error;
  const std::vector<RecordedEvent> expected{Ev(RecordKind::Open, 0), Ev(RecordKind::Server, 30, B("abc")),
                                            Ev(RecordKind::End, 50, {kEndedByServer}), Ev(RecordKind::Open, 1050),
                                            Ev(RecordKind::Server, 4, B("d"))};
  EXPECT_EQ(read.events, expected);
}

std::string ReadAll(ReplaySocket& s) {
  std::string out;
  // Read returns 0 when nothing is ready, which ends the loop.
  std::uint8_t buffer[4];  // smaller than a block: blocks are read in pieces
  while (const std::size_t n = s.Read(buffer)) out.append(reinterpret_cast<char*>(buffer), n);
  return out;
}

// Timeline from the connect at 10000: the client block is due at 1, the server blocks at 40, the
// server's end at 90. The second connection opens at 5000 from that same start, its block comes 7
// after it, and its client end 8 after it.
TEST(ReplaySocket, DeliversBlocksAtTheirTimesAndSwallowsWrites) {
  FakeClock clock(10'000);
  ReplaySocket s(TwoConnections(), clock);
  std::vector<std::string> seen;
  s.SetClientObserver([&](std::span<const std::uint8_t> b) { seen.emplace_back(b.begin(), b.end()); });
  EXPECT_TRUE(s.NextConnectionWaiting());
  s.Connect("ignored", 1);
  EXPECT_TRUE(s.IsConnected());
  EXPECT_EQ(s.Poll()->kind, SocketEventKind::Connected);
  const std::uint8_t hello[] = {1, 2, 3};
  // The write reports all 3 bytes as taken.
  EXPECT_EQ(s.Write(hello), 3u);
  EXPECT_FALSE(s.Poll()) << "nothing is due yet";
  EXPECT_EQ(ReadAll(s), "");
  clock.Advance(39);
  EXPECT_FALSE(s.Poll());
  // The client block at time 1 went to the observer without any socket event; only server data is
  // announced.
  EXPECT_EQ(seen, std::vector<std::string>{"\x0f\x02\x00hi"s}) << "the client's block passed at its time";
  clock.Advance(1);
  EXPECT_EQ(s.Poll()->kind, SocketEventKind::DataArrived);
  EXPECT_FALSE(s.Poll()) << "announced once";
  // Both blocks due at 40 are read as one run of bytes.
  EXPECT_EQ(ReadAll(s), "first blocksame time");
  EXPECT_FALSE(s.NextConnectionWaiting());
  clock.Advance(50);
  EXPECT_EQ(s.Poll()->kind, SocketEventKind::Closed) << "the server's end, at its time";
  EXPECT_FALSE(s.IsConnected());
  EXPECT_FALSE(s.NextConnectionWaiting()) << "the player took five seconds to log in again";
  clock.Set(10'000 + 5000);
  ASSERT_TRUE(s.NextConnectionWaiting());
  EXPECT_FALSE(s.Finished());
  s.Connect("ignored", 1);
  EXPECT_EQ(s.Poll()->kind, SocketEventKind::Connected);
  clock.Advance(7);
  EXPECT_EQ(s.Poll()->kind, SocketEventKind::DataArrived);
  EXPECT_EQ(ReadAll(s), "second connection");
  // The second connection ends by the client, so the socket stays connected until the client
  // closes it, yet Finished is already true.
  EXPECT_TRUE(s.IsConnected()) << "a client's end waits for the client";
  EXPECT_TRUE(s.Finished());
  s.Connect("ignored", 1);
  const auto e = s.Poll();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, SocketEventKind::Error) << "no connection left to play";
  EXPECT_FALSE(s.IsConnected());
  EXPECT_TRUE(s.Finished());
}

TEST(ReplaySocket, AClientThatClosesEarlySkipsTheRestOfItsConnection) {
  // The clock starts at its default, which this test treats as the first connection's start.
  FakeClock clock;
  ReplaySocket s(TwoConnections(), clock);
  s.Connect("", 0);
  // Closing before the connection's end drops its remaining records, so no Closed or DataArrived
  // event follows.
  s.Close();
  EXPECT_FALSE(s.IsConnected());
  EXPECT_FALSE(s.Poll());
  clock.Advance(5000);
  EXPECT_TRUE(s.NextConnectionWaiting());
  s.Connect("", 0);
  clock.Advance(10);
  // The Connected event comes first even though the block at 7 is already due. The block is then
  // read whole.
  ASSERT_EQ(s.Poll()->kind, SocketEventKind::Connected);
  EXPECT_EQ(ReadAll(s), "second connection");
}

}  // namespace
}  // namespace qv
