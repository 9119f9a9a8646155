// FILE READ: the command and the opening of an interface file.
#include "response/app/file_read.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "dhs/dhs.h"
#include "environment/scatter_file.h"
#include "environment/tables.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "response/app/file_read_internal.h"
#include "response/app/wamit.h"
#include "response/compute/frequency_rows.h"
#include "response/store/bodies.h"
#include "response/store/tables.h"
#include "runtime/messages/messag.h"
#include "runtime/system/dates.h"
#include "runtime/system/failures.h"
#include "runtime/system/run_start.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "ui/appif.h"

namespace {

constexpr int kMaxGroups = 10;       // body numbers of one file
constexpr int kMaxConditions = 10;   // conditions of one body
constexpr int kMaxDataSets = 10;     // data sets of a database, the common area included
constexpr int kHeadingsListed = 20;  // refused headings said one a line; more are said in runs

// The record kinds that FILE READ reads, every word of which is a number
// (the body names and the scatter diagrams' names are text records).
constexpr std::string_view kNumberKinds[] = {"WGLOBDEF", "WBODCON",  "WDRESREF", "WFKPOINT", "WFLUIDKN", "WBODY",
                                             "WSECTION", "W1SFORCE", "W1EXFORC", "W1MOTION", "W2HDRIFT", "W2MDRIFT",
                                             "W1MATRIX", "WGRESPON", "W2EXFDIF", "W2EXFSUM", "W1PANPRE", "WPANPRE",
                                             "W2MOTDIF", "W2MOTSUM", "WSCATTER"};

struct BodyGroup {
  int body = 0;
  std::vector<float> speeds;
  std::vector<int> conds;
  std::string name;  // upper case, without trailing blanks
  std::string text;  // 72 characters
  int data_set = 0;
};

// The last line of a refusal, delivered at level 2.
void Terminated() { MSGPLN("The FILE READ command is terminated", 2); }

void TooLarge(int limit) {
  MSGPUT("Number of bodies or data sets stored in the same data base");
  MSGPUT("is too large. Maximum number including common area is $$$");
  MSGINT(limit);
  Terminated();
  MSGUSE(2);
}

void TooManyInFile(const char* what, int limit) {
  MSGPUT(std::string("Number of ") + what + " in the interface file");
  MSGPUT("is too large. Maximum number is $$$");
  MSGINT(limit);
  Terminated();
  MSGUSE(2);
}

// The number of SUP records (data sets).
int DataSets() {
  int cur = 0, st = 0;
  GETCDR(cur);
  SETCDR(1, st);
  int t = 0, f = 0, k = 0, n = 0;
  DSNAME(FPadded("SUP.NAM", 16), t, f, k, st);
  if (st == 0) DSNREC(t, n);
  SETCDR(cur, st);
  return n;
}

// The position of body NAME in the body list (SUP key order without the
// common area), through the owner code of the pair NAME-OTHER.
std::pair<int, int> Positions(const std::string& a, const std::string& b) {
  std::string code(5, ' '), b1(16, ' '), b2(16, ' ');
  int st = 0;
  BODLST(a + "-" + b, FText(code), FText(b1), FText(b2), st);
  if (st != 0 || code[2] != '.') return {0, 0};
  auto num = [](std::string s) {
    try {
      return std::stoi(s);
    } catch (...) {
      return 0;
    }
  };
  return {num(code.substr(0, 2)), num(code.substr(3, 2))};
}

// The number of the data set named NAME (-1 when its directory is not
// open); 0 when there is none.
int DataSetNamed(const std::string& name) {
  int cur = 0, st = 0, n = 0;
  GETCDR(cur);
  SETBOD(name, st);
  if (st == 0) GETCDR(n);
  if (st != 0 && st != 1) n = -1;
  SETCDR(cur, st);
  return n;
}

// A body whose name is a data set already, or is given twice in the file.
void NameTaken(const std::string& name, int data_set) {
  MSGPUT("Body " + name + " of the interface file cannot be stored:");
  if (data_set > 0) {
    MSGPUT("the data base already holds data set " + std::to_string(data_set) + " of that name");
  } else if (data_set < 0) {
    MSGPUT("the data base already holds a data set of that name");
  } else {
    MSGPUT("the interface file holds two bodies of that name");
  }
  Terminated();
  MSGUSE(2);
}

void CannotCreate(const std::string& name) {
  MSGPUT("The data base directory of body " + name + " cannot be created");
  Terminated();
  MSGUSE(2);
}

// Creates directory N of the model database for body NAME; false after
// the report naming the body.
bool MakeDirectory(int unit, int n, const std::string& name) {
  std::string title = FPadded("Body directory: " + name, 72);
  int mxtab = 96, mxfld = 288, msdir = 0, st = 0;
  DSDIRO(unit, n, JNEWRW, 0, JCOMON, FText(title), mxtab, mxfld, msdir, st);
  if (st == 0) DEDIDT(st);
  if (st == 0) DEDYDF(st);
  if (st == 0) RSDTAB(st);
  if (st == 0) EFDFUN(st);
  if (st == 0) DSDIRU(unit, n, 0, "      ", st);
  if (st == 0) DEDCID(st);
  if (st == 0) return true;
  CannotCreate(name);
  return false;
}

// The step of the command; the file is open from the source's opening on.
class FileRead {
 public:
  int Accept() {
    int st = 0;
    GETCDR(saved_);
    DAGEIC("FIL DBS UNIT", unit_);
    std::string fmt(20, ' '), prefix(72, ' '), name(72, ' ');
    XSGALT("Format", FText(fmt), st);
    if (st != 0) return End();
    std::string f3 = fmt.substr(0, 3);
    if (f3 != "KIF" && f3 != "KIN" && f3 != "KIU") f3 = "MIT";
    XSGTXT("Prefix", FText(prefix), st);
    if (st == 0) XSGTXT("Name", FText(name), st);
    if (st != 0) return End();
    int file = 0;
    if (f3 == "MIT") {
      WAMRED(prefix, name, file, st);
    } else {
      OPNRIF(prefix, name, FPadded(f3, 20), file, st);
    }
    if (st != 0) return End();
    open_ = true;
    return Transfer();
  }

