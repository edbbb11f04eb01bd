/*
 * Shows one kit window as a Qt raster window and turns what Qt reports about it into kit messages.
 * Pixels come in through Blit, which keeps the frame, and go out through PaintArea, which
 * exposeEvent also uses to redraw from the kept frame. Input runs the other way: event() and the
 * handlers build messages and pass them to Post, which hands them to the display under fToken.
 * fFlags links ApplyAttributes to the size limits that SetFrame renews, and fModifiers carries the
 * modifier state from one key event to the next.
 */
#include "QtDisplayWindow.h"

#include "QtDisplay.h"

#include <DisplayDefs.h>
#include <Message.h>
#include <OS.h>

#include <QBackingStore>
#include <QDropEvent>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyleHints>
#include <QUrl>
#include <QWheelEvent>

#include <cmath>

namespace BPrivate {

namespace {

// What shows where a window is larger than its last frame: the panel grey.
const QColor kUncoveredColor(216, 216, 216);

// Qt's largest window size, its way of saying "no limit".
const int kNoSizeLimit = (1 << 24) - 1;

// Both rectangle types count their right and bottom edges as inside, so BRect(0, 0, 99, 49)
// becomes a QRect of 100 by 50. Fractions round outward, so a dirty area from 10.4 to 20.2 covers
// pixels 10 to 21 and no touched pixel is left out.
QRect
ToQRect(BRect rect)
{
	return QRect(QPoint((int)std::floor(rect.left), (int)std::floor(rect.top)),
				 QPoint((int)std::ceil(rect.right), (int)std::ceil(rect.bottom)));
}

bool
IsFloatingFeel(uint32 feel)
{
	return feel == B_FLOATING_APP_WINDOW_FEEL || feel == B_FLOATING_SUBSET_WINDOW_FEEL ||
		   feel == B_FLOATING_ALL_WINDOW_FEEL;
}

// The local files a drag carries; none for anything else (text, remote addresses).
std::vector<BString>
DroppedFiles(const QMimeData* data)
{
	std::vector<BString> paths;
	if (data == NULL || !data->hasUrls())
		return paths;
	for (const QUrl& url : data->urls()) {
		if (url.isLocalFile())
			paths.push_back(BString(url.toLocalFile().toUtf8().constData()));
	}
	return paths;
}

bool
IsModalFeel(uint32 feel)
{
	return feel == B_MODAL_APP_WINDOW_FEEL || feel == B_MODAL_SUBSET_WINDOW_FEEL ||
		   feel == B_MODAL_ALL_WINDOW_FEEL;
}

} // namespace


// The click counter takes the platform's own double click interval and drag distance, so clicks
// count here as they do in other programs.
QtDisplayWindow::QtDisplayWindow(QtDisplay* display, int32 token)
	: fDisplay(display), fToken(token), fBackingStore(NULL),
	  fClicks(QGuiApplication::styleHints()->mouseDoubleClickInterval(),
			  QGuiApplication::styleHints()->startDragDistance())
{
	setSurfaceType(QSurface::RasterSurface);
	fBackingStore = new QBackingStore(this);
}


QtDisplayWindow::~QtDisplayWindow()
{
	delete fBackingStore;
}


Qt::WindowFlags
QtDisplayWindow::WindowFlagsFor(uint32 look, uint32 feel, uint32 flags)
{
	// Either the feel or the look is enough to make a window floating or modal; where both kinds
	// apply, floating wins in the choice of window type below.
	bool floating = IsFloatingFeel(feel) || look == B_FLOATING_WINDOW_LOOK;
	bool modal = IsModalFeel(feel) || look == B_MODAL_WINDOW_LOOK;
	bool frameless = look == B_BORDERED_WINDOW_LOOK || look == B_NO_BORDER_WINDOW_LOOK;

	Qt::WindowFlags result = floating ? Qt::Tool : (modal ? Qt::Dialog : Qt::Window);
	if (frameless) {
		result |= Qt::FramelessWindowHint;
	} else {
		// CustomizeWindowHint turns off Qt's default decorations, so only the buttons added here
		// appear. A plain window with B_NOT_RESIZABLE, for example, gets close and minimize but no
		// maximize.
		result |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
		if ((flags & B_NOT_CLOSABLE) == 0)
			result |= Qt::WindowCloseButtonHint;
		if ((flags & B_NOT_MINIMIZABLE) == 0 && !floating && !modal)
			result |= Qt::WindowMinimizeButtonHint;
		if ((flags & (B_NOT_ZOOMABLE | B_NOT_RESIZABLE)) == 0 && !floating && !modal)
			result |= Qt::WindowMaximizeButtonHint;
	}
	if (feel == B_FLOATING_ALL_WINDOW_FEEL || feel == B_MODAL_ALL_WINDOW_FEEL)
		result |= Qt::WindowStaysOnTopHint;
	if ((flags & B_AVOID_FOCUS) != 0)
		result |= Qt::WindowDoesNotAcceptFocus;
	return result;
}


Qt::WindowModality
QtDisplayWindow::ModalityFor(uint32 feel)
{
	// Only a hint to the window manager: the kit itself keeps input from the windows a
	// modal window blocks.
	return IsModalFeel(feel) ? Qt::ApplicationModal : Qt::NonModal;
}


void
QtDisplayWindow::ApplyAttributes(uint32 look, uint32 feel, uint32 flags)
{
	// KeepSizeLimits reads fFlags, so the new flags must be stored before it runs.
	fFlags = flags;
	setFlags(WindowFlagsFor(look, feel, flags));
	setModality(ModalityFor(feel));
	KeepSizeLimits(geometry().size());
}


void
QtDisplayWindow::SetFrame(BRect frame)
{
	QRect geometry = ToQRect(frame);
	// The limits move first: a window that can't be resized has its minimum and maximum pinned to
	// the old size, which would stand against the new geometry.
	KeepSizeLimits(geometry.size());
	setGeometry(geometry);
}


void
QtDisplayWindow::DropNativeWindow()
{
	destroy();
	// The backing store belonged to the window that went; the new one gets its own.
	delete fBackingStore;
	fBackingStore = new QBackingStore(this);
}


// Pins each direction that the flags forbid to the given size and frees the other. With
// B_NOT_H_RESIZABLE and a size of 300 by 200, the width is held at 300 while the height may run
// from 1 to kNoSizeLimit.
void
QtDisplayWindow::KeepSizeLimits(const QSize& size)
{
	QSize minimum(1, 1);
	QSize maximum(kNoSizeLimit, kNoSizeLimit);
	if ((fFlags & (B_NOT_RESIZABLE | B_NOT_H_RESIZABLE)) != 0) {
		minimum.setWidth(size.width());
		maximum.setWidth(size.width());
	}
	if ((fFlags & (B_NOT_RESIZABLE | B_NOT_V_RESIZABLE)) != 0) {
		minimum.setHeight(size.height());
		maximum.setHeight(size.height());
	}
	setMinimumSize(minimum);
	setMaximumSize(maximum);
}


void
QtDisplayWindow::Blit(const QImage& frame, BRect dirty)
{
	// Kept even when nothing can be painted now, since a later expose draws from it. An invalid
	// dirty rectangle means the whole window.
	fFrame = frame;
	PaintArea(dirty.IsValid() ? ToQRect(dirty) : QRect(QPoint(0, 0), size()));
}


void
QtDisplayWindow::PaintArea(const QRect& area)
{
	if (!isExposed())
		return;
	QRect clip = area.intersected(QRect(QPoint(0, 0), size()));
	if (clip.isEmpty())
		return;
	// The store must match the window before painting starts; a blit may come when the two sizes
	// differ.
	if (fBackingStore->size() != size())
		fBackingStore->resize(size());

	fBackingStore->beginPaint(QRegion(clip));
	if (QPaintDevice* device = fBackingStore->paintDevice()) {
		QPainter painter(device);
		// Source mode replaces the old pixels instead of blending, so a frame with transparency
		// leaves no trace of the previous one.
		painter.setCompositionMode(QPainter::CompositionMode_Source);
		qreal ratio = fFrame.isNull() ? 1.0 : fFrame.devicePixelRatio();
		// The frame's size in window units: 400 by 300 pixels at ratio 2 cover 200 by 150. The
		// source rectangle below is scaled back up, so a target at (10, 10) reads from pixel (20,
		// 20). A null frame gives an empty area, and only the grey is drawn.
		QRectF frameArea(0, 0, fFrame.width() / ratio, fFrame.height() / ratio);
		QRectF target = QRectF(clip).intersected(frameArea);
		if (target != QRectF(clip))
			painter.fillRect(clip, kUncoveredColor);
		if (!target.isEmpty())
			painter.drawImage(target, fFrame,
							  QRectF(target.topLeft() * ratio, target.size() * ratio));
	}
	fBackingStore->endPaint();
	fBackingStore->flush(QRegion(clip));
	// Counts paints that reached the screen step, those from exposes included; the early returns
	// above don't count.
	fBlits++;
}


// Accepts NULL and drops it, so handlers can pass on a translation that gave no message.
void
QtDisplayWindow::Post(BMessage* message)
{
	if (message != NULL)
		fDisplay->PostToWindow(fToken, message);
}


bool
QtDisplayWindow::event(QEvent* event)
{
	switch (event->type()) {
	case QEvent::Close:
		// The close box asks; the kit window decides and quits itself.
		event->ignore();
		Post(new BMessage(B_QUIT_REQUESTED));
		return true;
	case QEvent::DragEnter:
	case QEvent::DragMove: {
		// Files are taken, as a copy: the window gets references, nothing moves.
		QDropEvent* drag = static_cast<QDropEvent*>(event);
		if (drag->mimeData() == NULL || !drag->mimeData()->hasUrls()) {
			drag->ignore();
		} else {
			drag->setDropAction(Qt::CopyAction);
			drag->accept();
		}
		return true;
	}
	case QEvent::Drop: {
		QDropEvent* drop = static_cast<QDropEvent*>(event);
		// Qt gives the drop point relative to the window, while the message carries it in screen
		// coordinates.
		QPoint where = mapToGlobal(drop->position().toPoint());
		BMessage* message =
			MakeDropMessage(DroppedFiles(drop->mimeData()), BPoint(where.x(), where.y()));
		if (message == NULL) {
			drop->ignore();
			return true;
		}
		drop->setDropAction(Qt::CopyAction);
		drop->accept();
		Post(message);
		return true;
	}
	case QEvent::InputMethodQuery: {
		QInputMethodQueryEvent* query = static_cast<QInputMethodQueryEvent*>(event);
		// Saying that input methods are enabled is what lets composed text reach this window as
		// InputMethod events.
		if ((query->queries() & Qt::ImEnabled) != 0)
			query->setValue(Qt::ImEnabled, true);
		query->accept();
		return true;
	}
	case QEvent::InputMethod: {
		QInputMethodEvent* input = static_cast<QInputMethodEvent*>(event);
		// Only committed text is passed on; text still being composed is not sent.
		Post(TranslateCommittedText(input->commitString(), fModifiers, system_time()));
		input->accept();
		return true;
	}
	default:
		// QWindow's own dispatch calls the expose, resize, mouse, key and focus handlers below.
		return QWindow::event(event);
	}
}


void
QtDisplayWindow::exposeEvent(QExposeEvent* event)
{
	(void)event;
	if (isExposed())
		PaintArea(QRect(QPoint(0, 0), size()));
}


void
QtDisplayWindow::resizeEvent(QResizeEvent* event)
{
	fBackingStore->resize(event->size());
	// Kit sizes are one less than the pixel count, the reverse of ToQRect: 640 by 480 pixels are
	// reported as 639 by 479.
	Post(MakeResizedMessage(event->size().width() - 1, event->size().height() - 1,
							(float)devicePixelRatio(), system_time()));
}


void
QtDisplayWindow::moveEvent(QMoveEvent* event)
{
	(void)event;
	Post(MakeMovedMessage(BPoint(geometry().x(), geometry().y()), system_time()));
}


void
QtDisplayWindow::mousePressEvent(QMouseEvent* event)
{
	QPointF where = event->position();
	// Press both records this press and returns its place in a run of clicks, so it must be called
	// just once for each press.
	int32 clicks = fClicks.Press(KitButtons(event->button()), BPoint(where.x(), where.y()),
								 event->timestamp());
	Post(TranslateMouseEvent(*event, clicks, system_time()));
}


void
QtDisplayWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
	// Qt reports the second press of a double click twice; the press already counted it.
	event->accept();
}


