/*
 * Builds the LocaleSettings that the rest of the program reads for names, separators and date and
 * time formats. It starts from English defaults and overlays what the POSIX locale of the user's
 * environment reports through nl_langinfo_l. DateFormatFromStrftime turns the locale's strftime
 * date pattern into the program's own format letters and picks out its separator. Texts from a
 * UTF-8 locale become bytes of whichever code page is current when the settings are built. The
 * settings live in one heap object, created on first use and overwritten in place by SetLocale.
 */
#include "common/locale_settings.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <memory>
#include <mutex>

#include "common/codepage.h"

namespace folio {

// Only the month and day names are filled here; every other field keeps its default.
LocaleSettings EnglishLocaleSettings() {
  LocaleSettings s;
  s.short_month_names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  s.long_month_names = {"January", "February", "March",     "April",   "May",      "June",
                        "July",    "August",   "September", "October", "November", "December"};
  s.short_day_names = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  s.long_day_names = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                      "Thursday", "Friday", "Saturday"};
  return s;
}

// Example: "%d.%m.%Y." gives "dd", then '.' becomes the separator and is written as "/", then
// "mm", "/", "yyyy"; the trailing "/" is stripped, leaving "dd/mm/yyyy" with separator '.'.
std::string DateFormatFromStrftime(const std::string& fmt, char* separator) {
  std::string out;
  char sep = 0;
  for (size_t i = 0; i < fmt.size(); ++i) {
    char c = fmt[i];
    // A % at the very end has no code letter and is copied as written.
    if (c == '%' && i + 1 < fmt.size()) {
      char k = fmt[++i];
      // Flags of glibc extensions ("%-d", "%Ey"); "-" drops the padding.
      bool unpadded = false;
      // Skips any run of flag characters; only '-' changes the output, by dropping the zero
      // padding.
      while ((k == '-' || k == '_' || k == '0' || k == '^' || k == '#' || k == 'E' ||
              k == 'O') &&
             i + 1 < fmt.size()) {
        if (k == '-') unpadded = true;
        k = fmt[++i];
      }
      switch (k) {
        case 'd': out += unpadded ? "d" : "dd"; break;
        case 'e': out += "d"; break;
        case 'm': out += unpadded ? "m" : "mm"; break;
        case 'y':
        case 'Y':
        // %y, %Y and %C all become a four-digit year.
        case 'C': out += "yyyy"; break;
        case 'b':
        case 'h': out += "mmm"; break;
        case 'B': out += "mmmm"; break;
        case 'a': out += "ddd"; break;
        case 'A': out += "dddd"; break;
        case 'D': out += "mm/dd/yyyy"; if (!sep) sep = '/'; break;
        case 'F': out += "yyyy/mm/dd"; if (!sep) sep = '-'; break;
        case '%': out += '%'; break;
        // Codes with no date meaning here, such as time codes, are dropped.
        default: break;
      }
      continue;
    }
    // Only the first '.', '/' or '-' found becomes the separator and is written as the '/' code; a
    // different one found later is copied as it is.
    if (c == '.' || c == '/' || c == '-') {
      if (!sep) sep = c;
      if (c == sep) {
        out += '/';
        continue;
      }
    }
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'' || c == '"') {
      // Literal letters would be read as codes: quote them.
      out += '"';
      out += c;
      out += '"';
      continue;
    }
    out += c;
  }
  // A trailing separator ("%d.%m.%Y." in some locales) is dropped.
  while (!out.empty() && (out.back() == '/' || out.back() == ' ')) out.pop_back();
  // The caller may pass null; '/' is reported when the pattern had no separator.
  if (separator) *separator = sep ? sep : '/';
  return out;
}

namespace {

// Frees the locale on every return path out of SystemLocaleSettings.
struct LocaleHandle {
  locale_t loc = nullptr;
  ~LocaleHandle() {
    if (loc) freelocale(loc);
  }
};

// Text of the user's locale (its own encoding) as code-page bytes.
std::string LocaleText(const char* text, bool utf8) {
  if (!text) return {};
  // UTF-8 text goes through the current code page, with '?' for characters it lacks; other text is
  // copied byte for byte.
  return utf8 ? FromUtf8(text) : std::string(text);
}

bool IsCLocale(const char* name) {
  // "C.UTF-8" and similar names count as the C locale too.
  return !name || !*name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
         std::strncmp(name, "C.", 2) == 0;
}

// The user's locale name for time formats, as setlocale(LC_TIME, "") would
// choose it.
const char* EnvLocaleName(const char* category) {
  // Same precedence as setlocale: LC_ALL, then the category, then LANG, skipping empty values; the
  // result can be null.
  const char* v = getenv("LC_ALL");
  if (v && *v) return v;
  v = getenv(category);
  if (v && *v) return v;
  v = getenv("LANG");
  return v;
}

}  // namespace

