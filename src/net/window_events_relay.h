/*
 * Every WindowEvents call is passed unchanged to the target given to the constructor or to
 * SetRelayTarget. Subclasses override only the calls they handle themselves and inherit the
 * forwarding for the rest. Each method reaches the target through To(), so a change of target
 * takes effect on the next call. When no target is set, To() returns the member null object, so a
 * null pointer is never dereferenced.
 */
#pragma once
// Window events passed on to another set of windows: the base of the
// go-betweens that handle a few calls themselves (the main window showing,
// the login windows) and hand the rest to the main window. Without a target
// the calls do nothing.
#include "net/game_context.h"

namespace qv {

class WindowEventsRelay : public WindowEvents {
 public:
  explicit WindowEventsRelay(WindowEvents* target = nullptr) : target_(target) {}
  // The relay keeps only the pointer and does not own the target, so the target must outlive every
  // call made through the relay. Passing nullptr sends later calls to the null object again.
  void SetRelayTarget(WindowEvents* target) { target_ = target; }

  void ShowNotice(std::string_view text, std::function<void()> on_closed) override {
    To().ShowNotice(text, std::move(on_closed));
  }
  void ShowMainWindow() override { To().ShowMainWindow(); }
  void HideMainWindow() override { To().HideMainWindow(); }
  void ShowConnectWindow() override { To().ShowConnectWindow(); }
  // With no target, queries such as this one return whatever NullWindowEvents returns.
  bool ConnectWindowVisible() const override { return To().ConnectWindowVisible(); }
  bool CreationWindowVisible() const override { return To().CreationWindowVisible(); }
  void UnloadLoginWindows() override { To().UnloadLoginWindows(); }
  void UnloadGameWindows(bool keep_creation) override { To().UnloadGameWindows(keep_creation); }
  void ShowAccountCharacters(const std::vector<std::string>& rows) override { To().ShowAccountCharacters(rows); }
  void ShowTip(int tip_number) override { To().ShowTip(tip_number); }
  void ShowHeadWindow(int gender, int race) override { To().ShowHeadWindow(gender, race); }
  void ShowDiceRoll(const std::array<std::uint8_t, kAttributeCount + 1>& attributes) override {
    To().ShowDiceRoll(attributes);
  }
  void ShowCaptions(std::string_view user_name, const std::vector<std::string>& titles) override {
    To().ShowCaptions(user_name, titles);
  }
  void ShowSearchWindow() override { To().ShowSearchWindow(); }
  void AddSearchResult(int number, bool is_object, std::string_view text) override {
    To().AddSearchResult(number, is_object, text);
  }
  void SetSecondTimer(bool enabled) override { To().SetSecondTimer(enabled); }
  void StopWorkMacro() override { To().StopWorkMacro(); }
  void ClearInventory() override { To().ClearInventory(); }
  void ShowTargetPointer() override { To().ShowTargetPointer(); }
  void SetInventorySlot(int slot, const ItemSlot& item) override { To().SetInventorySlot(slot, item); }
  void SetBankWindowSlot(int slot, const ItemSlot& item) override { To().SetBankWindowSlot(slot, item); }
  int SpellListCount() const override { return To().SpellListCount(); }
  void AddSpellListEntry(std::string_view name) override { To().AddSpellListEntry(name); }
  void SetSpellListEntry(int row, std::string_view name) override { To().SetSpellListEntry(row, name); }
  void SetFollowPanelVisible(bool visible) override { To().SetFollowPanelVisible(visible); }
  void OpenPasswordWindow() override { To().OpenPasswordWindow(); }
  void ShowGameMasterBetWindow() override { To().ShowGameMasterBetWindow(); }
  void ShowTournamentPanel() override { To().ShowTournamentPanel(); }

 protected:
  // This is const so that const queries can forward too. Subclasses call it to pass a call on
  // after their own handling.
  WindowEvents& To() const { return target_ ? *target_ : null_; }

 private:
  WindowEvents* target_;
  // This is mutable because the const To() hands out a non-const reference to it.
  mutable NullWindowEvents null_;
};

}  // namespace qv
