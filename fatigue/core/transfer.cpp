// FILE OPEN and FILE TRANSFER.
#include "fatigue/core/transfer.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/sets/travem.h"
#include "database/settings/zenfor.h"
#include "dhs/dhs.h"
#include "fatigue/core/core_internal.h"
#include "fatigue/core/session.h"
#include "fatigue/core/tables.h"
#include "frame/positions.h"
#include "frame/superelements.h"
#include "frame/tables.h"
#include "interface_files/toolkit/kif_queries.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"
#include "runtime/system/files.h"
#include "runtime/system/unit_files.h"
#include "runtime/text/ftext.h"
#include "ui/appif.h"

namespace sf {
namespace {

// Width in characters of the path, name, route and description texts. They are blank-padded to it,
// and stored and entered names are compared at this full width.
constexpr int kText = 72;

// One row of the superelement listing. The key is what the dialog offers and returns, hie is what
// CSEL73 takes to select the superelement, and a route beginning with '-' marks a row that cannot
// be transferred.
struct Entry {
  int key = 0, typ = 0, idx = 0, hie = 0;
  std::string route, data, name;
};

// What one callback leaves for the next: List fills the listing and the offered keys, and a later
// Transfer looks its key up there. The offered keys are those of the rows whose route does not
// begin with '-'.
struct TransferState {
  std::vector<Entry> listing;
  std::vector<int> offered;
  int results_file = 0;
  std::string superelement = Pad("", 16);
  std::string loadset = Pad("", 16);
  std::string description = Pad("", kText);
};

TransferState& T() {
  static TransferState t;
  return t;
}

// Steps of one call.
enum Step : unsigned { kFill = 1, kOpen = 2, kList = 4, kTransfer = 8, kCases = 16, kAll = 32, kListFill = 64 };

// Finds the steps by searching for the word anywhere in the action, so text around it does not
// matter, and the first table row that matches wins. "Rea+Sel+Upd" gives kOpen | kList, 2 + 4 = 6.
// An action without a known word gives 0, which SFRESF reports as not implemented.
unsigned Dispatch(std::string_view action) {
  static const struct {
    const char* word;
    unsigned steps;
  } table[] = {{"Opn+Upd", kFill},
               {"Rea+Upd", kFill},
               {"Opn+Acc", kOpen},
               {"Rea+Acc", kOpen | kTransfer | kCases | kAll},
               {"Rea+Sal+Acc", kTransfer | kCases},
               {"Rea+Sel+Upd", kOpen | kList},
               {"Rea+Sel+Sup+Fil", kListFill},
               {"Rea+Sel+Acc", kTransfer | kCases},
               {"Tra+Upd", kList},
               {"Tra+Sup+Fil", kListFill},
               {"Tra+Acc", kTransfer | kCases}};
  for (const auto& t : table)
    if (action.find(t.word) != std::string_view::npos) return t.steps;
  return 0;
}

// The failure report of a user-interface, toolkit or database call.
void ReadError(std::string_view routine, int status) {
  MSGPUT("An error occured during the reading of Results File");
  MSGPUT("Routine SFRESF, Call to $$$$$$, Status = $$$$$");
  // These two calls fill the $ fields of the line above in order, the routine first and then the
  // status.
  MSGTXT(routine);
  MSGINT(status);
  MSGPUT("Please contact your local KALIX representative");
  MSGUSE(0);
}

// STOP only decides whether the last line ends with a full stop; the wording is otherwise the same
// for both callers.
void OnlyOneFile(bool stop) {
  MSGPUT("Only");
  MSGAIN(1, 1);
  MSGATX(1, "Results File may be connected to the");
  MSGATX(1, "database. The FILE OPEN command you");
  MSGATX(1, stop ? "have just issued is ignored." : "have just issued is ignored");
  MSGUSE(3);
}

void NoFileOpen() { Say(3, {"No interface file is open.", "Use command File Open to identify file."}); }

// Gives up the toolkit's selection of results file number FILE and closes
// its MD-file.
void Release(int file) {
  // The toolkit takes the negated file number here. The status is not looked at, because the
  // caller is already refusing the file.
  int unit = -file, none = 0, ierr = 0;
  STAT73(unit, "TIRPEL", none, "DEFAULT", 0, ierr);
  MACL02(file);
}

// True when a superelement has been transferred into the database: the
// data set current at entry is one, or a SUP record names one.
bool SuperelementPresent(int saved) {
  // Data set 1 is the common one, so a number above 1 belongs to a superelement.
  if (saved > 1) return true;
  const Fld dds = F("SUP.DDS");
  for (int rec = Next(dds, -1); rec > 0; rec = Next(dds, rec))
    if (Int(dds, rec) > 1) return true;
  return false;
}

// One run of the callback. It holds the step bits and the data set that SFRESF must make current
// afterwards, which changes only when Transfer has registered a superelement.
class Call {
 public:
  Call(unsigned steps, int saved) : steps_(steps), saved_(saved) {}

