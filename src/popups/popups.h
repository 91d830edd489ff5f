// PopUps: the pop-ups of one main window and the commands that show them
// (Balloon, StickyNote, PopUpImage, Menu, MenuEx). At most one of each kind
// is up at a time: a second balloon, note or picture is ignored, a second
// menu cancels the first. Before a pop-up the object under the pointer ends
// its hover and the publication's normal pointer shows; every pop-up is
// reported to the stage as it closes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QPointer>

#include "popups/popup_form.h"
#include "popups/popup_stage.h"

namespace folio {

class Runtime;
class TPopUpMenuForm;

class PopUps {
 public:
  explicit PopUps(PopupStage& stage) : stage_(stage) {}
  ~PopUps();
  PopUps(const PopUps&) = delete;
  PopUps& operator=(const PopUps&) = delete;

  // An automated run's answers (null: none).
  void SetScript(PopupScript* script) { script_ = script; }

  // Balloon: the stem tip at (x, y) from the page area's corner; -1 for
  // either takes the pointer's coordinate.
  void Balloon(const std::string& text, int x, int y, int display_time);
  void StickyNote(int left, int top, const std::string& text, int display_time);
  // False when the picture cannot be read (nothing shows).
  bool PopUpImage(int left, int top, const std::string& file, int display_time,
                  const std::string& effect, const std::string& speed);
  // The chosen item, 1-based; 0 when none was chosen.
  int Menu(int left, int top, const std::string& list);

  // ---- for automation and tests ----
  // The pop-ups on the screen now, the most recent last.
  std::vector<TPopUpPalette*> Shown() const;
  // A menu that waits takes `item` (0: cancelled); false when none waits.
  bool AnswerMenu(int item);
  // Every waiting pop-up closes as cancelled.
  void CancelAll();

 private:
  // Shows `form` at `at` with the steps every pop-up shares; the result.
  int Run(TPopUpPalette* form, QPoint at, bool menu);
  std::optional<int> ScriptedAnswer(bool waits_for_input);

  PopupStage& stage_;
  PopupScript* script_ = nullptr;
  QPointer<TPopUpPalette> balloon_, note_, image_;
  QPointer<TPopUpMenuForm> menu_;
};

// Provides `popups` to the runtime (it outlives it) and registers the
// handlers of the pop-up commands.
void InstallPopupCommands(Runtime& rt, PopUps& popups);

}  // namespace folio
