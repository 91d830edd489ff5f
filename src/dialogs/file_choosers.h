// The file and folder choosers: Qt's own dialogs (not the desktop's, so
// they behave the same everywhere), with the publication's filters and
// Windows paths translated.
#pragma once

#include <string>
#include <string_view>

#include <QString>

class QWidget;

namespace folio {

struct ChooserRequest;

// "Text|*.txt;*.log|All|*.*" -> "Text (*.txt *.log);;All (*)": "*.*" is
// "*"; a description without a pattern takes "*".
QString QtFileFilter(std::string_view filter);

// FileSaveBox's third parameter: an existing folder (or a pattern with "*"
// or "?" in an existing folder; a drive such as "C:" or "C:\") opens there
// with no name; anything else gives its folder and its file name.
void SplitSaveTarget(std::string_view target, std::string* folder, std::string* file);

// Trailing dots removed from a chosen save name.
std::string WithoutTrailingDots(std::string path);

// Shows the chooser; true and the chosen Windows path(s) after OK.
bool RunChooser(QWidget* parent, const ChooserRequest& request, std::string* paths);

// Runs a chooser through the installed dialog backend; the result is
// emptied after Cancel.
bool RunChooserDialog(QWidget* parent, const ChooserRequest& request, std::string* paths);

}  // namespace folio
