// Message files through the application object: the save reply's target and its
// "dir=" line, the language message written and read back, the open modes of the two
// kinds of save, the replies that must not write anywhere, and the boxes of a write
// that fails.

#include "AppTestSupport.h"

#include <Resources.h>

#include <Button.h>

#include <TextView.h>

#include "FolderListing.h"

#include <dirent.h>

namespace {

class AppMessageFileTest : public AppTest {
protected:
	// Posts a save reply after `command` and returns what went to standard output.
	std::string Save(uint32 command, const BMessage& reply)
	{
		// The reply holds just a folder and a name; the command posted before it is what tells the
		// application which kind of save the reply answers.
		Post(command);
		// Capturing starts before the reply is posted and ends after SyncApp, so whatever the
		// application prints while handling the reply falls inside it. Googletest allows one
		// stdout capture at a time, so a test must not hold its own around a call to Save.
		testing::internal::CaptureStdout();
		Post(reply);
		// EXPECT, not ASSERT: the method returns a value, and the capture has to be ended even
		// when the wait fails.
		EXPECT_TRUE(SyncApp());
		return testing::internal::GetCapturedStdout();
	}
};

// `name` becomes the suffix of the generated test's name, so it must be unique in its list and
// made of letters and digits.
struct SaveCommand {
	const char* name;
	uint32 command;
};

class AppMessageFileSave : public AppMessageFileTest,
						   public ::testing::WithParamInterface<SaveCommand> {};

TEST_P(AppMessageFileSave, WritesTheLanguageMessageAndSaysWhere)
{
	std::string target = fFolder / "French.msg";
	// The old file is far longer than the message that replaces it, so a save that did not
	// truncate would leave a tail of 'x' bytes.
	WriteWholeFile(target, std::vector<char>(5000, 'x'));
	Start();
	// A message gathers strings of one name in a single field, so these four entries become three
	// fields: A with two values, B and EMPTY with one each.
	Fill({{"A", "1"}, {"B", "2"}, {"A", "3"}, {"EMPTY", ""}});
	// Neither value is the one the editor starts with, so finding both again after the reading
	// shows that the reading did not reset them.
	WithEditorLocked([&] {
		fEditor->SetLanguageName("Deutsch");
		fEditor->SetLanguageIndex(5);
	});

	std::string output = Save(GetParam().command, SaveReply(fFolder.Path(), "French.msg"));
	EXPECT_EQ(output, "dir=" + target + "\n");

	std::vector<char> bytes = ReadWholeFile(target);
	// The odd starting code proves that the 0 expected below comes out of the file and not from a
	// fresh message.
	BMessage message('xxxx');
	ASSERT_EQ(message.Unflatten(bytes.data(), (ssize_t)bytes.size()), B_OK);
	// Unflatten may succeed with surplus bytes behind the message; comparing the sizes is what
	// catches them.
	EXPECT_EQ(message.FlattenedSize(), (ssize_t)bytes.size()) << "the old contents are gone";
	EXPECT_EQ(message.what, 0u);
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 3);
	const char* name = NULL;
	type_code type;
	int32 count = 0;
	// Fields are looked up by index in the order in which their names first appear in the table:
	// A, B, EMPTY.
	ASSERT_EQ(message.GetInfo(B_STRING_TYPE, 0, &name, &type, &count), B_OK);
	EXPECT_STREQ(name, "A");
	EXPECT_EQ(count, 2);
	const char* label = NULL;
	// Index 1 is the second value of A, the "3" from the third entry. The message owns the string,
	// so it is not freed here.
	message.FindString("A", 1, &label);
	EXPECT_STREQ(label, "3");
	ASSERT_EQ(message.GetInfo(B_STRING_TYPE, 1, &name, &type, &count), B_OK);
	EXPECT_STREQ(name, "B");
	ASSERT_EQ(message.GetInfo(B_STRING_TYPE, 2, &name, &type, &count), B_OK);
	EXPECT_STREQ(name, "EMPTY");

	// Read back: one entry per field, the first label each, the header left alone.
	Post(MSG_OPEN_MESSAGE_FILE);
	Post(Refs({target}));
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(Current(), (Entries{{"A", "1"}, {"B", "2"}, {"EMPTY", ""}}));
	WithEditorLocked([&] {
		// The caller owns the returned name and releases it with free.
		char* language = fEditor->GetLanguageName();
		EXPECT_STREQ(language, "Deutsch");
		free(language);
		EXPECT_EQ(fEditor->GetLanguageIndex(), 5);
	});
}

