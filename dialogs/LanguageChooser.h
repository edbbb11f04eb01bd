#ifndef _LANGUAGE_CHOOSER_H
#define _LANGUAGE_CHOOSER_H

// A small window that lists the languages of a file (slot, name, number of entries, how
// many are still to translate) for the user to pick one: a double click or Enter picks
// the selected language, the arrow keys, Home and End move the selection, Escape or the
// close box goes without a pick. The pick is posted to a target as a copy of a given
// message with the field "slot" (int32) added; nothing is posted without one.
//
// The window destroys itself when it closes, like every window; whoever shows it keeps
// no pointer to it.

#include <Messenger.h>
#include <Window.h>

#include <string>
#include <vector>

class BButton;
class BColumnListView;

struct LanguageChoice {
	int32 slot;
	std::string name;
	size_t entries;
	size_t unfinished; // labels still marked "TRANSLATE:"
};

enum {
	MSG_CHOOSER_PICK = 'LCpk',
	MSG_CHOOSER_OTHER = 'LCot',
};

class LanguageChooser : public BWindow {
public:
	// `pick` is the message posted with the chosen slot; `otherFile`, when given, puts an
	// "Other File..." button into the window, which posts that message instead. The
	// window takes both messages. The first language is selected.
	LanguageChooser(const char* title, const std::vector<LanguageChoice>& languages,
					const BMessenger& target, BMessage* pick, BMessage* otherFile = NULL);
	virtual ~LanguageChooser();

	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void MessageReceived(BMessage* message);

	// Puts the window in the middle of the screen and shows it.
	void Go();

private:
	void _Pick();
	void _Move(int32 by, bool toEnd);
	bool _HandleKey(BMessage* message);

	BColumnListView* fList;
	BButton* fPickButton;
	BMessenger fTarget;
	BMessage* fPick;
	BMessage* fOtherFile;
	std::vector<int32> fSlots; // of the rows, in their order
};

#endif // _LANGUAGE_CHOOSER_H
