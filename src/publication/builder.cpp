/*
 * Reads a publication script keyword by keyword and fills a PublicationModel with its settings,
 * pages, object trees and menus. BuildPublication resets the model, puts the master page at index
 * 0 and runs a Builder. Any exception thrown while reading becomes the error text and a false
 * result. Builder::Build recurses for groups and containers, and ReadMenuLevel recurses for
 * submenus. The nested passes share the current page, the current object and the end flag with the
 * outer ones. Both recursions stop with BuildError past kMaxNesting levels. PageNamer keeps page
 * names unique without regard to case, and LoadPublicationScript finds and opens the script entry
 * of a package before building.
 */
#include "publication/builder.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "common/codepage.h"
#include "package/package.h"
#include "publication/object_kind.h"
#include "publication/script_reader.h"

namespace folio {
namespace {

// Groups, containers and submenus deeper than this fail the load: the tree
// is walked recursively by everyone who uses it.
constexpr int kMaxNesting = 64;

// Caught as std::exception in BuildPublication; its message becomes the load error.
class BuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A SCREENCOLORS value outside this list leaves the display's colour count set in
// BuildPublication.
constexpr int32_t kAllowedColorCounts[] = {2, 16, 256, 32768, 65536, 16777216};

// 32-bit wrap-around arithmetic for the track bar range rule.
int32_t AddWrap(int32_t a, int32_t b) {
  // The sum is taken in uint32_t because signed overflow is undefined. For example, 2147483647 + 1
  // gives -2147483648 and -2147483648 + (-1) gives 2147483647.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Page names in use, for the unique-name rule. Names are only added while
// a publication is read, so a candidate number found taken stays taken:
// each base remembers where its search may start again.
class PageNamer {
 public:
  void Add(std::string_view name) { names_.insert(UpperCase(name)); }
  bool Taken(std::string_view name) const { return names_.count(UpperCase(name)) != 0; }

  // A free, non-empty name is kept as given. Otherwise trailing blanks and digits are cut, a space
  // is added when the base contains one, and the first free number from 1 to page_count is
  // appended. For example, "My Page 2" gives base "My Page " and tries "My Page 1" first, while
  // "Page3" tries "Page1". An empty name tries "1", "2" and so on. When every number up to
  // page_count is taken, the name is returned as given.
  std::string Unique(std::string_view name, size_t page_count) {
    if (!name.empty() && !Taken(name)) return std::string(name);
    size_t end = name.size();
    while (end > 0 && IsBlankOrDigit(name[end - 1])) --end;
    std::string base(name.substr(0, end));
    if (base.find(' ') != std::string::npos) base += ' ';
    // The reference into next_ lets the loop's position persist. A candidate returned here is
    // still retried by the next call for the same base, found taken once NewPage has added it, and
    // passed over.
    size_t& start = next_[UpperCase(base)];
    // A new map entry starts at 0, and numbering starts at 1.
    if (start == 0) start = 1;
    for (; start <= page_count; ++start) {
      std::string candidate = base + std::to_string(start);
      if (!Taken(candidate)) return candidate;
    }
    return std::string(name);
  }

 private:
  // Every byte up to and including space counts as blank, so control characters such as tabs are
  // cut too.
  static bool IsBlankOrDigit(char c) {
    return static_cast<unsigned char>(c) <= ' ' || (c >= '0' && c <= '9');
  }
  std::unordered_set<std::string> names_;         // upper-cased
  std::unordered_map<std::string, size_t> next_;  // upper-cased base -> first untried number
};

// Holds the state that the recursive Build passes and ReadMenuLevel share while one script is
// read.
class Builder {
 public:
  Builder(ScriptReader& reader, const BuildOptions& options, PublicationModel& model)
      : reader_(reader), options_(options), model_(model) {}

  // Names already in the model are registered first, so new pages cannot take them.
  void Run() {
    for (const PageDesc& p : model_.pages) page_names_.Add(p.name);
    Build(nullptr, 0);
  }

 private:
  void Build(ObjectDesc* parent, int depth);
  void ApplySetting(const ScriptKeyword& kw);
  void ApplyPage(PageDesc& page, const ScriptKeyword& kw);
  void ApplyObject(ObjectDesc& obj, const ScriptKeyword& kw, int32_t* points);
  void ReadMenuLevel(std::vector<MenuItemDesc>* target, int source_kind, int depth);
  void NewPage(const std::string& name);

  ScriptReader& reader_;
  const BuildOptions& options_;
  PublicationModel& model_;
  // Remains -1 until NEWPAGE or MASTERPAGE, so page and object keywords before either are dropped.
  int current_page_ = -1;
  // The object that later object keywords apply to; it is set by each accepted OBJECTTYPE.
  ObjectDesc* current_ = nullptr;
  bool ended_ = false;  // GROUPEND/CONTAINEREND at the top level
  std::unordered_set<std::string> menu_names_;  // upper-cased
  PageNamer page_names_;
};

bool IsSaverSettings(RunMode m) {
  return m == RunMode::kSaverSettingsNoArgs || m == RunMode::kSaverSettings;
}

// Keywords in Action form are converted with ToActionText before they are stored. The run mode
// overrides some values. A running saver forces window style and order to 1, allows MOUSEEXIT only
// in that mode and always sets no_ctrl_alt_del. The saver settings modes force window style 0 and
// window props 13.
void Builder::ApplySetting(const ScriptKeyword& kw) {
  PublicationSettings& s = model_.settings;
  const int32_t v = kw.integer;
  const bool b = kw.boolean;
  const RunMode mode = options_.run_mode;
  const bool action = kw.rec && kw.rec->form == KeywordForm::Action;
  std::string text = action ? ToActionText(kw.value) : kw.value;

  // Language keywords form one contiguous id range, so id KW_L_FIRST+2 fills language slot 2.
  if (kw.id >= KW_L_FIRST && kw.id <= KW_L_LAST) {
    s.language[static_cast<size_t>(kw.id - KW_L_FIRST)] = std::move(text);
    return;
  }
  switch (kw.id) {
    case KW_TITLE: s.title = std::move(text); break;
    case KW_AUTHOR: s.author = std::move(text); break;
    case KW_PUBVERSION: s.version = std::move(text); break;
    case KW_SCREENWIDTH: s.page_width = v; break;
    case KW_SCREENHEIGHT: s.page_height = v; break;
    case KW_SCREENCOLORS:
      if (std::find(std::begin(kAllowedColorCounts), std::end(kAllowedColorCounts), v) !=
          std::end(kAllowedColorCounts))
        s.design_colors = v;
      break;
    case KW_APPCURSOR: s.app_cursor = std::move(text); break;
    case KW_HOTSPOTCURSOR: s.hotspot_cursor = std::move(text); break;
    case KW_DRAGCURSOR: s.drag_cursor = std::move(text); break;
    case KW_BUSYCURSOR: s.busy_cursor = std::move(text); break;
    case KW_EXITPASSWORD: s.exit_password = std::move(text); break;
    case KW_STARTPASSWORD: s.start_password = std::move(text); break;
    case KW_ALLOWESC: s.allow_esc = b; break;
    case KW_ALLOWPAGEUPDN: s.allow_page_up_down = b; break;
    case KW_WINDOWSTYLE:
      s.window_style = mode == RunMode::kSaverRunning ? 1 : IsSaverSettings(mode) ? 0 : v;
      break;
    case KW_WINDOWORDER: s.window_order = mode == RunMode::kSaverRunning ? 1 : v; break;
    case KW_WINDOWPROPS: s.window_props = IsSaverSettings(mode) ? 13 : v; break;
    case KW_WINDOWPOS: s.window_pos = v; break;
    case KW_WINDOWREGKEY: s.window_reg_key = std::move(text); break;
    case KW_SCREENAUTOSIZE: s.screen_autosize = b; break;
    case KW_MINPUBWIDTH: s.min_width = v; break;
    case KW_MINPUBHEIGHT: s.min_height = v; break;
    case KW_BKNDCOLOR: s.background_color = v; break;
    case KW_SHAPEFILE: s.shape_file = std::move(text); break;
    case KW_SHAPETRANSCOLOR: s.shape_trans_color = v; break;
    case KW_AUTORETURN: s.auto_return = b; break;
    case KW_RETURNTIME: s.return_time = v; break;
    case KW_RETURNACTION: s.return_action = std::move(text); break;
    case KW_MOUSEEXIT: s.mouse_exit = b && mode == RunMode::kSaverRunning; break;
    case KW_SHOWERRORS: s.show_errors = b; break;
    case KW_SHOWMARQUEE: s.show_marquee = b; break;
    case KW_BYPASSPRINTDLG: s.bypass_print_dialog = b; break;
    case KW_STARTUPACTION: s.startup_action = std::move(text); break;
    case KW_SHUTDOWNACTION: s.shutdown_action = std::move(text); break;
    case KW_ACTIVATEACTION: s.activate_action = std::move(text); break;
    case KW_DEACTIVATEACTION: s.deactivate_action = std::move(text); break;
    case KW_PAGECHANGEACTION: s.page_change_action = std::move(text); break;
    case KW_SUBROUTINEACTION: s.subroutine_action = std::move(text); break;
    case KW_USEUPDATETIMER: s.use_update_timer = b; break;
    case KW_HELPFILE: s.help_file = std::move(text); break;
    case KW_NOCTRLALTDEL: s.no_ctrl_alt_del = b || mode == RunMode::kSaverRunning; break;
    case KW_NOPRINTSCRN: s.no_print_screen = b; break;
    case KW_ALERTBOXIMAGE: s.alert_box_image = std::move(text); break;
    case KW_MSGBOXIMAGE: s.msg_box_image = std::move(text); break;
    case KW_EXITBOXIMAGE: s.exit_box_image = std::move(text); break;
    case KW_CUSTOMFONTNAME: s.custom_font_name = std::move(text); break;
    case KW_CUSTOMFONTSIZE: s.custom_font_size = v; break;
    case KW_CUSTOMFONTSTYLE: s.custom_font_style = v; break;
    case KW_CUSTOMCHARSET: s.custom_charset = v; break;
    case KW_LINKCOLOR: s.link_color = v; break;
    // A cache size of 0 or below becomes 1.
    case KW_CACHESIZE: s.cache_size = std::max<int32_t>(1, v); break;
    case KW_BIDIMODE:
      // Values outside 0..3 leave the previous bidi mode.
      if (v >= 0 && v <= 3) s.bidi_mode = v;
      break;
    case KW_EXTRACTOP: s.extract_options = v; break;
    case KW_EXTRACTDIR: s.extract_dir = std::move(text); break;
    case KW_EMBEDDEDFILES:
      // Read from the raw value, and only on a debug run.
      if (options_.debug_run) ParseEmbeddedFiles(kw.value, &s.embedded_files);
      break;
    default:  // ICON=, FOLIOVER=, PAL=, SSPREVIEW=, SPLASHSCREEN=: accepted, unused
      break;
  }
}

// A page palette also marks the whole publication as not using the default palette.
void Builder::ApplyPage(PageDesc& page, const ScriptKeyword& kw) {
  const int32_t v = kw.integer;
  switch (kw.id) {
    case KW_SHOWMASTERPAGE: page.show_master_page = kw.boolean; break;
    case KW_PAGESTYLE: page.style = v; break;
    case KW_PAGECOLOR: page.color = v; break;
    case KW_PAGEWALLPAPER: page.wallpaper = kw.value; break;
    case KW_PAGEGRADIENT1: page.gradient1 = v; break;
    case KW_PAGEGRADIENT2: page.gradient2 = v; break;
    case KW_PAGEGRADIENTDIR: page.gradient_dir = v; break;
    case KW_WALLPAPERSTYLE: page.wallpaper_style = v; break;
    case KW_PGENTERACTION: page.enter_action = ToActionText(kw.value); break;
    case KW_PGEXITACTION: page.exit_action = ToActionText(kw.value); break;
    case KW_PAGEEFFECT: page.effect = kw.value; break;
    case KW_EFFECTSPEED: page.effect_options = kw.value; break;
    case KW_PAGEPALETTE:
      page.palette = ParsePalette(kw.value);
      page.has_palette = true;
      model_.settings.uses_default_palette = false;
      break;
    default: break;
  }
}

// Keywords shared by all objects set fields and return. Any other keyword is kept only if
// ObjectTakesKeyword accepts it for the object's type, and it is stored as a property whose text
// depends on the keyword's form. Some ids are masked: KEY keeps 16 bits, and INITSTATE, BEVELWIDTH
// and VARTYPE keep 8, so 0x1234 becomes 0x34. A few property keywords also set object fields
// below, and the property is still appended afterwards.
void Builder::ApplyObject(ObjectDesc& obj, const ScriptKeyword& kw, int32_t* points) {
  const int32_t v = kw.integer;
  switch (kw.id) {
    case KW_NAME: obj.name = kw.value; return;
    case KW_VISIBLE: obj.visible = kw.boolean; return;
    case KW_ENABLED: obj.enabled = kw.boolean; return;
    case KW_X: obj.x = v; return;
    case KW_Y: obj.y = v; return;
    case KW_W: obj.w = v; return;
    case KW_H: obj.h = v; return;
    case KW_LINECOLOR: obj.line_color = v; return;
    case KW_LINEWIDTH: obj.line_width = v; return;
    case KW_LINESTYLE:
      if (v >= 0 && v <= 7) obj.line_style = v;  // an invalid style is ignored
      return;
    case KW_FILLCOLOR: obj.fill_color = v; return;
    case KW_FILLPATTERN: obj.fill_pattern = v; return;
    case KW_FILLMODE: obj.fill_mode = kw.boolean; return;
    // Only the low 16 bits are kept.
    case KW_TABORDER: obj.tab_order = v & 0xFFFF; return;
    case KW_ANCHOR: obj.anchor = v; return;
    default: break;
  }
  if (!ObjectTakesKeyword(obj.type, kw.id)) return;

  ObjectProperty prop;
  prop.id = kw.id;
  prop.value = kw.value;
  switch (kw.rec ? kw.rec->form : KeywordForm::Plain) {
    case KeywordForm::Action: prop.text = ToActionText(kw.value); break;
    case KeywordForm::Variable: prop.text = ToVariableName(kw.value); break;
    default: prop.text = kw.value; break;
  }
  prop.integer = v;
  prop.boolean = kw.boolean;
  switch (kw.id) {
    case KW_KEY: prop.integer = v & 0xFFFF; break;
    case KW_INITSTATE:
    case KW_BEVELWIDTH:
    case KW_VARTYPE: prop.integer = v & 0xFF; break;
    default: break;
  }

  switch (kw.id) {
    // X1, Y1 and X2 only fill the pass's buffer. Y2 copies all four to the object, so Y2 must come
    // last. A coordinate not given keeps the value left by an earlier line in the same pass.
    case KW_X1: points[0] = v; break;
    case KW_Y1: points[1] = v; break;
    case KW_X2: points[2] = v; break;
    case KW_Y2:
      points[3] = v;
      obj.has_points = true;
      obj.x1 = points[0];
      obj.y1 = points[1];
      obj.x2 = points[2];
      obj.y2 = points[3];
      break;
    case KW_ENDCAPS:
      // Bit 1 marks the start arrow and bit 512 the end arrow; neither is ever cleared here.
      if (v & 1) obj.arrow_start = true;
      if (v & 512) obj.arrow_end = true;
      break;
    case KW_EDITMASK: obj.edit_mask = kw.value; break;
    case KW_EDITPASSWORD:
      if (kw.boolean) {
        obj.edit_mask.clear();
        obj.password_char = '*';
      }
      break;
    case KW_EDITNUMBER:
      if (kw.boolean) {
        obj.edit_mask.clear();
        obj.password_char = 0;
        obj.digits_only = true;
      }
      break;
    // MIN and MAX keep min below max by moving the other end. MIN=10 with max 5 sets max to 11,
    // and MAX=3 with min 10 sets min to 2.
    case KW_MIN:
      obj.track_min = v;
      if (obj.track_max < v) obj.track_max = AddWrap(v, 1);
      break;
    case KW_MAX:
      obj.track_max = v;
      if (v < obj.track_min) obj.track_min = AddWrap(v, -1);
      break;
    default: break;
  }
  obj.properties.push_back(std::move(prop));
}

// The candidate search is bounded by the current page count. The name is added at once so the next
// page cannot take it, and the new page becomes current.
void Builder::NewPage(const std::string& value) {
  PageDesc page;
  page.name = page_names_.Unique(value, model_.pages.size());
  page_names_.Add(page.name);
  model_.pages.push_back(std::move(page));
  current_page_ = static_cast<int>(model_.pages.size()) - 1;
}

// Settings and language keywords apply anywhere, even inside groups. MENUBEGIN consumes the whole
// menu block. An OBJECTTYPE appends to the parent's children, or to the page at the top level, and
// points current_ at the new object. Object keywords with no current object are dropped.
void Builder::Build(ObjectDesc* parent, int depth) {
  // Thrown before any keyword is read at this level; BuildPublication turns it into a failed load.
  if (depth > kMaxNesting) throw BuildError("Groups and containers are nested too deeply");
  ScriptKeyword kw;
  // End points of lines, kept by the pass; Y2= hands them to the line.
  int32_t points[4] = {0, 0, 0, 0};
  while (!ended_ && reader_.ReadKeyword(&kw)) {
    if (kw.id == KW_NONE || !kw.rec) continue;
    const KeywordSection section = kw.rec->section;
    if (section == KeywordSection::Settings || section == KeywordSection::Language) {
      ApplySetting(kw);
      continue;
    }
    switch (kw.id) {
      case KW_NEWPAGE:
        NewPage(kw.value);
        continue;
      case KW_MASTERPAGE:
        // MASTERPAGE returns keywords to the master page at index 0, which BuildPublication adds.
        current_page_ = 0;
        continue;
      case KW_MENUBEGIN:
        model_.has_main_menu = true;
        ReadMenuLevel(&model_.main_menu, kMenuSourceMain, 1);
        continue;
      case KW_TRAYMENUBEGIN:
        // Other publications read the lines that follow as ordinary lines.
        if (options_.publication_kind == 2) {
          model_.has_tray_menu = true;
          ReadMenuLevel(&model_.tray_menu, kMenuSourceTray, 1);
        }
        continue;
      default:
        break;
    }
    if (current_page_ < 0) continue;  // nothing before the first page
    PageDesc& page = model_.pages[static_cast<size_t>(current_page_)];
    if (section == KeywordSection::Page) {
      ApplyPage(page, kw);
      continue;
    }
    if (kw.id == KW_OBJECTTYPE) {
      const std::optional<ObjectKind> kind = ObjectKindOf(kw.integer);
      if (!kind) continue;  // the previous object stays current
      std::vector<ObjectDesc>& list = parent ? parent->children : page.objects;
      list.emplace_back();
      current_ = &list.back();
      current_->type = kw.integer;
      if (*kind == ObjectKind::kLinkedArticle) ++model_.linked_article_count;
      continue;
    }
    if (!current_) continue;
    switch (kw.id) {
      case KW_GROUPBEGIN:
      case KW_CONTAINERBEGIN:
        // The nested pass shares the state: afterwards the current object
        // is the last member read.
        Build(current_, depth + 1);
        continue;
      case KW_GROUPEND:
      case KW_CONTAINEREND:
        if (!parent) ended_ = true;  // at the top level: the whole build ends
        return;
      default:
        break;
    }
    if (section == KeywordSection::Object) ApplyObject(*current_, kw, points);
  }
}

// Reads one level up to MENUEND, or to the end of the script. Keywords before the first MENUNAME
// of a level are dropped. A nested MENUBEGIN fills the children of the last item read at this
// level.
void Builder::ReadMenuLevel(std::vector<MenuItemDesc>* target, int source_kind, int depth) {
  if (depth > kMaxNesting) throw BuildError("Menus are nested too deeply");
  ScriptKeyword kw;
  MenuItemDesc* item = nullptr;  // the last item read at this level
  while (reader_.ReadKeyword(&kw)) {
    switch (kw.id) {
      case KW_MENUEND:
        return;
      case KW_MENUBEGIN:
        if (item) ReadMenuLevel(&item->children, source_kind, depth + 1);
        break;
      case KW_MENUNAME: {
        if (!IsValidIdentifier(kw.value))
          throw BuildError("\"" + kw.value + "\" is not a valid menu item name");
        // menu_names_ is shared by the main and tray menus, so a name may be used only once across
        // both, whatever its case.
        if (IsReservedComponentName(kw.value) || !menu_names_.insert(UpperCase(kw.value)).second)
          throw BuildError("The menu item name \"" + kw.value + "\" is already in use");
        target->emplace_back();
        item = &target->back();
        item->name = kw.value;
        item->caption = kw.value;
        item->source_kind = source_kind;
        break;
      }
      case KW_MENUTEXT:
        if (item) {
          item->caption = kw.value;
          // A caption containing '[' is marked dynamic.
          item->dynamic_caption = kw.value.find('[') != std::string::npos;
        }
        break;
      case KW_MENUACTION:
        if (item) item->action = ToActionText(kw.value);
        break;
      case KW_MENUSTATE:
        if (item) {
          const int32_t v = kw.integer;
          item->state = v;
          item->has_state = true;
          // Bit 1 is visible, 2 enabled and 8 auto-check. Bit 4 sets checked only with auto-check:
          // 15 checks the item, and 7 leaves checked as it was.
          item->visible = (v & 1) != 0;
          item->enabled = (v & 2) != 0;
          item->auto_check = (v & 8) != 0;
          if (item->auto_check) item->checked = (v & 4) != 0;
        }
        break;
      case KW_MENUKEY:
        if (item) item->shortcut = kw.integer & 0xFFFF;
        break;
      case KW_MENUVAR:
        if (item) item->variable = kw.value;
        break;
      default:  // everything else is ignored inside a menu
        break;
    }
  }
}

}  // namespace

// Uses a fresh PageNamer, so each call searches numbers from 1 again.
std::string UniquePageName(std::string_view name, const PublicationModel& model) {
  PageNamer namer;
  for (const PageDesc& p : model.pages) namer.Add(p.name);
  return namer.Unique(name, model.pages.size());
}

// Requires an ASCII letter or underscore first, then letters, digits or underscores. For example,
// "_a1" passes, while "1a", "" and any non-ASCII byte fail.
bool IsValidIdentifier(std::string_view name) {
  if (name.empty()) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(name[0])) return false;
  return std::all_of(name.begin() + 1, name.end(),
                     [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

bool IsReservedComponentName(std::string_view name) {
  static constexpr std::string_view kReserved[] = {
      "PageList", "PageHistory", "IdleTimer", "UpdateTimer", "SlideshowTimer",
      "FOLIODDESERVER", "FOLIODDEITEM"};
  return std::any_of(std::begin(kReserved), std::end(kReserved),
                     [&](std::string_view r) { return SameText(r, name); });
}

// Items are split at the separator byte, and leading spaces are skipped. A quoted item runs to its
// closing quote, with "" standing for one quote, and text between that quote and the separator is
// dropped. An unquoted item loses its trailing blanks. The key is the text before the first '='
// and the value is the rest, so k=a=b gives k and a=b. Items without '=' or starting with '=' are
// skipped.
void ParseEmbeddedFiles(std::string_view value, EmbeddedFileMap* map) {
  constexpr char kSeparator = '\xB6';
  size_t i = 0;
  // Using <= visits one last, empty item after a trailing separator; it has no '=' and is skipped.
  while (i <= value.size()) {
    std::string item;
    while (i < value.size() && value[i] == ' ') ++i;
    if (i < value.size() && value[i] == '"') {
      // Quoted item: up to the closing quote; "" stands for one quote.
      ++i;
      while (i < value.size()) {
        if (value[i] == '"') {
          if (i + 1 < value.size() && value[i + 1] == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += value[i++];
      }
      while (i < value.size() && value[i] != kSeparator) ++i;  // text after the quote
    } else {
      size_t end = value.find(kSeparator, i);
      if (end == std::string_view::npos) end = value.size();
      item.assign(value.substr(i, end - i));
      while (!item.empty() && static_cast<unsigned char>(item.back()) <= ' ') item.pop_back();
      i = end;
    }
    ++i;  // past the separator (or the end)
    size_t eq = item.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    map->Add(item.substr(0, eq), item.substr(eq + 1));
  }
}

// The model is reset even when the load fails, and on failure it stays partly filled. The
// display's colour count is the default design colour count. The master page is added before
// reading so it takes index 0 and script pages follow it. The error may be null.
bool BuildPublication(ByteStream& stream, uint64_t length, const BuildOptions& options,
                      PublicationModel* out, std::string* error) {
  *out = PublicationModel{};
  out->settings.design_colors = options.display_colors;
  out->pages.emplace_back();  // the master page
  if (error) error->clear();
  try {
    KeywordTable table;
    ScriptReader reader(stream, length, &table);
    if (options.progress) reader.SetProgress(options.progress);
    Builder builder(reader, options, *out);
    builder.Run();
    return true;
  } catch (const std::bad_alloc&) {
    if (error) *error = "Out of memory";
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  }
  return false;
}

// Returns false with no error text when the script entry is missing or cannot be opened. Otherwise
// length_known, if set, hears the entry's length before the build starts.
bool LoadPublicationScript(Package& package, const BuildOptions& options,
                           PublicationModel* out, std::string* error) {
  if (error) error->clear();
  PackageEntry* entry = package.FindEntry(kScriptEntryName, Package::Lookup::kLoader);
  if (!entry) return false;
  StreamResult opened = package.OpenEntryStream(*entry);
  if (opened.code != 0 || !opened.stream) return false;
  if (options.length_known) options.length_known(opened.length);
  return BuildPublication(*opened.stream, opened.length, options, out, error);
}

}  // namespace folio
