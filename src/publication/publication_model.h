// The publication as the builder reads it from "RUNTIME.PUB": settings,
// pages with their objects, and menus. Plain data, no user interface; the
// player instantiates its windows, pages and widgets from it.
//
// Text is code-page bytes. Colours are integers in the Windows layout (low
// byte red, then green, then blue; values with the high byte set name system
// colours).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace folio {

// Colour values with a meaning of their own.
inline constexpr int32_t kColorBlack = 0x000000;
inline constexpr int32_t kColorWhite = 0xFFFFFF;
inline constexpr int32_t kColorBlue = 0xFF0000;
inline constexpr int32_t kColorRed = 0x0000FF;
// "No colour" (no transparent colour, default colour of a picture).
inline constexpr int32_t kColorNone = 0x20000000;
// The system's button-face colour (a system colour number).
inline constexpr int32_t kColorButtonFace = static_cast<int32_t>(0x8000000F);

// Number of language strings (L_OK ... L_PLEASEWAIT, keywords 800..834).
inline constexpr int kLanguageStringCount = 35;

// Embedded names mapped to files on disk (debug runs only). Names compare
// without regard to case; the first item of a name counts.
class EmbeddedFileMap {
 public:
  // Adds name -> path unless the name is already present. False when it was.
  bool Add(std::string name, std::string path);
  // The path of `name`, or nullptr.
  const std::string* Find(std::string_view name) const;
  bool empty() const { return items_.empty(); }
  size_t size() const { return items_.size(); }
  void clear() {
    items_.clear();
    index_.clear();
  }
  // The items in the order they were added.
  const std::vector<std::pair<std::string, std::string>>& Items() const { return items_; }

 private:
  std::vector<std::pair<std::string, std::string>> items_;
  std::unordered_map<std::string, size_t> index_;  // upper-cased name -> item
};

// Every setting of the publication, with its default.
struct PublicationSettings {
  std::string title;    // TITLE= (window caption, application title, tray hint)
  std::string author;   // AUTHOR=
  std::string version;  // PUBVERSION=

  // Size of the page area (SCREENWIDTH=, SCREENHEIGHT=).
  int32_t page_width = 640;
  int32_t page_height = 480;
  // Colour count the publication was designed for (SCREENCOLORS=); the
  // builder starts it at the display's colour count.
  int32_t design_colors = 16777216;

  int32_t window_style = 0;   // WINDOWSTYLE= 0 normal, 1 full screen, 2 shaped, 3 work area
  int32_t window_props = 31;  // WINDOWPROPS= property bits
  int32_t window_order = 0;   // WINDOWORDER= 0 normal, 1 on top, 2 at the bottom
  int32_t window_pos = 0;     // WINDOWPOS= placement rule 0..8
  std::string window_reg_key;  // WINDOWREGKEY=
  bool screen_autosize = false;  // SCREENAUTOSIZE=
  int32_t min_width = 0;   // MINPUBWIDTH=
  int32_t min_height = 0;  // MINPUBHEIGHT=
  int32_t background_color = kColorBlack;  // BKNDCOLOR= (around the page area)
  std::string shape_file;                   // SHAPEFILE=
  int32_t shape_trans_color = kColorNone;   // SHAPETRANSCOLOR=

  bool auto_return = false;   // AUTORETURN=
  int32_t return_time = 60;   // RETURNTIME= (seconds)
  std::string return_action;  // RETURNACTION= (action text)

  bool mouse_exit = false;           // MOUSEEXIT=
  bool show_errors = true;           // SHOWERRORS=
  bool show_marquee = false;         // SHOWMARQUEE=
  bool bypass_print_dialog = false;  // BYPASSPRINTDLG=

  // Publication actions (action text: lines separated by CR LF).
  std::string startup_action;      // STARTUPACTION=
  std::string shutdown_action;     // SHUTDOWNACTION=
  std::string activate_action;     // ACTIVATEACTION=
  std::string deactivate_action;   // DEACTIVATEACTION=
  std::string page_change_action;  // PAGECHANGEACTION=
  std::string subroutine_action;   // SUBROUTINEACTION=

