// Attribute reads with default and the state dump.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "print/page_print.h"
#include "print/table_print.h"
#include "print/table_print_internal.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "runtime/text/format.h"

namespace prt::tabrix {
namespace {

// Resolves field attributes against per-type defaults and writes the whole module state as a
// formatted text file. PTGFPR is the common read path: it returns the stored value or falls back
// to a default descriptor of the table. A descriptor number out of range makes it call PTDUMP
// before ILLUSE. PTDUMP picks a free file name, opens the dump unit and hands a DumpWriter to
// WriteDump, which walks the shared State section by section. Nothing in WriteDump changes that
// state.
constexpr int kMaxDumpNames = 1000;

class DumpWriter {
 public:
  explicit DumpWriter(int unit) : unit_(unit) {}
  void Line(std::string_view text) { rt::WriteLine(unit_, text); }
  void Separator() {
    Line("");
    Line("");
  }
  // Writes the items by FORMAT; with no item, the record up to the first
  // data edit (a single blank for these layouts).
  void Items(std::string_view format, const std::vector<rt::FmtValue>& items) {
    // One call can yield several records, and each becomes a line of its own. An empty item list
    // still produces one line, so a section without entries stays visible in the dump.
    std::vector<std::string> records;
    rt::Format(format).Write(items, records);
    if (records.empty() || (items.empty() && FUsedLength(records[0]) == 0)) records.assign(1, " ");
    for (const auto& r : records) Line(r);
  }

