/*
 * Keeps one table of windows for the process, by integer token, and works out which shown modal
 * window holds back another. Register hands out the token under which a window's feel and showing
 * are then updated; BlockingWindow returns a blocker's token, and Lookup turns that into a
 * messenger. Each call takes the lock for itself, so a blocker can be gone before Lookup, which
 * then returns false.
 */
#include "WindowTable.h"

#include <InterfaceDefs.h>

namespace BPrivate {

WindowTable&
WindowTable::Default()
{
	static WindowTable table;
	return table;
}

bool
WindowTable::IsModal(uint32 feel)
{
	return feel == B_MODAL_APP_WINDOW_FEEL || feel == B_MODAL_ALL_WINDOW_FEEL;
}

int32
WindowTable::Register(const BMessenger& window, uint32 feel)
{
	std::lock_guard<std::mutex> lock(fLock);
	int32 token = fNextToken++;
	Entry& entry = fEntries[token];
	entry.messenger = window;
	entry.feel = feel;
	return token;
}

void
WindowTable::Unregister(int32 token)
{
	std::lock_guard<std::mutex> lock(fLock);
	fEntries.erase(token);
}

void
WindowTable::SetFeel(int32 token, uint32 feel)
{
	std::lock_guard<std::mutex> lock(fLock);
	// Using find, not operator[], keeps a late call for an erased token from creating an entry.
	auto found = fEntries.find(token);
	if (found != fEntries.end())
		found->second.feel = feel;
}

void
WindowTable::SetShown(int32 token, bool shown)
{
	std::lock_guard<std::mutex> lock(fLock);
	auto found = fEntries.find(token);
	if (found == fEntries.end())
		return;
	// Showing a window already shown keeps its number, and so its place among the modals.
	if (shown && !found->second.shown)
		found->second.shownAt = ++fShowCount;
	found->second.shown = shown;
}

int32
WindowTable::BlockingWindow(int32 token) const
{
	std::lock_guard<std::mutex> lock(fLock);
	auto self = fEntries.find(token);
	if (self == fEntries.end())
		return -1;
	bool selfModal = IsModal(self->second.feel) && self->second.shown;
	int32 blocker = -1;
	uint64 blockerShownAt = 0;
	for (const auto& [other, entry] : fEntries) {
		if (other == token || !entry.shown || !IsModal(entry.feel))
			continue;
		// A shown modal yields only to later ones: with A shown at 1 and B at 2, A gets B, B gets
		// -1, and a non-modal window gets B.
		if (selfModal && entry.shownAt < self->second.shownAt)
			continue;
		if (entry.shownAt > blockerShownAt) {
			blocker = other;
			blockerShownAt = entry.shownAt;
		}
	}
	return blocker;
}

bool
WindowTable::Lookup(int32 token, BMessenger* window) const
{
	std::lock_guard<std::mutex> lock(fLock);
	auto found = fEntries.find(token);
	if (found == fEntries.end())
		return false;
	if (window != NULL)
		*window = found->second.messenger;
	return true;
}

} // namespace BPrivate
