#ifndef _WINDOW_SETTINGS_H
#define _WINDOW_SETTINGS_H

// What the editor remembers of its window for the next start, per user: the window's
// frame and the widths of its two columns. The file is the program's own, a flattened
// message in the user's configuration folder
// ($XDG_CONFIG_HOME/corvax-language-manager/settings, ~/.config when the variable is not
// set), written whole or not at all through the storage kit's safe-write path. What is
// read back is checked: a file of another kind, a frame too small, too large or not
// finite, or widths out of the columns' limits count as no settings, and the window keeps
// its first frame.

#include <Rect.h>
#include <String.h>
#include <SupportDefs.h>

struct WindowSettings {
	BRect frame;
	float itemWidth = 0;
	float labelWidth = 0;
};

// The limits a remembered frame and width must keep.
const float kSettingsMinimumSide = 50;
const float kSettingsMaximumSide = 100000;
const float kSettingsMinimumWidth = 40;   // the columns' minimum width
const float kSettingsMaximumWidth = 5000; // and their maximum

// The settings file's path; empty when neither XDG_CONFIG_HOME nor HOME is set.
BString WindowSettingsPath();

// B_OK with the settings; B_ENTRY_NOT_FOUND when there are none, B_BAD_DATA when the file
// holds no usable settings.
status_t ReadWindowSettings(const char* path, WindowSettings* settings);

// Makes the settings' folder (mode 0700) when it is missing, then replaces the file whole.
status_t WriteWindowSettings(const char* path, const WindowSettings& settings);

#endif // _WINDOW_SETTINGS_H
