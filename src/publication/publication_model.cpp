/*
 * Lookup helpers for the publication model: case-insensitive embedded-file mapping, range-checked
 * language strings, last-wins object property access, and page lookup by name.
 */
#include "publication/publication_model.h"

#include "common/codepage.h"
#include "publication/keywords.h"

namespace folio {

// The upper-cased name is the duplicate key, so names differing only in case collide. The index
// records the item's position before it is appended, and items_ keeps the name as given.
bool EmbeddedFileMap::Add(std::string name, std::string path) {
  std::string key = UpperCase(name);
  if (index_.count(key)) return false;
  index_.emplace(std::move(key), items_.size());
  items_.emplace_back(std::move(name), std::move(path));
  return true;
}

const std::string* EmbeddedFileMap::Find(std::string_view name) const {
  auto it = index_.find(UpperCase(name));
  return it == index_.end() ? nullptr : &items_[it->second].second;
}

// Ids outside the language range get a function-local empty string, so the returned reference
// never dangles.
const std::string& PublicationSettings::LanguageString(int keyword_id) const {
  static const std::string kEmpty;
  if (keyword_id < KW_L_FIRST || keyword_id > KW_L_LAST) return kEmpty;
  return language[static_cast<size_t>(keyword_id - KW_L_FIRST)];
}

// Scans from the back, so when a keyword was read twice the later value wins; Text, Integer and
// Boolean all go through here.
const ObjectProperty* ObjectDesc::Find(int keyword_id) const {
  for (auto it = properties.rbegin(); it != properties.rend(); ++it)
    if (it->id == keyword_id) return &*it;
  return nullptr;
}

std::string_view ObjectDesc::Text(int keyword_id, std::string_view fallback) const {
  const ObjectProperty* p = Find(keyword_id);
  return p ? std::string_view(p->text) : fallback;
}

int32_t ObjectDesc::Integer(int keyword_id, int32_t fallback) const {
  const ObjectProperty* p = Find(keyword_id);
  return p ? p->integer : fallback;
}

bool ObjectDesc::Boolean(int keyword_id, bool fallback) const {
  const ObjectProperty* p = Find(keyword_id);
  return p ? p->boolean : fallback;
}

// A linear scan that returns the first match, so a duplicate page name resolves to the earlier
// page.
int PublicationModel::PageIndex(std::string_view name) const {
  for (size_t i = 0; i < pages.size(); ++i)
    if (SameText(pages[i].name, name)) return static_cast<int>(i);
  return -1;
}

}  // namespace folio