  // Runs the steps; false after a refusal or failure (reported).
  bool Run() {
    // The order is fixed by this code and not by the action word: a file is opened before it is
    // listed, and the geometry is transferred before its result cases.
    if ((steps_ & kFill) && !Fill()) return false;
    if ((steps_ & kOpen) && !Open()) return false;
    if ((steps_ & kList) && !List()) return false;
    if (steps_ & kCases) {
      // The FText is laid over the stored description, so the dialog's text lands in the state,
      // where Cases picks it up after the transfer.
      FText d(T().description);
      int st = 0;
      XSGTXT("Text", d, st);
    }
    if ((steps_ & kTransfer) && !Transfer()) return false;
    // Cases has no say in the outcome: a superelement whose file holds no result cases still
    // counts as transferred.
    if (steps_ & kCases) Cases();
    return true;
  }
  int saved() const { return saved_; }

 private:
  // Shows the prefix and name remembered in the settings. The fields are filled before the check
  // for a connected file, so they are set even when the call is refused.
  bool Fill() {
    FField prefix(kText), name(kText);
    DAGETC("FIL RIF PRFX", prefix);
    DAGETC("FIL RIF NAME", name);
    int st = 0;
    XSPTXT("Prefix", prefix.view(), st);
    if (st != 0) return Failed("XSPTXT", st);
    XSPTXT("Name", name.view(), st);
    if (st != 0) return Failed("XSPTXT", st);
    if (Count(F("RIF.IDX")) > 0) {
      OnlyOneFile(false);
      return false;
    }
    return true;
  }

  bool Open() {
    FField prefix(kText), name(kText), format(kText);
    int st = 0;
    XSGTXT("Prefix", prefix, st);
    // Only a negative status is a failure here; a positive one goes on with what the field holds.
    if (st < 0) return Failed("XSGTXT", st);
    XSGTXT("Name", name, st);
    if (st < 0) return Failed("XSGTXT", st);
    XSGALT("Format", format, st);
    if (st < 0) return Failed("XSGALT", st);
    std::string ext(format.view());
    const std::string_view head = format.view().substr(0, 3);
    // A known format becomes an extension, "KIN" giving ".KIN" padded to 72 characters. Other text
    // is taken as the extension as it stands.
    if (head == "KIN" || head == "KIU" || head == "KIF") ext = Pad("." + std::string(head), kText);
    // Checked before the settings are changed, so a refused name is not remembered and does not
    // reach the toolkit.
    if (!UsableFileName("Prefix", prefix.view(), kText) || !UsableFileName("Name", name.view(), kText) ||
        !UsableFileName("Extension", ext, kText))
      return false;
    DACHTC("FIL RIF PRFX", prefix.view());
    DACHTC("FIL RIF NAME", name.view());
    DACHTC("FIL RIF EXT", ext);
    const Fld idx = F("RIF.IDX"), prf = F("RIF.PRF"), nam = F("RIF.NAM");
    // Naming the connected file again is no error: its number is taken from the record and the
    // toolkit is not asked to open it a second time. This must come before the count check below,
    // which would refuse it.
    for (int rec = Previous(idx, -1); rec > 0; rec = Previous(idx, rec)) {
      if (Text(prf, rec, kText) == prefix.view() && Text(nam, rec, kText) == name.view()) {
        T().results_file = Int(idx, rec);
        MSGPUT("The file");
        MSGATX(1, prefix.trimmed());
        MSGATX(1, name.trimmed());
        MSGATX(1, "is already open.");
        MSGUSE(0);
        opened_ = true;
        return true;
      }
    }
    if (Count(idx) > 0) {
      OnlyOneFile(true);
      return false;
    }
    // The count is 0 at this point, so the file gets number 1.
    T().results_file = Count(idx) + 1;
    // The word carries the request in and the toolkit's answer out.
    FField word(20, "READ");
    OPEN73(T().results_file, prefix.trimmed(), name.trimmed(), FTrim(ext), word);
    // The toolkit opens an empty file as any other; its size tells.
    std::error_code ec;
    const std::string path =
        rt::NativePath(std::string(prefix.trimmed()) + std::string(name.trimmed()) + std::string(FTrim(ext)));
    if (word.trimmed() == "RESULTS" && std::filesystem::file_size(path, ec) == 0 && !ec) word.text().assign("EMPTY");
    const std::string answer = word.str();
    if (answer == "ERROR") {
      Say(3, {"Results file cannot be found", " "});
      return false;
    }
    if (answer == "EMPTY") {
      Say(0, {" ", "Results file is empty", "Please try again", " "});
      return false;
    }
    // The toolkit answers "RESULTS" for any old file: the walk of its
    // directory tells whether it holds results.
    if (answer != "RESULTS" || !kif::InputHoldsResults()) {
      Say(0, {" ", "Results File does not contain any Results", "You cannot use this File", " "});
      // No RIF record has been made yet, so the next FILE OPEN uses number 1 again; the refused
      // file has to give it up first.
      if (answer == "RESULTS") Release(T().results_file);
      return false;
    }
    T().loadset = Pad("NONE", 16);
    // The record is written only after the checks have passed, because the other steps take a RIF
    // record as proof that a file is open.
    SFCRIF(T().results_file, prefix.view(), name.view(), data_text_, st);
    if (st != 0) return false;
    opened_ = true;
    MSGPUT("Use command FILE TRANSFER in order to select");
    MSGATX(1, "ONE superelement");
    MSGUSE(0);
    return true;
  }