INSTANTIATE_TEST_SUITE_P(Commands, AppMessageFileSave,
						 ::testing::Values(SaveCommand{"SaveFile", MSG_SAVE_FILE},
										   SaveCommand{"SaveMessageFile", MSG_SAVE_MESSAGE_FILE}),
						 [](const ::testing::TestParamInfo<SaveCommand>& caseInfo) {
							 return caseInfo.param.name;
						 });

TEST_F(AppMessageFileTest, EmptyListRoundTripsAsMessageWithoutFields)
{
	std::string target = fFolder / "empty";
	Start();
	Save(MSG_SAVE_MESSAGE_FILE, SaveReply(fFolder.Path(), "empty"));
	std::vector<char> bytes = ReadWholeFile(target);
	BMessage message;
	// A table without entries still gives a valid flattened message, not a file of zero bytes.
	ASSERT_EQ(message.Unflatten(bytes.data(), (ssize_t)bytes.size()), B_OK);
	EXPECT_TRUE(message.IsEmpty());
	// With an entry in the table first, an empty list afterwards shows that the reading replaced
	// it.
	Fill({{"X", "y"}});
	Post(Refs({target}));
	ASSERT_TRUE(SyncApp());
	EXPECT_TRUE(Current().empty());
}

TEST_F(AppMessageFileTest, SaveThroughThePanel)
{
	Start();
	Fill({{"HELLO", "Bonjour"}});
	Post(MSG_SAVE_FILE);
	int32 panel = fDisplay.WaitForFilePanel("Select File", kTimeout);
	ASSERT_GE(panel, 0);
	testing::internal::CaptureStdout();
	ASSERT_EQ(fDisplay.ChooseSaveTarget(panel, fFolder.Path().c_str(), "fr"), B_OK);
	// The target was chosen on the panel and not posted to the application, so the wait goes
	// through the panel too.
	ASSERT_TRUE(SyncPanel(fApp->savePanel));
	// The name is used as chosen; no ".msg" is added.
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "dir=" + (fFolder / "fr") + "\n");
	Fill({});
	Post(Refs({fFolder / "fr"}));
	ASSERT_TRUE(SyncApp());
	EXPECT_EQ(Current(), (Entries{{"HELLO", "Bonjour"}}));
}

// A file of another kind reads as no entries, without a word; name and slot stay.
TEST_F(AppMessageFileTest, FileWithoutMessageLeavesTheListEmpty)
{
	std::string header = fFolder / "strings.h";
	std::string empty = fFolder / "empty";
	std::string text = "#define OPEN \"Open\"\n";
	WriteWholeFile(header, std::vector<char>(text.begin(), text.end()));
	WriteWholeFile(empty, {});
	Start();
	for (const std::string& path : {header, empty}) {
		// Filled anew for each file: otherwise the second would be read into a list the first had
		// already emptied.
		Fill({{"A", "1"}});
		Post(Refs({path}));
		ASSERT_TRUE(SyncApp());
		EXPECT_TRUE(Current().empty()) << path;
	}
	// The application has handled the files: a box it showed for them would be up.
	EXPECT_EQ(fDisplay.WaitForWindow(MESSAGE_FILE_WRITE_ERROR_TITLE, 0), -1);
	// The one window left is the editor's.
	EXPECT_EQ(fDisplay.Windows().size(), 1u) << "no box";
	WithEditorLocked([&] {
		char* language = fEditor->GetLanguageName();
		EXPECT_STREQ(language, "French");
		free(language);
		EXPECT_EQ(fEditor->GetLanguageIndex(), 0);
	});
}

struct RefusedName {
	const char* name;
	const char* file;
};

class AppRefusedSaveName : public AppMessageFileTest,
						   public ::testing::WithParamInterface<RefusedName> {};

// Any sender may post a save reply; its name cannot take the write out of the folder.
TEST_P(AppRefusedSaveName, WritesNothingAndSaysSo)
{
	// The save is aimed at a folder inside the test's own, so "../escaped" would land in fFolder,
	// where the second listing below would show it.
	std::string inner = fFolder / "inner";
	ASSERT_EQ(mkdir(inner.c_str(), 0755), 0);
	Start();
	Fill({{"A", "1"}});
	// Save captures standard output meanwhile; the two streams have separate captures, so they may
	// overlap.
	testing::internal::CaptureStderr();
	std::string output = Save(MSG_SAVE_MESSAGE_FILE, SaveReply(inner, GetParam().file));
	std::string errors = testing::internal::GetCapturedStderr();
	EXPECT_EQ(output, "") << "no target";
	EXPECT_NE(errors.find("not saved"), std::string::npos) << errors;
	EXPECT_EQ(Listing(inner), std::vector<std::string>{});
	EXPECT_EQ(Listing(fFolder.Path()), std::vector<std::string>{"inner"});
}