 private:
  // A refused or failed read: the data set current before it is current
  // again, as after every other command, so that the commands after it
  // (and their journal lines replayed, which do not hold it) act on the
  // same one.
  int End() {
    if (open_) {
      int e = 0;
      CLOS73(0, e);
    }
    int st = 0;
    SETCDR(saved_, st);
    return 1;
  }

  // Groups the conditions by body number; false after a report when the
  // file holds more than the table takes.
  bool Groups() {
    int size = 0;
    if (resp::rif::Count("WBODCON", &size) == 0) return true;
    for (int ref = 1;; ++ref) {
      const resp::rif::Rec r = resp::rif::Read("WBODCON", {ref});
      if (!r.found()) break;
      const int body = r.i(3), ntrip = std::max(r.i(4), 0);
      bool has = false;
      float speed = 0;
      for (int t = 0; t < ntrip && 5 + 3 * t + 2 <= static_cast<int>(r.w.size()); ++t) {
        if (r.i(5 + 3 * t) == 1 && !has) {
          speed = r.at(7 + 3 * t);
          has = true;
        }
      }
      auto g = std::find_if(groups_.begin(), groups_.end(), [&](const BodyGroup& b) { return b.body == body; });
      if (g == groups_.end()) {
        if (static_cast<int>(groups_.size()) == kMaxGroups) {
          TooManyInFile("bodies", kMaxGroups);
          return false;
        }
        groups_.push_back({body, {}, {}, {}, {}, 0});
        g = groups_.end() - 1;
      }
      if (static_cast<int>(g->conds.size()) == kMaxConditions) {
        TooManyInFile("conditions of one body", kMaxConditions);
        return false;
      }
      if (!has) {
        MSGPUT("Body condition $$$ of the interface file gives no forward speed;");
        MSGINT(ref);
        MSGPUT("forward speed 0 is used");
        MSGUSE(1);
      }
      g->speeds.push_back(speed);
      g->conds.push_back(r.i(2));
    }
    return true;
  }

