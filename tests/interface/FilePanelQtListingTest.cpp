// What the Qt display's file dialog lists for a panel: the kinds of file the panel offers
// as name filters, the first chosen, a filter that shows programs too listing the files
// one may run; and a listing that never reads a file's content to name its type, so that
// a named pipe in the folder shown cannot hold the display's thread.

#include <FilePanel.h>
#include <Message.h>
#include <Window.h>

#include <QtDisplay.h>

#include "MessageRecorder.h"
#include "QtEvents.h"
#include "TestFiles.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

QFileDialog*
VisibleDialog()
{
	for (QWidget* widget : QApplication::topLevelWidgets()) {
		QFileDialog* dialog = qobject_cast<QFileDialog*>(widget);
		if (dialog != NULL && dialog->isVisible())
			return dialog;
	}
	return NULL;
}

// The names the dialog's list shows, as the user sees them.
std::set<std::string>
Listed(QFileDialog* dialog)
{
	std::set<std::string> names;
	QListView* list = dialog->findChild<QListView*>("listView");
	if (list == NULL || list->model() == NULL)
		return names;
	QAbstractItemModel* model = list->model();
	QModelIndex root = list->rootIndex();
	for (int row = 0; row < model->rowCount(root); row++)
		names.insert(model->index(row, 0, root).data().toString().toStdString());
	return names;
}

class FilePanelQtListingTest : public testing::Test {
protected:
	void SetUp() override
	{
		fDisplay = new BPrivate::QtDisplay;
		BPrivate::Display::SetCurrent(fDisplay);
		fRecorder = new MessageRecorder;
		fRecorder->Run();
		fTarget = BMessenger(fRecorder);
	}

	void TearDown() override
	{
		delete fPanel;
		fRecorder->Stop();
		ProcessUntil([] { return VisibleDialog() == NULL; }, 2000);
		QCoreApplication::processEvents();
		BPrivate::Display::SetCurrent(NULL);
		delete fDisplay;
	}

	QFileDialog* ShowPanel()
	{
		fPanel->SetPanelDirectory(fFolder.Path().c_str());
		fPanel->Show();
		QFileDialog* dialog = NULL;
		EXPECT_TRUE(ProcessUntil([&] { return (dialog = VisibleDialog()) != NULL; }));
		return dialog;
	}

	BPrivate::QtDisplay* fDisplay = NULL;
	MessageRecorder* fRecorder = NULL;
	BMessenger fTarget;
	BFilePanel* fPanel = NULL;
	TemporaryFolder fFolder;
};

} // namespace

TEST_F(FilePanelQtListingTest, NameFiltersListTheKindsOfFileAndProgramsToo)
{
	for (const char* name : {"French.msg", "App.rsrc", "notes.txt"})
		std::ofstream(fFolder / name) << "x";
	std::string program = fFolder / "program";
	std::ofstream(program) << "x";
	ASSERT_EQ(chmod(program.c_str(), 0755), 0);
	ASSERT_EQ(mkdir((fFolder / "folder").c_str(), 0755), 0);

	fPanel = new BFilePanel(B_OPEN_PANEL, &fTarget, NULL, 0, false);
	fPanel->AddNameFilter("Message files", "*.msg");
	fPanel->AddNameFilter("Resource files and applications", "*.rsrc", B_NAME_FILTER_EXECUTABLES);
	fPanel->AddNameFilter("All files", "*");
	QFileDialog* dialog = ShowPanel();
	ASSERT_NE(dialog, nullptr);

	QStringList filters = dialog->nameFilters();
	ASSERT_EQ(filters.size(), 3);
	EXPECT_TRUE(filters[0].startsWith("Message files"));
	// The dialog names a chosen filter by its label when the patterns are not shown.
	EXPECT_TRUE(filters[0].startsWith(dialog->selectedNameFilter()))
		<< dialog->selectedNameFilter().toStdString();
	EXPECT_TRUE(ProcessUntil([&] {
		return Listed(dialog) == std::set<std::string>{"French.msg", "folder"};
	})) << "listed under the first filter";

	dialog->selectNameFilter(filters[1]);
	emit dialog->filterSelected(filters[1]);
	EXPECT_TRUE(ProcessUntil([&] {
		return Listed(dialog) == std::set<std::string>{"App.rsrc", "program", "folder"};
	})) << "resource files, programs and folders";

	dialog->selectNameFilter(filters[2]);
	emit dialog->filterSelected(filters[2]);
	EXPECT_TRUE(ProcessUntil([&] { return Listed(dialog).size() == 5; }));
}

// A folder where reading a file's content may never end, and how to let such a read go.
struct HangingFolder {
	const char* name;
	std::string folder;
	std::string file; // the file in it whose reading would hang
	std::function<void()> release;
};