INSTANTIATE_TEST_SUITE_P(Names, AppRefusedSaveName,
						 ::testing::Values(RefusedName{"Empty", ""}, RefusedName{"Dot", "."},
										   RefusedName{"DotDot", ".."},
										   RefusedName{"Parent", "../escaped"},
										   RefusedName{"Subfolder", "sub/file"},
										   RefusedName{"Absolute", "/tmp/escaped"}),
						 [](const ::testing::TestParamInfo<RefusedName>& caseInfo) {
							 return caseInfo.param.name;
						 });

// `directory` and `name_` say which fields the reply gets. `emptyRef` matters only together with
// `directory`: the field is then present, but its ref names no entry.
struct UnusableReply {
	const char* name;
	bool directory;
	bool name_;
	bool emptyRef;
};

class AppUnusableSaveReply : public AppMessageFileTest,
							 public ::testing::WithParamInterface<UnusableReply> {};

TEST_P(AppUnusableSaveReply, DoesNothing)
{
	Start();
	Fill({{"A", "1"}});
	BMessage reply(B_SAVE_REQUESTED);
	if (GetParam().directory) {
		entry_ref ref;
		if (!GetParam().emptyRef)
			get_ref_for_path(fFolder.Path().c_str(), &ref);
		reply.AddRef("directory", &ref);
	}
	if (GetParam().name_)
		reply.AddString("name", "French");
	testing::internal::CaptureStderr();
	std::string output = Save(MSG_SAVE_MESSAGE_FILE, reply);
	// The text is not compared, but the call is needed to end the capture.
	testing::internal::GetCapturedStderr();
	EXPECT_EQ(output, "");
	EXPECT_TRUE(Listing(fFolder.Path()).empty());
	EXPECT_EQ(Current(), (Entries{{"A", "1"}}));
}

INSTANTIATE_TEST_SUITE_P(Replies, AppUnusableSaveReply,
						 ::testing::Values(UnusableReply{"NoFields", false, false, false},
										   UnusableReply{"NoDirectory", false, true, false},
										   UnusableReply{"NoName", true, false, false},
										   UnusableReply{"UnsetDirectory", true, true, true}),
						 [](const ::testing::TestParamInfo<UnusableReply>& caseInfo) {
							 return caseInfo.param.name;
						 });

// `target` is the path expected after "dir=", which is `directory` and `file` joined: "/" and
// "proc" give "/proc", "/dev" and "full" give "/dev/full".
struct FailedWrite {
	const char* name;
	const char* directory;
	const char* file;
	const char* target;
	const char* cause; // the box's last line
};

class AppFailedMessageFileWrite : public AppMessageFileTest,
								  public ::testing::WithParamInterface<FailedWrite> {};

// The root gets no doubled slash; a target that cannot be written is reported in a box
// of the program's own style, and the application goes on.
TEST_P(AppFailedMessageFileWrite, IsReportedInAnErrorBox)
{
	Start();
	Fill({{"A", "1"}});
	Post(MSG_SAVE_MESSAGE_FILE);
	testing::internal::CaptureStdout();
	// Posted here and not through Save, which waits for the application before it returns; the box
	// has to be answered ahead of that wait.
	Post(SaveReply(GetParam().directory, GetParam().file));
	auto box = AnswerErrorBox(MESSAGE_FILE_WRITE_ERROR_TITLE);
	ASSERT_TRUE(SyncApp());
	std::string output = testing::internal::GetCapturedStdout();
	// The target is announced even when the write then fails.
	EXPECT_EQ(output, std::string("dir=") + GetParam().target + "\n");
	EXPECT_EQ(box.first, MESSAGE_FILE_WRITE_ERROR_TITLE);
	// The text and the newline are joined as adjacent literals, so MESSAGE_FILE_WRITE_ERROR_TEXT
	// must stay a string literal.
	EXPECT_EQ(box.second, std::string(MESSAGE_FILE_WRITE_ERROR_TEXT "\n") + GetParam().cause);
	EXPECT_EQ(Current(), (Entries{{"A", "1"}}));
}

// A device is no file to replace, nor is a folder.
INSTANTIATE_TEST_SUITE_P(Targets, AppFailedMessageFileWrite,
						 ::testing::Values(FailedWrite{"FullDisk", "/dev", "full", "/dev/full",
													   "The file may not be written."},
										   FailedWrite{"DirectoryInTheRoot", "/", "proc", "/proc",
													   "The name is a folder's."}),
						 [](const ::testing::TestParamInfo<FailedWrite>& caseInfo) {
							 return caseInfo.param.name;
						 });

