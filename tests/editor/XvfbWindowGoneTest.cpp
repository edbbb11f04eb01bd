// End to end on a real X server: another client destroys a window of the program (as
// `xdotool windowclose` does, with XDestroyWindow). The About box is then gone as if its
// close box was used, and the editor takes Ctrl+A and Ctrl+Q again; a file dialog is
// cancelled, and the next command shows the panel again.

#include "XvfbProgramTest.h"

#include <fstream>
#include <functional>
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
	std::vector<std::string> WaitForShown(const std::string& title, size_t count,
										  long milliseconds = 15000, bool expect = true)
	{
		long deadline = subprocess::NowMilliseconds() + milliseconds;
		std::vector<std::string> found = ShownWindows(title);
		while (found.size() != count && subprocess::NowMilliseconds() < deadline) {
			usleep(100000);
			found = ShownWindows(title);
		}
		if (expect) {
			EXPECT_EQ(found.size(), count)
				<< "windows titled " << title << "; " << fProgram.Stderr();
		}
		return found;
	}

	// The program hears of a destroyed window from the X server on its own time; until it
	// has, the box still holds the editor (and the panel still counts its dialog as up),
	// so what the user does at once is refused, as it would be while the box is open.
	// `act` is done again, every two seconds at most and within a bound, until one window
	// of that title shows; its id, or none.
	std::vector<std::string> ActUntilShown(const std::function<bool()>& act,
										   const std::string& title)
	{
		long deadline = subprocess::NowMilliseconds() + 20000;
		std::vector<std::string> found;
		while (found.size() != 1 && subprocess::NowMilliseconds() < deadline) {
			if (!act())
				break;
			found = WaitForShown(title, 1, 2000, false);
		}
		EXPECT_EQ(found.size(), 1u) << "windows titled " << title << "; " << fProgram.Stderr();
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

	// Whether the process has ended (and waits to be reaped), without reaping it.
	static bool HasEnded(pid_t pid)
	{
		std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
		std::string line;
		if (!std::getline(stat, line))
			return true;
		size_t name = line.rfind(')');
		return name == std::string::npos || line.compare(name + 1, 2, " Z") == 0;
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

	std::vector<std::string> second =
		ActUntilShown([this] { return TypeIntoEditor("ctrl+a"); }, "About");
	ASSERT_EQ(second.size(), 1u) << "Ctrl+A reaches the editor again";
	ASSERT_TRUE(Xdotool({"windowclose", second[0]}));
	WaitForShown("About", 0);

	// Likewise Ctrl+Q, until the program has ended.
	long deadline = subprocess::NowMilliseconds() + 20000;
	bool ended = false;
	while (!ended && subprocess::NowMilliseconds() < deadline) {
		ASSERT_TRUE(TypeIntoEditor("ctrl+q"));
		for (long next = subprocess::NowMilliseconds() + 2000;
			 !ended && subprocess::NowMilliseconds() < next; usleep(50000))
			ended = HasEnded(fProgram.Pid());
	}
	ASSERT_TRUE(ended) << "Ctrl+Q reaches the editor again: " << fProgram.Stderr();
	ASSERT_TRUE(fProgram.Wait(30000));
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

	std::vector<std::string> again = ActUntilShown([this] { return Send("EW06"); }, kTitle);
	ASSERT_EQ(again.size(), 1u) << "the panel shows again";
	EXPECT_NE(again[0], dialog[0]);

	ASSERT_TRUE(Send("B_QUIT_REQUESTED"));
	ASSERT_TRUE(fProgram.Wait(30000)) << fProgram.Stderr();
	EXPECT_EQ(fProgram.ExitStatus(), 0) << fProgram.Stderr();
}

} // namespace
