// The windows before the game, driven by their named controls against a real
// connection and dispatcher: what they send, what they show, which window
// comes next.
#include <gtest/gtest.h>

#include "platform/remembered_account.h"
#include "login_fixture.h"
#include "ui/escape_controls.h"
#include "ui/game_lists.h"

namespace qv::ui::test {
namespace {

using Rows = std::vector<std::string>;

// One slot of the account character list; the defaults describe the row written for any slot past
// the rows a test supplies, and a name of "0" is what the account window lists as "(Vacio)".
struct CharacterRow {
  std::string name = "0";
  std::uint8_t klass = 0, level = 0, race = 0;
};

// Builds the account character list packet as the dispatcher reads it: the leading message byte,
// then kAccountCharacterCount slots each made of the name, a zero byte, class, level and race, so
// a test that gives three rows still sends every slot.
clsByteQueue CharacterList(const std::vector<CharacterRow>& rows) {
  clsByteQueue q;
  q.WriteByte(139);
  for (int i = 0; i < kAccountCharacterCount; ++i) {
    // Slots beyond the given rows take a default-constructed row, so CharacterList({}) sends a
    // list of nothing but empty slots.
    const CharacterRow row = i < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(i)] : CharacterRow{};
    q.WriteASCIIString(row.name);
    q.WriteByte(0);
    q.WriteByte(row.klass);
    q.WriteByte(row.level);
    q.WriteByte(row.race);
  }
  return q;
}

// Builds a packet byte by byte, for server messages whose whole layout is a few fixed bytes.
clsByteQueue Bytes(std::initializer_list<std::uint8_t> bytes) {
  clsByteQueue q;
  for (std::uint8_t b : bytes) q.WriteByte(b);
  return q;
}

struct ConnectWindow : LoginFixture {
  // The window is shown and one frame is run before each test, so its controls are laid out and
  // the server probe has already started when the test body begins.
  void SetUp() override {
    login->ShowConnectWindow();
    driver->Frame();
  }
  // Types into the name and password boxes and clicks the connect image, the path a player takes;
  // it does not answer any message box that follows.
  void LogIn(std::string_view name, std::string_view password) {
    driver->Type(kConnectWindow, "txtNombre", name);
    driver->Type(kConnectWindow, "txtPasswd", password);
    driver->Click(kConnectWindow, "imgConectar");
  }
};

TEST_F(ConnectWindow, LogInOpensAFreshConnectionEachTime) {
  LogIn("Pepe", "secreta");
  // One log-in opens one connection on the game port and sends the account line built from the two
  // boxes.
  EXPECT_EQ(game.connects, 1);
  EXPECT_EQ(game.last_port, 7666);
  EXPECT_EQ(Sent(), Rows{"AccountLogin Pepe secreta"});
  EXPECT_EQ(sound.played.front(), "click.Wav");

  // Until the server answers, asking again sends nothing.
  driver->Click(kConnectWindow, "txtPasswd");
  // Enter with focus in the password box is another way to log in, so this checks that the pending
  // request blocks it, not just the button.
  driver->Press(TestKey::Enter);
  EXPECT_TRUE(Sent().empty());
  clsByteQueue notice;
  notice.WriteByte(66);
  notice.WriteASCIIString("Clave incorrecta.");
  // The notice built here is shown in a message box; answering it below is what lets the window
  // log in again.
  ServerSends(notice);
  driver->AnswerMessageBox("OK");

  driver->Click(kConnectWindow, "txtPasswd");
  driver->Press(TestKey::Enter);  // Enter in the password box logs in too
  // By now the earlier connection has been closed once and the second log-in has opened a new one,
  // sending the same account line again.
  EXPECT_EQ(game.closes, 1);
  EXPECT_EQ(game.connects, 2);
  EXPECT_EQ(Sent(), Rows{"AccountLogin Pepe secreta"});
}

TEST_F(ConnectWindow, RemembersTheAccountOnlyWhenTicked) {
  // Clicking the label ticks the box as well, which the window shows as "1".
  driver->Click(kConnectWindow, "lblSaveData");
  EXPECT_EQ(Shown(kConnectWindow, "checkrecu"), "1");
  LogIn("Pepe", "secreta");
  // Unloading and showing the window again makes it read the remembered account afresh, so the
  // boxes show what the earlier log-in stored.
  windows.Unload(kConnectWindow);
  login->ShowConnectWindow();
  driver->Frame();
  EXPECT_EQ(Shown(kConnectWindow, "txtNombre"), "Pepe");
  EXPECT_EQ(Shown(kConnectWindow, "txtPasswd"), "secreta");
  EXPECT_EQ(Shown(kConnectWindow, "checkrecu"), "1");

  // The box starts ticked here, so this click unticks it; the next log-in then drops the stored
  // secret and a reload shows empty boxes.
  driver->Click(kConnectWindow, "checkrecu");
  LogIn("Pepe", "secreta");
  EXPECT_EQ(secrets.Load("Pepe"), std::nullopt);
  windows.Unload(kConnectWindow);
  login->ShowConnectWindow();
  driver->Frame();
  EXPECT_EQ(Shown(kConnectWindow, "txtNombre"), "");
  EXPECT_EQ(Shown(kConnectWindow, "checkrecu"), "0");
}

// The game names the version label "version"; scripts and bug reports read it there.
TEST_F(ConnectWindow, TheVersionLabelAnswersToItsName) {
  // The label text goes through the login object, not the window, and only after a frame does the
  // control named "version" show it; no control named "lblVersion" is drawn.
  login->SetVersionLabel("Versi\xF3n 1.2.3");
  driver->Frame();
  EXPECT_EQ(Shown(kConnectWindow, "version"), "Versi\xF3n 1.2.3");
  EXPECT_FALSE(driver->Drawn(kConnectWindow, "lblVersion"));
}

TEST_F(ConnectWindow, ServerStatusLabel) {
  // The fixture's probe socket connects at once by default, so the status is known after one frame
  // and the label is painted with a full green channel.
  EXPECT_EQ(probe_socket.connects, 1);  // probed when the window became active
  driver->Frame();
  EXPECT_EQ(Shown(kConnectWindow, "OnOff"), "Online");
  auto* connect = windows.Find<frmConnect>(kConnectWindow);
  EXPECT_EQ(connect->OnOffColour.g, 255);

  // With the probe held pending and then failed, the reloaded window needs two frames to notice
  // the failure and paint the label red.
  probe_socket.connect_at_once = false;
  windows.Unload(kConnectWindow);
  login->ShowConnectWindow();
  probe_socket.Fail();
  driver->Frame(2);
  EXPECT_EQ(Shown(kConnectWindow, "OnOff"), "Offline");
  EXPECT_EQ(windows.Find<frmConnect>(kConnectWindow)->OnOffColour.r, 255);
}

TEST_F(ConnectWindow, RecoverPanel) {
  EXPECT_FALSE(driver->Drawn(kConnectWindow, "txtMail"));
  // The recovery fields stay hidden until this click; afterwards the name, mail and pin boxes
  // belong to the recovery panel.
  driver->Click(kConnectWindow, "Recuperar");
  driver->Type(kConnectWindow, "txtName", "Pepe");
  driver->Type(kConnectWindow, "txtMail", "pepe@correo.net");
  driver->Type(kConnectWindow, "txtPin", "4321");
  driver->Click(kConnectWindow, "Image5");
  // The recovery line puts the pin before the mail, not in the order the boxes were filled, and
  // sending it returns the window to the log-in boxes.
  EXPECT_EQ(Sent(), Rows{"AccountRecover Pepe 4321 pepe@correo.net"});
  EXPECT_FALSE(driver->Drawn(kConnectWindow, "txtMail"));
  EXPECT_TRUE(driver->Drawn(kConnectWindow, "txtNombre"));

  driver->Click(kConnectWindow, "Recuperar");
  // Image1 closes the panel without sending anything, even though the name typed earlier is still
  // in its box.
  driver->Click(kConnectWindow, "Image1");
  EXPECT_FALSE(driver->Drawn(kConnectWindow, "txtMail"));
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ConnectWindow, LeavingAndTheOtherButtons) {
  // Leaving asks first; only a Yes ends the loop, counted by loop_ends.
  driver->Click(kConnectWindow, "imgSalir");
  EXPECT_EQ(MessageBoxText(), "\xBF" "Desea cerrar Quorvane KV?");
  driver->AnswerMessageBox("No");
  EXPECT_EQ(loop_ends, 0);
  driver->Click(kConnectWindow, "imgSalir");
  driver->AnswerMessageBox("Yes");
  EXPECT_EQ(loop_ends, 1);

  driver->Click(kConnectWindow, "txtNombre");
  // Escape from a text box ends the loop straight away, with no question to answer.
  driver->Press(TestKey::Escape);
  EXPECT_EQ(loop_ends, 2);

  driver->Click(kConnectWindow, "Image2");
  driver->Click(kConnectWindow, "Image3");
  // The two images open their links in click order.
  EXPECT_EQ(links_opened, (Rows{std::string(kWebSiteLink), std::string(kDonationLink)}));

  // imgClose closes the client, a count kept apart from the loop ending.
  driver->Click(kConnectWindow, "imgClose");
  EXPECT_EQ(client_closes, 1);

  // Image4 swaps to the new-account window and unloads the connect window rather than hiding it.
  driver->Click(kConnectWindow, "Image4");
  EXPECT_TRUE(windows.IsVisible(kNewAccountWindow));
  EXPECT_FALSE(windows.IsLoaded(kConnectWindow));
}

struct NewAccountWindow : LoginFixture {
  void SetUp() override {
    // The new-account window is shown directly with no connection open, so each test opens one
    // only if it needs it.
    windows.Show(kNewAccountWindow);
    driver->Frame();
  }
  // Email and pin are fixed, so each test varies only the name and the two passwords; the sent
  // line shows the order name, password, pin, email.
  void Fill(std::string_view name, std::string_view password, std::string_view repeat) {
    driver->Type(kNewAccountWindow, "txtName", name);
    driver->Type(kNewAccountWindow, "txtPasswd(0)", password);
    driver->Type(kNewAccountWindow, "txtPasswd(1)", repeat);
    driver->Type(kNewAccountWindow, "txtEmail", "ana@correo.net");
    driver->Type(kNewAccountWindow, "txtPin", "99");
  }
};

TEST_F(NewAccountWindow, RefusedFormSendsNothingButClosesAnOpenConnection) {
  // An open connection before the form is checked shows that a refused form still closes it.
  connection->Open("127.0.0.1", 7666);
  Fill("Jos\xC3\xA9", "clave", "clave");  // typed in UTF-8
  driver->Click(kNewAccountWindow, "imgCrear");
  // The name typed as UTF-8 reaches the check in the window's single-byte text, and the message
  // names the refused character in that encoding.
  EXPECT_EQ(MessageBoxText(), "Nombre inv\xE1lido. El caract\xE9r \xE9 no est\xE1 permitido.");
  EXPECT_FALSE(connection->IsConnected());
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(windows.IsVisible(kNewAccountWindow));
  // The box shows the converted text and keeps it, so the player can correct the name without
  // retyping the rest.
  EXPECT_EQ(Shown(kNewAccountWindow, "txtName"), "Jos\xE9");  // contents kept
}

TEST_F(NewAccountWindow, AcceptedFormCreatesTheAccountAndGoesBack) {
  Fill("Ana", "clave", "clave");
  driver->Click(kNewAccountWindow, "imgCrear");
  // An accepted form sends one create line, then the window unloads and the connect window comes
  // back.
  EXPECT_EQ(Sent(), Rows{"AccountCreate Ana clave 99 ana@correo.net"});
  EXPECT_TRUE(windows.IsVisible(kConnectWindow));
  EXPECT_FALSE(windows.IsLoaded(kNewAccountWindow));
}

struct AccountWindow : LoginFixture {
  void SetUp() override {
    // The account credentials are set before the list arrives, since every later account line
    // begins with this name and password.
    user.AccountData = {"Cuenta", "c@x.net", "1", "clave"};
    connection->Open("127.0.0.1", 7666);
    // Receiving the list is what shows the account window; the middle row named "0" is an empty
    // slot and the third has class 0.
    ServerSends(CharacterList({{"Gandalf", 1, 12, 2}, {"0"}, {"Nadie", 0, 1, 1}}));
  }
};

TEST_F(AccountWindow, ListShowsRowsAndTheSelectedCharacter) {
  ASSERT_TRUE(windows.IsVisible(kAccountWindow));
  EXPECT_EQ(windows.Find<FrmCuenta>(kAccountWindow)->lstPjs.items,
            (Rows{"Gandalf", "(Vacio)", "Nadie", "(Vacio)", "(Vacio)", "(Vacio)", "(Vacio)", "(Vacio)"}));
  // Rows count from 0 but slots from 1, so row 0 selects slot 1.
  driver->Click(kAccountWindow, "lstPjs#0");
  EXPECT_EQ(user.SelectedCharacterSlot, 1);
  EXPECT_EQ(Shown(kAccountWindow, "lblClase"), "Clase: Mago");
  EXPECT_EQ(Shown(kAccountWindow, "lblRaza"), "Raza: Elfo");
  EXPECT_EQ(Shown(kAccountWindow, "lblNivel"), "Nivel: 12");
  driver->Click(kAccountWindow, "lstPjs#1");  // an empty row leaves the labels
  driver->Click(kAccountWindow, "lstPjs#2");  // class 0 as well
  // Row 2 with class 0 still selects slot 3, yet the labels keep the first character's values.
  EXPECT_EQ(user.SelectedCharacterSlot, 3);
  EXPECT_EQ(Shown(kAccountWindow, "lblClase"), "Clase: Mago");
}

TEST_F(AccountWindow, EnterTheGameOnlyWithTheSameNameInAnyCase) {
  // Without a selection the window only asks for one and sends nothing.
  driver->Click(kAccountWindow, "imgConnect");
  EXPECT_EQ(MessageBoxText(), "Selecciona el personaje al que deseas entrar.");
  driver->AnswerMessageBox("OK");

  driver->Click(kAccountWindow, "lstPjs#0");
  driver->Click(kAccountWindow, "imgConnect");
  // The prompt quotes the current name with a trailing space, while the input box is prefilled
  // with the bare name.
  EXPECT_EQ(MessageBoxText(), "Ingrese como le gustar\xED" "a que su nick luzca ACTUALMENTE LUCE: 'Gandalf '");
  EXPECT_EQ(Shown(kMessageBoxWindow, "Text"), "Gandalf");
  // A different name is refused silently: the box closes and nothing is sent.
  driver->Type(kMessageBoxWindow, "Text", "Saruman");
  driver->AnswerMessageBox("OK");
  EXPECT_TRUE(Sent().empty());

  driver->Click(kAccountWindow, "imgConnect");
  driver->Type(kMessageBoxWindow, "Text", "GANDALF");
  driver->AnswerMessageBox("OK");
  // The comparison ignores case, and the line carries the name as typed, after the account name
  // and password.
  EXPECT_EQ(Sent(), Rows{"AccountLoginChar Cuenta clave GANDALF"});
  EXPECT_EQ(game.connects, 1);  // on the open connection

  ServerSends(Bytes({7}));  // LoggedIn
  EXPECT_FALSE(windows.IsLoaded(kAccountWindow));
  EXPECT_TRUE(main_shown);
}

TEST_F(AccountWindow, DeleteAfterTheQuestionAndAddACharacter) {
  driver->Click(kAccountWindow, "lstPjs#2");
  // Deleting needs the question answered Yes; a No sends nothing.
  driver->Click(kAccountWindow, "imgRemove");
  EXPECT_EQ(MessageBoxText(), "\xBF" "Est\xE1s seguro que deseas borrar el personaje Nadie?");
  driver->AnswerMessageBox("No");
  EXPECT_TRUE(Sent().empty());
  driver->Click(kAccountWindow, "imgRemove");
  driver->AnswerMessageBox("Yes");
  // The number sent is the 1-based slot of the selected row, here row 2.
  EXPECT_EQ(Sent(), Rows{"AccountRemoveChar Cuenta clave 3"});

  // The add-character button stays hidden until MOMENT opens its panel.
  EXPECT_FALSE(driver->Drawn(kAccountWindow, "Command1"));
  driver->Click(kAccountWindow, "MOMENT");
  driver->Type(kAccountWindow, "txtName", "Viejo");
  driver->Type(kAccountWindow, "txtPassword", "suya");
  driver->Type(kAccountWindow, "txtEmail", "v@x.net");
  driver->Type(kAccountWindow, "txtPin", "7");
  driver->Click(kAccountWindow, "Command1");
  // The line starts with the account's own name and password, then the other character's name,
  // password, email and pin as typed.
  EXPECT_EQ(Sent(), Rows{"AccountAddTemporal Cuenta clave Viejo suya v@x.net 7"});

  driver->Click(kAccountWindow, "Image2");
  // Image2 only reports that the buttons are disabled.
  EXPECT_EQ(MessageBoxText(), "Botones deshabilitados momentaneamente");
}

TEST_F(AccountWindow, LeavingClosesTheConnection) {
  // Leaving from the account window closes the connection itself and goes back to the connect
  // window.
  driver->Click(kAccountWindow, "imgSalir");
  EXPECT_FALSE(connection->IsConnected());
  EXPECT_TRUE(windows.IsVisible(kConnectWindow));
  EXPECT_FALSE(windows.IsLoaded(kAccountWindow));
}

TEST_F(AccountWindow, ServerClosingBringsBackTheConnectWindowUnlessCreating) {
  driver->Click(kAccountWindow, "Image1");
  ASSERT_TRUE(windows.IsVisible(kCreationWindow));
  // The peer's close is only seen when the connection is polled; with the creation window up, that
  // close leaves it in place.
  game.PeerCloses();
  connection->Poll();
  driver->Frame();
  EXPECT_TRUE(windows.IsVisible(kCreationWindow));
  EXPECT_FALSE(windows.IsVisible(kConnectWindow));

  driver->Click(kCreationWindow, "imgVolver");
  EXPECT_TRUE(windows.IsVisible(kAccountWindow));
  EXPECT_FALSE(windows.IsLoaded(kCreationWindow));
  // Back on the account window, a new connection is opened so that its close can be tested with no
  // creation window loaded, which does bring the connect window back.
  connection->Open("127.0.0.1", 7666);
  game.PeerCloses();
  connection->Poll();
  EXPECT_TRUE(windows.IsVisible(kConnectWindow));
  EXPECT_FALSE(windows.IsLoaded(kAccountWindow));
}

struct CreationWindow : AccountWindow {
  void SetUp() override {
    // The race modifier file must exist before the creation window loads, and the click at the end
    // of SetUp is what loads it; each key joins a race name and an attribute name.
    dir.Write("Init/CharInfo.dat",
              "[MODRAZA]\r\nHumanoFuerza=1\r\nHumanoAgilidad=1.5\r\nElfoOscuroFuerza=-1\r\nElfoOscuroAgilidad=2\r\n"
              "ElfoOscuroCarisma=-2\r\n");
    AccountWindow::SetUp();
    // Draining the queue here keeps the account setup's traffic out of each test's first Sent(),
    // so the roll request is the only line left.
    Sent();
    driver->Click(kAccountWindow, "Image1");
  }
};

TEST_F(CreationWindow, RollsOnLoadAndAddsTheRaceModifiers) {
  // Loading the window asks for a roll once, and the default profession is Clerigo with its
  // picture.
  EXPECT_EQ(Sent(), Rows{"RollAttributes"});
  EXPECT_EQ(Shown(kCreationWindow, "lstProfesion"), "Clerigo");
  EXPECT_EQ(windows.Find<frmCrearPersonaje>(kCreationWindow)->Picture1, "\\Recursos\\Clases\\Clerigo.jpg");
  // The message byte is followed by five values, one per attribute in display order 1 to 5.
  ServerSends(Bytes({78, 18, 17, 16, 15, 14}));
  EXPECT_EQ(Shown(kCreationWindow, "lblAtributos(1)"), "18");
  // With no race chosen the modifier label is empty and the final value equals the roll.
  EXPECT_EQ(Shown(kCreationWindow, "lblModRaza(1)"), "");  // no race yet
  EXPECT_EQ(Shown(kCreationWindow, "lblAtributoFinal(1)"), "18");

  driver->Choose(kCreationWindow, "lstRaza", 2);  // Elfo Oscuro
  // Each final value is the roll plus the file's modifier for that attribute: 18 - 1 = 17, 17 + 2
  // = 19, 15 - 2 = 13, and attributes with no key show +0 and keep their roll.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"-1", "17"}, {"+2", "19"}, {"+0", "16"}, {"-2", "13"}, {"+0", "14"}};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(Shown(kCreationWindow, Indexed("lblModRaza", i)), expected[static_cast<std::size_t>(i - 1)].first);
    EXPECT_EQ(Shown(kCreationWindow, Indexed("lblAtributoFinal", i)), expected[static_cast<std::size_t>(i - 1)].second);
  }
  driver->Choose(kCreationWindow, "lstRaza", 0);  // Humano
  // Fractional modifiers are kept: 17 + 1.5 shows as 18.5, and a positive modifier gets a plus
  // sign.
  EXPECT_EQ(Shown(kCreationWindow, "lblModRaza(2)"), "+1.5");
  EXPECT_EQ(Shown(kCreationWindow, "lblAtributoFinal(2)"), "18.5");