  bool List() {
    TransferState& t = T();
    if (SuperelementPresent(saved_)) {
      MSGPUT("A Superelement is already present in");
      MSGATX(1, "database.");
      MSGUSE(3);
      return false;
    }
    if (Count(F("RIF.IDX")) == 0 && !opened_) {
      NoFileOpen();
      return false;
    }
    // Selects hierarchy 0 before the superelements are listed; Transfer later selects the chosen
    // one by its own hie.
    int top = 0, st = 0;
    CSEL73(top, st);
    if (st != 0) return Failed("CSEL73", st);
    std::vector<int> list(kMaxListing);
    int n = 0;
    GESLST(1, list.data(), kMaxListing, n, st);
    if (st != 0) return Failed("GESLST", st);
    // At least one row is allocated, so the arrays have storage to point to even when the list is
    // empty.
    const int rows = std::max(n, 1);
    std::vector<int> key(static_cast<size_t>(rows)), typ(key.size()), idx(key.size()), hie(key.size());
    std::string text(static_cast<size_t>(rows * kText), ' ');
    SUPLST(n, list.data(), key.data(), typ.data(), idx.data(), hie.data(), text.data(), kText, st);
    if (st != 0) return Failed("SUPLST", st);
    // SUPLST may change n; the clamp keeps the loop below within the rows allocated above.
    n = std::clamp(n, 0, rows);
    std::string names(static_cast<size_t>(std::max(n, 1) * 16), ' ');
    FPRSUP(n, typ.data(), idx.data(), hie.data(), text.data(), kText, names.data(), 16);
    // Cleared only now, so a failed call above leaves the earlier listing usable.
    t.listing.clear();
    t.offered.clear();
    for (int i = 0; i < n; ++i) {
      Entry e;
      e.key = key[static_cast<size_t>(i)];
      e.typ = typ[static_cast<size_t>(i)];
      e.idx = idx[static_cast<size_t>(i)];
      e.hie = hie[static_cast<size_t>(i)];
      // The texts lie end to end in one string: row 2 has its route at character 144 and its name
      // at character 32.
      e.route = text.substr(static_cast<size_t>(i * kText), kText);
      e.name = names.substr(static_cast<size_t>(i * 16), 16);
      t.listing.push_back(e);
      if (e.route[0] != '-') t.offered.push_back(e.key);
    }
    return true;
  }

