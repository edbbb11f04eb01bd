/*
 * Keeps a window's newest frame, so that a slow taker skips frames instead of queueing them. Put
 * returns true only if no frame was waiting, which is when its caller must schedule a Take.
 */
#include "FrameSlot.h"

namespace BPrivate {

bool
FrameSlot::Put(const QImage& frame, BRect dirty)
{
	std::lock_guard<std::mutex> guard(fLock);
	fFrame = frame;
	fPresented++;
	if (fPending) {
		fSuperseded++;
		// An invalid rectangle adds nothing; valid ones unite, so skipped frames' changes still
		// get drawn.
		fDirty = fDirty.IsValid() ? (dirty.IsValid() ? fDirty | dirty : fDirty) : dirty;
		return false;
	}
	fDirty = dirty;
	fPending = true;
	return true;
}

bool
FrameSlot::Take(QImage* frame, BRect* dirty)
{
	std::lock_guard<std::mutex> guard(fLock);
	if (!fPending)
		return false;
	fPending = false;
	*frame = fFrame;
	*dirty = fDirty;
	fDirty = BRect();
	return true;
}

QImage
FrameSlot::Latest() const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fFrame;
}

uint64
FrameSlot::Presented() const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fPresented;
}

uint64
FrameSlot::Superseded() const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fSuperseded;
}

} // namespace BPrivate
