// Shared pieces of graphics mode.
#pragma once

#include <functional>
#include <string>

#include "ui/graphics/graphics_mode.h"

namespace ui::gfx {

// Dialog character metrics.
inline constexpr int kCharWidth = 7;
inline constexpr int kCharHeight = 21;
inline constexpr double kTextRatio = 0.6;

void Layout();
void Redraw();
bool OutputMessage(int channel, void* owner, const char* text);
// 1 when the run ends inside an unfinished command of a command file.
int ExitCode();
void AttachGraphics(int window);
void NoteFileState();
void SetPromptAfterCommand(int promptFlag, const std::string& prompt);
void MessageWindowLine(const std::string& line);
bool FiAppStateSet(const char* name);
// A modal dialog asking for a file name (folder and extension given);
// false when cancelled.
bool FileDialog(const std::string& title, const std::string& folder, const std::string& extension, std::string& file);
// Picks on the graphics window: the window, x, y from the bottom, the
// button and the key code (1 plain, 2 Shift, 3 Ctrl).
using PickHandler = std::function<void(int window, int x, int y, int button, int key)>;
void SetPickHandler(PickHandler handler);
void PickHook(int window);
void ResetMainForTests();
void ResetDialogsForTests();

}  // namespace ui::gfx
