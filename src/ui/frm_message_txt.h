#pragma once
// The ten predefined messages the digit row sends, kept in
// "/init/messages.txt" (one per line, CR LF), and the window that edits them.
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ui/form.h"

namespace qv {
class ClientFolder;
}

namespace qv::ui {

inline constexpr std::string_view kMessageTxtWindow = "frmMessageTxt";

class clsCustomMessages {
 public:
  static constexpr int kCount = 10;
  static constexpr std::size_t kMaxLength = 120;
  // Error number of an invalid message, above the base of object errors.
  static constexpr int InvalidMessageErrCode = 123;
  static constexpr std::string_view kFilePath = "/init/messages.txt";

  class InvalidMessage : public std::invalid_argument {
   public:
    InvalidMessage() : std::invalid_argument("mensaje predefinido inv\xE1lido") {}
  };

  // Reads the file at once; a missing or unreadable file leaves the
  // remaining messages empty.
  explicit clsCustomMessages(const ClientFolder& folder);

  // The text of message `index` (0..9); empty for any other index.
  std::string Message(int index) const;
  // Stores the trimmed text; throws InvalidMessage when it is not valid.
  // Indexes outside 0..9 are ignored.
  void SetMessage(int index, std::string_view text);

  // Rewrites the file with exactly ten lines, creating "init" when needed.
  bool Save() const;

  // Whether the text, trimmed of spaces at both ends, may be stored.
  static bool IsValid(std::string_view text);
  static std::string Trim(std::string_view text);

 private:
  void Load();

  const ClientFolder& folder_;
  std::array<std::string, kCount> messages_;
};

class frmMessageTxt final : public Form {
 public:
  explicit frmMessageTxt(clsCustomMessages& messages);
  void Form_Load() override;
  void DrawBody(FormCanvas& ui) override;

  std::array<TextBox, clsCustomMessages::kCount> messageTxt;

 private:
  void Guardar();

  clsCustomMessages& messages_;
  clsGraphicalButton imgGuardar, imgCancelar;
};

}  // namespace qv::ui
