// The hand-over of frames from a window thread to the display: the slot keeps only the
// latest frame, asks for one notification at a time and merges what changed.

#include <FrameSlot.h>

#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace BPrivate;

namespace {

QImage
Frame(QRgb colour)
{
	QImage frame(8, 8, QImage::Format_ARGB32_Premultiplied);
	frame.fill(colour);
	return frame;
}

TEST(FrameSlot, NewFramesReplaceTheOneNotYetTaken)
{
	FrameSlot slot;
	EXPECT_TRUE(slot.Put(Frame(qRgb(1, 0, 0)), BRect(0, 0, 1, 1)));
	EXPECT_FALSE(slot.Put(Frame(qRgb(2, 0, 0)), BRect(2, 2, 3, 3)));
	EXPECT_FALSE(slot.Put(Frame(qRgb(3, 0, 0)), BRect(6, 1, 7, 2)));

	QImage taken;
	BRect dirty;
	ASSERT_TRUE(slot.Take(&taken, &dirty));
	EXPECT_EQ(taken.pixel(0, 0), qRgb(3, 0, 0));
	// Everything that changed in the frames that were replaced is still to be shown.
	EXPECT_EQ(dirty, BRect(0, 0, 7, 3));
	EXPECT_EQ(slot.Presented(), 3u);
	EXPECT_EQ(slot.Superseded(), 2u);

	EXPECT_FALSE(slot.Take(&taken, &dirty)) << "a frame is taken once";
}

TEST(FrameSlot, AFrameAfterATakeAsksForANewNotification)
{
	FrameSlot slot;
	QImage taken;
	BRect dirty;
	EXPECT_FALSE(slot.Take(&taken, &dirty));
	EXPECT_TRUE(slot.Put(Frame(qRgb(1, 0, 0)), BRect(0, 0, 7, 7)));
	ASSERT_TRUE(slot.Take(&taken, &dirty));
	EXPECT_TRUE(slot.Put(Frame(qRgb(2, 0, 0)), BRect(1, 1, 2, 2)));
	ASSERT_TRUE(slot.Take(&taken, &dirty));
	EXPECT_EQ(dirty, BRect(1, 1, 2, 2)) << "what was blitted before is not repeated";
	EXPECT_EQ(slot.Latest().pixel(0, 0), qRgb(2, 0, 0)) << "the latest frame stays for saving";
}

TEST(FrameSlot, AFastWindowNeverQueuesFrames)
{
	// One thread presents as fast as it can while another takes now and then: there is
	// never more than one notification outstanding, and the last frame wins.
	FrameSlot slot;
	std::atomic<int> notifications{0};
	std::atomic<int> takes{0};
	std::atomic<bool> done{false};
	const int kFrames = 2000;
	std::thread presenter([&] {
		for (int i = 1; i <= kFrames; i++) {
			if (slot.Put(Frame(qRgb(i % 256, i / 256, 0)), BRect(0, 0, 7, 7)))
				notifications++;
		}
		done = true;
	});
	QImage taken;
	BRect dirty;
	while (!done || notifications > takes) {
		if (notifications > takes && slot.Take(&taken, &dirty))
			takes++;
		EXPECT_LE(notifications - takes, 1);
	}
	presenter.join();
	EXPECT_EQ(notifications.load(), takes.load());
	EXPECT_EQ(taken.pixel(0, 0), qRgb(kFrames % 256, kFrames / 256, 0));
	EXPECT_EQ(slot.Presented(), (uint64)kFrames);
}

} // namespace