  bool use_update_timer = true;  // USEUPDATETIMER=
  std::string help_file;         // HELPFILE=
  bool no_ctrl_alt_del = false;  // NOCTRLALTDEL=
  bool no_print_screen = false;  // NOPRINTSCRN=

  std::string alert_box_image;  // ALERTBOXIMAGE=
  std::string msg_box_image;    // MSGBOXIMAGE=
  std::string exit_box_image;   // EXITBOXIMAGE=

  // Dialog font.
  std::string custom_font_name = "MS Sans Serif";  // CUSTOMFONTNAME=
  int32_t custom_font_size = 8;                    // CUSTOMFONTSIZE=
  int32_t custom_font_style = 1;                   // CUSTOMFONTSTYLE= (bit 0 bold)
  int32_t custom_charset = 1;                      // CUSTOMCHARSET=

  int32_t link_color = kColorBlue;  // LINKCOLOR=
  int32_t cache_size = 30;          // CACHESIZE= (at least 1)
  // BIDIMODE=: 0 left to right, 1 right to left, 2 right to left without
  // alignment, 3 right-to-left reading only. Other values are ignored.
  int32_t bidi_mode = 0;

  int32_t extract_options = 132;  // EXTRACTOP=
  std::string extract_dir;        // EXTRACTDIR=

  // Cursor files.
  std::string app_cursor;      // APPCURSOR=
  std::string hotspot_cursor;  // HOTSPOTCURSOR=
  std::string drag_cursor;     // DRAGCURSOR=
  std::string busy_cursor;     // BUSYCURSOR=

  std::string exit_password;   // EXITPASSWORD=
  std::string start_password;  // STARTPASSWORD=

  bool allow_esc = true;         // ALLOWESC=
  bool allow_page_up_down = true;  // ALLOWPAGEUPDN=

  // L_OK ... L_PLEASEWAIT, indexed by keyword id - 800. No built-in defaults.
  std::array<std::string, kLanguageStringCount> language;

  // EMBEDDEDFILES= (filled only in debug runs).
  EmbeddedFileMap embedded_files;

  // False once a page supplied a palette of its own (PAGEPALETTE=).
  bool uses_default_palette = true;

  // The language string of keyword id (800..834); empty for other ids.
  const std::string& LanguageString(int keyword_id) const;
};

// A keyword line given to an object beyond its common properties, kept as
// read so that nothing is lost.
struct ObjectProperty {
  int id = 0;            // keyword identifier (KeywordId)
  std::string value;     // the value text as read
  // The value in the form the keyword asks for: action text (CR LF line
  // breaks), bracketed variable name, or the value unchanged.
  std::string text;
  // The value as an integer. Masked where the keyword uses only part of it:
  // KEY= low 16 bits; INITSTATE=, BEVELWIDTH=, VARTYPE= low byte.
  int32_t integer = 0;
  bool boolean = false;  // the value as a boolean ("Yes", case ignored)
};

// One page object. Positions are as read: relative to the parent group or
// container, or at the top level relative to the page area; the player adds
// the page area's origin to top-level positions (and line end points).
struct ObjectDesc {
  int type = 0;  // object type 2..24
  std::string name;
  int32_t x = 0, y = 0, w = 0, h = 0;
  bool visible = true;
  bool enabled = true;
  int32_t line_color = kColorBlack;
  int32_t line_width = 1;
  int32_t line_style = 0;  // 0 solid .. 7 clear; other values are ignored
  int32_t fill_color = kColorButtonFace;
  int32_t fill_pattern = 0;
  bool fill_mode = false;  // FILLMODE= (see-through pattern)
  int32_t tab_order = -1;  // TABORDER= (low 16 bits); -1 when not given
  int32_t anchor = 0;      // ANCHOR= (alignment in the parent)

  // Every other keyword taken by this type, in the order read. Keywords the
  // type does not take are not kept.
  std::vector<ObjectProperty> properties;

  // Line (type 7): end points, set together when Y2= is read (placed like
  // x and y); has_points stays false when no Y2= came, and the line keeps
  // its own defaults.
  bool has_points = false;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool arrow_start = false;  // ENDCAPS= bit value 1
  bool arrow_end = false;    // ENDCAPS= bit value 512

