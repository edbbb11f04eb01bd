#ifndef _FRAME_SLOT_H
#define _FRAME_SLOT_H

// The hand-over of a window's frames to the display: one slot per window that always holds
// the latest frame. A window thread that draws faster than the display blits replaces the
// frame in the slot instead of queueing a new one, so memory stays bounded and the display
// never waits. Only the first frame after a take asks for a notification; later ones ride
// on it, their dirty parts merged, until the display takes the frame.
//
// The slot's lock is a leaf: nothing else is locked while it is held.

#include <Rect.h>
#include <SupportDefs.h>

#include <QImage>

#include <mutex>

namespace BPrivate {

class FrameSlot {
public:
	// Stores `frame` as the latest one. Returns true when the caller must notify the
	// display, false when a notification is already on its way.
	bool Put(const QImage& frame, BRect dirty);

	// Takes the frame for blitting: the latest frame and the union of the dirty parts
	// put since the last take. Returns false when nothing new is there.
	bool Take(QImage* frame, BRect* dirty);

	// The latest frame, taken or not (a shallow copy).
	QImage Latest() const;

	// Frames put since the slot was made, and how many of them were replaced before the
	// display took them.
	uint64 Presented() const;
	uint64 Superseded() const;

private:
	mutable std::mutex fLock;
	QImage fFrame;
	BRect fDirty;
	bool fPending = false;
	uint64 fPresented = 0;
	uint64 fSuperseded = 0;
};

} // namespace BPrivate

#endif // _FRAME_SLOT_H
