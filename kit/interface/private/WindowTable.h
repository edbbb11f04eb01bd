#ifndef _WINDOW_TABLE_H
#define _WINDOW_TABLE_H

// Every window of the process by its token: the number by which the display knows it.
// A window registers when it is made and leaves when it is destroyed; whoever finds a
// token here gets a messenger, never a pointer, so nothing reaches a window that is gone.
// The table also decides modality: while a window with a modal feel is shown, the
// others take no input. Private to the kit.

#include <Messenger.h>
#include <SupportDefs.h>

#include <map>
#include <mutex>

namespace BPrivate {

class WindowTable {
public:
	static WindowTable& Default();

	int32 Register(const BMessenger& window, uint32 feel);
	void Unregister(int32 token);
	void SetFeel(int32 token, uint32 feel);
	void SetShown(int32 token, bool shown);

	// The modal window, shown most recently, that keeps input from this window; -1 when
	// input may reach it. A modal window is blocked only by one shown after it.
	int32 BlockingWindow(int32 token) const;
	bool Lookup(int32 token, BMessenger* window) const;

private:
	struct Entry {
		BMessenger messenger;
		uint32 feel = 0;
		bool shown = false;
		uint64 shownAt = 0;
	};

	static bool IsModal(uint32 feel);

	mutable std::mutex fLock;
	std::map<int32, Entry> fEntries;
	int32 fNextToken = 1;
	uint64 fShowCount = 0;
};

} // namespace BPrivate

#endif // _WINDOW_TABLE_H