  // Copies one superelement into a new data set. It relies on the listing of an earlier List call,
  // and refuses when no file is connected or a superelement is already there.
  bool Transfer() {
    TransferState& t = T();
    t.results_file = Count(F("RIF.IDX"));
    if (t.results_file == 0) {
      NoFileOpen();
      return false;
    }
    if (SuperelementPresent(saved_)) {
      Say(3, {"A Superelement is already present in database."});
      return false;
    }
    std::vector<int> keys;
    if (steps_ & kAll) {
      keys = t.offered;
    } else {
      int key = 0, st = 0;
      // Status 0 is a single key and 1 an empty field; for other values the field is read again as
      // a list of keys.
      XSGINT("Super", key, st);
      if (st == 0) {
        keys.push_back(key);
        FText nm(t.superelement);
        XSGTXT("SupNam", nm, st);
      } else if (st == 1) {
        Say(1, {"Superelement is undefined.", "Please select superelement to transfer."});
        return false;
      } else {
        std::vector<int> v(kMaxListing);
        int n = 0;
        XSGIVC("Super", v.data(), kMaxListing, n, st);
        if (st != 0) return Failed("XSGINT", st);
        keys.assign(v.begin(), v.begin() + std::clamp(n, 0, kMaxListing));
      }
    }
    // One superelement per database: the result directories serve the
    // last one only.
    if (keys.size() != 1) {
      Say(1,
          {"Only ONE superelement can be transferred to the database.", "Please select one superelement to transfer."});
      return false;
    }
    // Data set 1 is the common one, so the superelement goes into 2.
    int dir = 2;
    Entry* last = nullptr;
    for (int k : keys) {
      Entry* e = nullptr;
      for (Entry& x : t.listing)
        if (x.key == k && x.route[0] != '-') e = &x;
      // A key missing from the listing, or one of a '-' row, is given the toolkit's own not-found
      // status, so both cases end in the same message.
      int hie = e ? e->hie : 0, st = e ? 0 : kif::kReferenceNotFound;
      if (e) CSEL73(hie, st);
      if (st == kif::kReferenceNotFound) {
        MSGPUT("Selected Superelement with key");
        MSGAIN(1, k);
        MSGATX(1, "does not exist in KIN file");
        MSGUSE(2);
        return false;
      }
      if (st != 0) return Failed("CSEL73", st);
      MSGPUT(" ");
      MSGPUT("Transferring Geometry of Superelement");
      MSGATX(3, FTrim(t.superelement));
      MSGPUT(" ");
      MSGUSE(0);
      // The new directory becomes the current one, and SFCMOD writes the model into it.
      if (!NewDirectory(dir)) return false;
      SFCMOD(st);
      if (st != 0) return false;
      // Back to the common data set before the superelement is registered.
      SETCDR(1, st);
      Entry& entry = *e;
      entry.name = t.superelement;
      entry.route = Pad("NONE", kText);
      entry.data = Pad("UNKNOWN", kText);
      FPTSUP(t.superelement, entry.typ, entry.idx, "NONE", entry.hie, dir, "UNKNOWN", t.results_file, st);
      DACHTC("SUPERELEMENT", t.superelement);
      Say(0, {"Transfer of Superelement Geometry Completed", " "});
      last = e;
      // From here SFRESF makes the new data set current on return, even if a later step fails; a
      // failure before this leaves the earlier one current.
      saved_ = dir;
      ++dir;
    }
    MSGPUT(" ");
    MSGPUT("Your current superelement is......... :");
    MSGATX(1, FTrim(last->name));
    MSGUSE(0);
    transferred_ = true;
    int st = 0;
    SFDSRS("NEW", saved_, st);
    if (st != 0) return false;
    SFDMXX("NEW", st);
    return st == 0;
  }

  // Opens data set DIR as a new directory, defines its tables and updates its entry. The later
  // calls work on the directory opened first, so the order matters and the first failure ends it.
  bool NewDirectory(int dir) {
    int unit = kDbUnit, st = 0;
    DAGEIC("FIL DBS UNIT", unit);
    std::string text = Pad("Superelement directory", kText);
    int mxtab = 96, mxfld = 288, ms = 268435456;
    DSDIRO(unit, dir, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, ms, st);
    if (st != 0) return Failed("DSDIRO", st);
    DEDIDT(st);
    if (st != 0) return Failed("DEDIDT", st);
    DEDYDF(st);
    if (st != 0) return Failed("DEDYDT", st);
    SFIUST(st);
    if (st != 0) return Failed("SFIUST", st);
    DSDIRU(unit, dir, 0, text, st);
    if (st != 0) return Failed("DSDIRU", st);
    DEDCID(st);
    if (st != 0) return Failed("DEDCID", st);
    return true;
  }

  void Cases() {
    TransferState& t = T();
    const Fld idx = F("RIF.IDX");
    const int rif = FindInt(idx, t.results_file);
    if (rif > 0) SetText(F("RIF.LSN"), rif, FTrim(t.loadset));
    // SFCRES is not told the size of this array, so it must have the full room for 2000 addresses.
    std::vector<int> records(kMaxResultCases);
    int n = 0, st = 0;
    SFCRES(t.results_file, n, records.data(), st);
    // Status 1 means that there are no usable result cases; the load set is then neither
    // registered nor announced.
    if (st != 1) {
      FPTLST(t.loadset, t.description, 0, 0, n, records.data(), st);
      SFDIRL(st);
      DACHTC("LOADSET", t.loadset);
      MSGPUT("Your current loadset is.............. :");
      MSGATX(1, FTrim(t.loadset));
      MSGPUT(" ");
      MSGUSE(0);
    }
    if (transferred_) Say(0, {" "});
  }

