#include "actions/substitution_template.h"

#include <optional>

#include "actions/expression.h"

namespace folio {

// A piece is literal text, or a reference whose name is literal text when it
// has no parts, else its parts in order.
struct SubstitutionTemplate::Piece {
  bool is_ref = false;
  std::string text;
  std::vector<Piece> parts;
  // Lookups of a constant name are remembered.
  VarLookupCache cache;
};

SubstitutionTemplate::SubstitutionTemplate() = default;
SubstitutionTemplate::~SubstitutionTemplate() = default;
SubstitutionTemplate::SubstitutionTemplate(SubstitutionTemplate&&) noexcept = default;
SubstitutionTemplate& SubstitutionTemplate::operator=(SubstitutionTemplate&&) noexcept = default;

SubstitutionTemplate SubstitutionTemplate::Compile(std::string_view text) {
  SubstitutionTemplate t;
  // The same reading as the general substitution: "[" opens a reference,
  // "]" closes the innermost one (or, outside any, ends the text); a "]"
  // that would close an empty name is ignored and the reference stays open.
  struct Open {
    std::vector<Piece> parts;
    bool has_text = false;  // some literal character: the name is never empty
  };
  std::vector<Open> open;
  auto add_text = [](std::vector<Piece>& parts, char c) {
    if (parts.empty() || parts.back().is_ref) parts.emplace_back();
    parts.back().text += c;
  };
  for (char c : text) {
    if (open.empty()) {
      if (c == '[') {
        open.emplace_back();
      } else if (c == ']') {
        break;
      } else {
        add_text(t.pieces_, c);
      }
      continue;
    }
    if (c == '[') {
      open.emplace_back();
    } else if (c == ']') {
      Open& top = open.back();
      if (top.parts.empty()) continue;  // empty name: the "]" is ignored
      // Made of references alone: whether it is empty depends on their
      // values, and with it where the reference ends.
      if (!top.has_text) return t;
      Piece ref;
      ref.is_ref = true;
      if (top.parts.size() == 1 && !top.parts[0].is_ref)
        ref.text = std::move(top.parts[0].text);
      else
        ref.parts = std::move(top.parts);
      open.pop_back();
      if (open.empty()) {
        t.pieces_.push_back(std::move(ref));
      } else {
        open.back().parts.push_back(std::move(ref));
      }
    } else {
      add_text(open.back().parts, c);
      open.back().has_text = true;
    }
  }
  // An unfinished reference is dropped by the general substitution after
  // its inner references were read; left to it.
  if (!open.empty()) return t;
  t.usable_ = true;
  t.FindArithmetic();
  t.constant_names_ = true;
  for (const Piece& p : t.pieces_) {
    if (p.is_ref && !p.parts.empty()) t.constant_names_ = false;
    t.name_mode_text_ += p.text;
  }
  return t;
}

void SubstitutionTemplate::FindArithmetic() {
  // Read the pieces as: operand, one of + - *, operand; an operand is a
  // reference or literal digits.
  Operand ops[2];
  int n = 0;  // the operand being read: 0 before the operator, 1 after
  char op = 0;
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  for (size_t k = 0; k < pieces_.size(); ++k) {
    const Piece& p = pieces_[k];
    if (p.is_ref) {
      if (!ops[n].digits.empty() || ops[n].piece >= 0) return;
      ops[n].piece = static_cast<int>(k);
      continue;
    }
    for (char c : p.text) {
      int slot = op ? 1 : 0;
      if (is_digit(c)) {
        if (ops[slot].piece >= 0) return;  // digits right after a reference
        ops[slot].digits += c;
      } else if ((c == '+' || c == '-' || c == '*') && !op &&
                 (ops[0].piece >= 0 || !ops[0].digits.empty())) {
        op = c;
        n = 1;
      } else {
        return;
      }
    }
  }
  const bool right_present = ops[1].piece >= 0 || !ops[1].digits.empty();
  if (!op || !right_present) return;
  if (ops[0].piece < 0 && ops[1].piece < 0) return;
  left_ = std::move(ops[0]);
  right_ = std::move(ops[1]);
  op_ = op;
  arithmetic_ = true;
}

bool SubstitutionTemplate::ReadOperand(Variables& vars, const Operand& o, std::string_view* out) {
  if (o.piece < 0) {
    *out = o.digits;
    return true;
  }
  Piece& p = pieces_[o.piece];
  const TVarStringList::Line* line;
  if (!p.parts.empty()) {
    std::optional<double> when;
    std::string name;
    AppendName(vars, p, when, name);
    line = vars.Lookup(name, &p.cache).line;
  } else if (!(line = p.cache.HeldLine(vars))) {
    line = vars.Lookup(p.text, &p.cache).line;
  }
  if (!line) return false;  // system variables and the like: the general way
  *out = line->value;       // digits only: WholeNumberArithmetic checks
  return true;
}

bool SubstitutionTemplate::WholeArithmetic(Variables& vars, std::string& out) {
  if (!arithmetic_) return false;
  std::string_view a, b;
  if (!ReadOperand(vars, left_, &a) || !ReadOperand(vars, right_, &b)) return false;
  return WholeNumberArithmetic(a, op_, b, &out);
}

void SubstitutionTemplate::AppendName(Variables& vars, Piece& ref, std::optional<double>& when,
                                      std::string& out) {
  if (ref.parts.empty()) {
    out += ref.text;
    return;
  }
  for (Piece& p : ref.parts) {
    if (!p.is_ref) {
      out += p.text;
    } else if (p.parts.empty()) {
      vars.AppendValue(p.text, when, out, &p.cache);
    } else {
      std::string name;
      AppendName(vars, p, when, name);
      vars.AppendValue(name, when, out, &p.cache);
    }
  }
}

void SubstitutionTemplate::Substitute(Variables& vars, std::string& out, bool numeric,
                                      bool name_mode) {
  if (name_mode && constant_names_) {
    out.assign(name_mode_text_);
    return;
  }
  // A lone reference of constant name whose lookup still holds: its value.
  if (pieces_.size() == 1 && pieces_[0].is_ref && pieces_[0].parts.empty() && !name_mode) {
    const TVarStringList::Line* line = pieces_[0].cache.HeldLine(vars);
    if (line && !(numeric && line->value.empty())) {
      out.assign(line->value);
      return;
    }
  }
  out.clear();
  std::optional<double> when;
  for (Piece& p : pieces_) {
    if (!p.is_ref) {
      out += p.text;
      continue;
    }
    if (name_mode) {
      AppendName(vars, p, when, out);
      continue;
    }
    size_t before = out.size();
    if (p.parts.empty()) {
      // A constant name whose lookup still holds: no name comparison.
      if (const TVarStringList::Line* line = p.cache.HeldLine(vars))
        out += line->value;
      else
        vars.AppendValue(p.text, when, out, &p.cache);
    } else {
      std::string name;
      AppendName(vars, p, when, name);
      vars.AppendValue(name, when, out, &p.cache);
    }
    if (numeric && out.size() == before) out += '0';
  }
}

}  // namespace folio
