#include "QtDisplay.h"

#include "FrameSlot.h"
#include "InputMapping.h"
#include "QtDisplayWindow.h"
#include "QtFileDialog.h"
#include "X11Activation.h"

#include <Application.h>
#include <Message.h>
#include <OS.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageLogContext>
#include <QScreen>
#include <QThread>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace BPrivate {

namespace {

// While the Qt application object is made, Qt's messages are held back: if the platform
// cannot be opened Qt ends the program with a page of text, and the user gets one line
// that says why instead. Once the object exists the messages held are let through.
struct HeldMessage {
	QtMsgType type;
	QByteArray category;
	QString text;
};

std::mutex sStartupLock;
std::vector<HeldMessage>* sHeldMessages = NULL;

void
HoldStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
	std::lock_guard<std::mutex> guard(sStartupLock);
	if (type == QtFatalMsg) {
		// The first thing Qt complained about says most (for example "could not connect
		// to display :5"); the fatal message itself is a page of advice.
		QString reason = text.section('\n', 0, 0);
		if (sHeldMessages != NULL && !sHeldMessages->empty())
			reason = sHeldMessages->front().text.section('\n', 0, 0);
		fprintf(stderr, "%s: cannot open the screen: %s\n", program_invocation_short_name,
				reason.toLocal8Bit().constData());
		fflush(stderr);
		_exit(1);
	}
	if (sHeldMessages != NULL)
		sHeldMessages->push_back({type, QByteArray(context.category), text});
}


// Makes the Qt application object; its arguments must outlive it.
void
MakeApplication()
{
	static int argc = 1;
	static char* argv[] = {program_invocation_name, NULL};

	std::vector<HeldMessage> held;
	{
		std::lock_guard<std::mutex> guard(sStartupLock);
		sHeldMessages = &held;
	}
	QtMessageHandler previous = qInstallMessageHandler(HoldStartupMessage);
	new QApplication(argc, argv);
	qInstallMessageHandler(previous);
	{
		std::lock_guard<std::mutex> guard(sStartupLock);
		sHeldMessages = NULL;
	}
	for (const HeldMessage& message : held) {
		QMessageLogContext context(NULL, 0, NULL, message.category.constData());
		qt_message_output(message.type, context, message.text);
	}
	QGuiApplication::setQuitOnLastWindowClosed(false);
}

} // namespace


// Watches the X server's word that a window was destroyed. Qt takes no notice when another
// client destroys one of its windows (it only sees the window unmapped), which would leave
// the kit window open, and a modal one blocking the others, with nothing on the screen.
// Every event is left for Qt to handle as well.
class NativeWindowWatch : public QAbstractNativeEventFilter {
public:
	explicit NativeWindowWatch(QtDisplay* display) : fDisplay(display) {}

	bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
	{
		if (eventType != "xcb_generic_event_t" || message == NULL)
			return false;
		const xcb_generic_event_t* event = static_cast<const xcb_generic_event_t*>(message);
		// The top bit only says the event was sent by a client rather than the server.
		if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY) {
			const xcb_destroy_notify_event_t* destroyed =
				reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
			fDisplay->NativeWindowDestroyed(destroyed->window);
		}
		return false;
	}

private:
	QtDisplay* fDisplay;
};


// A blocking call on its way to the main thread. Whichever comes first answers it: the
// main thread with the result, or Close with nothing, so that no caller waits on a
// display that will never get to its call.
class PendingCall {
public:
	virtual ~PendingCall() {}
	virtual void Fail() = 0;
};

template <typename Result>
class PendingAnswer : public PendingCall {
public:
	void Answer(std::optional<Result> value)
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fDone)
			return;
		fValue = std::move(value);
		fDone = true;
		fReady.notify_all();
	}

	void Fail() override { Answer(std::nullopt); }

	std::optional<Result> Wait()
	{
		std::unique_lock<std::mutex> lock(fLock);
		fReady.wait(lock, [this] { return fDone; });
		return fValue;
	}

private:
	std::mutex fLock;
	std::condition_variable fReady;
	bool fDone = false;
	std::optional<Result> fValue;
};


QtDisplay::QtDisplay()
{
	if (QCoreApplication::instance() == NULL) {
		BString why;
		if (!ScreenAvailable(&why)) {
			fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.String());
			exit(1);
		}
		MakeApplication();
		fOwnsApplication = true;
	}
	fContext.reset(new QObject);
	if (QGuiApplication::platformName() == "xcb") {
		fWatch.reset(new NativeWindowWatch(this));
		QCoreApplication::instance()->installNativeEventFilter(fWatch.get());
	}
	UpdateScreenFrame();
	QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, fContext.get(),
					 [this](QScreen*) { UpdateScreenFrame(); });
	if (QScreen* screen = QGuiApplication::primaryScreen()) {
		QObject::connect(screen, &QScreen::geometryChanged, fContext.get(),
						 [this](const QRect&) { UpdateScreenFrame(); });
	}
}


