#ifndef _QT_DISPLAY_WINDOW_H
#define _QT_DISPLAY_WINDOW_H

// The screen's side of one kit window: a Qt window with a backing store, on the main
// thread. It blits the frames the kit window hands over and turns what happens to it
// (mouse, keys, input method text, resize, move, the close box, activation) into
// messages, which the display posts to the kit window by its token. It never closes
// itself: the close box only asks the kit window to quit. When its window on the screen
// is destroyed from outside, the display drops what is left of it (DropNativeWindow) and
// asks the kit window as the close box would; showing it again makes a new one.

#include "InputMapping.h"

#include <Rect.h>
#include <SupportDefs.h>

#include <QImage>
#include <QWindow>

class QBackingStore;

namespace BPrivate {

class QtDisplay;

class QtDisplayWindow : public QWindow {
public:
	QtDisplayWindow(QtDisplay* display, int32 token);
	~QtDisplayWindow() override;

	int32 Token() const { return fToken; }

	// The kit's look, feel and flags as Qt window flags, modality and size limits.
	void ApplyAttributes(uint32 look, uint32 feel, uint32 flags);
	void SetFrame(BRect frame);
	// Forgets the window on the screen, which is gone already; the next show makes a new
	// one, with the same title, frame, look and feel.
	void DropNativeWindow();

	// Shows `frame` on the screen; only `dirty` (window coordinates, both edges
	// included) changed since the last one.
	void Blit(const QImage& frame, BRect dirty);
	uint64 CountBlits() const { return fBlits; }

	static Qt::WindowFlags WindowFlagsFor(uint32 look, uint32 feel, uint32 flags);
	static Qt::WindowModality ModalityFor(uint32 feel);

protected:
	bool event(QEvent* event) override;
	void exposeEvent(QExposeEvent* event) override;
	void resizeEvent(QResizeEvent* event) override;
	void moveEvent(QMoveEvent* event) override;
	void mousePressEvent(QMouseEvent* event) override;
	void mouseReleaseEvent(QMouseEvent* event) override;
	void mouseDoubleClickEvent(QMouseEvent* event) override;
	void mouseMoveEvent(QMouseEvent* event) override;
	void wheelEvent(QWheelEvent* event) override;
	void keyPressEvent(QKeyEvent* event) override;
	void keyReleaseEvent(QKeyEvent* event) override;
	void focusInEvent(QFocusEvent* event) override;
	void focusOutEvent(QFocusEvent* event) override;

private:
	void Post(BMessage* message);
	void PaintArea(const QRect& area);
	void KeepSizeLimits(const QSize& size);

	QtDisplay* fDisplay;
	int32 fToken;
	QBackingStore* fBackingStore;
	QImage fFrame; // the last frame blitted, for exposures
	uint32 fFlags = 0;
	int32 fModifiers = 0;
	ClickCounter fClicks;
	uint64 fBlits = 0;
};

} // namespace BPrivate

#endif // _QT_DISPLAY_WINDOW_H
