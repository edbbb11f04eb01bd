#ifndef _COMMANDS_H
#define _COMMANDS_H

// The application shell's command codes and the texts that go with them, grouped as the
// editor window's menus group them. Every command is a message with one of these `what`
// codes and no data, accepted from any sender.

#include <AppDefs.h>
#include <Message.h>

#define APP_SIGNATURE "application/CorvaxLanguageManager"
#define EDITOR_WINDOW_TITLE "Corvax Language Manager"
// After the title while the table has changes that no save has written.
#define EDITOR_WINDOW_MODIFIED_MARK " (modified)"

// Item menu: handled by the editor window itself.
enum {
	MSG_ITEM_NEW = 'EW00',
	MSG_ITEM_DELETE = 'EW01',
};
#define ITEM_MENU_TITLE "Item"
#define ITEM_NEW_LABEL "New"
#define ITEM_DELETE_LABEL "Delete"
#define ITEM_NEW_SHORTCUT 'N'
#define ITEM_DELETE_SHORTCUT 'D'
// What "New" adds.
#define NEW_ENTRY_ITEM "IDENTIFIER"
#define NEW_ENTRY_LABEL "Label"

// Message files: no menu item sends these; the application accepts them all the same.
enum {
	MSG_SAVE_FILE = 'EW02',
	MSG_SAVE_MESSAGE_FILE = 'EW03',
	MSG_OPEN_MESSAGE_FILE = 'EW04',
};
#define SAVE_FILE_PANEL_TITLE "Select File"
#define SAVE_MESSAGE_FILE_PANEL_TITLE "Select Message File"
#define OPEN_MESSAGE_FILE_PANEL_TITLE "Select Message File"

// File menu: sent to the application, in the menu's order. "About..." sends
// B_ABOUT_REQUESTED and "Quit" B_QUIT_REQUESTED.
enum {
	MSG_OPEN_RESOURCE = 'EW06',
	MSG_IMPORT_HEADER = 'EW07',
	MSG_SYNCHRONIZE = 'EW09',
	MSG_SAVE_AS_RESOURCE = 'EW05',
	MSG_SAVE_INTO_APP = 'EW08',
};
#define FILE_MENU_TITLE "File"
#define FILE_OPEN_RESOURCE_LABEL "Open Resource..."
#define FILE_IMPORT_HEADER_LABEL "Import #defined..."
#define FILE_SYNCHRONIZE_LABEL "Synchronize..."
#define FILE_SAVE_AS_RESOURCE_LABEL "Save As Resource..."
#define FILE_SAVE_INTO_APP_LABEL "Save Into App..."
#define FILE_ABOUT_LABEL "About..."
#define FILE_QUIT_LABEL "Quit"
#define FILE_OPEN_RESOURCE_SHORTCUT 'O'
#define FILE_SAVE_AS_RESOURCE_SHORTCUT 'S'
#define FILE_ABOUT_SHORTCUT 'A'
#define FILE_QUIT_SHORTCUT 'Q'
#define OPEN_RESOURCE_PANEL_TITLE "Select Resource File or Application"
#define IMPORT_HEADER_PANEL_TITLE "Select C Header File"
#define SYNCHRONIZE_PANEL_TITLE "Select Latest File"
#define SAVE_AS_RESOURCE_PANEL_TITLE "Select Resource File"
#define SAVE_INTO_APP_PANEL_TITLE "Select Application"

// Nothing lost: undo and redo of every change to the table (Item menu, after the items
// above), and what the window sends itself.
enum {
	MSG_ITEM_UNDO = 'EW30',
	MSG_ITEM_REDO = 'EW31',
	MSG_HEADER_TYPED = 'EW32',   // a text control's text changed
	MSG_OUTSIDE_CHANGE = 'EW33', // another thread changed the table
};
#define ITEM_UNDO_LABEL "Undo"
#define ITEM_REDO_LABEL "Redo"
#define ITEM_UNDO_SHORTCUT 'Z' // Redo: with Shift

// The offer of an unsaved table kept from a run that did not save it, at start.
#define RECOVERY_OFFER_TITLE "Unsaved Table"
#define RECOVERY_RESTORE_LABEL "Restore"
#define RECOVERY_DISCARD_LABEL "Discard"
#define RECOVERY_DAMAGED_TITLE "Unsaved Table Damaged"

// The question before "Save As Resource..." replaces a whole file holding more than the
// language it writes.
#define REPLACE_FILE_TITLE "Replace Whole File?"
#define REPLACE_FILE_LABEL "Replace"
#define REPLACE_FILE_CANCEL_LABEL "Cancel"

// What the next save reply is for, as the last save command left it.
enum save_state {
	SAVE_MESSAGE_FILE = 0,
	SAVE_RESOURCE_FILE = 1,
	SAVE_FILE = 2,
	SAVE_INTO_APP = 3,
};

// What the next open reply is for, as the last open command left it.
enum open_type {
	OPEN_MESSAGE_FILE = 0,
	OPEN_RESOURCE = 1,
	OPEN_HEADER = 2,
	OPEN_SYNCHRONIZE = 3,
};

// The box of the message-file writer, in the style of the resource writer's boxes.
#define MESSAGE_FILE_WRITE_ERROR_TITLE "Message File Error"
#define MESSAGE_FILE_WRITE_ERROR_TEXT                                                              \
	"The message file could not be written. Probably, the disk is full or the file is "            \
	"read-only."
#define ERROR_BOX_OK_LABEL "OK"

#endif // _COMMANDS_H