// Shows the folder in an open panel's dialog and has the list ask what it asks as it
// paints: the name, the icon and the type of every row. A watchdog lets a stuck read go
// after a bound, or ends the program, so that the test ends and fails: the display's
// thread must never have waited for the file.
void
ExpectListedWithoutWaiting(BFilePanel* panel, const HangingFolder& hanging)
{
	std::mutex lock;
	std::condition_variable changed;
	bool done = false;
	std::atomic<bool> stuck{false};
	std::thread watchdog([&] {
		std::unique_lock<std::mutex> hold(lock);
		if (changed.wait_for(hold, std::chrono::seconds(20), [&] { return done; }))
			return;
		stuck = true;
		hanging.release();
		if (changed.wait_for(hold, std::chrono::seconds(10), [&] { return done; }))
			return;
		// Still held: end the test program rather than the whole run's time.
		fprintf(stderr, "the display's thread has waited on %s for 30 seconds\n",
				hanging.file.c_str());
		_exit(1);
	});

	panel->SetPanelDirectory(hanging.folder.c_str());
	panel->Show();
	QFileDialog* dialog = NULL;
	bool listed = ProcessUntil([&] { return (dialog = VisibleDialog()) != NULL; });
	if (listed) {
		listed = ProcessUntil([&] {
			QFileSystemModel* model = dialog->findChild<QFileSystemModel*>();
			if (model == NULL)
				return false;
			QModelIndex root = model->index(QString::fromStdString(hanging.folder));
			for (int row = 0; row < model->rowCount(root); row++) {
				QModelIndex index = model->index(row, 0, root);
				model->data(index, Qt::DecorationRole);
				model->data(index.siblingAtColumn(2), Qt::DisplayRole);
			}
			QModelIndex file = model->index(QString::fromStdString(hanging.file));
			return file.isValid() && !model->data(file.siblingAtColumn(2)).toString().isEmpty();
		});
		dialog->repaint();
		QCoreApplication::processEvents();
		panel->Hide();
		ProcessUntil([] { return VisibleDialog() == NULL; });
		QCoreApplication::processEvents();
	}
	{
		std::lock_guard<std::mutex> hold(lock);
		done = true;
	}
	changed.notify_all();
	watchdog.join();
	EXPECT_TRUE(listed) << hanging.file << " is listed with its type";
	EXPECT_FALSE(stuck) << "the display's thread waited on " << hanging.file;
}

TEST_F(FilePanelQtListingTest, NamedPipeInTheFolderShownDoesNotHoldTheDisplay)
{
	std::string pipe = fFolder / "pipe";
	ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
	std::ofstream(fFolder / "French.msg") << "x";
	fPanel = new BFilePanel(B_OPEN_PANEL, &fTarget, NULL, 0, false);
	ExpectListedWithoutWaiting(fPanel, HangingFolder{"pipe", fFolder.Path(), pipe, [pipe] {
														 int fd = open(pipe.c_str(),
																	   O_WRONLY | O_NONBLOCK);
														 if (fd >= 0)
															 close(fd);
													 }});
}

// The kernel's log in /proc reads as an empty regular file whose read waits for the next
// kernel message; only root may open it. Writing a line into the kernel's log lets a
// stuck read go.
TEST_F(FilePanelQtListingTest, ProcFolderDoesNotHoldTheDisplay)
{
	int fd = open("/proc/kmsg", O_RDONLY | O_NONBLOCK);
	if (fd < 0)
		GTEST_SKIP() << "/proc/kmsg cannot be opened here (root only)";
	close(fd);
	fPanel = new BFilePanel(B_OPEN_PANEL, &fTarget, NULL, 0, false);
	ExpectListedWithoutWaiting(fPanel,
							   HangingFolder{"proc", "/proc", "/proc/kmsg", [] {
												 int log = open("/dev/kmsg", O_WRONLY);
												 if (log >= 0) {
													 const char line[] = "file panel test\n";
													 (void)!write(log, line, sizeof(line) - 1);
													 close(log);
												 }
											 }});
}

// A file's type in the list comes from its name: a file without a known name that holds a
// PNG picture is a plain file, which it would not be had its content been read; a
// header's name says what it is.
TEST_F(FilePanelQtListingTest, TypesComeFromNamesNotContent)
{
	const char png[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";
	std::ofstream(fFolder / "picture", std::ios::binary).write(png, sizeof(png) - 1);
	std::ofstream(fFolder / "strings.h") << "#define A \"a\"\n";
	fPanel = new BFilePanel(B_OPEN_PANEL, &fTarget, NULL, 0, false);
	QFileDialog* dialog = ShowPanel();
	ASSERT_NE(dialog, nullptr);
	QFileSystemModel* model = dialog->findChild<QFileSystemModel*>();
	ASSERT_NE(model, nullptr);
	std::string pictureType;
	std::string headerType;
	EXPECT_TRUE(ProcessUntil([&] {
		QModelIndex picture = model->index(QString::fromStdString(fFolder / "picture"));
		QModelIndex header = model->index(QString::fromStdString(fFolder / "strings.h"));
		pictureType = model->data(picture.siblingAtColumn(2)).toString().toStdString();
		headerType = model->data(header.siblingAtColumn(2)).toString().toStdString();
		return !pictureType.empty() && !headerType.empty();
	}));
	EXPECT_EQ(pictureType, "File");
	EXPECT_EQ(headerType, "C header");
}