  int Transfer() {
    int st = 0;
    if (!Groups()) return End();
    if (!groups_.empty()) {
      int multiple = 0;
      DAGEIC("MULTIPLE BODY", multiple);
      if (multiple > 0) {
        MSGPUT("The DALMURIN data base may only contain one multiple body");
        MSGPUT("solution or one or several single bodies");
        Terminated();
        MSGUSE(2);
        return End();
      }
      const int count = DataSets();
      if (count >= kMaxDataSets || count + static_cast<int>(groups_.size()) > kMaxDataSets) {
        TooLarge(kMaxDataSets);
        return End();
      }
      if (count > 1 && groups_.size() > 1) {
        MSGPUT("It is not allowed to store a multiple body solution");
        MSGPUT("on the same data base as one or several single bodies");
        Terminated();
        MSGUSE(2);
        return End();
      }
      if (!Headings() || !Numbered(count)) return End();
    }
    const bool scatter = resp::rif::Count("WSCATTER") > 0;
    // A read is stored whole or not at all: the database is saved before
    // its first write, and a write that fails takes it back to that save.
    if ((!groups_.empty() || scatter) && !SavedBefore()) return End();
    const long mark = db::WriteMark();
    const bool stored = groups_.empty() || Bodies(mark);
    if (stored && scatter) {
      MSGPUT(" ");
      MSGPUT("Transferring scatter diagrams");
      MSGPUT(" ");
      MSGUSE(0);
      int cur = 0;
      GETCDR(cur);
      SETCDR(1, st);
      EFRSCT(st);
      SETCDR(cur, st);
    }
    if (const int failure = db::WriteFailedSince(unit_, mark); failure != 0) return TakenBack(failure);
    // A body stored: a read that fails afterwards (a heading left out, a
    // body whose directory cannot be made) is journaled, so that its replay
    // stores the same.
    if (bodies_ > 0) rt::NoteChange();
    if (!stored) return End();
    // Said once the read has ended: a write that fails in a later body
    // takes the earlier ones back too.
    if (bodies_ > 0) {
      MSGPUT("Transfer of body data completed");
      MSGPUT(" ");
      MSGUSE(0);
      Current();
    }
    int e = 0;
    CLOS73(0, e);
    open_ = false;
    return failed_ ? 1 : 0;
  }

  // Saves the database before the read's first write; false after a report
  // when the save fails.
  bool SavedBefore() {
    int ierr = 0;
    DSDBFS(unit_, 2, ierr);
    if (ierr == 0) return true;
    MSGPUT("The data base cannot be saved before the interface file is read:");
    MSGPUT("nothing of the file is stored");
    Terminated();
    MSGUSE(2);
    return false;
  }

  // A write of the read failed with I/O status FAILURE: the database goes
  // back to its save before the read, and the read fails.
  int TakenBack(int failure) {
    int ierr = 0;
    db::TakeBackToSave(unit_, ierr);
    MSGPUT("The data base could not be written:");
    if (failure > 0) MSGOPR(failure);
    MSGPUT(ierr == 0 ? "nothing of the interface file is stored; the data base is as before the command"
                     : "the data base could not be taken back: it opens next time as of its last save");
    Terminated();
    MSGUSE(2);
    return End();
  }

  // Whether the headings of the file can be listed, as every body's
  // transfer needs them, and the transfer functions of one of them can be
  // stored; false after a report, before anything is written. A heading
  // whose transfer functions cannot be stored (more frequencies than a
  // record holds) is said, and the read fails without it.
  bool Headings() {
    std::vector<int> ids(resp::rif::kMaxHeadings);
    std::vector<float> heads(resp::rif::kMaxHeadings);
    int n = 0, st = 0;
    WDRLST("HEAD", resp::rif::kMaxHeadings, n, ids.data(), heads.data(), st);
    if (st != 0) {
      MSGPUT("The wave headings of the interface file cannot be read:");
      MSGPUT(st == 1 ? "more than 360 headings" : "the interface file cannot be read");
      Terminated();
      MSGUSE(2);
      return false;
    }
    std::vector<std::pair<float, int>> sorted;
    for (int k = 0; k < n; ++k) sorted.emplace_back(resp::rif::Degrees(heads[k]), ids[k]);
    std::sort(sorted.begin(), sorted.end());
    const resp::rif::Index& x = resp::rif::References();
    // The refused headings, as positions in SORTED, and their counts of
    // frequencies (0: a reference does not pair the heading with one).
    std::vector<std::pair<std::size_t, int>> refused_at;
    for (std::size_t k = 0; k < sorted.size(); ++k) {
      const int id = sorted[k].second;
      if (resp::rif::HeadingTransferable(id)) continue;
      const auto refs = x.by_heading.find(id);
      const bool bad = x.bad_heading.count(id) != 0 || refs == x.by_heading.end();
      refused_at.emplace_back(k, bad ? 0 : static_cast<int>(refs->second.size()));
    }
    const int refused = static_cast<int>(refused_at.size());
    if (refused <= kHeadingsListed) {
      // Each refused heading on a line of its own, in ascending order.
      for (const auto& [k, count] : refused_at)
        MSGPLN(resp::compute::HeadingText("Interface file", sorted[k].first) + ": " + Reason(count), 2);
    } else {
      // Else those of one count together.
      std::map<int, std::vector<std::size_t>> by_count;
      for (const auto& [k, count] : refused_at) by_count[count].push_back(k);
      for (const auto& [count, at] : by_count) SayRefused(sorted, at, count);
    }
    if (refused == 0) return true;
    if (refused == n) {
      MSGPLN("No transfer function of the interface file can be stored", 2);
      Terminated();
      MSGUSE(2);
      return false;
    }
    MSGPLN("No transfer functions are stored at these headings", 2);
    MSGUSE(2);
    failed_ = true;
    return true;
  }

