#ifndef _DEADLINE_H
#define _DEADLINE_H

// The point in time at which a bounded wait of the kit gives up, on the clock of
// system_time(). Shared by the kernel services and the kits above them; programs do not
// include it.

#include <OS.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace BPrivate {

class Deadline {
public:
	static Deadline Infinite() { return Deadline(0, true); }

	// A wait of `timeout` microseconds from now; B_INFINITE_TIMEOUT, or a span too long
	// to add to the clock, never ends.
	static Deadline After(bigtime_t timeout)
	{
		bigtime_t now = system_time();
		if (timeout >= B_INFINITE_TIMEOUT - now)
			return Infinite();
		return Deadline(now + (timeout > 0 ? timeout : 0), false);
	}

	// The deadline that acquire_sem_etc's flags and timeout describe.
	static Deadline For(uint32 flags, bigtime_t timeout)
	{
		if ((flags & B_RELATIVE_TIMEOUT) != 0)
			return After(timeout);
		if ((flags & B_ABSOLUTE_TIMEOUT) != 0)
			return timeout == B_INFINITE_TIMEOUT ? Infinite() : Deadline(timeout, false);
		return Infinite();
	}

	bool IsInfinite() const { return fInfinite; }
	bool Passed() const { return !fInfinite && system_time() >= fWhen; }

	// Waits once on the condition (a std::condition_variable with its unique_lock, or a
	// std::condition_variable_any with any lock); false when the deadline has passed.
	template <typename Condition, typename Lock>
	bool Wait(Condition& condition, Lock& lock) const
	{
		if (fInfinite) {
			condition.wait(lock);
			return true;
		}
		std::chrono::steady_clock::time_point when{std::chrono::microseconds(fWhen)};
		return condition.wait_until(lock, when) == std::cv_status::no_timeout;
	}

private:
	Deadline(bigtime_t when, bool infinite) : fWhen(when), fInfinite(infinite) {}

	bigtime_t fWhen;
	bool fInfinite;
};

} // namespace BPrivate

#endif // _DEADLINE_H