  // Reports the failure and gives false, so that a step can return it directly.
  bool Failed(std::string_view routine, int status) {
    ReadError(routine, status);
    return false;
  }

  unsigned steps_;
  int saved_;
  bool opened_ = false;
  bool transferred_ = false;
  // Padded to full width because SFCRIF uses the length of the text as the field width.
  const std::string data_text_ = Pad("  Uknown  ", kText);
};

}  // namespace

// Trailing blanks do not count: with a room of 72, a padded name of 72 used characters passes and
// one of 73 is refused.
bool UsableFileName(std::string_view what, std::string_view name, int room) {
  const std::string_view used = FTrim(name);
  const bool control = std::any_of(used.begin(), used.end(), [](char c) {
    // Without the cast, a byte such as 0xC5 would be negative where char is signed, and would be
    // refused as a control character.
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
  if (!control && static_cast<int>(used.size()) <= room) return true;
  MSGPUT("$$$$$$$$$ of the file name refused:");
  MSGTXT(what);
  MSGPUT(control ? "it holds a control character." : "it is longer than $$$ characters.");
  // Only the length message has a number field to fill.
  if (!control) MSGINT(room);
  MSGUSE(3);
  return false;
}

void ResetTransferForTests() { T() = TransferState{}; }

std::function<bool()> SnapshotTransferForTests() {
  // The function holds its own copy of the state, so it can be put back more than once.
  return [kept = T()] {
    T() = kept;
    return true;
  };
}

}  // namespace sf

void SFRESF(FText action, int& status) {
  status = 0;
  const unsigned steps = sf::Dispatch(action.view());
  if (steps == 0) {
    MSGPUT("Sorry, feature not implemented");
    MSGPUT("Action code :");
    MSGATX(1, action.trimmed());
    MSGPUT(" ");
    MSGUSE(1);
    status = 1;
    return;
  }
  // Filling the list needs only the keys left by an earlier List, so it is done without changing
  // the data set.
  if (steps == sf::kListFill) {
    int stored = 0;
    const std::vector<int>& keys = sf::T().offered;
    XSPIVC("Super", keys.data(), static_cast<int>(keys.size()), stored, status);
    if (status != 0) {
      sf::ReadError("XSPIVC", status);
      status = 1;
    }
    return;
  }
  int unit = sf::kDbUnit;
  DAGEIC("FIL DBS UNIT", unit);
  sf::Call call(steps, sf::CurrentDataSet());
  int st = 0;
  // The steps run with the common data set current, where the file and superelement records are
  // kept.
  SETCDR(1, st);
  const bool done = call.Run();
  // Done after a failure too, so the user is not left in the common data set.
  SETCDR(call.saved(), st);
  status = done ? st : 1;
}

void SFCRIF(int ifile, std::string_view prefix, std::string_view name, std::string_view datatext, int& status) {
  const sf::Fld idx = sf::F("RIF.IDX");
  int rec = -1;
  DSRECN(idx.tab, rec, status);
  if (status != 0) return;
  sf::SetInt(idx, rec, ifile);
  // The length of each text is taken as its field width, so callers pass padded text; Open
  // compares prefix and name at 72 characters.
  sf::SetText(sf::F("RIF.PRF"), rec, prefix, static_cast<int>(prefix.size()));
  sf::SetText(sf::F("RIF.NAM"), rec, name, static_cast<int>(name.size()));
  sf::SetText(sf::F("RIF.DAT"), rec, datatext, static_cast<int>(datatext.size()));
}

void SFIUST(int& status) {
  FDFMAT(status);
  SFDMEM(status);
  FDFJNT(status);
  FDFPOS(status);
  DMINIT("INIT");
  D1BINI("INIT");
  SFDUSE(status);
  SFDHOT(status);
  SFDRNS(status);
}

void SFCMOD(int& status) {
  // Materials come first because the members are checked against them; the sets come last because
  // they name members and joints.
  SFCMAT(status);
  if (status != 0) return;
  SFCJNT(status);
  if (status != 0) return;
  FPTDPS(status);
  if (status != 0) return;
  SFCMEM(status);
  if (status != 0) return;
  SFCSET(status);
}