  // The dice image plays its sound and asks for a new roll.
  driver->Click(kCreationWindow, "imgDados");
  EXPECT_EQ(sound.played.back(), "cupdice.Wav");
  EXPECT_EQ(Sent(), Rows{"RollAttributes"});
}

TEST_F(CreationWindow, CreatesWithTheNameRulesAndTheChoices) {
  // Draining first keeps the load's roll request out of the checks below.
  Sent();
  ServerSends(Bytes({78, 18, 17, 16, 15, 14}));
  driver->Type(kCreationWindow, "txtNombre", "  Al");
  EXPECT_EQ(Shown(kCreationWindow, "txtNombre"), "Al");  // leading spaces go as typed
  driver->Click(kCreationWindow, "imgCrear");
  // "Al" has two characters, under the minimum the message states.
  EXPECT_EQ(MessageBoxText(), "\xA1\xA1" "El nombre debe de tener mas de 3 car\xE1" "cteres!!");
  driver->AnswerMessageBox("OK");

  // Two spaces in a row are refused even though each part is long enough.
  driver->Type(kCreationWindow, "txtNombre", "Ana  Luz");
  driver->Click(kCreationWindow, "imgCrear");
  EXPECT_EQ(MessageBoxText(), "Nick inv\xE1lido. El nombre no puede tener mas de un espacio.");
  driver->AnswerMessageBox("OK");

  // A trailing space passes the name rules and is dropped from the line sent below; the next check
  // is for a race.
  driver->Type(kCreationWindow, "txtNombre", "Analuz ");
  driver->Click(kCreationWindow, "imgCrear");
  EXPECT_EQ(MessageBoxText(), "Seleccione la raza del personaje.");
  driver->AnswerMessageBox("OK");
  driver->Choose(kCreationWindow, "lstRaza", 3);
  driver->Choose(kCreationWindow, "lstGenero", 1);
  driver->Choose(kCreationWindow, "lstProfesion", 8);
  driver->Click(kCreationWindow, "imgCrear");
  EXPECT_FALSE(windows.MessageBoxOpen());
  // The three numbers are list indexes plus one, in the order profession, race, gender: profession
  // 8 sends 9, race 3 sends 4 and gender 1 sends 2.
  EXPECT_EQ(Sent(), Rows{"AccountCreateChar Cuenta clave Analuz 9 4 2"});
}

