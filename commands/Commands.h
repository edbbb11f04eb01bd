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

// The translator's queue: more Item menu commands, after a separator below the ones
// above, handled by the editor window too.
enum {
	MSG_ITEM_FIND = 'EW10',
	MSG_ITEM_UNFINISHED_ONLY = 'EW11',
	MSG_ITEM_NEXT_UNFINISHED = 'EW12',
	MSG_ITEM_NEXT_PROBLEM = 'EW13',
};
#define ITEM_FIND_LABEL "Find..."
#define ITEM_UNFINISHED_ONLY_LABEL "Show Unfinished Only"
#define ITEM_NEXT_UNFINISHED_LABEL "Next Unfinished"
#define ITEM_NEXT_PROBLEM_LABEL "Next Problem"
#define ITEM_FIND_SHORTCUT 'F'
#define ITEM_UNFINISHED_ONLY_SHORTCUT 'U'
#define ITEM_NEXT_UNFINISHED_SHORTCUT 'J'
#define ITEM_NEXT_PROBLEM_SHORTCUT 'J' // with Shift
// The find field and the status block below the language's name and slot.
#define FIND_LABEL "Find:"
#define QUEUE_ENTRIES_TEXT "Entries: %ld"
#define QUEUE_UNFINISHED_TEXT "To translate: %ld"
#define QUEUE_PROBLEMS_TEXT "Problems: %ld"
#define QUEUE_SHOWN_TEXT "Shown: %ld"
#define QUEUE_SLOT_WARNING_TEXT "ID %ld is not 0-49"

// Message files: the original menus had no item for these ("Open Message File..." and
// "Save Message File..." now send 'EW04' and 'EW03'); any sender may post them.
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

// The kinds of file the panels list for a command, and their name patterns; every panel
// also offers all files.
#define PANEL_MESSAGE_FILES_LABEL "Message files"
#define PANEL_MESSAGE_FILES_PATTERNS "*.msg"
#define PANEL_RESOURCES_LABEL "Resource files and applications"
#define PANEL_RESOURCES_PATTERNS "*.rsrc"
#define PANEL_HEADERS_LABEL "C headers"
#define PANEL_HEADERS_PATTERNS "*.h *.hh *.hpp *.hxx"
#define PANEL_ALL_FILES_LABEL "All files"
#define PANEL_ALL_FILES_PATTERNS "*"

enum panel_kind {
	PANEL_MESSAGE_FILES,
	PANEL_RESOURCES, // resource files and applications
	PANEL_HEADERS,
};

// Several languages side by side (new commands, after the original ones in each menu).
// File menu, sent to the application: "Open Language..." lets the user choose which of a
// file's languages to open; the message-file items send the original commands above.
enum {
	MSG_OPEN_LANGUAGE = 'EW20',
	// The language chooser's answer: "slot" (int32), "path" (string) and "purpose" (int8,
	// a language_purpose), posted to the application.
	MSG_LANGUAGE_CHOSEN = 'EW21',
	// Item menu: "Reference Language..." goes to the application, which shows the
	// chooser or the open panel; "No Reference" to the window.
	MSG_REFERENCE_LANGUAGE = 'EW22',
	MSG_NO_REFERENCE = 'EW23',
	// The chooser's "Other File..." button: the open panel picks the reference instead.
	MSG_REFERENCE_FROM_FILE = 'EW24',
};
#define FILE_OPEN_LANGUAGE_LABEL "Open Language..."
#define FILE_OPEN_MESSAGE_FILE_LABEL "Open Message File..."
#define FILE_SAVE_MESSAGE_FILE_LABEL "Save Message File..."
#define FILE_OPEN_LANGUAGE_SHORTCUT 'O' // with Shift
#define OPEN_LANGUAGE_PANEL_TITLE "Select Resource File or Application"
#define REFERENCE_PANEL_TITLE "Select Reference Language"
#define ITEM_REFERENCE_LANGUAGE_LABEL "Reference Language..."
#define ITEM_NO_REFERENCE_LABEL "No Reference"
#define REFERENCE_COLUMN_TITLE "Reference"
#define OPEN_LANGUAGE_CHOOSER_TITLE "Open Language"
#define REFERENCE_CHOOSER_TITLE "Reference Language"

// What a chosen language is for.
enum language_purpose {
	LANGUAGE_TO_OPEN = 0,
	LANGUAGE_AS_REFERENCE = 1,
};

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

// The box of the message-file writer, in the style of the resource writer's boxes.
#define MESSAGE_FILE_WRITE_ERROR_TITLE "Message File Error"
#define MESSAGE_FILE_WRITE_ERROR_TEXT                                                              \
	"The message file could not be written. Probably, the disk is full or the file is "            \
	"read-only."
#define ERROR_BOX_OK_LABEL "OK"

#endif // _COMMANDS_H
