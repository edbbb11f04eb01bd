// End to end on a real X server: another client destroys a window of the program (as
// `xdotool windowclose` does, with XDestroyWindow). The About box is then gone as if its
// close box was used, and the editor takes Ctrl+A and Ctrl+Q again; a file dialog is
// cancelled, and the next command shows the panel again.

#include "XvfbProgramTest.h"

#include <string>
#include <vector>

namespace {

class XvfbWindowGone : public XvfbProgramTest {
protected:
	// The X ids of the shown windows whose title is `title`, as xdotool finds them.
	std::vector<std::string> ShownWindows(const std::string& title)
	{
		subprocess::Process search;
		std::vector<std::string> found;
		if (!search.Start({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"},
						  fEnvironment) ||
			!search.Wait(15000))
			return found;
		std::string out = search.Stdout();
		for (size_t start = 0; start < out.size();) {
			size_t end = out.find('\n', start);
			if (end == std::string::npos)
				end = out.size();
			if (end > start)
				found.push_back(out.substr(start, end - start));
			start = end + 1;
		}
		return found;
	}

	// Waits, with a bound, until exactly `count` windows of that title are shown; their ids.
	std::vector<std::string> WaitForShown(const std::string& title, size_t count)
	{
		long deadline = subprocess::NowMilliseconds() + 15000;
		std::vector<std::string> found = ShownWindows(title);
		while (found.size() != count && subprocess::NowMilliseconds() < deadline) {
			usleep(100000);
			found = ShownWindows(title);
		}
		EXPECT_EQ(found.size(), count) << "windows titled " << title << "; " << fProgram.Stderr();
		return found;
	}

	// A key, typed into the editor window: keys go to the window under the pointer, which
	// is moved there the first time.
	bool TypeIntoEditor(const char* key)
	{
		if (!fPointerOnEditor) {
			fPointerOnEditor =
				Xdotool({"mousemove", "--sync", std::to_string(EditorPanelPoint().x()),
						 std::to_string(EditorPanelPoint().y())});
		}
		return fPointerOnEditor && Xdotool({"click", "1"}) && Xdotool({"key", key});
	}

	bool Send(const char* code)
	{
		std::string errors;
		bool sent = subprocess::Run({CORVAX_SEND, "code", code}, fEnvironment, 15000, &errors);
		EXPECT_TRUE(sent) << errors;
		return sent;
	}

	bool fPointerOnEditor = false;
};


TEST_F(XvfbWindowGone, AboutBoxDestroyedByAnotherClientLeavesTheEditorUsable)
{
	ASSERT_TRUE(fProgram.Start({CORVAX_EDITOR_PROGRAM}, fEnvironment));
	WaitForEditor();
	ASSERT_FALSE(HasFailure());

	ASSERT_TRUE(TypeIntoEditor("ctrl+a"));
	std::vector<std::string> first = WaitForShown("About", 1);
	ASSERT_EQ(first.size(), 1u);
	ASSERT_TRUE(Xdotool({"windowclose", first[0]}));
	WaitForShown("About", 0);

	ASSERT_TRUE(TypeIntoEditor("ctrl+a"));
	std::vector<std::string> second = WaitForShown("About", 1);
	ASSERT_EQ(second.size(), 1u) << "Ctrl+A reaches the editor again";
	ASSERT_TRUE(Xdotool({"windowclose", second[0]}));
	WaitForShown("About", 0);

	ASSERT_TRUE(TypeIntoEditor("ctrl+q"));
	ASSERT_TRUE(fProgram.Wait(30000)) << "Ctrl+Q reaches the editor again: " << fProgram.Stderr();
	EXPECT_TRUE(fProgram.Exited());
	EXPECT_EQ(fProgram.ExitStatus(), 0) << fProgram.Stderr();
}


TEST_F(XvfbWindowGone, FileDialogDestroyedByAnotherClientShowsAgainAtTheNextCommand)
{
	ASSERT_TRUE(fProgram.Start({CORVAX_EDITOR_PROGRAM}, fEnvironment));
	WaitForEditor();
	ASSERT_FALSE(HasFailure());

	const char* kTitle = "Select Resource File or Application";
	ASSERT_TRUE(Send("EW06"));
	std::vector<std::string> dialog = WaitForShown(kTitle, 1);
	ASSERT_EQ(dialog.size(), 1u);
	ASSERT_TRUE(Xdotool({"windowclose", dialog[0]}));
	WaitForShown(kTitle, 0);

	ASSERT_TRUE(Send("EW06"));
	std::vector<std::string> again = WaitForShown(kTitle, 1);
	ASSERT_EQ(again.size(), 1u) << "the panel shows again";
	EXPECT_NE(again[0], dialog[0]);

	ASSERT_TRUE(Send("B_QUIT_REQUESTED"));
	ASSERT_TRUE(fProgram.Wait(30000)) << fProgram.Stderr();
	EXPECT_EQ(fProgram.ExitStatus(), 0) << fProgram.Stderr();
}

} // namespace