QtDisplay::~QtDisplay()
{
	Close(std::function<void()>());
	// The filter takes itself out of the application as it goes.
	fWatch.reset();
	fContext.reset();
	if (Current() == this)
		SetCurrent(NULL);
	if (fOwnsApplication)
		delete QCoreApplication::instance();
}


bool
QtDisplay::ScreenAvailable(BString* why)
{
	if (qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
		return true;
	if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
		return true;
	if (why != NULL) {
		*why = "no screen to show windows on: neither DISPLAY nor WAYLAND_DISPLAY is set "
			   "(QT_QPA_PLATFORM=offscreen runs without one)";
	}
	return false;
}


bool
QtDisplay::OnMainThread() const
{
	QCoreApplication* application = QCoreApplication::instance();
	return application != NULL && QThread::currentThread() == application->thread();
}


void
QtDisplay::Post(std::function<void()> call)
{
	std::lock_guard<std::mutex> guard(fLock);
	if (fClosed)
		return;
	QMetaObject::invokeMethod(fContext.get(), std::move(call), Qt::QueuedConnection);
}


template <typename Result>
std::optional<Result>
QtDisplay::Call(std::function<Result()> call)
{
	if (fClosed)
		return std::nullopt;
	if (OnMainThread())
		return call();

	std::shared_ptr<PendingAnswer<Result>> answer = std::make_shared<PendingAnswer<Result>>();
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fClosed)
			return std::nullopt;
		fPendingCalls.insert(answer);
		QMetaObject::invokeMethod(
			fContext.get(),
			[this, answer, call] {
				if (fClosed)
					answer->Fail();
				else
					answer->Answer(call());
			},
			Qt::QueuedConnection);
	}
	std::optional<Result> result = answer->Wait();
	std::lock_guard<std::mutex> guard(fLock);
	fPendingCalls.erase(answer);
	return result;
}


QtDisplayWindow*
QtDisplay::Find(int32 token) const
{
	auto found = fWindows.find(token);
	return found == fWindows.end() ? NULL : found->second;
}


void
QtDisplay::CreateWindow(int32 token, const BMessenger& window,
						const DisplayWindowAttributes& attributes)
{
	std::shared_ptr<FrameSlot> slot = std::make_shared<FrameSlot>();
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fClosed || fRecords.count(token) != 0)
			return;
		fRecords[token] = Record{window, slot};
	}
	Post([this, token, attributes] {
		if (Find(token) != NULL)
			return;
		QtDisplayWindow* shown = new QtDisplayWindow(this, token);
		shown->setTitle(QString::fromUtf8(attributes.title.String()));
		shown->ApplyAttributes(attributes.look, attributes.feel, attributes.flags);
		shown->SetFrame(attributes.frame);
		fWindows[token] = shown;
	});
}


void
QtDisplay::DestroyWindow(int32 token)
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fRecords.erase(token) == 0)
			return;
	}
	Post([this, token] {
		auto found = fWindows.find(token);
		if (found == fWindows.end())
			return;
		delete found->second;
		fWindows.erase(found);
	});
}


void
QtDisplay::ShowWindow(int32 token)
{
	Post([this, token] {
		if (QtDisplayWindow* window = Find(token))
			window->show();
	});
}


void
QtDisplay::HideWindow(int32 token)
{
	Post([this, token] {
		if (QtDisplayWindow* window = Find(token))
			window->hide();
	});
}


void
QtDisplay::SetWindowTitle(int32 token, const char* title)
{
	QString text = QString::fromUtf8(title != NULL ? title : "");
	Post([this, token, text] {
		if (QtDisplayWindow* window = Find(token))
			window->setTitle(text);
	});
}


void
QtDisplay::SetWindowFrame(int32 token, BRect frame)
{
	Post([this, token, frame] {
		if (QtDisplayWindow* window = Find(token))
			window->SetFrame(frame);
	});
}


void
QtDisplay::SetWindowAttributes(int32 token, uint32 look, uint32 feel, uint32 flags)
{
	Post([this, token, look, feel, flags] {
		if (QtDisplayWindow* window = Find(token))
			window->ApplyAttributes(look, feel, flags);
	});
}


