// Kinds of the tokens of a command line: the interpreter reads them and the
// journal logs each accepted token under its kind.
#pragma once

enum FiTokenKind : int {
  kTkEnd = 0,
  kTkInt = 1,
  kTkReal = 2,
  kTkQuoted = 3,
  kTkName = 4,
  kTkWord = 5,
  kTkDefault = 6,
  kTkDefaults = 7,
  kTkHelp = 8,
  kTkAbort = 9,
  kTkInsert = 10,
  kTkComment = 11,
  kTkProg = 12,
  kTkSystem = 13,
  kTkDetail = 14,
  kTkShowCmd = 15,
  kTkShowFiles = 16,
  kTkFile = 17,
  kTkLoop = 18,
  kTkLoopEnd = 19,
  kTkCloseFile = 20,
  kTkOpen = 21,
  kTkClose = 22,
  kTkBack = 23,
};
