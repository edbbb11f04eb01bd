// Files dropped on a window of the Qt display, through Qt's own drag events on the
// offscreen platform: the window takes a drag of local files as a copy and posts the drop
// to the kit window as the platform delivers one, B_SIMPLE_DATA with "refs" and the drop
// point on the screen; a drag of anything else is refused. (A real drag between programs
// under an X server needs a drag source speaking XDND, which xdotool is not, so Qt's drop
// events are what these tests drive.)

#include "MessageRecorder.h"
#include "QtEvents.h"

#include <EntryRef.h>
#include <InterfaceDefs.h>
#include <QtDisplay.h>

#include "TestFiles.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace BPrivate;

namespace {

class QtDisplayDropTest : public testing::Test {
protected:
	void SetUp() override
	{
		fRecorder = new MessageRecorder;
		fRecorder->Run();
		DisplayWindowAttributes attributes;
		attributes.title = "Drop target";
		attributes.frame = BRect(40, 30, 239, 129);
		attributes.look = B_TITLED_WINDOW_LOOK;
		fDisplay->CreateWindow(1, BMessenger(fRecorder), attributes);
		fDisplay->ShowWindow(1);
		ASSERT_TRUE(ProcessUntil([&] {
			fWindow = fDisplay->WindowFor(1);
			return fWindow != NULL && fWindow->isExposed();
		}));
	}

	void TearDown() override
	{
		fDisplay.reset();
		fRecorder->Stop();
	}

	// Drags `data` over the window and drops it at `where`; whether the window took
	// the drag and the drop.
	std::pair<bool, bool> DragAndDrop(const QMimeData& data, QPoint where)
	{
		QDragEnterEvent enter(where, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
							  Qt::NoModifier);
		QCoreApplication::sendEvent(fWindow, &enter);
		QDropEvent drop(QPointF(where), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
						Qt::NoModifier);
		QCoreApplication::sendEvent(fWindow, &drop);
		EXPECT_TRUE(!drop.isAccepted() || drop.dropAction() == Qt::CopyAction)
			<< "a drop copies: nothing is moved away";
		return {enter.isAccepted(), drop.isAccepted()};
	}

	std::unique_ptr<QtDisplay> fDisplay = std::make_unique<QtDisplay>();
	MessageRecorder* fRecorder = NULL;
	QWindow* fWindow = NULL;
	TemporaryFolder fFolder;
};

TEST_F(QtDisplayDropTest, DroppedFilesReachTheWindowAsRefsAtTheDropPoint)
{
	std::string first = fFolder / "French.msg";
	std::string second = fFolder / "strings.h";
	std::ofstream(first) << "x";
	std::ofstream(second) << "y";
	QMimeData data;
	data.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)),
				  QUrl("https://corvax.example/remote.msg"),
				  QUrl::fromLocalFile(QString::fromStdString(second))});
	std::pair<bool, bool> taken = DragAndDrop(data, QPoint(20, 10));
	EXPECT_TRUE(taken.first);
	EXPECT_TRUE(taken.second);

	BMessage drop;
	ASSERT_TRUE(fRecorder->WaitFor(B_SIMPLE_DATA, &drop));
	EXPECT_TRUE(drop.WasDropped());
	QPoint screen = fWindow->mapToGlobal(QPoint(20, 10));
	EXPECT_EQ(drop.DropPoint(), BPoint(screen.x(), screen.y()));
	type_code type;
	int32 count = 0;
	ASSERT_EQ(drop.GetInfo("refs", &type, &count), B_OK);
	EXPECT_EQ(type, (type_code)B_REF_TYPE);
	ASSERT_EQ(count, 2) << "the remote file is left out";
	const char* names[] = {"French.msg", "strings.h"};
	for (int32 i = 0; i < 2; i++) {
		entry_ref ref;
		ASSERT_EQ(drop.FindRef("refs", i, &ref), B_OK);
		EXPECT_STREQ(ref.name, names[i]);
	}
}

TEST_F(QtDisplayDropTest, DragOfAnythingButLocalFilesIsRefused)
{
	QMimeData text;
	text.setText("MENU_FILE");
	std::pair<bool, bool> taken = DragAndDrop(text, QPoint(20, 10));
	EXPECT_FALSE(taken.first);
	EXPECT_FALSE(taken.second);

	// What comes after it is the first drop the window sees.
	std::string file = fFolder / "after";
	std::ofstream(file) << "x";
	QMimeData files;
	files.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
	DragAndDrop(files, QPoint(5, 5));
	BMessage drop;
	ASSERT_TRUE(fRecorder->WaitFor(B_SIMPLE_DATA, &drop));
	entry_ref ref;
	ASSERT_EQ(drop.FindRef("refs", &ref), B_OK);
	EXPECT_STREQ(ref.name, "after");
	EXPECT_EQ(fRecorder->Count(B_SIMPLE_DATA), 1);
}

} // namespace