TEST_F(AppMessageFileTest, ErrorBoxIsRedWithOneOkButton)
{
	Start();
	Post(MSG_SAVE_FILE);
	Post(SaveReply("/dev", "full"));
	int32 token = fDisplay.WaitForWindow(MESSAGE_FILE_WRITE_ERROR_TITLE, kTimeout);
	ASSERT_GE(token, 0);
	// The window can exist before it has drawn anything, so a frame is awaited before its pixels
	// are read.
	ASSERT_TRUE(fDisplay.WaitForFrames(token, 0, kTimeout));
	QImage frame = fDisplay.LastFrame(token);
	EXPECT_EQ(PixelAt(frame, 10, 100), make_color(184, 94, 94));
	BPrivate::TestDisplay::WindowInfo info;
	ASSERT_TRUE(fDisplay.GetWindow(token, &info));
	BLooper* looper = NULL;
	// A messenger gives up its looper only within the same team; the box runs in the test's
	// process, so its views can be inspected directly.
	info.messenger.Target(&looper);
	BWindow* box = dynamic_cast<BWindow*>(looper);
	ASSERT_NE(box, nullptr);
	// Views may be looked up only while the window is locked, and the lock must be released before
	// the key is sent, since the box needs it to handle the key.
	ASSERT_TRUE(box->Lock());
	BButton* ok = dynamic_cast<BButton*>(box->FindView("rightB"));
	ASSERT_NE(ok, nullptr);
	EXPECT_STREQ(ok->Label(), "OK");
	EXPECT_EQ(box->FindView("middleB"), nullptr);
	EXPECT_EQ(box->FindView("leftB"), nullptr);
	box->Unlock();
	fDisplay.PressKey(token, B_ENTER);
	EXPECT_TRUE(fDisplay.WaitForWindowGone(token, kTimeout));
	EXPECT_TRUE(SyncApp());
}

// The two kinds of save differ in how they open the target: a new resource file starts
// empty, while an application keeps what it holds.
TEST_F(AppMessageFileTest, SaveIntoAppKeepsTheFileSaveAsResourceStartsAfresh)
{
	std::string fixture = std::string(CORVAX_REAL_FIXTURES) + "/resources/besample-CDButton.rsrc";
	std::string intoApp = fFolder / "app.rsrc";
	std::string fresh = fFolder / "fresh.rsrc";
	ASSERT_TRUE(CopyFile(fixture, intoApp));
	ASSERT_TRUE(CopyFile(fixture, fresh));
	// Turns each resource into "type:id:data", leaving the name out, so that two files can be
	// compared by content. The data belongs to `resources` and is copied with its length, which
	// keeps zero bytes inside it.
	auto resourcesOf = [](const std::string& path) {
		std::vector<std::string> found;
		BResources resources(path.c_str());
		type_code type;
		int32 id;
		const char* name;
		size_t length;
		for (int32 i = 0; resources.GetResourceInfo(i, &type, &id, &name, &length); i++) {
			const void* data = resources.LoadResource(type, id, &length);
			found.push_back(std::to_string(type) + ":" + std::to_string(id) + ":" +
							std::string((const char*)data, length));
		}
		return found;
	};
	std::vector<std::string> before = resourcesOf(fixture);
	// With nothing in the fixture, both loops below would pass without checking anything.
	ASSERT_FALSE(before.empty());

	Start();
	Save(MSG_SAVE_INTO_APP, SaveReply(fFolder.Path(), "app.rsrc"));
	// The fixture's resources must all be found again unchanged; what the save adds beside them is
	// not compared.
	std::vector<std::string> kept = resourcesOf(intoApp);
	for (const std::string& resource : before)
		EXPECT_NE(std::find(kept.begin(), kept.end(), resource), kept.end());

	// The file holds more than the language: the user is asked first, and says Replace.
	Post(MSG_SAVE_AS_RESOURCE);
	Post(SaveReply(fFolder.Path(), "fresh.rsrc"));
	int32 question = fDisplay.WaitForWindow(REPLACE_FILE_TITLE, kTimeout);
	ASSERT_GE(question, 0);
	// The key picks Replace. Until the question is answered the file is not yet replaced, so the
	// wait for the application comes after it.
	fDisplay.PressKey(question, 'r');
	EXPECT_TRUE(fDisplay.WaitForWindowGone(question, kTimeout));
	EXPECT_TRUE(SyncApp());
	// A resource counts as gone when its type, id and bytes no longer occur together.
	std::vector<std::string> replaced = resourcesOf(fresh);
	for (const std::string& resource : before)
		EXPECT_EQ(std::find(replaced.begin(), replaced.end(), resource), replaced.end());
}

} // namespace