  // Why a heading whose references pair it with COUNT frequencies (0: not
  // each with one frequency) cannot be stored.
  static std::string Reason(int count) {
    return count == 0 ? std::string("a response reference does not pair it with one frequency")
                      : resp::compute::TooManyFrequencies(count);
  }

  // The headings at positions AT of SORTED, which hold COUNT frequencies
  // (0: a reference does not pair them with one frequency), said in a few
  // lines (broken by the message module): their count and the runs of
  // consecutive headings of the file.
  static void SayRefused(const std::vector<std::pair<float, int>>& sorted, const std::vector<std::size_t>& at,
                         int count) {
    if (at.size() == 1) {
      MSGPLN(resp::compute::HeadingText("Interface file", sorted[at[0]].first) + ": " + Reason(count), 2);
      return;
    }
    const std::string n = std::to_string(at.size()) + " headings";
    std::string said = count == 0 ? n + " (" : n + " hold " + std::to_string(count) + " frequencies (";
    for (std::size_t i = 0; i < at.size();) {
      std::size_t j = i;
      while (j + 1 < at.size() && at[j + 1] == at[j] + 1) ++j;
      said += resp::compute::HeadingDegrees(sorted[at[i]].first);
      if (j > i) said += " to " + resp::compute::HeadingDegrees(sorted[at[j]].first);
      i = j + 1;
      if (i < at.size()) said += ", ";
    }
    said += count == 0 ? "): a response reference does not pair each with one frequency"
                       : "); at most " + std::to_string(resp::kMaxFrequencies) + " can be stored";
    MSGPLN(said, 2);
  }

  // Names the bodies and gives them the data sets after the COUNT ones
  // stored; false after a report, before anything is written, when a name
  // is a data set already or is given twice, or when one of those
  // directories cannot be created (the fatigue application's result
  // directories follow its superelement's).
  bool Numbered(int count) {
    int n = count;
    for (BodyGroup& b : groups_) {
      std::string name(16, ' '), text(72, ' ');
      std::vector<FText> lines = {FText(text)};
      int ref = b.body, nname = 0, nline = 0, ierr = 0;
      GTXT73("TDBODNAM", &ref, 1, FText(name), nname, 1, lines, nline, ierr);
      if (ierr != 0 || nname < 1) {
        name = FPadded("BODY" + std::to_string(n).substr(0, 4), 16);
        text = FPadded("Body stored in data set " + std::to_string(n).substr(0, 4), 72);
      } else if (nline < 1) {
        text = std::string(72, ' ');
      }
      BRUPCA(FText(name));
      b.name = std::string(FTrim(name));
      b.text = text;
      b.data_set = ++n;
    }
    for (auto b = groups_.begin(); b != groups_.end(); ++b) {
      const int existing = DataSetNamed(b->name);
      const bool twice = std::any_of(groups_.begin(), b, [&](const BodyGroup& a) { return a.name == b->name; });
      if (existing != 0 || twice) {
        NameTaken(b->name, existing);
        return false;
      }
    }
    for (const BodyGroup& b : groups_) {
      if (!db::DirectoryFree(unit_, b.data_set)) {
        CannotCreate(b.name);
        return false;
      }
    }
    return true;
  }

