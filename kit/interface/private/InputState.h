#ifndef _INPUT_STATE_H
#define _INPUT_STATE_H

// The modifier keys of the latest input message any window dispatched, for modifiers().
// Private to the kit.

#include <SupportDefs.h>

#include <atomic>

namespace BPrivate {

inline std::atomic<uint32> gCurrentModifiers{0};

inline uint32
CurrentModifiers()
{
	return gCurrentModifiers.load(std::memory_order_relaxed);
}

inline void
SetCurrentModifiers(uint32 modifiers)
{
	gCurrentModifiers.store(modifiers, std::memory_order_relaxed);
}

} // namespace BPrivate

#endif // _INPUT_STATE_H
