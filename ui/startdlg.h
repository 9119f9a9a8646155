// The journal and database start dialog: the start item of the menu
// description turned into a dialog that asks for a file prefix, a file
// name and a status Old or New. In line mode it is answered from the
// arguments PREFIX, NAME and STATUS, then from the console.
#pragma once

struct MenuItem;

// Builds the start dialog under the Root from its start item; the start
// item's ActTxt, CbkUpd, CbkAcc and UpperCase are passed on to it.
MenuItem* FiJnlDbsCreate(MenuItem* root);
// New texts (caller frees).
char* FiJnlDbsFilename(MenuItem* root);
char* FiJnlDbsStatus(MenuItem* root);
char* FiJnlDbsExtension();
void FiJnlDbsSetStatus(const char* status);
// -1 without a start item; else 1 answered, 0 not answered.
int FiJnlDbsAsk();

namespace ui::startdlg {
MenuItem* Dialog();
// True while the start dialog is being answered.
bool Running();
void ResetForTests();
}  // namespace ui::startdlg
