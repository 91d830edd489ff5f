/*
 * Translates between a publication's chooser request and Qt's file dialog. Windows paths become
 * machine paths on the way in and Windows paths on the way out, and the "description|patterns"
 * filter syntax becomes Qt's name-filter string. The save-box helpers decide whether a target
 * names a folder to open in or a file to propose. RunChooser joins several chosen files with ";"
 * and removes trailing dots from save names.
 */
#include "dialogs/file_choosers.h"

#include <filesystem>

#include <QFileDialog>
#include <QStringList>

#include "common/codepage.h"
#include "compat/paths.h"
#include "dialogs/dialog_backend.h"
#include "dialogs/dialogs.h"

namespace folio {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(ToUtf8(s)); }

// A path that cannot be translated or does not exist counts as no folder. The error_code overload
// keeps is_directory from throwing.
bool IsFolder(std::string_view windows_path) {
  const compat::PathResult p = compat::ToLinuxPath(windows_path);
  std::error_code ec;
  return p.ok() && std::filesystem::is_directory(p.path, ec);
}

// Empty means the dialog keeps Qt's starting directory, both for an empty input and for one that
// cannot be translated.
std::string LinuxOf(const std::string& windows_path) {
  if (windows_path.empty()) return {};
  const compat::PathResult p = compat::ToLinuxPath(windows_path);
  return p.ok() ? p.path : std::string();
}

}  // namespace

const char* ChooserKindName(ChooserKind kind) {
  switch (kind) {
    case ChooserKind::kSave: return "filesave";
    case ChooserKind::kFolder: return "folder";
    default: return "fileopen";
  }
}

std::string ChooserRequest::Initial() const {
  if (file.empty()) return folder;
  if (folder.empty()) return file;
  // For example, "C:\Docs" and "a.txt" give "C:\Docs\a.txt", and a folder ending in "\" gets no
  // second separator.
  return folder + (folder.back() == '\\' ? "" : "\\") + file;
}

QString QtFileFilter(std::string_view filter) {
  QStringList parts;
  size_t start = 0;
  std::vector<std::string> fields;
  // The empty check keeps an empty filter at zero fields. The "<=" lets a trailing "|" add a final
  // empty field, so "All|" gives "All" and "".
  while (start <= filter.size() && !filter.empty()) {
    size_t bar = filter.find('|', start);
    if (bar == std::string_view::npos) bar = filter.size();
    fields.emplace_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  // Fields pair up as description and patterns. A lone last description, or one with only blank
  // patterns, gets "*", so "All|" becomes "All (*)".
  for (size_t i = 0; i < fields.size(); i += 2) {
    const QString description = Q(fields[i]);
    QStringList patterns;
    if (i + 1 < fields.size()) {
      for (const QString& p : Q(fields[i + 1]).split(';', Qt::SkipEmptyParts)) {
        const QString trimmed = p.trimmed();
        patterns << (trimmed == "*.*" ? QStringLiteral("*") : trimmed);
      }
    }
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    if (description.isEmpty() && patterns.isEmpty()) continue;
    parts << QStringLiteral("%1 (%2)").arg(description, patterns.join(' '));
  }
  return parts.join(QStringLiteral(";;"));
}

void SplitSaveTarget(std::string_view target, std::string* folder, std::string* file) {
  folder->clear();
  file->clear();
  if (target.empty()) return;
  const std::string t(target);
  // Both "\" and "/" count as separators. The folder part keeps its trailing separator; for
  // example, "C:\Docs\new.txt" gives "C:\Docs\".
  const size_t sep = t.find_last_of("\\/");
  const std::string folder_part = sep == std::string::npos ? std::string() : t.substr(0, sep + 1);
  const bool pattern = t.find_first_of("*?") != std::string::npos;
  // A drive of up to three characters ("C:", "C:\") is a folder.
  const bool drive = t.size() <= 3 && t.size() >= 2 && t[1] == ':';
  if (drive || IsFolder(t)) {
    *folder = t;
    return;
  }
  // "C:\Docs\*.txt" with an existing C:\Docs opens in "C:\Docs\" with no file name. When the
  // folder does not exist, the pattern itself becomes the proposed name.
  if (pattern && !folder_part.empty() && IsFolder(folder_part)) {
    *folder = folder_part;
    return;
  }
  *folder = folder_part;
  *file = sep == std::string::npos ? t : t.substr(sep + 1);
}

std::string WithoutTrailingDots(std::string path) {
  while (!path.empty() && path.back() == '.') path.pop_back();
  return path;
}

bool RunChooser(QWidget* parent, const ChooserRequest& r, std::string* paths) {
  QFileDialog dialog(parent, Q(r.title));
  // Qt's own dialog is used instead of the desktop's, so the option calls below take effect the
  // same way everywhere.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  const std::string folder = LinuxOf(r.folder);
  if (!folder.empty()) dialog.setDirectory(QString::fromStdString(folder));
  switch (r.kind) {
    case ChooserKind::kFolder:
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly, true);
      break;
    case ChooserKind::kSave:
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      break;
    case ChooserKind::kOpen:
      dialog.setFileMode(r.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
      break;
  }
  if (r.kind != ChooserKind::kFolder) {
    const QString filter = QtFileFilter(r.filter);
    if (!filter.isEmpty()) dialog.setNameFilter(filter);
    // Folder choosers skip both the filter and the starting file name.
    if (!r.file.empty()) dialog.selectFile(Q(r.file));
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  std::string out;
  for (const QString& chosen : dialog.selectedFiles()) {
    std::string windows = compat::ToWindowsPath(chosen.toStdString());
    // Only save names lose trailing dots; for example, "C:\a\report." becomes "C:\a\report".
    if (r.kind == ChooserKind::kSave) windows = WithoutTrailingDots(windows);
    if (!out.empty()) out += ';';
    out += windows;
  }
  *paths = out;
  return true;
}

}  // namespace folio
