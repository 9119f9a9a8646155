/*
 * Keeps named buffers of keyed values (integer, real, double or text, as scalars or vectors) and
 * writes them to, or reads them from, a text file. The Bf routines work on the current buffer: Cur
 * supplies it, Find looks up the key, and the entry's type is checked before its values are
 * touched. Failures are mostly reported through the message status, so a caller of a put or get
 * has to look there. The routines with names in capitals convert blank-padded text and indices
 * from 1, then call the Bf routines. Buffers, entries and the current pointer live in one State
 * shared by the whole process.
 */
#include "ui/databuf/databuf.h"

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "runtime/messages/messag.h"
#include "runtime/registry/jumvel.h"
#include "runtime/system/dates.h"
#include "runtime/text/wf_text.h"

namespace ui::databuf {
namespace {

using OptText = std::optional<std::string>;

// Only the vector that belongs to the type is filled: iv for INT and IVC, rv for REA and RVC, dv
// for DBL and DVC, tv for TXT and TVC. count has to equal that vector's size, since the gets use
// it as the bound for their indices. In tv an empty optional is an entry without text, which
// differs from an empty text.
struct Entry {
  std::string key;
  int type = 0;
  int count = 0;
  std::vector<int> iv;
  std::vector<float> rv;
  std::vector<double> dv;
  std::vector<OptText> tv;