void
QtDisplay::ActivateWindow(int32 token)
{
	Post([this, token] {
		if (QtDisplayWindow* window = Find(token)) {
			window->raise();
			window->requestActivate();
		}
	});
}


// On X11 with the launcher's startup time, so that the window manager lets the window
// come forward; on Wayland with the start's activation token, which Qt hands to the
// compositor when it asks for activation.
void
QtDisplay::ActivateLaunchedWindow(int32 token, const BString& startupId,
								  const BString& activationToken)
{
	QByteArray startup(startupId.String());
	QByteArray activation(activationToken.String());
	Post([this, token, startup, activation] {
		QtDisplayWindow* window = Find(token);
		if (window == NULL)
			return;
		window->raise();
		if (ActivateLaunchedOnX11(window, startup))
			return;
		if (!activation.isEmpty())
			qputenv("XDG_ACTIVATION_TOKEN", activation);
		window->requestActivate();
	});
}


void
QtDisplay::Present(int32 token, const QImage& frame, BRect dirty)
{
	std::shared_ptr<FrameSlot> slot;
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fRecords.find(token);
		if (fClosed || found == fRecords.end())
			return;
		slot = found->second.slot;
	}
	if (slot->Put(frame, dirty))
		Post([this, token] { BlitPending(token); });
}


void
QtDisplay::BlitPending(int32 token)
{
	std::shared_ptr<FrameSlot> slot;
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fRecords.find(token);
		if (found == fRecords.end())
			return;
		slot = found->second.slot;
	}
	QImage frame;
	BRect dirty;
	if (!slot->Take(&frame, &dirty))
		return;
	if (QtDisplayWindow* window = Find(token))
		window->Blit(frame, dirty);
}


status_t
QtDisplay::SaveFrame(int32 token, const char* path)
{
	std::shared_ptr<FrameSlot> slot;
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fRecords.find(token);
		if (found == fRecords.end())
			return B_BAD_VALUE;
		slot = found->second.slot;
	}
	QImage frame = slot->Latest();
	if (frame.isNull())
		return B_NAME_NOT_FOUND;
	return frame.save(QString::fromUtf8(path), "PNG") ? B_OK : B_ERROR;
}


void
QtDisplay::UpdateScreenFrame()
{
	QScreen* screen = QGuiApplication::primaryScreen();
	if (screen == NULL)
		return;
	QRect geometry = screen->geometry();
	std::lock_guard<std::mutex> guard(fLock);
	fScreenFrame = BRect(geometry.left(), geometry.top(), geometry.right(), geometry.bottom());
}


BRect
QtDisplay::ScreenFrame()
{
	// Kept up to date from the main thread, so that asking never waits for it.
	std::lock_guard<std::mutex> guard(fLock);
	return fScreenFrame;
}


status_t
QtDisplay::SetClipboardText(const char* text, size_t length)
{
	if (fClosed)
		return B_NO_INIT;
	QString copy = QString::fromUtf8(text, (qsizetype)length);
	Post([copy] { QGuiApplication::clipboard()->setText(copy); });
	return B_OK;
}


status_t
QtDisplay::GetClipboardText(BString* text)
{
	std::optional<QByteArray> answer =
		Call<QByteArray>([] { return QGuiApplication::clipboard()->text().toUtf8(); });
	if (!answer)
		return B_NO_INIT;
	text->SetTo(answer->constData(), (int32)answer->size());
	return B_OK;
}


void
QtDisplay::Beep()
{
	Post([] { QApplication::beep(); });
}


// The dialog is made and shown on the main thread, which it never blocks: its answer is
// posted to the panel when the user gives it.
void
QtDisplay::RunFilePanel(const FilePanelRequest& request)
{
	std::shared_ptr<FilePanelRequest> copy = std::make_shared<FilePanelRequest>(request);
	std::shared_ptr<BMessage> replyTemplate;
	if (request.replyTemplate != NULL)
		replyTemplate = std::make_shared<BMessage>(*request.replyTemplate);
	copy->replyTemplate = replyTemplate.get();
	Post([this, copy, replyTemplate] {
		int32 panel = copy->panel;
		QString title = QString::fromUtf8(copy->title.String());
		auto found = panel >= 0 ? fFileDialogs.find(panel) : fFileDialogs.end();
		QFileDialog* dialog = found != fFileDialogs.end() ? found->second : NULL;
		if (dialog == NULL) {
			BMessenger target = copy->target;
			dialog = MakeFileDialog(*copy, [target](BMessage* answer) {
				target.SendMessage(answer);
				delete answer;
			});
			if (panel >= 0) {
				fFileDialogs[panel] = dialog;
				QObject::connect(dialog, &QFileDialog::finished, fContext.get(),
								 [this, panel, dialog](int) {
									 auto entry = fFileDialogs.find(panel);
									 if (entry != fFileDialogs.end() && entry->second == dialog)
										 fFileDialogs.erase(entry);
								 });
			}
		}
		dialog->setWindowTitle(title);
		// A panel shown again for another purpose may ask, or not, before a file is replaced.
		if (copy->save)
			dialog->setOption(QFileDialog::DontConfirmOverwrite, !copy->confirmReplace);
		dialog->show();
		dialog->raise();
		dialog->activateWindow();
	});
}