void
QtDisplayWindow::mouseReleaseEvent(QMouseEvent* event)
{
	Post(TranslateMouseEvent(*event, 0, system_time()));
}


void
QtDisplayWindow::mouseMoveEvent(QMouseEvent* event)
{
	Post(TranslateMouseEvent(*event, 0, system_time()));
}


void
QtDisplayWindow::wheelEvent(QWheelEvent* event)
{
	Post(TranslateWheelEvent(*event, system_time()));
}


void
QtDisplayWindow::keyPressEvent(QKeyEvent* event)
{
	BMessage* message = TranslateKeyEvent(*event, fModifiers, system_time());
	// The new modifier state is read out before Post, as the message isn't touched once it is
	// handed over. The next key event and committed text use it.
	if (message != NULL)
		message->FindInt32("modifiers", &fModifiers);
	Post(message);
}


void
QtDisplayWindow::keyReleaseEvent(QKeyEvent* event)
{
	// Presses and releases share one path; the event's own type is what tells them apart.
	keyPressEvent(event);
}


void
QtDisplayWindow::focusInEvent(QFocusEvent* event)
{
	(void)event;
	Post(MakeActivatedMessage(true, system_time()));
}


void
QtDisplayWindow::focusOutEvent(QFocusEvent* event)
{
	(void)event;
	Post(MakeActivatedMessage(false, system_time()));
}

} // namespace BPrivate
