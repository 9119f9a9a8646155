#include "interface_files/geometry/geo_output.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "runtime/system/output.h"

namespace geo {
namespace {

UnitWriter& Writer() {
  static UnitWriter w;
  return w;
}

// Parsed format: a tree of descriptors.
struct Node {
  enum Kind { kLit, kX, kSlash, kI, kE, kP, kGroup };
  explicit Node(Kind k = kLit) : kind(k) {}
  Kind kind;
  int rep = 1;  // group repeat count
  int w = 0, d = 0;
  std::string text;
  std::vector<Node> kids;
};

class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}
  std::vector<Node> List(bool inner) {
    std::vector<Node> out;
    for (;;) {
      Skip();
      if (pos_ >= s_.size()) {
        if (inner) throw std::invalid_argument("format: missing )");
        return out;
      }
      char c = s_[pos_];
      if (c == ')') {
        if (!inner) throw std::invalid_argument("format: unbalanced )");
        ++pos_;
        return out;
      }
      if (c == ',') {
        ++pos_;
        continue;
      }
      Item(out);
    }
  }

 private:
  void Skip() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }
  bool Digit() const { return pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9'; }
  int Number() {
    int v = 0;
    while (Digit()) v = v * 10 + (s_[pos_++] - '0');
    return v;
  }
  void Item(std::vector<Node>& out) {
    char c = s_[pos_];
    if (c == '/') {
      ++pos_;
      out.push_back(Node(Node::kSlash));
      return;
    }
    if (c == '"') {
      size_t e = s_.find('"', pos_ + 1);
      if (e == std::string_view::npos) throw std::invalid_argument("format: open literal");
      Node n(Node::kLit);
      n.text = std::string(s_.substr(pos_ + 1, e - pos_ - 1));
      pos_ = e + 1;
      out.push_back(n);
      return;
    }
    int rep = 1;
    bool has_rep = Digit();
    if (has_rep) rep = Number();
    Skip();
    c = pos_ < s_.size() ? s_[pos_] : '\0';
    Node n(Node::kGroup);
    if (c == 'P') {  // scale factor
      ++pos_;
      Node p(Node::kP);
      p.w = rep;
      out.push_back(p);
      return;
    }
    if (c == 'X') {
      ++pos_;
      Node x(Node::kX);
      x.w = rep;
      out.push_back(x);
      return;
    }
    Node one;
    if (c == '(') {
      ++pos_;
      n.kids = List(true);
      n.rep = rep;
      out.push_back(n);
      return;
    }
    if (c == '"') {
      Item(n.kids);
    } else if (c == 'I') {
      ++pos_;
      one.kind = Node::kI;
      one.w = Number();
      n.kids.push_back(one);
    } else if (c == 'E') {
      ++pos_;
      one.kind = Node::kE;
      one.w = Number();
      if (pos_ < s_.size() && s_[pos_] == '.') {
        ++pos_;
        one.d = Number();
      }
      n.kids.push_back(one);
    } else {
      throw std::invalid_argument("format: unknown descriptor");
    }
    if (!has_rep) {
      out.push_back(n.kids[0]);
    } else {
      n.rep = rep;
      out.push_back(n);
    }
  }

  std::string_view s_;
  size_t pos_ = 0;
};

class Runner {
 public:
  explicit Runner(const std::vector<Item>& items) : items_(items) {}
  std::vector<std::string> Run(const std::vector<Node>& top) {
    // Reversion point: the last top-level group, else the whole format.
    size_t revert = 0;
    for (size_t i = 0; i < top.size(); ++i)
      if (top[i].kind == Node::kGroup) revert = i;
    bool first = true;
    for (;;) {
      size_t from = first ? 0 : revert;
      if (!first) EndLine();
      first = false;
      for (size_t i = from; i < top.size() && !done_; ++i) Exec(top[i]);
      if (done_ || next_ >= items_.size()) break;
      bool any_data = false;
      for (size_t i = revert; i < top.size(); ++i) any_data |= HasData(top[i]);
      if (!any_data) break;  // no value slot to take the remaining items
    }
    EndLine();
    return lines_;
  }