  // Key and type survive, so an emptied entry still refuses values of another type until its key
  // is deleted.
  void Clear() {
    iv.clear();
    rv.clear();
    dv.clear();
    tv.clear();
    count = 0;
  }
};

// The entries are a list so that an append or the removal of another entry leaves pointers from
// Find and the cursor valid.
struct Buffer {
  std::string name;
  std::list<Entry> entries;
  // Position of the BfFirstKey/BfNextKey walk, end() when there is none. It must belong to this
  // very list, so whoever copies a buffer or erases entries has to set it again.
  std::list<Entry>::iterator cursor;
  // 1 compares keys character by character, 0 ignores the case of the letters A to Z.
  int exact = 0;
};

// current points into a node of buffers; appending leaves it valid, but erasing that node or
// replacing the list means it must be set again.
struct State {
  std::list<Buffer> buffers;
  Buffer* current = nullptr;
};

State& S() {
  static State s;
  return s;
}

// The index is the type number. An odd number is a scalar and the next even one its vector; the
// tests with type % 2 and the steps by 1 elsewhere rely on this order.
const char* const kTypeNames[] = {"???", "INT", "IVC", "REA", "RVC", "DBL", "DVC", "TXT", "TVC"};

const char* TypeName(int type) { return type >= 1 && type <= 8 ? kTypeNames[type] : kTypeNames[0]; }

// Folds ASCII letters only ('a' is 97, less 32 gives 65, 'A'), so the result does not depend on
// the locale; other bytes must be equal.
bool EqNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Neither looks for an existing buffer of that name nor makes the new one current. A null name
// becomes the empty name.
Buffer* AppendBuffer(const char* name) {
  Buffer b;
  b.name = name ? name : "";
  S().buffers.push_back(std::move(b));
  Buffer* nb = &S().buffers.back();
  // Set only once the buffer is in its place: end() of the local buffer's list would not be the
  // end of the stored one.
  nb->cursor = nb->entries.end();
  return nb;
}

Buffer* FindBuffer(const char* name) {
  for (Buffer& b : S().buffers)
    if (EqNoCase(b.name, name ? name : "")) return &b;
  return nullptr;
}

// The current buffer; "DEFAULT" is made on first use and becomes current
// when there is none.
Buffer* Cur() {
  // DEFAULT is made even while another buffer is current, so that BfDeleteBuffer has one to fall
  // back on.
  if (!FindBuffer("DEFAULT")) AppendBuffer("DEFAULT");
  if (!S().current) S().current = FindBuffer("DEFAULT");
  return S().current;
}

std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Fmt(const char* format, ...) {
  // A longer message is cut to 511 characters and still ends with a NUL.
  char buf[512];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  return buf;
}

void Fail(const char* routine, int code) { MsgSetStatus("DATABUF", routine, code, 2); }

void FailLine(const char* routine, int code, const std::string& line) {
  MsgPutLine(line.c_str());
  Fail(routine, code);
}

void NotFound(const char* routine, const char* key) {
  MsgPutLine("Cannot find any data with key:");
  MsgPutLine(key ? key : "NULL");
  Fail(routine, kBfNotFound);
}

void WrongType(const char* routine, const Entry& e, const char* wanted) {
  FailLine(routine, kBfWrongType,
           Fmt("Key: %s contains %s data, not %s data", e.key.c_str(), TypeName(e.type), wanted));
}

// Prints only literals and the routine's name, so this function builds no string of its own while
// memory is short.
void OutOfMemory(const char* routine) {
  MsgPutLine("Out of memory in:");
  MsgPutLine(routine);
  Fail(routine, kBfNoMemory);
}

// The first match in order of insertion wins. With exact matching "Len" and "LEN" can both be
// stored; after a switch back to matching without case, either spelling finds the older one. A
// null key finds nothing and reports nothing.
Entry* Find(const char* key) {
  if (!key) return nullptr;
  Buffer* b = Cur();
  for (Entry& e : b->entries)
    if (b->exact ? e.key == key : EqNoCase(e.key, key)) return &e;
  return nullptr;
}

// Does not look for the key itself, so callers first make sure with Find that it is absent. The
// new entry has count 0 until its values are stored.
Entry* Make(const char* key, int type) {
  Buffer* b = Cur();
  Entry e;
  e.key = key ? key : "";
  e.type = type;
  b->entries.push_back(std::move(e));
  return &b->entries.back();
}

// Runs body; an allocation failure becomes code -99.
template <class F>
void Guard(const char* routine, F body) {
  // Only the failed allocation is caught, and what body changed before it stays changed. Bodies
  // therefore set counts and output arguments last.
  try {
    body();
  } catch (const std::bad_alloc&) {
    OutOfMemory(routine);
  }
}

// For example IVC (2) gives INT (1).
int ScalarOf(int vectorType) { return vectorType - 1; }

// Common put of one scalar.
template <class Store>
void PutScalar(const char* routine, const char* key, int type, Store store) {
  // A put never changes the type of an existing key: a mismatch is reported and the old value
  // stays.
  Guard(routine, [&] {
    Entry* e = Find(key);
    if (!e) {
      e = Make(key, type);
    } else if (e->type != type) {
      WrongType(routine, *e, TypeName(type));
      return;
    }
    e->Clear();
    store(*e);
    // Set after the store, so that a failed allocation leaves an empty entry with count 0 rather
    // than a count without a value.
    e->count = 1;
  });
}

// Finds an entry of the scalar type or its vector type for a get.
Entry* FindForGet(const char* routine, const char* key, int type, int type2, const char* wanted) {
  // Null means that the failure is already reported, so callers just return. A get that accepts a
  // single type passes it twice.
  Entry* e = Find(key);
  if (!e) {
    NotFound(routine, key);
    return nullptr;
  }
  if (e->type != type && e->type != type2) {
    WrongType(routine, *e, wanted);
    return nullptr;
  }
  return e;
}

// Picks the member by element type. The caller must have checked the entry's type, as the other
// vectors of an entry are empty.
template <class T>
std::vector<T>& VecOf(Entry& e);
template <>
std::vector<int>& VecOf<int>(Entry& e) {
  return e.iv;
}
template <>
std::vector<float>& VecOf<float>(Entry& e) {
  return e.rv;
}
template <>
std::vector<double>& VecOf<double>(Entry& e) {
  return e.dv;
}
template <>
std::vector<OptText>& VecOf<OptText>(Entry& e) {
  return e.tv;
}

// Shared by the put and append routines. With a count below 1 a put empties an existing entry, an
// append leaves it as it is, and neither makes a new one. The type is checked before anything is
// cleared.
template <class T>
void PutVector(const char* routine, const char* key, int type, int count, const T* values, bool append) {
  Guard(routine, [&] {
    Entry* e = Find(key);
    if (e && e->type != type) {
      WrongType(routine, *e, TypeName(type));
      return;
    }
    if (!e) {
      if (count < 1) return;
      e = Make(key, type);
    } else if (!append) {
      e->Clear();
    } else if (count < 1) {
      return;
    }
    // Comes after the Clear above, so a put with null values empties the entry too.
    if (count < 1 || !values) return;
    std::vector<T>& v = VecOf<T>(*e);
    v.insert(v.end(), values, values + count);
    // Taken from the vector, not from the argument: appending 2 values to 3 gives 5.
    e->count = static_cast<int>(v.size());
  });
}

// The texts are copied before the entry is looked up, so running out of memory here leaves the
// stored vector unchanged. A null pointer among them is kept as an entry without text.
void PutTexts(const char* routine, const char* key, int count, const char* const* texts, bool append) {
  std::vector<OptText> v;
  try {
    for (int i = 0; i < count && texts; ++i) v.push_back(texts[i] ? OptText(texts[i]) : std::nullopt);
  } catch (const std::bad_alloc&) {
    OutOfMemory(routine);
    return;
  }
  // Null texts count as 0 values: a put then empties the entry, an append does nothing.
  PutVector<OptText>(routine, key, kBfTvc, texts ? count : 0, v.data(), append);
}

const char* VecWanted(int vtype) {
  switch (vtype) {
    case kBfIvc: return "IVC or INT";
    case kBfRvc: return "RVC or REA";
    case kBfDvc: return "DVC or DBL";
    default: return "TVC or TXT";
  }
}

// Count and first index of a vector get (0 when nothing is to be given).
int GetCount(const Entry& e, int room, int index) {
  // An index outside the entry gives 0 values without an error, unlike GetOne, which reports it.
  if (index < 0) return 0;
  if (e.type % 2 == 1 && index != 0) return 0;  // a scalar gives only index 0
  // With 10 values and index 7, 3 are left; a room of 2 cuts that to 2, while a room of 0 or less
  // sets no limit and gives all 3.
  int n = e.count - index;
  if (room > 0 && n > room) n = room;
  return n < 1 ? 0 : n;
}

// Gives a newly allocated array that the caller frees; a scalar entry is read as a vector of one.
// When nothing is found count is 0 and values null.
template <class T>
void GetVector(const char* routine, const char* key, int vtype, int room, int index, int& count, T*& values) {
  count = 0;
  values = nullptr;
  Guard(routine, [&] {
    Entry* e = FindForGet(routine, key, vtype, ScalarOf(vtype), VecWanted(vtype));
    if (!e) return;
    int n = GetCount(*e, room, index);
    if (n < 1) return;
    // Taken from malloc because the array leaves the module and is released with std::free, as the
    // BF_VECTOR gets do. The throw below turns a failure into the report made by Guard.
    T* out = static_cast<T*>(std::malloc(sizeof(T) * static_cast<size_t>(n)));
    if (!out) throw std::bad_alloc();
    std::vector<T>& v = VecOf<T>(*e);
    for (int i = 0; i < n; ++i) out[i] = v[static_cast<size_t>(index + i)];
    values = out;
    count = n;
  });
}

// Null stands only for an entry without text; a failed copy throws instead, so it must be called
// inside a Guard.
char* DupOpt(const OptText& t) {
  if (!t) return nullptr;
  char* c = WfStrDup(t->c_str());
  if (!c) throw std::bad_alloc();
  return c;
}

// On a failure value keeps what the caller put there, so callers set a default first. An entry of
// the scalar type is accepted as well, with index 0 as its one valid index.
template <class T>
void GetOne(const char* routine, const char* key, int vtype, int index, T& value) {
  Guard(routine, [&] {
    Entry* e = FindForGet(routine, key, vtype, ScalarOf(vtype), VecWanted(vtype));
    if (!e) return;
    if (index < 0 || index >= e->count) {
      FailLine(routine, kBfBadIndex, Fmt("Illegal index: %d for %s Key: %s", index, TypeName(e->type), e->key.c_str()));
      return;
    }
    value = VecOf<T>(*e)[static_cast<size_t>(index)];
  });
}

// ---- Text file ----

// A key or TXT value as written: quoted (inner quotes doubled) when it holds
// white space or begins with a quote, "" when empty, else unchanged.
std::string Quoted(const std::string& t, bool always) {
  // A quote inside an unspaced text, as in a"b, needs no quoting, because NextToken treats a quote
  // as opening only at the start of a token.
  bool need = always || t.empty() || t[0] == '"';
  for (char c : t)
    if (c == ' ' || c == '\t') need = true;
  if (!need) return t;
  std::string q = "\"";
  for (char c : t) {
    q += c;
    // For example a "b" is written as "a ""b""", which NextToken turns back into a "b".
    if (c == '"') q += '"';
  }
  q += '"';
  return q;
}

// A scalar stands on one line, as in " INT N 5". A vector has its count on the first line and then
// one value per line, the layout ReadEntry expects.
void WriteEntries(std::FILE* f, const Buffer& b) {
  for (const Entry& e : b.entries) {
    std::fprintf(f, "%4s %s", TypeName(e.type), Quoted(e.key, false).c_str());
    bool vec = e.type % 2 == 0;
    if (vec) {
      std::fprintf(f, "%6d\n", e.count);
    } else if (e.count == 0) {
      std::fputc('\n', f);
      continue;
    }
    for (int i = 0; i < e.count; ++i) {
      std::fputs(vec ? "     " : " ", f);
      size_t k = static_cast<size_t>(i);
      switch (e.type) {
        case kBfInt:
        case kBfIvc: std::fprintf(f, "%d", e.iv[k]); break;
        case kBfRea:
        // Ten digits are more than the nine that tell any two single-precision values apart.
        case kBfRvc: std::fprintf(f, "%.10g", static_cast<double>(e.rv[k])); break;
        case kBfDbl:
        case kBfDvc: std::fprintf(f, "%.15g", e.dv[k]); break;
        // An entry without text is written like an empty text, so the file does not keep the
        // difference. TVC texts are quoted even when they hold no blanks.
        default: std::fputs(e.tv[k] ? Quoted(*e.tv[k], e.type == kBfTvc).c_str() : "\"\"", f); break;
      }
      std::fputc('\n', f);
    }
  }
}

// Next token of a line: a quoted text with doubled quotes inside, or a run
// of characters up to white space. False at the end of the line.
bool NextToken(const std::string& line, size_t& pos, std::string& token) {
  while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
  if (pos >= line.size()) return false;
  token.clear();
  if (line[pos] == '"') {
    size_t p = pos + 1;
    while (p < line.size()) {
      // A doubled quote stands for one quote in the text, a single one ends the token. The token
      // may be empty and still counts as found, which is how "" is read.
      if (line[p] == '"') {
        if (p + 1 < line.size() && line[p + 1] == '"') {
          token += '"';
          p += 2;
          continue;
        }
        pos = p + 1;
        return true;
      }
      token += line[p++];
    }
    // No closing quote: the rest of the line is taken as it stands.
    token = line.substr(pos);
    // The token then includes the opening quote, and nothing is left on the line for a further
    // call.
    pos = line.size();
    return true;
  }
  size_t s = pos;
  while (pos < line.size() && !std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
  token = line.substr(s, pos - s);
  return true;
}

// Borrows the file: BfBufRead opens and closes it. lines counts comment and blank lines too, so
// that the number in its final message fits the file.
struct Reader {
  std::FILE* f = nullptr;
  int lines = 0;

  bool ReadLine(std::string& line) {
    line.clear();
    int c;
    // Tells an empty line from the end of the file, and lets a last line without a newline still
    // count as a line.
    bool any = false;
    while ((c = std::fgetc(f)) != EOF) {
      any = true;
      if (c == '\n') break;
      line += static_cast<char>(c);
    }
    if (!any) return false;
    // Lets files with CR LF line ends be read.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++lines;
    return true;
  }
};

int TypeFromName(const std::string& t) {
  for (int i = 1; i <= 8; ++i)
    if (EqNoCase(t, kTypeNames[i])) return i;
  return 0;
}

// Stores one value token; false (with code -10) when it is not a number.
bool StoreValue(const char* routine, const std::string& key, int type, const std::string& tok, bool first) {
  // Stores through the public put routines, which report a type conflict only in the message
  // status. True therefore means just that the token was readable, and callers check MsgStatusCode
  // as well.
  const char* k = key.c_str();
  int scalar = type % 2 == 1 ? type : type - 1;
  switch (scalar) {
    case kBfInt: {
      int v;
      if (!WfTextToInt(tok.c_str(), v)) break;
      // The first value of a vector is a put, which drops what the key held before; the following
      // ones are appended.
      if (type == kBfInt)
        BfPutInt(k, v);
      else
        first ? BfPutIvc(k, 1, &v) : BfAppIvc(k, 1, &v);
      return true;
    }
    case kBfRea: {
      float v;
      if (!WfTextToReal(tok.c_str(), v)) break;
      if (type == kBfRea)
        BfPutRea(k, v);
      else
        first ? BfPutRvc(k, 1, &v) : BfAppRvc(k, 1, &v);
      return true;
    }
    case kBfDbl: {
      double v;
      if (!WfTextToDbl(tok.c_str(), v)) break;
      if (type == kBfDbl)
        BfPutDbl(k, v);
      else
        first ? BfPutDvc(k, 1, &v) : BfAppDvc(k, 1, &v);
      return true;
    }
    default: {
      const char* t = tok.c_str();
      if (type == kBfTxt)
        BfPutTxt(k, t);
      else
        first ? BfPutTvc(k, 1, &t) : BfAppTvc(k, 1, &t);
      return true;
    }
  }
  // Reached only by the breaks above, when a number could not be read; texts are taken as they
  // are.
  MsgPutLine(Fmt("Cannot interpret data value as %s: %s", TypeName(scalar), tok.c_str()).c_str());
  Fail(routine, kBfBadLine);
  return false;
}

// Putting 0 values makes no entry for a new key, so it is made here; "IVC N 0" thus gives a key N
// with count 0. For a known key the put empties the vector or reports a type conflict.
void PutEmpty(const char* k, int type) {
  if (!Find(k)) {
    Make(k, type);
    return;
  }
  switch (type) {
    case kBfIvc: BfPutIvc(k, 0, nullptr); break;
    case kBfRvc: BfPutRvc(k, 0, nullptr); break;
    case kBfDvc: BfPutDvc(k, 0, nullptr); break;
    default: BfPutTvc(k, 0, nullptr); break;
  }
}

// Reads one entry; false at the end of the file or after a failure.
bool ReadEntry(Reader& r) {
  const char* routine = "BfBufRead";
  std::string line, tok;
  size_t pos = 0;
  for (;;) {
    if (!r.ReadLine(line)) return false;
    pos = 0;
    // Blank lines and lines that start with % are skipped, but only between entries. A token read
    // from "" is empty; tok[0] is then the NUL, and the line goes on to fail as an unknown type.
    if (NextToken(line, pos, tok) && tok[0] != '%') break;
  }
  int type = TypeFromName(tok);
  if (!type) {
    MsgPutLine("Illegal data type:");
    MsgPutLine(tok.c_str());
    Fail(routine, kBfBadLine);
    return false;
  }
  std::string key;
  if (!NextToken(line, pos, key)) {
    MsgPutLine(Fmt("No key value specified for %s value.", TypeName(type)).c_str());
    Fail(routine, kBfBadLine);
    return false;
  }
  if (type % 2 == 1) {
    if (!NextToken(line, pos, tok)) {
      FailLine(routine, kBfBadLine, "Missing data value. Input line is empty.");
      return false;
    }
    // Both checks are needed: the result covers an unreadable token, the status code a put that
    // was refused.
    return StoreValue(routine, key, type, tok, true) && MsgStatusCode() == 0;
  }
  if (!NextToken(line, pos, tok)) {
    FailLine(routine, kBfBadLine, Fmt("Number of data values not specified for %s", TypeName(type)));
    return false;
  }
  int n = 0;
  // A count of 0 is what the writer gives an emptied vector: read back as
  // the put of no values.
  if (!WfTextToInt(tok.c_str(), n) || n < 0) {
    MsgPutLine("Cannot interpret number of data values as integer:");
    MsgPutLine(tok.c_str());
    Fail(routine, kBfBadLine);
    return false;
  }
  if (n == 0) {
    PutEmpty(key.c_str(), type);
    return MsgStatusCode() == 0;
  }
  // Each value line is taken as data, even one that starts with %, and only its first token
  // counts.
  for (int i = 0; i < n; ++i) {
    if (!r.ReadLine(line)) {
      // If the count is 5 and the file ends after 3 values, i is 3 and 2 are reported missing.
      FailLine(routine, kBfBadLine, Fmt("Missing %d data values at end of file.", n - i));
      return false;
    }
    pos = 0;
    if (!NextToken(line, pos, tok)) {
      FailLine(routine, kBfBadLine, "Missing data value. Input line is empty.");
      return false;
    }
    // Values stored before a failure stay in the buffer.
    if (!StoreValue(routine, key, type, tok, i == 0) || MsgStatusCode() != 0) return false;
  }
  return true;
}

}  // namespace

// The pointer is cleared with the list it pointed into; the next Cur makes DEFAULT again.
void ResetForTests() {
  S().buffers.clear();
  S().current = nullptr;
}

// The returned function puts back all buffers, cursors and the current buffer. It copies from the
// kept state, so it can be called more than once.
std::function<bool()> SnapshotForTests() {
  // The cursors and the current buffer as positions: a copied list has
  // nodes of its own.
  struct Kept {
    std::list<Buffer> buffers;
    std::vector<std::ptrdiff_t> cursors;
    std::ptrdiff_t current = -1;
  };
  // Shared, so that copies of the returned function use one kept state instead of copying the
  // buffers.
  auto k = std::make_shared<Kept>();
  k->buffers = S().buffers;
  std::ptrdiff_t at = 0;
  for (Buffer& b : S().buffers) {
    // A cursor at the end becomes the number of entries: with 3 entries it is 3, and std::next
    // from begin() by 3 is the end again.
    k->cursors.push_back(std::distance(b.entries.begin(), b.cursor));
    if (&b == S().current) k->current = at;
    ++at;
  }
  return [k] {
    State& s = S();
    // The copied cursors still refer to other lists here; the loop below replaces them before they
    // are used.
    s.buffers = k->buffers;
    s.current = nullptr;
    std::ptrdiff_t at = 0;
    for (Buffer& b : s.buffers) {
      b.cursor = std::next(b.entries.begin(), k->cursors[static_cast<std::size_t>(at)]);
      if (at == k->current) s.current = &b;
      ++at;
    }
    return true;
  };
}

}  // namespace ui::databuf

using namespace ui::databuf;  // NOLINT: the module's own helpers

// ---- Buffers ----

int BfAppendBuffer(const char* name) {
  try {
    AppendBuffer(name);
    return 0;
  } catch (const std::bad_alloc&) {
    MsgPutLine("Cannot append buffer with name:");
    MsgPutLine(name ? name : "NULL");
    Fail("BfAppendBuffer", kBfNoMemory);
    return kBfNoMemory;
  }
}

int BfSelectBuffer(const char* name) {
  try {
    // Makes sure that DEFAULT exists before the search, so selecting it by name finds that buffer.
    Cur();
    Buffer* b = FindBuffer(name);
    if (!b) b = AppendBuffer(name);
    // Changed only after the search and a possible append worked, so a failure leaves the previous
    // buffer current.
    S().current = b;
    return 0;
  } catch (const std::bad_alloc&) {
    MsgPutLine("Cannot select buffer named:");
    MsgPutLine(name ? name : "NULL");
    Fail("BfSelectBuffer", kBfNoMemory);
    return kBfNoMemory;
  }
}

// Gives a copy that the caller frees, as do BfFirstKey, BfNextKey and BfTypeName.
char* BfBufferName() { return WfStrDup(Cur()->name.c_str()); }

void BfClearBuffer() {
  Buffer* b = Cur();
  b->entries.clear();
  // The old position went with its entry. The key matching mode is kept.
  b->cursor = b->entries.end();
}

void BfDeleteBuffer(const char* name) {
  // DEFAULT cannot be deleted, as it is the fallback when the current buffer goes. An unknown name
  // is ignored without a report.
  if (!name || EqNoCase(name, "DEFAULT")) return;
  Cur();
  for (auto it = S().buffers.begin(); it != S().buffers.end(); ++it) {
    if (!EqNoCase(it->name, name)) continue;
    // Compared before the erase, because afterwards the node's address no longer belongs to a
    // buffer.
    bool wasCurrent = S().current == &*it;
    S().buffers.erase(it);
    if (wasCurrent) S().current = FindBuffer("DEFAULT");
    return;
  }
}

int BfGetKeyMatch() { return Cur()->exact; }
void BfSetKeyMatch(int exact) { Cur()->exact = exact ? 1 : 0; }

// Starts a walk over the keys in order of insertion; null with type 0 means an empty buffer.
char* BfFirstKey(int& type) {
  Buffer* b = Cur();
  b->cursor = b->entries.begin();
  type = 0;
  if (b->cursor == b->entries.end()) return nullptr;
  type = b->cursor->type;
  return WfStrDup(b->cursor->key.c_str());
}

char* BfNextKey(int& type) {
  Buffer* b = Cur();
  type = 0;
  // An iterator at the end must not be advanced, so further calls after the last key keep giving
  // null. Without a BfFirstKey a new buffer's cursor is at the end, and the walk gives nothing.
  if (b->cursor == b->entries.end()) return nullptr;
  if (++b->cursor == b->entries.end()) return nullptr;
  type = b->cursor->type;
  return WfStrDup(b->cursor->key.c_str());
}

// ---- Scalars ----

void BfPutInt(const char* key, int value) {
  PutScalar("BfPutInt", key, kBfInt, [&](Entry& e) { e.iv.push_back(value); });
}
void BfPutRea(const char* key, float value) {
  PutScalar("BfPutRea", key, kBfRea, [&](Entry& e) { e.rv.push_back(value); });
}
void BfPutDbl(const char* key, double value) {
  PutScalar("BfPutDbl", key, kBfDbl, [&](Entry& e) { e.dv.push_back(value); });
}
void BfPutTxt(const char* key, const char* text) {
  // A null text is stored as one value without text: BfNumValues gives 1 and BfGetTxt null.
  PutScalar("BfPutTxt", key, kBfTxt, [&](Entry& e) { e.tv.push_back(text ? OptText(text) : std::nullopt); });
}

namespace {
// Accepts the scalar type only, so an IVC entry is an error here, while BfGetIv1 reads both INT
// and IVC.
template <class T>
void GetScalar(const char* routine, const char* key, int type, const char* wanted, T& value) {
  value = T();
  Guard(routine, [&] {
    Entry* e = FindForGet(routine, key, type, type, wanted);
    // An entry can be empty if an earlier put ran out of memory; the default then stays.
    if (e && e->count > 0) value = VecOf<T>(*e)[0];
  });
}
}  // namespace

void BfGetInt(const char* key, int& value) { GetScalar("BfGetInt", key, kBfInt, "INT", value); }
void BfGetRea(const char* key, float& value) { GetScalar("BfGetRea", key, kBfRea, "REA", value); }
void BfGetDbl(const char* key, double& value) { GetScalar("BfGetDbl", key, kBfDbl, "DBL", value); }
// The text is a copy the caller frees. Null can mean a missing key, a failure or an entry without
// text; for the first two a status is set.
void BfGetTxt(const char* key, char*& text) {
  text = nullptr;
  Guard("BfGetTxt", [&] {
    Entry* e = FindForGet("BfGetTxt", key, kBfTxt, kBfTxt, "TXT");
    if (e && e->count > 0) text = DupOpt(e->tv[0]);
  });
}

// ---- Vectors ----

void BfPutIvc(const char* key, int count, const int* values) {
  PutVector("BfPutIvc", key, kBfIvc, count, values, false);
}
void BfPutRvc(const char* key, int count, const float* values) {
  PutVector("BfPutRvc", key, kBfRvc, count, values, false);
}
void BfPutDvc(const char* key, int count, const double* values) {
  PutVector("BfPutDvc", key, kBfDvc, count, values, false);
}
void BfPutTvc(const char* key, int count, const char* const* texts) { PutTexts("BfPutTvc", key, count, texts, false); }
// Appending to an unknown key makes the entry, just as a put does.
void BfAppIvc(const char* key, int count, const int* values) {
  PutVector("BfAppIvc", key, kBfIvc, count, values, true);
}
void BfAppRvc(const char* key, int count, const float* values) {
  PutVector("BfAppRvc", key, kBfRvc, count, values, true);
}
void BfAppDvc(const char* key, int count, const double* values) {
  PutVector("BfAppDvc", key, kBfDvc, count, values, true);
}
void BfAppTvc(const char* key, int count, const char* const* texts) { PutTexts("BfAppTvc", key, count, texts, true); }

void BfGetIvc(const char* key, int room, int index, int& count, int*& values) {
  GetVector("BfGetIvc", key, kBfIvc, room, index, count, values);
}
void BfGetRvc(const char* key, int room, int index, int& count, float*& values) {
  GetVector("BfGetRvc", key, kBfRvc, room, index, count, values);
}
void BfGetDvc(const char* key, int room, int index, int& count, double*& values) {
  GetVector("BfGetDvc", key, kBfDvc, room, index, count, values);
}
void BfGetTvc(const char* key, int room, int index, int& count, char**& texts) {
  count = 0;
  texts = nullptr;
  // Kept outside the guarded body, so that a copy failing halfway leaves something to release.
  char** out = nullptr;
  int n = 0;
  Guard("BfGetTvc", [&] {
    Entry* e = FindForGet("BfGetTvc", key, kBfTvc, kBfTxt, "TVC or TXT");
    if (!e) return;
    n = GetCount(*e, room, index);
    if (n < 1) return;
    out = WfPtrVecNew(n);
    if (!out) throw std::bad_alloc();
    for (int i = 0; i < n; ++i) out[i] = DupOpt(e->tv[static_cast<size_t>(index + i)]);
    texts = out;
    count = n;
    // The caller owns the array from here on; clearing out keeps the release below from freeing
    // it.
    out = nullptr;
  });
  if (out) WfStrVecFree(n, out);
}

void BfGetIv1(const char* key, int index, int& value) {
  value = 0;
  GetOne("BfGetIv1", key, kBfIvc, index, value);
}
void BfGetRv1(const char* key, int index, float& value) {
  value = 0;
  GetOne("BfGetRv1", key, kBfRvc, index, value);
}
void BfGetDv1(const char* key, int index, double& value) {
  value = 0;
  GetOne("BfGetDv1", key, kBfDvc, index, value);
}
// The text is copied into t first. If GetOne fails, t stays without text and the result is null.
void BfGetTv1(const char* key, int index, char*& text) {
  text = nullptr;
  OptText t;
  GetOne("BfGetTv1", key, kBfTvc, index, t);
  Guard("BfGetTv1", [&] { text = DupOpt(t); });
}

// ---- Keys ----

void BfDeleteKey(const char* key) {
  if (!key) return;
  Buffer* b = Cur();
  for (auto it = b->entries.begin(); it != b->entries.end(); ++it) {
    if (b->exact ? it->key == key : EqNoCase(it->key, key)) {
      // Keeps the cursor off an erased node. The walk is then over, so a caller that deletes while
      // walking has to step past a key before deleting it.
      if (b->cursor == it) b->cursor = b->entries.end();
      b->entries.erase(it);
      return;
    }
  }
}

// 0 stands both for an unknown key and for an emptied vector, and no error is reported.
int BfNumValues(const char* key) {
  Entry* e = Find(key);
  return e ? e->count : 0;
}

// Length in bytes of the longest text: "ab" and "abcd" give 4. Other types and unknown keys give
// 0.
int BfTextLength(const char* key) {
  Entry* e = Find(key);
  if (!e || (e->type != kBfTxt && e->type != kBfTvc)) return 0;
  size_t n = 0;
  for (const OptText& t : e->tv)
    if (t && t->size() > n) n = t->size();
  return static_cast<int>(n);
}

char* BfTypeName(const char* key) {
  Entry* e = Find(key);
  return e ? WfStrDup(TypeName(e->type)) : nullptr;
}

// ---- Files ----

void BfBufWrite(const char* file) {
  // DEFAULT is made only when there are no buffers at all. If some exist but none was selected, as
  // after a lone BfAppendBuffer, this is an error.
  if (!S().current && S().buffers.empty()) Cur();
  Buffer* b = S().current;
  if (!b) {
    MsgPutLine("Cannot write buffer contents. No current buffer.");
    Fail("BfBufWrite", kBfNoWrite);
    return;
  }
  // Without a file name the output goes to stdout, which at the end is flushed but not closed.
  std::FILE* f = stdout;
  if (file) {
    f = std::fopen(file, "w");
    if (!f) {
      MsgPutLine(Fmt("Cannot open %s for write access.", file).c_str());
      FailLine("BfBufWrite", kBfNoWrite, "Cannot write buffer contents.");
      return;
    }
  }
  // 11 and 8 characters plus a NUL; the fields handed on leave out the last byte, which is set
  // below.
  char date[12], time[9];
  BRDATE(FText(date, 11));
  BRTIME(FText(time, 8));
  date[11] = time[8] = '\0';
  std::string d(FTrimBoth(std::string_view(date, 11))), t(FTrimBoth(std::string_view(time, 8)));
  // The header and the closing line start with %, so BfBufRead skips them.
  std::fprintf(f, "%% Format:  TYP key value            for INT DBL REA TXT\n");
  std::fprintf(f, "%%     or:  TYP key nval\n");
  std::fprintf(f, "%%          one value per line       for IVC DVC RVC TVC\n");
  std::fprintf(f, "%%     or:  %% Comment text, not allowed within xVC data\n");
  std::fprintf(f, "%%\n");
  std::fprintf(f, "%% Written %s %s", d.c_str(), t.c_str());
  if (file)
    std::fprintf(f, " to: %s\n", file);
  else
    std::fputc('\n', f);
  std::fprintf(f, "%%\n");
  WriteEntries(f, *b);
  std::fprintf(f, "%% End of data\n");
  if (file)
    std::fclose(f);
  else
    std::fflush(f);
}

// A listing for people: it leaves out types and counts, so BfBufRead cannot read it back. A
// nonzero append adds to an existing file.
void BfBufDump(const char* file, int append) {
  Buffer* b = S().current ? S().current : (S().buffers.empty() ? Cur() : nullptr);
  if (!b) {
    MsgPutLine("Cannot dump buffer contents. No current buffer.");
    Fail("BfBufDump", kBfNoWrite);
    return;
  }
  std::FILE* f = stdout;
  if (file) {
    f = std::fopen(file, append ? "a" : "w");
    if (!f) {
      MsgPutLine("Cannot dump buffer contents.");
      FailLine("BfBufDump", kBfNoWrite, Fmt("Cannot open %s for write access.", file));
      return;
    }
  }
  for (const Entry& e : b->entries) {
    std::fprintf(f, "  %s :\n", e.key.c_str());
    for (int i = 0; i < e.count; ++i) {
      size_t k = static_cast<size_t>(i);
      switch (e.type) {
        case kBfInt:
        case kBfIvc: std::fprintf(f, "      %d\n", e.iv[k]); break;
        case kBfRea:
        case kBfRvc: std::fprintf(f, "      %.10g\n", static_cast<double>(e.rv[k])); break;
        case kBfDbl:
        case kBfDvc: std::fprintf(f, "      %.15g\n", e.dv[k]); break;
        default: std::fprintf(f, "      %s\n", e.tv[k] ? e.tv[k]->c_str() : ""); break;
      }
    }
  }
  if (file)
    std::fclose(f);
  else
    std::fflush(f);
}

// Adds to the current buffer: keys in the file replace the values stored under them, other keys
// stay.
void BfBufRead(const char* file) {
  const char* routine = "BfBufRead";
  if (!S().current && S().buffers.empty()) Cur();
  if (!S().current) {
    FailLine(routine, kBfNoRead, "No current buffer.");
    return;
  }
  if (!file) {
    FailLine(routine, kBfNoFileName, "No filename specified in BfBufRead.");
    return;
  }
  Reader r;
  r.f = std::fopen(file, "r");
  if (!r.f) {
    FailLine(routine, kBfNoRead, Fmt("Cannot open %s for read access.", file));
    return;
  }
  try {
    // The work is done in the condition. Reading counts on a clean status at the start, since a
    // status of kind 1 stops it at once and a nonzero code ends it within the first entry.
    while (MsgStatusKind() != 1 && ReadEntry(r)) {
    }
  } catch (const std::bad_alloc&) {
    OutOfMemory(routine);
  }
  std::fclose(r.f);
  if (MsgStatusKind() == 1) MsgPutLine(Fmt("Last read line number %d of %s.", r.lines, file).c_str());
}

// ---- Kind-1 routines ----

namespace {

// Index from 0 of an index from 1 (the lowest index stays as it is: it is
// out of range either way).
int FromOne(int index) { return index > INT_MIN ? index - 1 : index; }

// NUL copy of a blank-padded key or text: trailing blanks removed, at least
// one character kept.
struct CText {
  // Owned and freed by the destructor; copying is deleted because two owners would free it twice.
  // Null means the failure is already reported, so callers only test and return.
  char* p = nullptr;
  explicit CText(std::string_view s) {
    p = CF77StrFromF77(s.data(), static_cast<int>(s.size()));
    if (!p) {
      MsgPutLine("CF77StrFromF77 failed");
      Fail("CF77StrFromF77", kBfNoMemory);
    }
  }
  ~CText() { std::free(p); }
  CText(const CText&) = delete;
  CText& operator=(const CText&) = delete;
  explicit operator bool() const { return p != nullptr; }
};

// Holds the texts of a packed field array, where text i starts at i * width.
struct CVec {
  char** v = nullptr;
  int n = 0;
  CVec(std::string_view texts, int count, int width) : n(count) {
    if (count < 1) return;
    // Three texts of width 10 need 30 characters; a shorter argument is refused before it is read.
    // The product is formed in size_t, as it could overflow an int.
    if (width < 1 || texts.size() < static_cast<size_t>(count) * static_cast<size_t>(width)) {
      v = nullptr;
    } else {
      v = CF77StrVecFromF77(count, texts.data(), width);
    }
    if (!v) {
      MsgPutLine(Fmt("CF77StrVecFromF77 failed conversion of %d texts", count).c_str());
      Fail("CF77StrVecFromF77", kBfNoMemory);
    }
  }
  ~CVec() {
    if (v) WfStrVecFree(n, v);
  }
  CVec(const CVec&) = delete;
  CVec& operator=(const CVec&) = delete;
};

// Copies text into the field; code -4 when cut.
void ToField(const char* routine, const char* key, const char* text, FText out) {
  std::string_view t = text ? text : "";
  if (out.assign(t)) {
    FailLine(routine, kBfTextCut,
             key ? Fmt("%s: \"%s\" truncated to %d characters", key, text, out.size())
                 : Fmt("\"%s\" truncated to %d characters", text, out.size()));
  }
}

}  // namespace

// Like the routines below, works on a key without its trailing blanks, so "N   " and "N" name the
// same entry.
void BFDVAL(std::string_view key) {
  CText k(key);
  if (k) BfDeleteKey(k.p);
}
void BFGNVL(std::string_view key, int& nval) {
  nval = 0;
  CText k(key);
  if (k) nval = BfNumValues(k.p);
}
void BFGTLN(std::string_view key, int& len) {
  len = 0;
  CText k(key);
  if (k) len = BfTextLength(k.p);
}
void BFGTYP(std::string_view key, FText type) {
  // Filled before anything can fail, so that an early return leaves no old content in the field.
  type.fill();
  CText k(key);
  if (!k) return;
  char* t = BfTypeName(k.p);
  if (t) ToField("BFGTYP", k.p, t, type);
  std::free(t);
}
void BFPTXT(std::string_view key, std::string_view text) {
  CText k(key), t(text);
  // Trailing blanks of the text are lost, and an entry without text cannot be stored this way.
  if (k && t) BfPutTxt(k.p, t.p);
}
void BFGTXT(std::string_view key, FText text) {
  text.fill();
  CText k(key);
  if (!k) return;
  char* t = nullptr;
  BfGetTxt(k.p, t);
  if (t) ToField("BFGTXT", k.p, t, text);
  std::free(t);
}
void BFPTVC(std::string_view key, int nval, std::string_view texts, int width) {
  // A count below 1 changes nothing here, whereas BFPIVC and its like pass it on and empty the
  // vector.
  if (nval < 1) return;
  CText k(key);
  if (!k) return;
  CVec v(texts, nval, width);
  if (v.v) BfPutTvc(k.p, nval, v.v);
}
void BFATVC(std::string_view key, int nval, std::string_view texts, int width) {
  if (nval < 1) return;
  CText k(key);
  if (!k) return;
  CVec v(texts, nval, width);
  if (v.v) BfAppTvc(k.p, nval, v.v);
}
void BFGTVC(std::string_view key, int room, int index, int& count, char* texts, int width) {
  count = 0;
  // The check is needed because GetCount takes a room of 0 or less as no limit, which would write
  // past the caller's fields.
  if (room < 1 || width < 1 || !texts) return;  // the caller's fields hold ROOM texts
  CText k(key);
  if (!k) return;
  char** v = nullptr;
  BfGetTvc(k.p, room, FromOne(index), count, v);
  if (!v) return;
  int cut = 0;
  for (int i = 0; i < count; ++i) {
    // With width 20 the third text starts at 40. An entry without text is assigned as an empty
    // one.
    if (FText(texts + static_cast<size_t>(i) * static_cast<size_t>(width), width).assign(v[i] ? v[i] : "")) ++cut;
  }
  WfStrVecFree(count, v);
  // One message covers all cut texts, with their number, instead of one for each.
  if (cut) FailLine("BFGTVC", kBfVectorCut, Fmt("%s: %d entries truncated to %d characters", k.p, cut, width));
}
void BFGTV1(std::string_view key, int index, FText text) {
  text.fill();
  CText k(key);
  if (!k) return;
  char* t = nullptr;
  // Index 1 becomes 0, the first text; index 0 becomes -1, which GetOne refuses.
  BfGetTv1(k.p, FromOne(index), t);
  if (t) ToField("BFGTV1", k.p, t, text);
  std::free(t);
}

// Makes a put and a get; the get sets the value to 0 first, so it is defined even if the key
// cannot be converted. BF_VECTOR does the same for vectors, and its get passes room on so that the
// memcpy stays within the caller's array.
#define BF_SCALAR(PUT, GET, T, BPUT, BGET)   \
  void PUT(std::string_view key, T value) {  \
    CText k(key);                            \
    if (k) BPUT(k.p, value);                 \
  }                                          \
  void GET(std::string_view key, T& value) { \
    value = T();                             \
    CText k(key);                            \
    if (k) BGET(k.p, value);                 \
  }
BF_SCALAR(BFPINT, BFGINT, int, BfPutInt, BfGetInt)
BF_SCALAR(BFPREA, BFGREA, float, BfPutRea, BfGetRea)
BF_SCALAR(BFPDBL, BFGDBL, double, BfPutDbl, BfGetDbl)
#undef BF_SCALAR

#define BF_VECTOR(PUT, APP, GET, GET1, T, BPUT, BAPP, BGET, BGET1)             \
  void PUT(std::string_view key, int nval, const T* values) {                  \
    CText k(key);                                                              \
    if (k) BPUT(k.p, nval, values);                                            \
  }                                                                            \
  void APP(std::string_view key, int nval, const T* values) {                  \
    CText k(key);                                                              \
    if (k) BAPP(k.p, nval, values);                                            \
  }                                                                            \
  void GET(std::string_view key, int room, int index, int& count, T* values) { \
    count = 0;                                                                 \
    if (room < 1 || !values) return;                                           \
    CText k(key);                                                              \
    if (!k) return;                                                            \
    T* v = nullptr;                                                            \
    BGET(k.p, room, FromOne(index), count, v);                                 \
    if (v) std::memcpy(values, v, sizeof(T) * static_cast<size_t>(count));     \
    std::free(v);                                                              \
  }                                                                            \
  void GET1(std::string_view key, int index, T& value) {                       \
    value = T();                                                               \
    CText k(key);                                                              \
    if (k) BGET1(k.p, FromOne(index), value);                                  \
  }
BF_VECTOR(BFPIVC, BFAIVC, BFGIVC, BFGIV1, int, BfPutIvc, BfAppIvc, BfGetIvc, BfGetIv1)
BF_VECTOR(BFPRVC, BFARVC, BFGRVC, BFGRV1, float, BfPutRvc, BfAppRvc, BfGetRvc, BfGetRv1)
BF_VECTOR(BFPDVC, BFADVC, BFGDVC, BFGDV1, double, BfPutDvc, BfAppDvc, BfGetDvc, BfGetDv1)
#undef BF_VECTOR