// A double click creates once; the server's answer lets the button ask again.
TEST_F(CreationWindow, DoubleClickOnCrearAsksOnceUntilTheAnswer) {
  Sent();
  ServerSends(Bytes({78, 18, 17, 16, 15, 14}));
  driver->Type(kCreationWindow, "txtNombre", "Analuz");
  driver->Choose(kCreationWindow, "lstRaza", 0);
  driver->Choose(kCreationWindow, "lstGenero", 0);
  // The double click goes by the window.control path; both clicks land but only one create line is
  // sent.
  ASSERT_TRUE(driver->DoubleClick("frmCrearPersonaje.imgCrear"));
  EXPECT_EQ(Sent(), Rows{"AccountCreateChar Cuenta clave Analuz 2 1 1"});
  EXPECT_FALSE(driver->Find(kCreationWindow, "imgCrear")->enabled) << "it waits for the answer";
  // A plain click while the button is disabled sends nothing either.
  driver->Click(kCreationWindow, "imgCrear");
  EXPECT_TRUE(Sent().empty());

  clsByteQueue notice;
  notice.WriteByte(66);
  notice.WriteASCIIString("Ya existe un personaje con ese nombre.");
  // The server's notice ends the wait; once it is answered the button sends again with the new
  // name.
  ServerSends(notice);
  driver->AnswerMessageBox("OK");
  driver->Type(kCreationWindow, "txtNombre", "Analucia");
  driver->Click(kCreationWindow, "imgCrear");
  EXPECT_EQ(Sent(), Rows{"AccountCreateChar Cuenta clave Analucia 2 1 1"});
}