 private:
  static bool HasData(const Node& n) {
    if (n.kind == Node::kI || n.kind == Node::kE) return true;
    if (n.kind == Node::kGroup)
      for (const auto& k : n.kids)
        if (HasData(k)) return true;
    return false;
  }
  void EndLine() {
    lines_.push_back(line_);
    line_.clear();
  }
  void Exec(const Node& n) {
    if (done_) return;
    switch (n.kind) {
      case Node::kLit:
        line_ += n.text;
        break;
      case Node::kX:
        line_.append(static_cast<size_t>(n.w), ' ');
        break;
      case Node::kSlash:
        EndLine();
        break;
      case Node::kP:
        scale_ = n.w;
        break;
      case Node::kI:
      case Node::kE: {
        if (next_ >= items_.size()) {
          done_ = true;
          return;
        }
        const Item& it = items_[next_++];
        if (n.kind == Node::kI)
          line_ += EditI(it.is_int ? it.i : static_cast<int>(it.d), n.w);
        else
          line_ += EditE(it.is_int ? it.i : it.d, n.w, n.d, scale_);
        break;
      }
      case Node::kGroup:
        for (int r = 0; r < n.rep && !done_; ++r)
          for (const auto& k : n.kids) Exec(k);
        break;
    }
  }

  const std::vector<Item>& items_;
  size_t next_ = 0;
  int scale_ = 0;
  bool done_ = false;
  std::string line_;
  std::vector<std::string> lines_;
};

std::string Fit(const std::string& s, int w) {
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<size_t>(w), '*');
  return std::string(static_cast<size_t>(w) - s.size(), ' ') + s;
}

}  // namespace

UnitWriter SetUnitWriter(UnitWriter w) {
  UnitWriter old = Writer();
  Writer() = std::move(w);
  return old;
}

void UnitLine(int unit, std::string_view line) {
  if (Writer()) {
    Writer()(unit, line);
    return;
  }
  std::string s(line);
  s += '\n';
  rt::OutputPut(rt::kChanInfo, s);
}

std::string EditI(int v, int w) { return Fit(std::to_string(v), w); }

std::string EditE(double v, int w, int d, int k) {
  if (std::isnan(v)) return Fit("NaN", w);
  if (std::isinf(v)) return Fit(v < 0 ? "-Infinity" : "Infinity", w);
  bool neg = std::signbit(v) && v != 0.0;
  double a = std::fabs(v);
  int ndig = k >= 1 ? d + 1 : d;  // significant digits written
  std::string digits;
  int exp10 = 0;
  if (a == 0.0) {
    digits.assign(static_cast<size_t>(ndig), '0');
  } else {
    // Rounded to nearest with ties away from zero, from 25 further digits.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.*e", ndig + 24, a);
    std::string s(buf);
    size_t e = s.find('e');
    std::string all;
    for (size_t i = 0; i < e; ++i)
      if (s[i] != '.') all += s[i];
    exp10 = std::atoi(s.c_str() + e + 1) + 1;  // exponent of the 0.ddd form
    digits = all.substr(0, static_cast<size_t>(ndig));
    if (all[static_cast<size_t>(ndig)] >= '5') {
      int i = ndig - 1;
      while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
      if (i >= 0) {
        ++digits[static_cast<size_t>(i)];
      } else {
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++exp10;
      }
    }
  }
  std::string mant;
  int ex;
  if (k >= 1) {
    mant = digits.substr(0, 1) + "." + digits.substr(1);
    ex = exp10 - 1;
  } else {
    mant = "0." + digits;
    ex = a == 0.0 ? 0 : exp10;
  }
  char eb[16];
  int ae = ex < 0 ? -ex : ex;
  if (ae <= 99)
    std::snprintf(eb, sizeof eb, "E%c%02d", ex < 0 ? '-' : '+', ae);
  else
    std::snprintf(eb, sizeof eb, "%c%03d", ex < 0 ? '-' : '+', ae);
  // Without room for it the leading 0 of the 0.ddd form is left out.
  if (k < 1 && static_cast<int>(mant.size() + std::strlen(eb)) + (neg ? 1 : 0) > w) mant.erase(0, 1);
  std::string s;
  if (neg) s += '-';
  s.append(mant).append(eb);
  return Fit(s, w);
}

std::vector<std::string> FormatLines(std::string_view format, const std::vector<Item>& items) {
  Parser p(format);
  std::vector<Node> top = p.List(false);
  return Runner(items).Run(top);
}

void WriteFormatted(int unit, std::string_view format, const std::vector<Item>& items) {
  for (const auto& l : FormatLines(format, items)) UnitLine(unit, l);
}

}  // namespace geo
