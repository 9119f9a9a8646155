// Routines of the message module used by the environment: the message
// buffer and the message status of the routines with NUL-terminated texts.
#pragma once

#include <string_view>

// Adds a line to the pending message; a null or empty text is ignored.
void MsgPutLine(const char* text);
// Fills the next "$" field of the pending message.
void MsgSetText(const char* text);
void MsgSetInt(int value);
// Takes the first line out of the message buffer (new text, newline added
// when flag is not 0); null when the buffer is empty.
char* MsgGetLine(int flag);
// Delivers the pending message with the severity of the status (mode -1
// discards it), then clears the status.
void MsgDeliver(int mode);
// Sets the message status; a null text is passed as one blank.
void MsgSetStatus(const char* where, const char* setby, int code, int kind);
// Trace line when the status echo is on.
void MsgTrace(const char* where, const char* setby, const char* text);
int MsgStatusCode();
int MsgStatusKind();
// Clears the message buffer without delivery / clears the status.
void MSGCLR();
void MSGCST();