void
QtDisplay::CloseFilePanel(int32 panel)
{
	Post([this, panel] {
		auto found = fFileDialogs.find(panel);
		if (found == fFileDialogs.end())
			return;
		QFileDialog* dialog = found->second;
		fFileDialogs.erase(found);
		DiscardFileDialog(dialog);
	});
}


bool
QtDisplay::NeedsMainThread() const
{
	return true;
}


void
QtDisplay::RunEventLoop()
{
	if (!OnMainThread())
		return;
	fInEventLoop = true;
	while (!fQuitRequested && !fClosed) {
		QCoreApplication::exec();
		// Qt may end its loop on its own (the session ends). The application decides
		// whether to quit, as for the close box; until it has, the windows stay served.
		if (!fQuitRequested)
			be_app_messenger.SendMessage(B_QUIT_REQUESTED);
	}
	fInEventLoop = false;
	// The application's loop has ended and its windows have quit: from now on blocking
	// calls fail at once, and the Qt windows go.
	Close(std::function<void()>());
}


void
QtDisplay::QuitEventLoop()
{
	fQuitRequested = true;
	Post([this] {
		if (fInEventLoop)
			QCoreApplication::exit(0);
	});
}


void
QtDisplay::Close(const std::function<void()>& stopLoopers)
{
	std::set<std::shared_ptr<PendingCall>> pending;
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fClosed)
			return;
		fClosed = true;
		pending.swap(fPendingCalls);
	}
	for (const std::shared_ptr<PendingCall>& call : pending)
		call->Fail();
	if (stopLoopers) {
		QEventLoop events;
		std::thread helper([&] {
			stopLoopers();
			QMetaObject::invokeMethod(
				&events, [&events] { events.quit(); }, Qt::QueuedConnection);
		});
		events.exec();
		helper.join();
	}
	for (auto& entry : fWindows)
		delete entry.second;
	fWindows.clear();
	for (auto& entry : fFileDialogs)
		delete entry.second;
	fFileDialogs.clear();
	std::lock_guard<std::mutex> guard(fLock);
	fRecords.clear();
}


bool
QtDisplay::IsClosed() const
{
	return fClosed;
}


QWindow*
QtDisplay::WindowFor(int32 token) const
{
	return Find(token);
}


size_t
QtDisplay::CountPendingCalls() const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fPendingCalls.size();
}


uint64
QtDisplay::CountBlits(int32 token) const
{
	QtDisplayWindow* window = Find(token);
	return window != NULL ? window->CountBlits() : 0;
}


void
QtDisplay::NativeWindowGone(int32 token)
{
	QtDisplayWindow* window = Find(token);
	if (window == NULL)
		return;
	window->DropNativeWindow();
	PostToWindow(token, MakeWindowGoneMessage(system_time()));
}


// Only windows that have one on the screen are asked for their id: asking makes one.
void
QtDisplay::NativeWindowDestroyed(WId id)
{
	for (const auto& entry : fWindows) {
		QtDisplayWindow* window = entry.second;
		if (window->handle() != NULL && window->winId() == id) {
			NativeWindowGone(entry.first);
			return;
		}
	}
	for (const auto& entry : fFileDialogs) {
		QFileDialog* dialog = entry.second;
		QWindow* window = dialog->windowHandle();
		if (window != NULL && window->handle() != NULL && window->winId() == id) {
			// As its close box: the panel hears B_CANCEL, and its next showing makes a
			// new dialog. The dialog leaves the list as it finishes.
			dialog->reject();
			return;
		}
	}
}


void
QtDisplay::PostToWindow(int32 token, BMessage* message)
{
	BMessenger target;
	bool found = false;
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto record = fRecords.find(token);
		if (record != fRecords.end()) {
			target = record->second.messenger;
			found = true;
		}
	}
	if (found)
		target.SendMessage(message);
	delete message;
}

} // namespace BPrivate