LocaleSettings SystemLocaleSettings() {
  LocaleSettings s = EnglishLocaleSettings();
  const char* time_name = EnvLocaleName("LC_TIME");
  const char* num_name = EnvLocaleName("LC_NUMERIC");
  // When both categories are C, the English defaults are returned without loading a locale.
  if (IsCLocale(time_name) && IsCLocale(num_name)) return s;

  LocaleHandle h;
  // The empty name makes newlocale read the environment for every category; failure keeps the
  // English defaults.
  h.loc = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
  if (!h.loc) return s;
  const char* codeset = nl_langinfo_l(CODESET, h.loc);
  bool utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);

  if (!IsCLocale(num_name)) {
    std::string dec = LocaleText(nl_langinfo_l(RADIXCHAR, h.loc), utf8);
    // The decimal separator is used only when it comes out as exactly one byte. Otherwise, such as
    // an empty thousands text, the thousands separator becomes the opposite of the decimal: '.'
    // after ',' and ',' otherwise.
    if (dec.size() == 1) s.decimal_separator = s.system_decimal_separator = dec[0];
    std::string th = LocaleText(nl_langinfo_l(THOUSEP, h.loc), utf8);
    s.thousand_separator = th.size() == 1 ? th[0] : (s.decimal_separator == ',' ? '.' : ',');
  }
  if (IsCLocale(time_name)) return s;

  for (int i = 0; i < 12; ++i) {
    // ABMON_1..12 and ABDAY_1..7 are consecutive, and ABDAY_1 is Sunday, matching day_of_week 1.
    // An empty entry keeps the English name.
    std::string a = LocaleText(nl_langinfo_l(static_cast<nl_item>(ABMON_1 + i), h.loc), utf8);
    std::string m = LocaleText(nl_langinfo_l(static_cast<nl_item>(MON_1 + i), h.loc), utf8);
    if (!a.empty()) s.short_month_names[i] = a;
    if (!m.empty()) s.long_month_names[i] = m;
  }
  for (int i = 0; i < 7; ++i) {
    std::string a = LocaleText(nl_langinfo_l(static_cast<nl_item>(ABDAY_1 + i), h.loc), utf8);
    std::string d = LocaleText(nl_langinfo_l(static_cast<nl_item>(DAY_1 + i), h.loc), utf8);
    if (!a.empty()) s.short_day_names[i] = a;
    if (!d.empty()) s.long_day_names[i] = d;
  }
  // Taken even when empty; an empty AM text keeps the 24-hour formats below.
  s.time_am = LocaleText(nl_langinfo_l(AM_STR, h.loc), utf8);
  s.time_pm = LocaleText(nl_langinfo_l(PM_STR, h.loc), utf8);

  const char* dfmt = nl_langinfo_l(D_FMT, h.loc);
  if (dfmt && *dfmt) {
    char sep = '/';
    // The short date format and its separator change only when the conversion gives a non-empty
    // format.
    std::string f = DateFormatFromStrftime(LocaleText(dfmt, utf8), &sep);
    if (!f.empty()) {
      s.short_date_format = f;
      s.date_separator = sep;
    }
  }
  // Linux has no long date format; build one in the short format's order.
  switch (s.short_date_format.empty() ? 'm' : s.short_date_format[0] | 0x20) {
    case 'd': s.long_date_format = "dddd d mmmm yyyy"; break;
    case 'y': s.long_date_format = "yyyy mmmm d, dddd"; break;
    default: s.long_date_format = "dddd, mmmm d, yyyy"; break;
  }
  const char* tfmt = nl_langinfo_l(T_FMT, h.loc);
  bool twelve = !s.time_am.empty() && tfmt && std::strstr(tfmt, "%p") != nullptr;
  bool twelve_r = !s.time_am.empty() && tfmt && std::strstr(tfmt, "%r") != nullptr;
  // The 12-hour formats are used only when the locale has an AM text and its time pattern contains
  // %p or %r.
  if (twelve || twelve_r) {
    s.short_time_format = "h:mm AMPM";
    s.long_time_format = "h:mm:ss AMPM";
  } else {
    s.short_time_format = "hh:mm";
    s.long_time_format = "hh:mm:ss";
  }
  if (tfmt) {
    // The first punctuation between hour and minute codes is the separator.
    const char* p = std::strstr(tfmt, "%H");
    if (!p) p = std::strstr(tfmt, "%I");
    // "%H:%M:%S" gives ':'; when the hour code ends the pattern or another code follows it
    // directly, the default separator stays.
    if (p && p[2] && p[2] != '%') s.time_separator = p[2];
  }

#ifdef _NL_IDENTIFICATION_LANGUAGE
  std::string lang = LocaleText(nl_langinfo_l(_NL_IDENTIFICATION_LANGUAGE, h.loc), utf8);
  std::string terr = LocaleText(nl_langinfo_l(_NL_IDENTIFICATION_TERRITORY, h.loc), utf8);
  // Gives "language (territory)", or the language alone; an empty language clears the name.
  if (!lang.empty()) s.language_name = terr.empty() ? lang : lang + " (" + terr + ")";
  else s.language_name.clear();
#endif
#ifdef _NL_ADDRESS_LANG_TERM
  std::string term = LocaleText(nl_langinfo_l(_NL_ADDRESS_LANG_TERM, h.loc), utf8);
  // Upper-cased through the current code page's table; "<unknown>" when the locale gives no term.
  s.language_abbreviation = term.empty() ? "<unknown>" : UpperCase(term);
#endif
  return s;
}

namespace {
// Holds the single settings object; it stays empty until CreateLocale fills it.
std::unique_ptr<LocaleSettings>& Slot() {
  static std::unique_ptr<LocaleSettings> slot;
  return slot;
}
}  // namespace

// Called once, by the first Locale() (thread-safe static initialisation).
LocaleSettings* detail::CreateLocale() {
  // The slot is filled only while it is empty, so existing settings are never rebuilt.
  if (!Slot()) Slot() = std::make_unique<LocaleSettings>(SystemLocaleSettings());
  return Slot().get();
}

// Assigns into the existing object, so the pointer returned by CreateLocale stays valid and sees
// the new settings.
void SetLocale(const LocaleSettings& settings) {
  Locale();  // initialise first so the default never overwrites this
  *Slot() = settings;
}

}  // namespace folio