  // Stores the bodies; false when a body's directory cannot be created or
  // a write fails after MARK (the bodies stored before counted in bodies_).
  bool Bodies(long mark) {
    int st = 0;
    float gravity = 9.81f, density = 1025.0f, depth = 0.0f;
    const resp::rif::Rec g = resp::rif::Read("WGLOBDEF", {1});
    if (g.found()) {
      gravity = g.at(2);
      density = g.at(3);
      depth = g.i(4) != 0 ? g.at(5) : 0.0f;
      DACHRC("GRAVITY", gravity);
      DACHRC("WATER DENSITY", density);
    } else {
      DAGERC("GRAVITY", gravity);
      DAGERC("WATER DENSITY", density);
    }
    const bool multiple = groups_.size() > 1;
    if (multiple) DACHIC("MULTIPLE BODY", 1);
    const auto failed = [&] { return db::WriteFailedSince(unit_, mark) != 0; };
    for (std::size_t i = 0; i < groups_.size(); ++i) {
      const BodyGroup& b = groups_[i];
      const std::string name = FPadded(b.name, 16);
      const int n = b.data_set;
      MSGPUT(" ");
      MSGPUT("Transferring data for body $$$$$$$$$$$$$$$$");
      MSGTXT(b.name);
      MSGPUT(" ");
      MSGUSE(0);
      if (!MakeDirectory(unit_, n, b.name)) return false;
      TRABOD(name, b.text, b.body, static_cast<int>(b.conds.size()), b.speeds.data(), b.conds.data(), gravity, density,
             depth, st);
      if (failed()) return false;
      if (st != 0) failed_ = true;
      TRAMAT(static_cast<int>(i) + 1, static_cast<int>(i) + 1, b.conds.data(), b.conds.data(), depth, st);
      SETCDR(1, st);
      std::string date(72, ' ');
      BRDATE(FText(date.data(), 11));
      PUTSUP(name, -1, -1, b.text, -1, n, date, 0, st);
      if (failed()) return false;
      ++bodies_;
    }
    if (multiple) {
      MSGPUT("Transferring matrices for coupled bodies");
      MSGPUT(" ");
      MSGUSE(0);
      for (const BodyGroup& a : groups_) {
        for (const BodyGroup& b : groups_) {
          if (&a == &b) continue;
          const auto [pa, pb] = Positions(a.name, b.name);
          TRAMAT(pa, pb, a.conds.data(), b.conds.data(), depth, st);
        }
      }
    }
    return !failed();
  }

  // The last body is the current one, also when the file held one body.
  void Current() {
    int st = 0;
    SETCDR(groups_.back().data_set, st);
    DACHTC("BODY NAME", groups_.back().name);
    MSGPUT("Current body is now: $$$$$$$$$$$$$$$$");
    MSGTXT(groups_.back().name);
    MSGUSE(0);
  }

  int saved_ = 1, unit_ = 0;
  int bodies_ = 0;  // bodies stored
  bool open_ = false, failed_ = false;
  std::vector<BodyGroup> groups_;
};

}  // namespace

void PCREAD(FText action, int& status) {
  status = 0;
  const std::string step(action.size() >= 11 ? action.view().substr(8, 3) : std::string_view());
  if (step == "Upd") {
    std::string prefix(72, ' ');
    DAGETC("FIL RIF PRFX", FText(prefix));
    int st = 0;
    XSPTXT("Prefix", prefix, st);
    if (st == 0) XSPTXT("Name", "G1", st);
    if (st != 0) {
      SETCDR(1, st);
      status = 1;
    }
    return;
  }
  if (step == "Acc") {
    FileRead r;
    status = r.Accept();
    return;
  }
  MSGPUT("Callback to S/R PCREAD is illegal. Action code:");
  MSGPUT(action.view());
  MSGUSE(5);
  status = 1;
}