// Esc is "Volver": back to the account window.
TEST_F(CreationWindow, EscapeGoesBackAsVolverDoes) {
  // Escape acts through the window's frames, so two frames run before the checks.
  driver->Press(TestKey::Escape);
  driver->Frame(2);
  EXPECT_FALSE(windows.IsLoaded(kCreationWindow));
  EXPECT_TRUE(windows.IsVisible(kAccountWindow));
}

// The windows before the game draw the controls Esc acts as.
TEST_F(LoginFixture, EscapeControlsOfTheLoginWindowsAreDrawn) {
  int checked = 0;
  for (const auto& [window, control] : EscapeControls()) {
    // The list also names windows this fixture does not register; those are skipped, and the count
    // below checks that seven were tried.
    if (!windows.IsRegistered(window)) continue;
    SCOPED_TRACE(std::string(window));
    windows.Show(window);
    driver->Frame(2);
    EXPECT_TRUE(driver->Drawn(window, control)) << control;
    // Each window is unloaded and a frame run before the next is shown, so only one window's
    // controls are checked at a time.
    windows.Unload(window);
    driver->Frame();
    ++checked;
  }
  EXPECT_EQ(checked, 7);
}

TEST_F(CreationWindow, HelpTextFollowsThePointer) {
  // Hovering a control sets the help label; only the start of the dice help is compared.
  driver->Hover(kCreationWindow, "lblAtributo(3)");
  EXPECT_EQ(Shown(kCreationWindow, "lblHelp"), "Influir\xE1 de manera directa en cu\xE1nto man\xE1 ganar\xE1s por nivel.");
  driver->Hover(kCreationWindow, "imgDados");
  EXPECT_EQ(Shown(kCreationWindow, "lblHelp").substr(0, 19), "Presionando sobre l");
  // Off every control the help clears, and the last pressed button returns to its normal look.
  driver->MoveMouse(780, 20);  // the bare window
  EXPECT_EQ(Shown(kCreationWindow, "lblHelp"), "");
  EXPECT_EQ(windows.Find<frmCrearPersonaje>(kCreationWindow)->LastPressed->CurrentLook(),
            clsGraphicalButton::Look::Normal);
}