 private:
  int unit_;
};

bool Exists(const std::string& path) {
  struct stat st {};
  // Every stat failure reads as "does not exist", not just a missing file.
  return ::stat(path.c_str(), &st) == 0;
}

void WriteDump(DumpWriter& out) {
  // Values are taken raw from the state rather than through PTGFPR. The dump therefore shows a 0
  // where a default would apply, and a bad descriptor cannot start a second dump from within this
  // one.
  const State& s = St();
  out.Separator();
  const std::pair<const char*, int> summary[] = {
      {" Number of tables                         :", s.ntables},
      {" Number of defined logical devices        :", s.ndevices},
      {" Table being defined at the moment        :", s.defining},
      {" Number of fields used in field buffer    :", s.nfields},
      {" Number of names used in name buffer      :", s.nnames},
      {" Last table used in common block          :", s.lastused},
      {" Number of lines in program heading print :", s.nprog},
      {" Number of lines in text buffer           :", s.ntext},
  };
  for (const auto& [label, value] : summary) out.Items("(A,I8)", {label, value});
  out.Separator();
  out.Line(" The following devices have been defined:");
  for (int i = 1; i <= s.ndevices; ++i) {
    const Device& d = s.dev[static_cast<size_t>(i)];
    out.Items("(5X,'Device',I3,':',5I4)", {i, d.open, d.unit, d.type, d.width, d.nlpage});
  }
  for (int t = 1; t <= s.ntables; ++t) {
    const Table& tb = s.tab[static_cast<size_t>(t)];
    out.Separator();
    out.Items("(' Table number:',I4,' with data:',3I5)", {t, tb.mode, tb.align, tb.width});
  }
  for (int t = 1; t <= s.ntables; ++t) {
    const Table& tb = s.tab[static_cast<size_t>(t)];
    out.Separator();
    out.Items("(' Table number:',I4,' with the following table header lines')", {t});
    std::vector<rt::FmtValue> refs;
    for (int i = 0; i < tb.nhdr; ++i) refs.emplace_back(tb.hdr[static_cast<size_t>(i)]);
    out.Items("(1X,20I3)", refs);
  }
  for (int t = 1; t <= s.ntables; ++t) {
    out.Separator();
    out.Items("(' Table nomenclature:',I4,' with the following additional text')", {t});
    out.Items("(1X,20I3)", {});
  }
  for (int t = 1; t <= s.ntables; ++t) {
    const Table& tb = s.tab[static_cast<size_t>(t)];
    out.Separator();
    out.Items("(' Table number ',I4,', with the following specification:')", {t});
    out.Items("(5X,'Number of lines in record        :',I4)", {tb.nlines});
    out.Items("(5X,'Pointer to default integer size  :',I4)", {tb.def[0]});
    out.Items("(5X,'Pointer to default real size     :',I4)", {tb.def[1]});
    out.Items("(5X,'Pointer to default character size:',I4)", {tb.def[2]});
    out.Items("(5X,'Pointer to default double size   :',I4)", {tb.def[3]});
    out.Line("     Wrap mode for lines (l/r):");
    std::vector<rt::FmtValue> wraps;
    for (int l = 0; l < tb.nlines; ++l) wraps.emplace_back(tb.wrap[static_cast<size_t>(l)]);
    out.Items("(5X,8I3)", wraps);
    out.Items("(5X,'Number of defined groups:',I4)", {tb.ngroups});
  }
  for (int t = 1; t <= s.ntables; ++t) {
    const Table& tb = s.tab[static_cast<size_t>(t)];
    out.Separator();
    out.Items("(' Table number:',I4,', is defined by',I4,' lines with fields')", {t, tb.nlines});
    for (int l = 0; l < tb.nlines; ++l) {
      std::vector<rt::FmtValue> fields;
      for (int j = 0; j < tb.nfld[static_cast<size_t>(l)]; ++j) {
        fields.emplace_back(tb.fld[static_cast<size_t>(l)][static_cast<size_t>(j)]);
      }
      out.Items("(5X,'Fields:',15I4)", fields);
    }
  }
  out.Separator();
  out.Line(" The following fields have been defined:");
  for (int d = 1; d <= s.nfields; ++d) {
    // The list holds the descriptor number and 23 attributes, 24 values in all, matching I3 and
    // 23I3 in the format. Changing kAttributes means changing the format too.
    std::vector<rt::FmtValue> attrs{d};
    for (int a = 1; a <= kAttributes; ++a) attrs.emplace_back(s.fld[static_cast<size_t>(d)].a[static_cast<size_t>(a)]);
    out.Items("(' Fld',I3,':',23I3)", attrs);
  }
  out.Separator();
  out.Line(" The following table names have been specified:");
  for (int t = 1; t <= s.ntables; ++t) out.Items("(5X,A)", {s.tab[static_cast<size_t>(t)].name});
  out.Separator();
  out.Line(" The following fields have been defined:");
  // The loop runs to the high-water mark, so released name slots appear as blank lines and the
  // position in the list still gives the slot number.
  for (int n = 1; n <= s.nnames; ++n) out.Items("(5X,A)", {s.names[static_cast<size_t>(n)]});
  out.Separator();
  out.Line(" The following text strings have been specified:");
  for (int n = 1; n <= s.ntext; ++n) {
    out.Items("(' String number: ',I5,' continued on line:',I5,1X,A)",
              {n, s.next[static_cast<size_t>(n)], s.text[static_cast<size_t>(n)]});
  }
}

}  // namespace

int PTGFPR(int table, int desc, int attr) {
  State& s = St();
  if (desc <= 0 || desc > s.nfields) {
    PTDUMP();
    ILLUSE("PTGFPR", "Pointer to ITFLD is out of range", desc);
  }
  // ATTR is used as an index without a check and must lie within 0 to kAttributes.
  const int value = s.fld[static_cast<size_t>(desc)].a[static_cast<size_t>(attr)];
  if (value != 0) return value;
  const int type = s.fld[static_cast<size_t>(desc)].a[kAType];
  // Types 1 to 4 pick def[0] to def[3] of the table. For another type or table number,
  // last_default keeps the descriptor chosen by an earlier call.
  if (type >= 1 && type <= 4 && table >= 1 && table <= kMaxTables) {
    s.last_default = s.tab[static_cast<size_t>(table)].def[static_cast<size_t>(type - 1)];
  }
  const int def = s.last_default;
  // A table slot without default descriptors holds 0 here, and the result is then 0.
  if (def < 1 || def > s.nfields) return 0;
  return s.fld[static_cast<size_t>(def)].a[static_cast<size_t>(attr)];
}

}  // namespace prt::tabrix

void PTDUMP() {
  using namespace prt::tabrix;
  const int unit = St().dumpunit;
  BRPROT("PUT-IDENT", "TABRIX-DUMP", " ", " ");
  // An existing dump is kept: the dump goes to the next free name.
  std::string ext = ".DMP";
  // Tries PTDUMP.DMP, then PTDUMP.DMP.1 up to PTDUMP.DMP.1000. When all of them exist the routine
  // returns without writing.
  for (int k = 1; Exists("PTDUMP" + ext); ++k) {
    if (k > kMaxDumpNames) return;
    ext = ".DMP." + std::to_string(k);
  }
  int ios = 0;
  BROPEN(unit, " ", "PTDUMP", ext, "NEW", "FORMATTED", ios);
  // A failed open is not reported to the caller, since the routine has no status argument. The
  // unit is closed and the dump is skipped.
  if (ios != 0) {
    int ignore = 0;
    BRCLOS(unit, ignore);
    return;
  }
  DumpWriter out(unit);
  WriteDump(out);
  BRCLOS(unit, ios);
}
