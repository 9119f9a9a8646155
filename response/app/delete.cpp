// DELETE: lists of the objects of one kind and their deletion.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "environment/helpers.h"
#include "response/app/commands.h"
#include "response/app/commands_internal.h"
#include "runtime/messages/messag.h"
#include "runtime/system/failures.h"
#include "ui/appif.h"

namespace {

// Each row ties a code searched for in the action text to what the fill lists and the accept
// deletes. The type must be one that RSDELF accepts, since RSDELF works out the table again from
// it.
struct DeleteKind {
  const char* code;
  const char* text;   // 23 characters in reports
  const char* table;  // its key field is TABLE.NAM
  const char* list_type;
  const char* type;  // given to RSDELF
  bool common;
  int label;  // label kind of numbered objects (0: named)
};
// Order matters, because PCDELF takes the first row whose code occurs anywhere in the action. An
// action holding "LTR+RVa" also holds "RVa", so the LTC row must stand before the TRC row.
constexpr DeleteKind kKinds[] = {
    {"LTR+RVa", "L-T-R Response Variable", "LTC", "RESPONSE", "RESPONSE", false, 0},
    {"LTR+Sla", "L-T-R Slamming", "LTC", "SLAMMING", "SLAMMING", false, 0},
    {"RCS", "Response Co Spectrum", "FUN", "RES-SPC-CROSS", "RES-SPC-CROSS", false, 4},
    {"RSp", "Response Spectrum", "FUN", "RES-SPC-AUTO", "RES-SPC-AUTO", false, 5},
    {"RVa", "Response Variable", "TRC", "RES-VAR", "RES-VAR", false, 0},
    {"STR", "Short Term Response", "FUN", "SHO-TRM-RESP", "SHO-TRM-RESP", false, 6},
    {"SPP", "Specific Point", "SPP", " ", "SPEC-POINT", true, 0},
    {"WSP", "Wave Spectrum", "FUN", "WAV-SPC", "WAV-SPC", true, 0},
    {"Wor", "Workability Analysis", "WAC", " ", "WORK-ANALY", false, 0},
    {"LTF", "Long Term Fatigue", "FAC", " ", "FAT-CALC", false, 0},
};

// The last accept deleted: the next empty fill is quiet.
bool& Deleted() { return resp::cmd::KeptState().deleted; }

// Gives the field number and sets TAB to its table; 0 means the name was not found. RSDELF also
// calls it with a bare table name such as "LTD", where only TAB is of interest.
int Field(const std::string& name, int& tab) {
  int fld = 0, kind = 0, st = 0;
  tab = 0;
  DSNAME(FPadded(name, 16), tab, fld, kind, st);
  return st == 0 ? fld : 0;
}

// Skips four characters and reads the digits after them: "ABCD12" gives 12. A name of four
// characters or fewer gives 0, as does text that std::stoi rejects or a number too large for an
// int.
int NumberOf(const std::string& name) {
  try {
    return name.size() > 4 ? std::stoi(name.substr(4)) : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace

// Deletes one object by name. STATUS is 0 when the delete was carried out, 1 when the key field or
// the object is not found, and -1 for a type outside the list below.
void RSDELF(std::string_view name, std::string_view type, int& status) {
  status = 0;
  const std::string t(FTrim(type));
  std::string table, list, data;
  // LIST names the field of the object's record that holds addresses of its data records, and DATA
  // the table they belong to. Kinds that leave both empty have just the one record to delete.
  if (t == "RESPONSE" || t == "SLAMMING") {
    table = "LTC", list = "LTC.LTD", data = "LTD";
  } else if (t.rfind("WAV-SPC", 0) == 0 || t == "SHO-TRM-RESP" || t == "RES-SPC-CROSS" || t == "RES-SPC-AUTO") {
    table = "FUN";
  } else if (t.rfind("RES-VAR", 0) == 0) {
    table = "TRC", list = "TRC.TFD", data = "TRD";
  } else if (t == "SPEC-POINT") {
    table = "SPP";
  } else if (t == "WORK-ANALY") {
    table = "WAC", list = "WAC.WAD", data = "WAD";
  } else if (t == "FAT-CALC") {
    table = "FAC", list = "FAC.FAD", data = "FAD";
  } else {
    MSGPUT("RSDELF called with illegal type:");
    MSGATX(1, t);
    MSGUSE(5);
    status = -1;
    return;
  }
  int tab = 0;
  const int key = Field(table + ".NAM", tab);
  if (key == 0) {
    status = 1;
    return;
  }
  int pos = 0, rec = JNOADR;
  // Keys are looked up as eight characters, so a longer name is cut and a shorter one padded. REC
  // starts at JNOADR, so a lookup that sets nothing counts as not found.
  DSFCKY(tab, key, FPadded(name.substr(0, std::min<std::size_t>(8, name.size())), 8), pos, rec);
  if (rec == JNOADR || rec <= 0) {
    status = 1;
    return;
  }
  // The data records go first, because their addresses are stored in the object's own record and
  // could not be read once that was deleted.
  if (!list.empty()) {
    int ltab = 0, dtab = 0;
    const int lfld = Field(list, ltab);
    Field(data, dtab);
    int n = 0;
    if (lfld != 0) DEDYNE(tab, rec, lfld, n);
    if (n > 0 && dtab > 0) {
      std::vector<int> adr(static_cast<std::size_t>(n));
      // GOT goes in as the room in ADR and is clamped to 0..N afterwards, so the loop stays within
      // the vector.
      int got = n;
      DEDYIA(JGET, tab, rec, lfld, 1, got, adr);
      // Each listed data record that is one of the data table.
      for (int k = 0; k < std::clamp(got, 0, n); ++k)
        if (DSADOK(adr[static_cast<std::size_t>(k)], dtab)) DEDELR(dtab, adr[static_cast<std::size_t>(k)]);
    }
  }
  DEDELR(tab, rec);
}

// Serves three endings of the action: "Upd" undefines the list item, "Fil" puts the existing
// objects into it, and "Acc" deletes the chosen ones. Other endings are reported as illegal.
void PCDELF(FText action, int& status) {
  status = 0;
  resp::cmd::SavedDataSet saved;
  const std::string act = resp::cmd::Act(action);
  const DeleteKind* k = nullptr;
  for (const DeleteKind& d : kKinds)
    if (act.find(d.code) != std::string::npos) {
      k = &d;
      break;
    }
  // The list item: numbers for the numbered kinds, names for the others,
  // unless the data buffer holds only the other item.
  const bool numbered = k != nullptr && k->label != 0;
  // Status 0 from XSGNVL is enough here; the number of values is not looked at.
  auto held = [](const char* id) {
    int nval = 0, len = 0, s = 0;
    XSGNVL(id, nval, len, s);
    return s == 0;
  };
  std::string ident = numbered ? "Numb" : "Name";
  // The other item is taken only when the preferred one is not held and the other is. If neither
  // is held, the preferred one stays.
  if (!held(ident.c_str()) && held(numbered ? "Name" : "Numb")) ident = numbered ? "Name" : "Numb";
  int st = 0;
  // Handled before the test for an unknown kind, so an update needs no matching row in kKinds.
  if (resp::cmd::EndsWith(act, "Upd")) {
    XSUNDF(ident, st);
    return;
  }
  if (k == nullptr) {
    MSGPUT("The delete action: " + act + " is not implemented.");
    MSGUSE(1);
    return;
  }
  // Built for the common kinds alone and kept until PCDELF returns, so it spans both the listing
  // and the deletions. It is destroyed before SAVED, which was declared earlier.
  std::optional<resp::cmd::InCommon> common;
  if (k->common) common.emplace();
  const std::string kind = FPadded(k->text, 23);
  if (resp::cmd::EndsWith(act, "Fil")) {
    const std::vector<std::string> names = resp::cmd::Names(std::string(k->table) + ".NAM", k->list_type);
    if (names.empty()) {
      XSUNDF(ident, st);
      // Deleting the last object leads to an empty list at the next fill, which is no error then.
      // The flag is used up here, so a second empty fill gives the message and status 1.
      if (Deleted()) {
        Deleted() = false;
        return;
      }
      MSGPUT("No " + kind + " exist, thus none can be deleted.");
      MSGUSE(1);
      status = 1;
      return;
    }
    if (ident == "Name") {
      status = resp::cmd::PutNames(ident, names) ? 0 : 1;
    } else {
      std::vector<int> numbers;
      // Rows keep the order of the names, and a name without a readable number becomes 0.
      for (const std::string& n : names) numbers.push_back(NumberOf(n));
      int stored = 0;
      XSPIVC(ident, numbers.data(), static_cast<int>(numbers.size()), stored, st);
      status = st == 0 ? 0 : 1;
    }
    return;
  }
  if (!resp::cmd::EndsWith(act, "Acc")) {
    resp::cmd::Illegal("PCDELF", act);
    status = 1;
    return;
  }
  std::vector<std::string> chosen, shown;
  if (ident == "Numb") {
    // Reached when a named kind fell back to "Numb" because only that item was held. Without a
    // label kind EFNLAB cannot turn the numbers into names.
    if (k->label == 0) {
      resp::cmd::Say({"PROGRAMMING ERROR: PCDELF does not know which", "integer OPT value to pass to RGENAM when",
                      "deleting: " + kind},
                     5);
      status = 1;
      return;
    }
    // A selection emptied by the user leaves no value: no rows.
    std::vector<int> numbers;
    if (!ui::GetIntColumn(ident, numbers, 2000)) {
      status = 1;
      return;
    }
    for (int number : numbers) {
      std::string label(8, ' ');
      int s2 = 0;
      // The label has the eight characters that RSDELF uses as key, while the message shows the
      // plain number the user picked.
      EFNLAB(k->label, number, FText(label), s2);
      chosen.push_back(label);
      shown.push_back(std::to_string(number));
    }
  } else {
    std::vector<std::string> names;
    if (!ui::GetTextColumn(ident, names, 72, 72)) {
      status = 1;
      return;
    }
    for (const std::string& name : names) {
      chosen.emplace_back(FTrim(name));
      shown.push_back(chosen.back());
    }
  }
  // An emptied selection is refused as an emptied table is: the command
  // ends, not asked again.
  if (chosen.empty()) {
    resp::cmd::Say({"No " + kind + " has been selected", " "}, 2);
    status = 1;
    return;
  }
  // An object that cannot be deleted is a refusal; the others are deleted.
  bool deleted = false;
  // Each object has its own status, so one refusal does not stop the rest. If the second of three
  // fails, two changes are noted, the quiet flag is set and STATUS is still 1.
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    int s2 = 0;
    RSDELF(chosen[i], k->type, s2);
    MSGPUT(std::string(s2 == 0 ? "Deleted " : "Cannot delete ") + kind + ": $$$$$$$$");
    MSGTXT(shown[i]);
    MSGUSE(0);
    if (s2 == 0) {
      rt::NoteChange();
      deleted = true;
    } else {
      status = 1;
    }
  }
  if (deleted) Deleted() = true;
}