TEST_F(LoginFixture, HeadWindowWalksItsListAndSendsTheChoice) {
  connection->Open("127.0.0.1", 7666);
  ServerSends(Bytes({128, 1, 4}));  // ChangeHeadOpen: man, gnome
  ASSERT_TRUE(windows.IsVisible(kHeadWindow));
  // The first head of the list is shown at once, and the back button does nothing there.
  EXPECT_EQ(Shown(kHeadWindow, "PicHead"), "\\RECURSOS\\HEAD\\401.jpg");
  driver->Click(kHeadWindow, "DirPJ(0)");  // already first
  EXPECT_EQ(Shown(kHeadWindow, "PicHead"), "\\RECURSOS\\HEAD\\401.jpg");
  // Four forward clicks from 401 end on 404.
  for (int i = 0; i < 4; ++i) driver->Click(kHeadWindow, "DirPJ(1)");
  EXPECT_EQ(Shown(kHeadWindow, "PicHead"), "\\RECURSOS\\HEAD\\404.jpg");
  driver->Click(kHeadWindow, "Image1");
  // Accepting sends the shown head's number and unloads the window.
  EXPECT_EQ(Sent(), Rows{"ChangeHead 404"});
  EXPECT_FALSE(windows.IsLoaded(kHeadWindow));

  ServerSends(Bytes({128, 1, 0}));  // no race: no picture, nothing to send
  EXPECT_EQ(Shown(kHeadWindow, "PicHead"), "");
  driver->Click(kHeadWindow, "Image1");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(LoginFixture, PasswordAndPinWindows) {
  connection->Open("127.0.0.1", 7666);
  // Each case differs only in window, mismatch message and sent line; both windows read the old
  // value from Text1 and the new one twice, from Text2 and Text3.
  struct Case {
    std::string_view window;
    std::string mismatch, sent;
  };
  const Case cases[] = {
      {kPasswordWindow, "Las contrase\xF1" "as no coinciden", "ChangePassword vieja nueva"},
      {kPinWindow, "Las claves no coinciden", "ChangePin vieja nueva"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    windows.Show(c.window, ShowMode::Modal);
    driver->Type(c.window, "Text1", "vieja");
    driver->Type(c.window, "Text2", "nueva");
    driver->Type(c.window, "Text3", "nuevo");
    driver->Click(c.window, "imgAceptar");
    // A mismatch between the two new values shows the message and leaves the window open.
    EXPECT_EQ(MessageBoxText(), c.mismatch);
    driver->AnswerMessageBox("OK");
    EXPECT_TRUE(windows.IsVisible(c.window));
    driver->Type(c.window, "Text3", "nueva");
    driver->Click(c.window, "imgAceptar");
    // Once they match, the old and new values are sent and the window unloads.
    EXPECT_EQ(Sent(), Rows{c.sent});
    EXPECT_FALSE(windows.IsLoaded(c.window));
  }
}

TEST_F(LoginFixture, TipWindowSetsTheSwitch) {
  // The tip text follows the user's tip number, read when the window events open and refill the
  // window.
  user.TipNumber = 3;
  window_events.Open(WindowId::frmtip);
  window_events.Refill(WindowId::frmtip);
  driver->Frame();
  EXPECT_EQ(Shown(kTipWindow, "tip"), "Consejo 3");
  // Clicking the box before Aceptar stores the switch as "0" and closes the window.
  driver->Click(kTipWindow, "chkMostrar");
  driver->Click(kTipWindow, "Aceptar");
  EXPECT_EQ(tip_switch, "0");
  EXPECT_FALSE(windows.IsLoaded(kTipWindow));
}

TEST_F(ConnectWindow, ServerErrorAtTheConnectWindowEndsTheConnectionWhenClosed) {
  LogIn("Pepe", "mala");
  // Draining drops the log-in line so that only the notice matters.
  Sent();
  clsByteQueue notice;
  notice.WriteByte(66);
  notice.WriteASCIIString("Clave incorrecta.");
  ServerSends(notice);
  EXPECT_EQ(MessageBoxText(), "Clave incorrecta.");
  // The notice leaves the connection open while its box is up; answering it is what closes the
  // connection.
  EXPECT_TRUE(connection->IsConnected());
  driver->AnswerMessageBox("OK");
  EXPECT_FALSE(connection->IsConnected());
}

}  // namespace
}  // namespace qv::ui::test