void OPNRIF(std::string_view prefix, std::string_view name, std::string_view format, int& file, int& status) {
  status = 0;
  file = 1;
  int unit = 0;
  DAGEIC("SCRATCH RIF", unit);
  const std::string f3(FTrim(format.substr(0, std::min<std::size_t>(3, format.size()))));
  const std::string ext = "." + f3;
  const std::string dir(FTrim(prefix)), nam(FTrim(name));
  const std::string path = dir + nam + ext;
  auto cannot = [&](const char* what) {
    MSGPUT(what);
    MSGPUT(FPadded(path, 90));
    MSGUSE(2);
    status = -1;
  };
  if (path.size() > resp::rif::kMaxPath) {
    cannot("The name of the Results Interface File is too long:");
    return;
  }
  if (f3 == "KIN") {
    std::string st = "OLD     ";
    OPEN73(1, dir, nam, ext, FText(st));
    if (FTrim(st) == "EMPTY" || FTrim(st) == "ERROR") {
      cannot("Cannot open Results Interface File");
      return;
    }
    int isup = 0, ierr = 0;
    CSEL73(isup, ierr);
    if (ierr != 0) {
      cannot("Cannot set current Result Interface File");
      return;
    }
    // A damaged record is refused before anything of the file is stored, as
    // the copy of a sequential file refuses it: a double-width number that
    // no single holds, or a single-width word of a record of numbers that is
    // not a finite number.
    if (!kif::DoubleRecordsRead(resp::rif::kBuffer) || !kif::NumberRecordsRead(kNumberKinds, resp::rif::kBuffer)) {
      cannot("The Result Interface File holds a damaged record:");
      return;
    }
  } else if (f3 != "KIF" && f3 != "KIU") {
    MSGPUT("Result file $$$ type does not exist");
    MSGTXT(f3);
    MSGUSE(2);
    status = -1;
    return;
  } else {
    const bool formatted = f3 == "KIF";
    if (rt::InquireUnit(unit).open) {
      MSGPUT("The unit $$$$$$ for reading Result Interface Files (SCRATCH RIF)");
      MSGINT(unit);
      MSGPUT("is in use; the file is not read");
      MSGUSE(2);
      status = -1;
      return;
    }
    int ios = 0;
    BROPRD(unit, dir, nam, ext, " ", formatted ? "FORMATTED" : "UNFORMATTED", ios);
    if (ios != 0) {
      cannot("Cannot open Result Interface File");
      return;
    }
    std::string st = "SCRATCH ";
    OPEN73(1, "", "", ".KIN", FText(st));
    if (FTrim(st) == "ERROR") {
      rt::CloseUnit(unit);
      MSGPUT("Cannot open scratch kin file");
      MSGUSE(2);
      status = -1;
      return;
    }
    const DhsInt failed_writes = dhs::FailedWrites();
    int in = unit, out = 1, ierr = 0;
    STAT73(in, formatted ? "FORMATTED" : "UNFORMATTED", out, "TIRPEL", 0, ierr);
    RIFPTB(ierr);
    if (ierr < 0) status = -1;
    std::vector<float> buf(resp::rif::kBuffer);
    // Every record up to IEND; a walk that reads nothing new ends at the
    // end of the file.
    while (status == 0) {
      std::string kind(8, ' ');
      int nw = 0, mx = resp::rif::kBuffer;
      GREC73(FText(kind), nw, buf.data(), mx, ierr);
      if (ierr < 0) {
        status = -1;
        break;
      }
      if (FTrim(kind) == "IEND" || ierr == kif::kEndOfFile) break;
      if (ierr > 0) continue;
      int room = resp::rif::kBuffer;
      PRES73(kind, std::clamp(nw, 0, resp::rif::kBuffer), buf.data(), room, ierr);
      if (ierr < 0) status = -1;
    }
    if (status != 0) {
      MSGPUT("The Result Interface File cannot be copied:");
      MSGPUT(FPadded(path, 90));
      if (dhs::FailedWrites() != failed_writes) {
        MSGPUT("The scratch copy could not be written:");
        MSGOPR(rt::IoStatusOfErrno(dhs::LastFailedWrite().error, rt::kIoWriteError));
      }
      MSGUSE(2);
      // The partial copy closed gives its space back: it is a scratch file.
      int e = 0;
      CLOS73(0, e);
      rt::CloseUnit(unit);
      return;
    }
    rt::CloseUnit(unit);
  }
  int in = 1, out = 1, ierr = 0;
  STAT73(in, "TIRPEL", out, "TIRPEL", 0, ierr);
}
