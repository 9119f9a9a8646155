// Helpers of the command callbacks of the response statistics: the data
// set current on entry, action-text parts, name and direction lists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "response/app/file_read_internal.h"
#include "runtime/text/ftext.h"

namespace resp::cmd {

// Makes the data set current on construction current again on every way
// out.
class SavedDataSet {
 public:
  SavedDataSet();
  ~SavedDataSet();
  SavedDataSet(const SavedDataSet&) = delete;
  SavedDataSet& operator=(const SavedDataSet&) = delete;
  int number() const { return dir_; }

 private:
  int dir_ = 0;
};

// Makes the common area current for its lifetime, then the directory
// current before.
class InCommon {
 public:
  InCommon();
  ~InCommon();
  InCommon(const InCommon&) = delete;
  InCommon& operator=(const InCommon&) = delete;

 private:
  int dir_ = 0;
};

// The action text trimmed; its first seven characters; characters 9 to 11.
std::string Act(FText action);
std::string Prefix(const std::string& act);
std::string Part(const std::string& act);
bool EndsWith(const std::string& act, std::string_view tail);  // any case

// "Callback to S/R NAME is illegal. Action code:" and the action, level 5.
void Illegal(std::string_view routine, const std::string& act);

// Names of key field FIELD with TYPE (RSTFNL), up to 2000.
std::vector<std::string> Names(std::string_view field, std::string_view type);
// Puts NAMES under IDENT as a text vector of 72 characters; false when the
// put fails.
bool PutNames(std::string_view ident, const std::vector<std::string>& names);
// Fills IDENT with the names of FIELD and TYPE (in the common area when
// COMMON). None: EMPTY reported (level 2), a new try asked, status 1.
int FillNames(std::string_view ident, std::string_view field, std::string_view type, bool common,
              std::string_view empty);
// The wave directions (degrees) of the common area under IDENT.
int FillDirections(std::string_view ident);

// Reports LINES at LEVEL.
void Say(std::initializer_list<std::string_view> lines, int level);

// What the command callbacks keep between calls; ResetForTests sets it
// as at program start.
struct Kept {
  // CHANGE: the response variable, direction, Froude number and wave
  // spectrum being changed, between the calls of its dialog.
  struct Change {
    std::string variable = std::string(8, ' ');
    float direction = 0, froude = 0;
    std::string spectrum = std::string(8, ' ');
  } change;
  // DELETE: the last accept deleted, so that the next empty fill is quiet.
  bool deleted = false;
};
Kept& KeptState();

// The prints' reset, called by ResetForTests.
void ResetPrintsForTests();

}  // namespace resp::cmd