  // Edit field (type 9): the result of EDITMASK=, EDITPASSWORD= and
  // EDITNUMBER= applied in the order read.
  std::string edit_mask;
  char password_char = 0;  // 0: none, else "*"
  bool digits_only = false;

  // Track bar (type 16): range after MIN= and MAX= with the range rule.
  int32_t track_min = 0;
  int32_t track_max = 100;

  // Members of a group or children of a container (any object a
  // GROUPBEGIN/CONTAINERBEGIN followed), in the order read.
  std::vector<ObjectDesc> children;

  // The last property with this keyword id, or nullptr.
  const ObjectProperty* Find(int keyword_id) const;
  // Its text form, or `fallback` when absent.
  std::string_view Text(int keyword_id, std::string_view fallback = {}) const;
  int32_t Integer(int keyword_id, int32_t fallback = 0) const;
  bool Boolean(int keyword_id, bool fallback = false) const;
};

// A page. Page 0 is the master page.
struct PageDesc {
  std::string name;
  bool show_master_page = true;        // SHOWMASTERPAGE=
  int32_t style = 0;                   // PAGESTYLE= 0 solid, 1 gradient, 2 wallpaper
  int32_t color = kColorWhite;         // PAGECOLOR=
  std::string wallpaper;               // PAGEWALLPAPER=
  int32_t gradient1 = kColorBlue;      // PAGEGRADIENT1=
  int32_t gradient2 = kColorRed;       // PAGEGRADIENT2=
  int32_t gradient_dir = 1;            // PAGEGRADIENTDIR= 1 vertical, else horizontal
  int32_t wallpaper_style = 0;         // WALLPAPERSTYLE= 0 tile, 1 centre, 2 stretch
  std::string enter_action;            // PGENTERACTION= (action text)
  std::string exit_action;             // PGEXITACTION= (action text)
  std::string effect;                  // PAGEEFFECT=
  std::string effect_options;          // EFFECTSPEED=
  bool has_palette = false;            // PAGEPALETTE= given
  std::array<int32_t, 256> palette{};  // colour numbers; meaningful with has_palette

  std::vector<ObjectDesc> objects;  // top-level objects, in the order read
};

// Menu source kinds (the source kind of an item's action).
inline constexpr int kMenuSourceMain = 23;
inline constexpr int kMenuSourceTray = 24;

struct MenuItemDesc {
  std::string name;     // MENUNAME= (a valid identifier, unique)
  std::string caption;  // MENUNAME= then MENUTEXT= (raw text)
  // The caption holds variables ("[") and is shown with them replaced.
  bool dynamic_caption = false;
  std::string action;  // MENUACTION= (action text)
  // MENUSTATE= bits as read: 1 visible, 2 enabled, 4 check mark, 8 toggles.
  int32_t state = 3;
  bool has_state = false;  // MENUSTATE= given
  bool visible = true;     // bit 1
  bool enabled = true;     // bit 2
  bool auto_check = false;  // bit 8: the item toggles its check mark itself
  bool checked = false;     // with bit 8: bit 4
  int32_t shortcut = 0;     // MENUKEY= low 16 bits (key + 8192 Shift, 16384 Ctrl, 32768 Alt)
  std::string variable;     // MENUVAR= as text
  int source_kind = kMenuSourceMain;
  std::vector<MenuItemDesc> children;  // submenu
};

struct PublicationModel {
  PublicationSettings settings;
  // Index 0 is the master page (always present); pages 1..n-1 follow in
  // script order.
  std::vector<PageDesc> pages;
  bool has_main_menu = false;
  std::vector<MenuItemDesc> main_menu;
  bool has_tray_menu = false;  // tray applications only
  std::vector<MenuItemDesc> tray_menu;
  int linked_article_count = 0;

  // Index of the first page named `name` (case ignored), -1 when none.
  int PageIndex(std::string_view name) const;
};

// The builder keeps pointers to objects across vector growth; moves must
// not copy.
static_assert(std::is_nothrow_move_constructible_v<ObjectDesc>);
static_assert(std::is_nothrow_move_constructible_v<PageDesc>);

}  // namespace folio
